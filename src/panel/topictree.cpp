#include "panel/topictree.h"

#include <algorithm>

namespace {

const QList<int> noChildren;

} // namespace

TopicNode* TopicTree::mutableNode(int id) {
    if (id < 1 || std::size_t(id) > m_nodes.size())
        return nullptr;
    TopicNode& n = m_nodes[std::size_t(id) - 1];
    return n.id == 0 ? nullptr : &n;
}

const TopicNode* TopicTree::node(int id) const {
    return const_cast<TopicTree*>(this)->mutableNode(id);
}

bool TopicTree::isKind(int id, TopicNodeKind kind) const {
    const TopicNode* n = node(id);
    return n && n->kind() == kind;
}

bool TopicTree::isItem(int id) const {
    const TopicNode* n = node(id);
    return n && isItemKind(n->kind());
}

int TopicTree::append(int parent, const QString& key, const QString& text, int image,
                      const QString& target) {
    const int id = int(m_nodes.size()) + 1;
    if (m_observer.p)
        m_observer.p->aboutToAdd(parent, int(children(parent).size()));
    TopicNode n;
    n.id = id;
    n.parent = parent;
    n.key = key;
    n.text = text;
    n.image = image;
    n.target = target;
    m_nodes.push_back(std::move(n));
    if (parent == 0)
        m_roots.append(id);
    else
        mutableNode(parent)->children.append(id);
    ++m_size;
    if (m_observer.p)
        m_observer.p->added();
    return id;
}

TopicTree::Insert TopicTree::addGroup(const QString& text) {
    const QString key = groupKey(text);
    if (const int used = m_structureKeys.value(key))
        return {Outcome::KeyUsed, used};
    const int id = append(0, key, text, TopicImage::Group, {});
    m_structureKeys.insert(key, id);
    return {Outcome::Inserted, id};
}

TopicTree::Insert TopicTree::addTopic(int group, const QString& name) {
    if (!isKind(group, TopicNodeKind::Group))
        return {};
    const QString key = topicKey(name, node(group)->text);
    if (const int used = m_structureKeys.value(key))
        return {Outcome::KeyUsed, used};
    const int id = append(group, key, name, TopicImage::Topic, {});
    m_structureKeys.insert(key, id);
    return {Outcome::Inserted, id};
}

TopicTree::Insert TopicTree::addItem(int topic, const TopicItem& item) {
    const auto kind = kindOfImage(item.image);
    if (!isKind(topic, TopicNodeKind::Topic) || !kind || !isItemKind(*kind))
        return {};
    const QString key = itemKey(item);
    if (!key.isEmpty()) {
        if (const int used = m_itemKeys.value(key))
            return {Outcome::KeyUsed, used};
    }
    const bool text = kind == TopicNodeKind::TextItem;
    const int id = append(topic, key, item.text, item.image, text ? QString() : item.target);
    if (!key.isEmpty())
        m_itemKeys.insert(key, id);
    return {Outcome::Inserted, id};
}

int TopicTree::addLoadedItem(int topic, const TopicItem& item) {
    const auto kind = kindOfImage(item.image);
    if (!isKind(topic, TopicNodeKind::Topic) || !kind || !isItemKind(*kind))
        return 0;
    const int id = append(topic, {}, item.text, item.image, {});
    if (kind != TopicNodeKind::TextItem)
        setTarget(id, item.target);
    return id;
}

bool TopicTree::setTarget(int item, const QString& target) {
    TopicNode* n = mutableNode(item);
    if (!n || (n->kind() != TopicNodeKind::FileItem && n->kind() != TopicNodeKind::UrlItem))
        return false;
    releaseKey(*n);
    n->key.clear();
    n->target = target;
    if (!target.isEmpty() && !m_itemKeys.contains(target)) {
        n->key = target;
        m_itemKeys.insert(target, item);
    }
    return true;
}

TopicTree::Insert TopicTree::registerItem(const QString& groupText, const QString& topicName,
                                          const TopicItem& item, int sharesKeyWith) {
    const auto kind = kindOfImage(item.image);
    if (!kind || !isItemKind(*kind))
        return {};
    const QString key = itemKey(item);
    const int used = key.isEmpty() ? 0 : m_itemKeys.value(key);
    if (used && used != sharesKeyWith)
        return {Outcome::KeyUsed, used};
    const int group = addGroup(groupText).id;
    const int topic = addTopic(group, topicName).id;
    if (used)
        return {Outcome::Inserted, addLoadedItem(topic, item)};
    return addItem(topic, item);
}

TopicTree::Insert TopicTree::changeItem(int item, const QString& groupText,
                                        const QString& topicName, const TopicItem& replacement) {
    const auto kind = kindOfImage(replacement.image);
    if (!isItem(item) || !kind || !isItemKind(*kind))
        return {};
    const QString key = itemKey(replacement);
    const int used = key.isEmpty() ? 0 : m_itemKeys.value(key);
    const TopicNode* old = node(item);
    const bool ownKey = key == itemKey({old->image, old->text, old->target});
    if (used && used != item && !ownKey)
        return {Outcome::KeyUsed, used};
    remove(item);
    return registerItem(groupText, topicName, replacement, used == item ? 0 : used);
}

void TopicTree::releaseKey(const TopicNode& n) {
    if (n.key.isEmpty())
        return;
    auto& keys = isItemKind(n.kind()) ? m_itemKeys : m_structureKeys;
    const auto it = keys.constFind(n.key);
    if (it != keys.cend() && it.value() == n.id)
        keys.erase(it);
}

bool TopicTree::remove(int id) {
    TopicNode* n = mutableNode(id);
    if (!n)
        return false;
    QList<int>& siblings = n->parent == 0 ? m_roots : mutableNode(n->parent)->children;
    if (m_observer.p)
        m_observer.p->aboutToRemove(n->parent, rowOf(id));
    siblings.removeOne(id);

    QList<int> pending{id};
    while (!pending.isEmpty()) {
        TopicNode* gone = mutableNode(pending.takeLast());
        pending += gone->children;
        releaseKey(*gone);
        *gone = TopicNode{}; // id 0 marks the place as empty and frees the texts
        --m_size;
    }
    if (m_observer.p)
        m_observer.p->removed();
    return true;
}

bool TopicTree::setImage(int id, int image) {
    TopicNode* n = mutableNode(id);
    if (!n || kindOfImage(image) != n->kind())
        return false;
    n->image = image;
    return true;
}

int TopicTree::holderOf(const TopicItem& item) const {
    const QString key = itemKey(item);
    return key.isEmpty() ? 0 : m_itemKeys.value(key);
}

int TopicTree::find(const QString& key) const {
    if (const int id = m_structureKeys.value(key))
        return id;
    return m_itemKeys.value(key);
}

const QList<int>& TopicTree::children(int parent) const {
    if (parent == 0)
        return m_roots;
    const TopicNode* n = node(parent);
    return n ? n->children : noChildren;
}

QList<int> TopicTree::inOrder() const {
    QList<int> ids;
    ids.reserve(m_size);
    for (const TopicNode& n : m_nodes) {
        if (n.id != 0)
            ids.append(n.id);
    }
    return ids;
}

int TopicTree::lastInserted() const {
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) {
        if (it->id != 0)
            return it->id;
    }
    return 0;
}

int TopicTree::rowOf(int id) const {
    const TopicNode* n = node(id);
    if (!n)
        return -1;
    // Siblings are appended as they are made, so their ids rise along the list.
    const QList<int>& siblings = children(n->parent);
    const auto at = std::lower_bound(siblings.cbegin(), siblings.cend(), id);
    return at != siblings.cend() && *at == id ? int(at - siblings.cbegin())
                                              : int(siblings.indexOf(id));
}
