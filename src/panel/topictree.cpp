/*
 * Keeps the topic tree as a vector of slots indexed by id minus one, with all texts and targets
 * packed into one shared run through TextPair and a small child list for each group and topic.
 * Groups and topics share one key table and items use another; keyOf rebuilds any node's key from
 * its texts for them. Removal only clears a slot's image, so ids are never reused, and an observer
 * hears before and after each add and remove.
 */
#include "panel/topictree.h"

#include <algorithm>
#include <cstring>

namespace {

// "A" + the date digits of a group text; see groupKey.
void appendDateDigits(KeyText& key, QStringView groupText) {
    appendKey(key, groupText.left(4));
    appendKey(key, groupText.mid(5, 2));
    appendKey(key, groupText.right(2));
}

void buildGroupKey(KeyText& key, QStringView text) {
    key.append(u'A');
    appendDateDigits(key, text);
}

void buildTopicKey(KeyText& key, QStringView name, QStringView groupText) {
    appendKey(key, u"TOPIC");
    appendKey(key, name);
    appendDateDigits(key, groupText);
}

// See itemKey: empty for a file or web address without a target.
void buildItemKey(KeyText& key, TopicNodeKind kind, QStringView text, QStringView target) {
    // A file or web item's key is its target alone, so an empty target gives an empty key, which
    // callers take as no key.
    if (kind == TopicNodeKind::TextItem) {
        appendKey(key, u"Key");
        appendKey(key, text);
    } else {
        appendKey(key, target);
    }
}

} // namespace

// Capacity 1 means the one id sits inline in m_one; any larger capacity owns a heap array, copied
// here at the same capacity.
TopicTree::Children::Children(const Children& other)
    : m_size(other.m_size)
    , m_capacity(other.m_capacity) {
    if (m_capacity == 1) {
        m_one = other.m_one;
    } else {
        m_many = new int[std::size_t(m_capacity)];
        std::memcpy(m_many, other.m_many, sizeof(int) * std::size_t(m_size));
    }
}

// Frees any heap array, returns to the inline state and re-appends, so assigning a default
// Children, as remove does, frees the list.
TopicTree::Children& TopicTree::Children::operator=(const Children& other) {
    if (this != &other) {
        if (m_capacity != 1)
            delete[] m_many;
        m_capacity = 1;
        m_size = 0;
        m_one = 0;
        for (const int id : other.ids())
            append(id);
    }
    return *this;
}

TopicTree::Children::~Children() {
    if (m_capacity != 1)
        delete[] m_many;
}

int* TopicTree::Children::data() {
    return m_capacity == 1 ? &m_one : m_many;
}

std::span<const int> TopicTree::Children::ids() const {
    return {const_cast<Children*>(this)->data(), std::size_t(m_size)};
}

// Doubles when full (1, 2, 4, ...); the ids are copied out through data() before m_many is set, as
// at capacity 1 they live in m_one.
void TopicTree::Children::append(int id) {
    if (m_size == m_capacity) {
        const int capacity = m_capacity * 2;
        int* grown = new int[std::size_t(capacity)];
        std::memcpy(grown, data(), sizeof(int) * std::size_t(m_size));
        if (m_capacity != 1)
            delete[] m_many;
        m_many = grown;
        m_capacity = capacity;
    }
    data()[m_size++] = id;
}

// Keeps the remaining order, which rowOf's binary search relies on; an absent id changes nothing.
void TopicTree::Children::removeOne(int id) {
    int* ids = data();
    int* end = ids + m_size;
    int* at = std::find(ids, end, id);
    if (at == end)
        return;
    std::memmove(at, at + 1, sizeof(int) * std::size_t(end - at - 1));
    --m_size;
}

// A removed node keeps its slot with image 0, so an id out of range and a removed one both give
// null.
TopicTree::Slot* TopicTree::slot(int id) {
    if (id < 1 || std::size_t(id) > m_nodes.size())
        return nullptr;
    Slot& s = m_nodes[std::size_t(id) - 1];
    return s.image == 0 ? nullptr : &s;
}

const TopicTree::Slot* TopicTree::slot(int id) const {
    return const_cast<TopicTree*>(this)->slot(id);
}

QStringView TopicTree::textOf(const Slot& s) const {
    return s.texts.text(m_chars);
}

QStringView TopicTree::targetOf(const Slot& s) const {
    return s.texts.target(m_chars);
}

int TopicTree::parentOf(int id) const {
    const Slot* s = slot(id);
    return s ? s->parent : 0;
}

int TopicTree::imageOf(int id) const {
    const Slot* s = slot(id);
    return s ? s->image : 0;
}

QStringView TopicTree::textOf(int id) const {
    const Slot* s = slot(id);
    return s ? textOf(*s) : QStringView();
}

QStringView TopicTree::targetOf(int id) const {
    const Slot* s = slot(id);
    return s ? targetOf(*s) : QStringView();
}

std::optional<TopicNode> TopicTree::node(int id) const {
    const Slot* s = slot(id);
    if (!s)
        return std::nullopt;
    TopicNode n;
    n.id = id;
    n.parent = s->parent;
    // Only keyed nodes get a key; a text item read from the file gets none.
    if (s->keyed) {
        KeyText key;
        keyOf(id, key);
        n.key = viewOf(key).toString();
    }
    n.text = textOf(*s).toString();
    n.image = s->image;
    n.target = targetOf(*s).toString();
    return n;
}

bool TopicTree::isKind(int id, TopicNodeKind kind) const {
    const Slot* s = slot(id);
    return s && kindOfImage(s->image) == kind;
}

bool TopicTree::isItem(int id) const {
    const Slot* s = slot(id);
    return s && isItemKind(*kindOfImage(s->image));
}

// Indexes m_nodes without checks: the id must still have its image, which gives the kind, and a
// topic's key also reads its group's text for the date digits.
void TopicTree::keyOf(int id, KeyText& key) const {
    const Slot& s = m_nodes[std::size_t(id) - 1];
    const TopicNodeKind kind = *kindOfImage(s.image);
    if (kind == TopicNodeKind::Group)
        buildGroupKey(key, textOf(s));
    else if (kind == TopicNodeKind::Topic)
        buildTopicKey(key, textOf(s), textOf(m_nodes[std::size_t(s.parent) - 1]));
    else
        buildItemKey(key, kind, textOf(s), targetOf(s));
}

// The table is handed keyOf to get the key of any id it holds.
int TopicTree::findStructure(QStringView key) const {
    return m_structureKeys.find(key, [this](int id, KeyText& k) { keyOf(id, k); });
}

int TopicTree::findItem(QStringView key) const {
    return m_itemKeys.find(key, [this](int id, KeyText& k) { keyOf(id, k); });
}

void TopicTree::insertStructure(QStringView key, int id) {
    m_structureKeys.insert(key, id, [this](int n, KeyText& k) { keyOf(n, k); });
}

void TopicTree::insertItem(QStringView key, int id) {
    m_itemKeys.insert(key, id, [this](int n, KeyText& k) { keyOf(n, k); });
}

// Ids are the slot count plus one, so each new node gets a higher id than any ever given. The
// observer first hears the new row, the current sibling count. Items get no child list.
int TopicTree::append(int parent, bool keyed, QStringView text, int image, QStringView target) {
    const int id = int(m_nodes.size()) + 1;
    const std::span<const int> siblings = children(parent);
    if (m_observer.p)
        m_observer.p->aboutToAdd(parent, int(siblings.size()));
    Slot s;
    s.parent = parent;
    s.image = image;
    s.texts = TextPair::append(m_chars, text, target);
    s.keyed = keyed;
    const auto kind = kindOfImage(image);
    if (!isItemKind(*kind)) {
        s.children = int(m_children.size());
        m_children.emplace_back();
    }
    m_nodes.push_back(s);
    if (parent == 0)
        m_roots.push_back(id);
    else
        m_children[std::size_t(slot(parent)->children)].append(id);
    ++m_size;
    if (m_observer.p)
        m_observer.p->added();
    return id;
}

// Keyed by date digits alone: "2002/06/14" and "2002-06-14" both give "A20020614", so the second
// returns the first group with KeyUsed.
TopicTree::Insert TopicTree::addGroup(QStringView text) {
    KeyText key;
    buildGroupKey(key, text);
    if (const int used = findStructure(viewOf(key)))
        return {Outcome::KeyUsed, used};
    const int id = append(0, true, text, TopicImage::Group, {});
    insertStructure(viewOf(key), id);
    return {Outcome::Inserted, id};
}

// The key joins the name to the group's date digits; a group id that is no live group gives the
// default Insert.
TopicTree::Insert TopicTree::addTopic(int group, QStringView name) {
    if (!isKind(group, TopicNodeKind::Group))
        return {};
    KeyText key;
    buildTopicKey(key, name, textOf(group));
    if (const int used = findStructure(viewOf(key)))
        return {Outcome::KeyUsed, used};
    const int id = append(group, true, name, TopicImage::Topic, {});
    insertStructure(viewOf(key), id);
    return {Outcome::Inserted, id};
}

// A file or web item with an empty target is added unkeyed, with no duplicate check.
TopicTree::Insert TopicTree::addItem(int topic, const TopicItem& item) {
    const auto kind = kindOfImage(item.image);
    if (!isKind(topic, TopicNodeKind::Topic) || !kind || !isItemKind(*kind))
        return {};
    const bool text = kind == TopicNodeKind::TextItem;
    KeyText key;
    buildItemKey(key, *kind, item.text, item.target);
    const bool keyed = !key.isEmpty();
    if (keyed) {
        if (const int used = findItem(viewOf(key)))
            return {Outcome::KeyUsed, used};
    }
    const int id = append(topic, keyed, item.text, item.image, text ? QString() : item.target);
    if (keyed)
        insertItem(viewOf(key), id);
    return {Outcome::Inserted, id};
}

int TopicTree::addLoadedItem(int topic, const TopicItem& item) {
    return addLoadedItem(topic, item.image, item.text, item.target);
}

// Appended unkeyed; setTarget keys a file or web item only when its target is free, so duplicates
// read from the file are kept.
int TopicTree::addLoadedItem(int topic, int image, QStringView text, QStringView target) {
    const auto kind = kindOfImage(image);
    if (!isKind(topic, TopicNodeKind::Topic) || !kind || !isItemKind(*kind))
        return 0;
    const int id = append(topic, false, text, image, {});
    if (kind != TopicNodeKind::TextItem)
        setTarget(id, target);
    return id;
}

bool TopicTree::setTarget(int item, QStringView target) {
    Slot* s = slot(item);
    const auto kind = s ? kindOfImage(s->image) : std::nullopt;
    if (kind != TopicNodeKind::FileItem && kind != TopicNodeKind::UrlItem)
        return false;
    // The old key is released before the target changes, because keyOf rebuilds it from the
    // current target.
    releaseKey(item);
    s->texts.setTarget(m_chars, target);
    if (!target.isEmpty() && !findItem(target)) {
        s->keyed = true;
        insertItem(target, item);
    }
    return true;
}

// An item whose key is held by sharesKeyWith is added unkeyed instead of refused. addGroup and
// addTopic hand back existing nodes when their keys are used.
TopicTree::Insert TopicTree::registerItem(const QString& groupText, const QString& topicName,
                                          const TopicItem& item, int sharesKeyWith) {
    const auto kind = kindOfImage(item.image);
    if (!kind || !isItemKind(*kind))
        return {};
    KeyText key;
    buildItemKey(key, *kind, item.text, item.target);
    const int used = key.isEmpty() ? 0 : findItem(viewOf(key));
    if (used && used != sharesKeyWith)
        return {Outcome::KeyUsed, used};
    const int group = addGroup(groupText).id;
    const int topic = addTopic(group, topicName).id;
    if (used)
        return {Outcome::Inserted, addLoadedItem(topic, item)};
    return addItem(topic, item);
}

// The item is removed and registered anew, so it gets a new id at the end of its topic. When it
// held its own key, remove frees that key; when it was unkeyed and another item holds the same
// key, that holder is passed on and the new item stays unkeyed.
TopicTree::Insert TopicTree::changeItem(int item, const QString& groupText,
                                        const QString& topicName, const TopicItem& replacement) {
    const auto kind = kindOfImage(replacement.image);
    if (!isItem(item) || !kind || !isItemKind(*kind))
        return {};
    KeyText key;
    buildItemKey(key, *kind, replacement.text, replacement.target);
    const int used = key.isEmpty() ? 0 : findItem(viewOf(key));
    KeyText oldKey;
    keyOf(item, oldKey);
    const bool ownKey = viewOf(key) == viewOf(oldKey);
    if (used && used != item && !ownKey)
        return {Outcome::KeyUsed, used};
    remove(item);
    return registerItem(groupText, topicName, replacement, used == item ? 0 : used);
}

// An unkeyed node is skipped, so a key held by another node is left in place.
void TopicTree::releaseKey(int id) {
    Slot& s = m_nodes[std::size_t(id) - 1];
    if (!s.keyed)
        return;
    KeyText key;
    keyOf(id, key);
    (isItemKind(*kindOfImage(s.image)) ? m_itemKeys : m_structureKeys).erase(viewOf(key), id);
    s.keyed = false;
}

bool TopicTree::remove(int id) {
    Slot* s = slot(id);
    if (!s)
        return false;
    // The row is taken while the node is still linked.
    if (m_observer.p)
        m_observer.p->aboutToRemove(s->parent, rowOf(id));
    if (s->parent == 0)
        m_roots.erase(std::find(m_roots.begin(), m_roots.end(), id));
    else
        m_children[std::size_t(slot(s->parent)->children)].removeOne(id);

    // An explicit stack removes every descendant; each list is dropped but its place in m_children
    // stays, as each slot stays in m_nodes.
    std::vector<int> pending{id};
    while (!pending.empty()) {
        const int goneId = pending.back();
        pending.pop_back();
        Slot& gone = m_nodes[std::size_t(goneId) - 1];
        if (gone.children >= 0) {
            Children& list = m_children[std::size_t(gone.children)];
            const std::span<const int> ids = list.ids();
            pending.insert(pending.end(), ids.begin(), ids.end());
            list = Children();
        }
        // Before the image is cleared, since keyOf reads the kind from it.
        releaseKey(goneId);
        gone.image = 0; // marks the place as empty; its texts stay unused in m_chars
        --m_size;
    }
    if (m_observer.p)
        m_observer.p->removed();
    return true;
}

// Only within a kind: a topic may switch between 2 and 3, but never become an item.
bool TopicTree::setImage(int id, int image) {
    Slot* s = slot(id);
    if (!s || kindOfImage(image) != kindOfImage(s->image))
        return false;
    s->image = image;
    return true;
}

int TopicTree::holderOf(const TopicItem& item) const {
    const QString key = itemKey(item);
    return key.isEmpty() ? 0 : findItem(key);
}

// Structure keys first: a key held in both tables gives the group or topic.
int TopicTree::find(QStringView key) const {
    if (const int id = findStructure(key))
        return id;
    return findItem(key);
}

std::span<const int> TopicTree::children(int parent) const {
    if (parent == 0)
        return m_roots;
    const Slot* s = slot(parent);
    if (!s || s->children < 0)
        return {};
    return m_children[std::size_t(s->children)].ids();
}

QList<int> TopicTree::inOrder() const {
    QList<int> ids;
    ids.reserve(m_size);
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].image != 0)
            ids.append(int(i) + 1);
    }
    return ids;
}

// The highest live id; 0 when none are live.
int TopicTree::lastInserted() const {
    for (std::size_t i = m_nodes.size(); i > 0; --i) {
        if (m_nodes[i - 1].image != 0)
            return int(i);
    }
    return 0;
}

int TopicTree::rowOf(int id) const {
    const Slot* s = slot(id);
    if (!s)
        return -1;
    // Siblings are appended as they are made, so their ids rise along the list.
    const std::span<const int> siblings = children(s->parent);
    // Binary search first, then a linear scan if it misses.
    const auto at = std::lower_bound(siblings.begin(), siblings.end(), id);
    if (at != siblings.end() && *at == id)
        return int(at - siblings.begin());
    const auto found = std::find(siblings.begin(), siblings.end(), id);
    return found == siblings.end() ? -1 : int(found - siblings.begin());
}
