#pragma once

#include "panel/keyindex.h"
#include "panel/textpair.h"

#include <QList>
#include <QString>
#include <string>
#include <vector>

// "N" + the serial with at least three digits + the target: (12, "/a.txt") -> "N012/a.txt".
QString flatKey(int serial, const QString& target);

// One entry of the file list or the bookmark list, copied out of it.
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
// the serial in the key only keeps the keys apart. An entry is a few numbers; its texts live
// in one run of characters and its key is made from its serial and target when asked for.
class FlatList {
public:
    // An entry read from the topic file, before its target line; returns its index.
    qsizetype append(QStringView text, int image);
    // The target read for entry index on line number serial of the file.
    void setTarget(qsizetype index, int serial, QStringView target);
    // An entry registered by the user: serial = the number of entries + 1.
    void addRegistered(QStringView text, int image, QStringView target);
    void setImage(qsizetype index, int image);
    // Room for this many entries and characters of text in all, so that a long list grows
    // in one step.
    void reserve(qsizetype size, qsizetype characters = 0);

    // The entry's values; an empty entry for an index out of range.
    FlatNode node(qsizetype index) const;
    // Every entry's values, in order.
    QList<FlatNode> nodes() const;
    // The same values one at a time, without copying the texts (index in range). A text stays
    // valid until the list next changes.
    int imageOf(qsizetype index) const { return m_entries[std::size_t(index)].image; }
    QStringView textOf(qsizetype index) const;
    QStringView targetOf(qsizetype index) const;
    qsizetype size() const { return qsizetype(m_entries.size()); }

private:
    struct Entry {
        TextPair texts; // in m_chars
        int image = 0;
        int serial = -1; // -1: no key yet
    };
    void keyOf(int number, KeyText& key) const;
    int freeSerial(int serial, QStringView target) const;

    std::vector<Entry> m_entries;
    std::u16string m_chars;
    KeyIndex m_keys; // entry index + 1
};
