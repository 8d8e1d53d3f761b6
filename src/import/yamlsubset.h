#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <utility>

// The part of YAML that RedNotebook's month files are written in (PyYAML's block style):
// block mappings and lists by indentation, plain, single- and double-quoted scalars over
// several lines, literal and folded block scalars, "null", and one-line flow mappings and
// lists. Anything else is an error with its line, never a guess.
struct YamlNode {
    enum class Kind { Null, Scalar, Map, List } kind = Kind::Null;
    QString scalar;
    QList<std::pair<QString, YamlNode>> map; // in file order
    QList<YamlNode> list;
};

// The document's root, or nothing with the line and what is wrong in error.
std::optional<YamlNode> ParseYamlSubset(const QString& text, QString* error);
