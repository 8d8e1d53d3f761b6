#include "panel/flatlist.h"

QString flatKey(int serial, const QString& target) {
    return u'N' + QString::number(serial).rightJustified(3, u'0') + target;
}

// Serials from the editor (count + 1) can meet serials from the file (line numbers); the
// next free serial keeps the entry rather than dropping it.
QString FlatList::freeKey(int serial, const QString& target) const {
    QString key = flatKey(serial, target);
    while (m_keys.contains(key))
        key = flatKey(++serial, target);
    return key;
}

qsizetype FlatList::append(const QString& text, int image) {
    m_nodes.append({QString(), text, image, QString()});
    return m_nodes.size() - 1;
}

void FlatList::setTarget(qsizetype index, int serial, const QString& target) {
    if (index < 0 || index >= m_nodes.size())
        return;
    FlatNode& n = m_nodes[index];
    m_keys.remove(n.key);
    n.key = freeKey(serial, target);
    n.target = target;
    m_keys.insert(n.key);
}

void FlatList::addRegistered(const QString& text, int image, const QString& target) {
    const QString key = freeKey(int(m_nodes.size()) + 1, target);
    m_nodes.append({key, text, image, target});
    m_keys.insert(key);
}

void FlatList::setImage(qsizetype index, int image) {
    if (index >= 0 && index < m_nodes.size())
        m_nodes[index].image = image;
}
