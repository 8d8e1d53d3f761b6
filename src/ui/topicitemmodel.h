#pragma once

#include "panel/addedicons.h"
#include "panel/topicfile.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QThreadPool>
#include <memory>
#include <mutex>
#include <optional>

class Shell;

// The side panel's three trees as one item model: three rows at the top, one per tree
// (the topic tree, the bookmarks, the files), each a view's root. Rows are made when a view
// asks for them, not kept as objects, and so are their texts and pictures.
//
// A file item shows the icon of its kind of file. The kind is asked only for rows that are
// shown, on a thread of its own, once per path; until it comes the row shows the plain file
// picture. Every kind seen gets one picture number after the built-in ones.
class TopicItemModel : public QAbstractItemModel, private TopicTree::Observer {
    Q_OBJECT
public:
    enum Root { TopicRoot = 0, BookmarkRoot = 1, FileRoot = 2 };
    // The node id in the topic tree, the entry's index in a flat list.
    static constexpr int NodeRole = Qt::UserRole;
    // The picture number the row shows.
    static constexpr int ImageRole = Qt::UserRole + 1;

    TopicItemModel(Shell& shell, QObject* parent = nullptr);
    ~TopicItemModel() override;

    // Everything shown anew: views set their roots again after this.
    void setTopics(TopicModel topics);
    // The groups alone (see TopicGroupReader), until the rest is wanted: a group shows that it
    // can be opened, and opening it asks for the rest (moreWanted). Views set their roots
    // again after this.
    void setGroups(TopicModel groups);
    bool showsGroupsOnly() const { return m_groupsOnly; }
    // The whole of what the groups came from, read into them (see ReadTopicBytes), in their
    // place: the rows shown stay, as do what the views have selected and open. Anything else
    // is shown anew, as setTopics does: false then.
    bool completeTopics(TopicModel topics);
    const TopicModel& topics() const { return m_topics; }
    // The topic tree, to change through: every change shows in the views at once.
    TopicTree& tree() { return m_topics.tree; }
    // A file or web address registered: one more row at the end of its flat list.
    void addFlat(Root root, const QString& text, int image, const QString& target);

    QModelIndex rootIndex(Root root) const { return index(root, 0); }
    QModelIndex indexOfNode(int id) const;

    // The picture with this number, 16 × 16; a null pixmap for an unknown number.
    QPixmap picture(int image) const;
    int lastIconIndex() const { return m_addedIcons.lastIconIndex(); }
    // Waits until every kind of file asked so far is known and shown (for tests).
    void waitForIcons();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // A view opens a group while only the groups are in: the rest of the topics is wanted, now.
    void moreWanted();

private:
    // An index's internal id: what it is in its low two bits, its number above them.
    enum Tag : quintptr { RootTag = 0, NodeTag = 1, BookmarkTag = 2, FileTag = 3 };
    static quintptr idOf(Tag tag, qsizetype number) { return (quintptr(number) << 2) | tag; }
    static Tag tagOf(quintptr id) { return Tag(id & 3); }
    static qsizetype numberOf(quintptr id) { return qsizetype(id >> 2); }
    static Tag tagOf(const QModelIndex& index) { return tagOf(index.internalId()); }
    static qsizetype numberOf(const QModelIndex& index) { return numberOf(index.internalId()); }

    void show(TopicModel topics, bool groupsOnly);
    const FlatList& flat(Tag tag) const;
    // The topic tree node whose children the rows under parent are: 0 for the topic tree's
    // root row, nothing for the flat lists' rows.
    std::optional<int> treeParentOf(const QModelIndex& parent) const;
    QModelIndex parentOfNode(int parent) const;
    // The text, picture number and target of a row; false for a root row or a stale index.
    bool rowOf(const QModelIndex& index, QString* text, int* image, QString* target) const;
    QIcon iconOf(int image) const;
    // The picture a row of this image and target shows: its kind's, once known.
    int shownImage(int image, const QString& target) const;
    void askKind(const QString& target, quintptr id) const;
    void kindKnown(const QString& target, const QString& type);

    void aboutToAdd(int parent, int row) override;
    void added() override;
    void aboutToRemove(int parent, int row) override;
    void removed() override;

    Shell& m_shell;
    TopicModel m_topics;
    bool m_groupsOnly = false;
    AddedIcons m_addedIcons;
    // The built-in pictures (drawn when first shown) and one per kind of file.
    mutable QHash<int, QPixmap> m_pictures;
    mutable QHash<int, QIcon> m_icons; // made once per picture: thousands of rows share them
    QHash<QString, int> m_kindImages;  // MIME type name -> picture number; 0: none

    // Per target path: the picture number of its kind once known (File when it has none).
    mutable QHash<QString, int> m_targetImages;
    // The rows shown while their target's kind was being asked for.
    mutable QHash<QString, QList<quintptr>> m_waiting;
    // Where a lookup's answer goes: the model while it lives, nowhere after.
    struct Mailbox {
        std::mutex mutex;
        TopicItemModel* model = nullptr;
    };
    std::shared_ptr<Mailbox> m_mailbox;
    QThreadPool* m_lookups; // deleted with the model unless a lookup is stuck (see there)
};
