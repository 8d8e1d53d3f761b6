#pragma once

#include "book/bookprinter.h"
#include "search/searchcommand.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <optional>

// The command line is this one table: a row per command, one parser for all of them, and one
// rule: one command per run, and a word the command does not take ends the run with 2, the
// word named. --help is made from the rows.
//
// Adding a command is adding a row to CommandRows() in commandtable.cpp:
//   {"name",                      // typed as --name
//    {"-n"},                      // other spellings, often none
//    Words::None / Optional / One / Two / Rest, "言葉…",  // the words after it (Rest: every word
//                                 // that follows, "-" ones too), their name in the help
//    {{"from", "YYYY/MM/DD", "その日から"}, {"force", "", "…"}},  // its options: a value's
//                                 // name, or empty for one that is given alone
//    "what it does, in Japanese",
//    "0 …、1 …、2 エラー",         // its exit codes
//    [](const CommandCall& call) { return RunSomething(…); }},
// The function gets the words and options already checked against the row; it checks only
// what the words mean (a date, a paper size) and returns the exit code. It runs without the
// window library: a command must not load it.

// What the program's main() hands every command.
struct CommandContext {
    QString executableDir;
    QDate today;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    std::function<SearchPlace()> place; // the program folder and the search index
    PhotoFitter fitPhoto;               // for --book; empty when photos are printed as they are
    std::function<const PdfTools*()> pdfTools; // for --book: null when they cannot be loaded
};

// A command's words after the parser: the words in order, each option given with its value
// ("" for one without a value).
struct CommandCall {
    QStringList words;
    QMap<QString, QString> options;
    const CommandContext& context;
    bool has(const QString& option) const { return options.contains(option); }
};

enum class Words { None, Optional, One, Two, Rest };

struct CommandOption {
    QString name;  // typed as --name
    QString value; // the value's name in the help; empty when it takes none
    QString help;
};

struct CommandRow {
    QString name;
    QStringList aliases;
    Words words;
    QString wordsName;
    QList<CommandOption> options;
    QString help;
    QString exitCodes;
    std::function<int(const CommandCall&)> run;
};

const QList<CommandRow>& CommandRows();

// Runs the command the arguments (the program's own name first) ask for; its exit code, or
// nothing when they ask for the window (none, or Qt's own options such as -platform, which
// the window reads).
std::optional<int> RunCommandLine(const QStringList& arguments, const CommandContext& context);

// --help, from the rows, wrapped to width columns.
QString CommandLineHelp(int width = 80);

// Text cut into lines of at most width columns (a wide character is two), indent spaces
// before each line after the first, the Japanese way: between any two Japanese characters
// and at spaces, never inside a word of Latin letters, never before a closing mark
// (」、。） …) nor after an opening one (「（ …).
QStringList WrapText(QStringView text, int width, int indent = 0);
// The columns text takes in a terminal.
int TextColumns(QStringView text);
