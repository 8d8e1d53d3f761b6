#pragma once

#include <QList>
#include <QSet>
#include <QString>

// "N" + the serial with at least three digits + the target: (12, "/a.txt") -> "N012/a.txt".
QString flatKey(int serial, const QString& target);

// One entry of the file list or the bookmark list.
struct FlatNode {
    QString key; // empty until the target is known
    QString text;
    int image = 0;
    QString target;
    friend bool operator==(const FlatNode&, const FlatNode&) = default;
};

// The flat file list and bookmark list beside the topic tree: one entry per file or URL item
// read or registered, in that order, never written anywhere and rebuilt at every start. An
// entry stays when its item leaves the tree, and one target may be listed several times:
// the serial in the key only keeps the keys apart.
class FlatList {
public:
    // An entry read from the topic file, before its target line; returns its index.
    qsizetype append(const QString& text, int image);
    // The target read for entry index on line number serial of the file.
    void setTarget(qsizetype index, int serial, const QString& target);
    // An entry registered by the user: serial = the number of entries + 1.
    void addRegistered(const QString& text, int image, const QString& target);
    void setImage(qsizetype index, int image);
    // Room for this many entries in all, so that a long list grows in one step.
    void reserve(qsizetype size) { m_nodes.reserve(size); }

    const QList<FlatNode>& nodes() const { return m_nodes; }
    qsizetype size() const { return m_nodes.size(); }

private:
    QString freeKey(int serial, const QString& target) const;

    QList<FlatNode> m_nodes;
    QSet<QString> m_keys;
};
