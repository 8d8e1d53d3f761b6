#pragma once

#include "panel/topicnode.h"

#include "panel/keyindex.h"
#include "panel/textpair.h"

#include <QList>
#include <QString>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The date-grouped topic tree: groups at the root, topics under groups, items (text, file,
// web address) under topics. Nodes keep their insertion order, among siblings and over the
// whole tree; the file is written in that whole-tree order.
//
// Keys: groups and topics have unique keys, and inserting one whose key is present reuses
// the node there. An item registered by the user claims its key (see itemKey) and is refused
// when another item holds it. Items read from the topic file are always kept: a file or URL
// item takes its target as key only while no other item holds it. Group and topic keys are
// kept apart from item keys, so a file named like a date key cannot block that day's group.
//
// A diary kept for decades has tens of thousands of nodes, so a node is a few numbers: its
// texts live in one run of characters, its key is made from its texts when asked for, and
// only groups and topics have a list of children.
class TopicTree {
public:
    // Told of every node that comes or goes, before and after, with its parent (0 for a
    // group) and its place among its siblings: what a view of the tree needs to follow it.
    class Observer {
    public:
        virtual void aboutToAdd(int parent, int row) = 0;
        virtual void added() = 0;
        virtual void aboutToRemove(int parent, int row) = 0;
        virtual void removed() = 0;

    protected:
        ~Observer() = default;
    };
    // One observer at a time; nullptr for none. A copy of the tree has none.
    void setObserver(Observer* observer) { m_observer.p = observer; }

    enum class Outcome {
        Inserted,
        KeyUsed, // nothing inserted; id names the node holding the key
        Refused, // nothing inserted: no such parent, or a picture of the wrong kind
    };
    struct Insert {
        Outcome outcome = Outcome::Refused;
        int id = 0;
        bool inserted() const { return outcome == Outcome::Inserted; }
    };

    // A root group with the text "YYYY/MM/DD". KeyUsed gives the group to reuse.
    Insert addGroup(QStringView text);
    // A topic under a group. KeyUsed gives the topic to reuse.
    Insert addTopic(int group, QStringView name);
    // An item registered by the user, keyed by itemKey. A text item keeps no target.
    Insert addItem(int topic, const TopicItem& item);
    // An item read from the topic file: kept even when another item has the same text or
    // target. A text item gets no key; a file or URL item gets its target through setTarget.
    // 0 when topic is not a topic or the picture is not an item's.
    int addLoadedItem(int topic, const TopicItem& item);
    int addLoadedItem(int topic, int image, QStringView text, QStringView target = {});
    // The target of a file or URL item, which becomes its key too unless another item holds
    // that key (then the item has none). false for any other node.
    bool setTarget(int item, QStringView target);

    // The editor's registration: the group (reused when present), the topic in it (likewise)
    // and the item. A used item key changes nothing at all, so no empty group or topic is
    // left behind, except when the key is held by sharesKeyWith: the item the new one was
    // made from. Then the new item goes in without a key, as a duplicate read from the file.
    Insert registerItem(const QString& groupText, const QString& topicName, const TopicItem& item,
                        int sharesKeyWith = 0);
    // The editor's change: the item is taken out and registered again under groupText and
    // topicName, as the last item of its topic. When the new key is held by another item
    // (and is not the text or target the item already had), or the replacement is no item,
    // nothing changes and the old item stays where it was.
    Insert changeItem(int item, const QString& groupText, const QString& topicName,
                      const TopicItem& replacement);

    // Removes the node with everything under it; false for an unknown id.
    bool remove(int id);
    // Gives a file item its own icon (or back the plain one). Refused when the picture would
    // change the node's kind.
    bool setImage(int id, int image);

    // The group or topic with this key, else the item holding it; 0 when none.
    int find(QStringView key) const;
    // The item holding the key this item would take (see itemKey); 0 when none.
    int holderOf(const TopicItem& item) const;
    // The node's values; nothing for an id that is unknown or removed.
    std::optional<TopicNode> node(int id) const;
    // The same values one at a time, without copying the texts: 0 or empty for an unknown id.
    // A text stays valid until the tree next changes.
    bool contains(int id) const { return slot(id) != nullptr; }
    int parentOf(int id) const;
    int imageOf(int id) const;
    QStringView textOf(int id) const;
    QStringView targetOf(int id) const;
    // The groups for parent 0, else the children of parent; in insertion order. Valid until
    // the tree next changes.
    std::span<const int> children(int parent = 0) const;
    // Every node in insertion order, as the file is written.
    QList<int> inOrder() const;
    // The node inserted last among those still present; 0 for an empty tree.
    int lastInserted() const;
    // The place of a node among its siblings; -1 for an unknown id.
    int rowOf(int id) const;
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // Room for texts of this many characters in all, so that a long file is read without the
    // texts moving as they grow.
    void reserveText(qsizetype characters) { m_chars.reserve(std::size_t(characters)); }

private:
    // A list of ids that holds one without an allocation: most topics have a single item.
    class Children {
    public:
        Children() = default;
        Children(const Children& other);
        Children& operator=(const Children& other);
        ~Children();
        std::span<const int> ids() const;
        void append(int id);
        void removeOne(int id);

    private:
        int* data();
        int m_size = 0;
        int m_capacity = 1; // 1: the id is held in place
        union {
            int m_one = 0;
            int* m_many;
        };
    };
    struct Slot {
        int parent = 0;
        int image = 0;      // 0: removed
        TextPair texts;     // in m_chars
        int children = -1;  // a group's or topic's list in m_children
        bool keyed = false; // the node holds its key
    };

    Slot* slot(int id);
    const Slot* slot(int id) const;
    QStringView textOf(const Slot& s) const;
    QStringView targetOf(const Slot& s) const;
    int append(int parent, bool keyed, QStringView text, int image, QStringView target);
    bool isKind(int id, TopicNodeKind kind) const;
    bool isItem(int id) const;
    // The key the node has or would have: by its kind, from its texts (and its group's).
    void keyOf(int id, KeyText& key) const;
    void releaseKey(int id);
    int findStructure(QStringView key) const;
    int findItem(QStringView key) const;
    void insertStructure(QStringView key, int id);
    void insertItem(QStringView key, int id);

    // id - 1; a removed node keeps its place with image 0. Grows without moving what it holds.
    std::deque<Slot> m_nodes;
    std::u16string m_chars;
    std::deque<Children> m_children;
    std::vector<int> m_roots;
    KeyIndex m_structureKeys; // groups and topics
    KeyIndex m_itemKeys;
    qsizetype m_size = 0;
    struct ObserverSlot {
        Observer* p = nullptr;
        ObserverSlot() = default;
        ObserverSlot(const ObserverSlot&) {}
        ObserverSlot& operator=(const ObserverSlot&) { return *this; }
    } m_observer;
};
