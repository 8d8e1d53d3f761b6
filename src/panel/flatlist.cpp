/*
 * Builds the entries' keys and keeps them unique through a KeyIndex. A key is "N", the serial
 * padded to three digits and the target. It is made from the entry each time it is needed, never
 * stored. The index holds entry numbers, index + 1, because 0 marks an empty place, and calls
 * keyOf to compare keys. setTarget takes an entry's old key out before storing the new target and
 * serial, and freeSerial moves on to the next serial until the key is free.
 */
#include "panel/flatlist.h"

namespace {

// Padded to three digits only: 7 gives "N007", 1234 gives "N1234".
void buildFlatKey(KeyText& key, int serial, QStringView target) {
    key.append(u'N');
    const QString digits = QString::number(serial);
    for (qsizetype n = digits.size(); n < 3; ++n)
        key.append(u'0');
    appendKey(key, digits);
    appendKey(key, target);
}

} // namespace

QString flatKey(int serial, const QString& target) {
    KeyText key;
    buildFlatKey(key, serial, target);
    return viewOf(key).toString();
}

// number counts from 1, as the index stores it.
void FlatList::keyOf(int number, KeyText& key) const {
    const Entry& e = m_entries[std::size_t(number) - 1];
    buildFlatKey(key, e.serial, targetOf(number - 1));
}

// Serials from the editor (count + 1) can meet serials from the file (line numbers); the
// next free serial keeps the entry rather than dropping it.
int FlatList::freeSerial(int serial, QStringView target) const {
    const auto keyOfEntry = [this](int number, KeyText& k) { keyOf(number, k); };
    KeyText key;
    buildFlatKey(key, serial, target);
    // Example: "N012/a.txt" already held, so "N013/a.txt" is tried next.
    while (m_keys.find(viewOf(key), keyOfEntry)) {
        key.clear();
        buildFlatKey(key, ++serial, target);
    }
    return serial;
}

void FlatList::reserve(qsizetype size, qsizetype characters) {
    m_entries.reserve(std::size_t(size));
    m_chars.reserve(std::size_t(characters));
}

qsizetype FlatList::append(QStringView text, int image) {
    Entry e;
    e.texts = TextPair::append(m_chars, text);
    e.image = image;
    m_entries.push_back(e);
    return size() - 1;
}

void FlatList::setTarget(qsizetype index, int serial, QStringView target) {
    if (index < 0 || index >= size())
        return;
    Entry& e = m_entries[std::size_t(index)];
    const int number = int(index) + 1;
    // Taken out while the entry still has its old serial and target, since keyOf builds the key
    // being removed from them.
    if (e.serial >= 0) {
        KeyText key;
        keyOf(number, key);
        m_keys.erase(viewOf(key), number);
        e.serial = -1;
    }
    e.texts.setTarget(m_chars, target);
    e.serial = freeSerial(serial, target);
    KeyText key;
    buildFlatKey(key, e.serial, target);
    // insert may rebuild the table and call keyOf for every number, this one included, so the
    // target and serial are set before it.
    m_keys.insert(viewOf(key), number, [this](int n, KeyText& k) { keyOf(n, k); });
}

void FlatList::addRegistered(QStringView text, int image, QStringView target) {
    // Counted before the append, so the first entry registered in an empty list gets 1.
    const int serial = int(size()) + 1;
    setTarget(append(text, image), serial, target);
}

void FlatList::setImage(qsizetype index, int image) {
    if (index >= 0 && index < size())
        m_entries[std::size_t(index)].image = image;
}

QStringView FlatList::textOf(qsizetype index) const {
    const Entry& e = m_entries[std::size_t(index)];
    return e.texts.text(m_chars);
}

QStringView FlatList::targetOf(qsizetype index) const {
    const Entry& e = m_entries[std::size_t(index)];
    return e.texts.target(m_chars);
}

FlatNode FlatList::node(qsizetype index) const {
    if (index < 0 || index >= size())
        return {};
    FlatNode n;
    // An entry without a serial has no key, and its key stays empty.
    if (m_entries[std::size_t(index)].serial >= 0) {
        KeyText key;
        keyOf(int(index) + 1, key);
        n.key = viewOf(key).toString();
    }
    n.text = textOf(index).toString();
    n.image = imageOf(index);
    n.target = targetOf(index).toString();
    return n;
}

QList<FlatNode> FlatList::nodes() const {
    QList<FlatNode> all;
    all.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        all.append(node(i));
    return all;
}
