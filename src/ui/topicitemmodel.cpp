/*
 * Presents the side panel's topic tree and its two flat lists (bookmarks and files) as one Qt item
 * model, with three root rows above them. Each index carries a tag in its internal id's low two
 * bits and a node id or list row above them, so rows are never stored as objects. The topic tree
 * reports its own edits through the Observer callbacks, which bracket Qt's row inserts and
 * removes. File rows ask a single-thread pool for their file's kind; the answer comes back through
 * a shared mailbox and a queued call to kindKnown, which caches one picture per kind and refreshes
 * the rows that asked. In groups-only mode every group claims children, and opening one emits
 * moreWanted until completeTopics brings in the rest.
 */
#include "ui/topicitemmodel.h"

#include "platform/shell.h"
#include "ui/topicpictures.h"

#include <QCoreApplication>
#include <algorithm>

TopicItemModel::TopicItemModel(Shell& shell, QObject* parent)
    : QAbstractItemModel(parent)
    , m_shell(shell) {
    // The mailbox is shared with every lookup task, so it outlives the model while a lookup still
    // holds it.
    m_mailbox = std::make_shared<Mailbox>();
    m_mailbox->model = this;
    // The pool has no Qt parent, because the destructor decides whether to delete it. One thread
    // means lookups run one at a time, in the order they were asked.
    m_lookups = new QThreadPool;
    m_lookups->setMaxThreadCount(1);
    // From here on every edit made through tree() reaches the views through the Observer callbacks
    // below.
    m_topics.tree.setObserver(this);
}

TopicItemModel::~TopicItemModel() {
    {
        // Clearing the pointer under the lock first means a lookup finishing from now on posts
        // nothing to this model.
        const std::lock_guard lock(m_mailbox->mutex);
        m_mailbox->model = nullptr;
    }
    // Lookups still queued are dropped, so at most the one already running needs waiting for.
    m_lookups->clear();
    // A lookup held up by the file system (a network folder that does not answer) must not
    // keep the program from ending, nor a later start from getting the lock: after a moment
    // its thread is left to finish alone, and its answer goes nowhere.
    if (m_lookups->waitForDone(500))
        delete m_lookups;
    // The tree is detached so that its destruction reports nothing to a model that is going away.
    m_topics.tree.setObserver(nullptr);
}

void TopicItemModel::setTopics(TopicModel topics) {
    show(std::move(topics), false);
}

void TopicItemModel::setGroups(TopicModel groups) {
    show(std::move(groups), true);
}

void TopicItemModel::show(TopicModel topics, bool groupsOnly) {
    beginResetModel();
    m_topics = std::move(topics);
    // The incoming tree is given this model as observer, whatever it held before.
    m_topics.tree.setObserver(this);
    m_groupsOnly = groupsOnly;
    endResetModel();
}

bool TopicItemModel::completeTopics(TopicModel topics) {
    // Read into the groups shown, the whole tree has them first, with their ids: every index
    // handed out stays what it was, and only rows come under them and into the flat lists.
    const std::span<const int> shown = m_topics.tree.children();
    const std::span<const int> whole = topics.tree.children();
    if (!m_groupsOnly || whole.size() < shown.size() ||
        !std::equal(shown.begin(), shown.end(), whole.begin())) {
        setTopics(std::move(topics));
        return false;
    }
    // A layout change, unlike a reset, keeps persistent indexes: node indexes encode node ids, and
    // those ids stay the same, so selections and open groups survive.
    emit layoutAboutToBeChanged();
    m_topics = std::move(topics);
    m_topics.tree.setObserver(this);
    m_groupsOnly = false;
    emit layoutChanged();
    return true;
}

void TopicItemModel::addFlat(Root root, const QString& text, int image, const QString& target) {
    FlatList& list = root == BookmarkRoot ? m_topics.bookmarks : m_topics.files;
    // The new row's number is the list size before adding, so it always lands at the end.
    beginInsertRows(rootIndex(root), int(list.size()), int(list.size()));
    list.addRegistered(text, image, target);
    endInsertRows();
}

const FlatList& TopicItemModel::flat(Tag tag) const {
    return tag == BookmarkTag ? m_topics.bookmarks : m_topics.files;
}

QModelIndex TopicItemModel::parentOfNode(int parent) const {
    // Tree node 0 is the tree's root, which appears as the TopicRoot row.
    return parent == 0 ? rootIndex(TopicRoot) : indexOfNode(parent);
}

QModelIndex TopicItemModel::indexOfNode(int id) const {
    // A node the tree no longer holds gets a negative row, and so an invalid index.
    const int row = m_topics.tree.rowOf(id);
    return row < 0 ? QModelIndex() : createIndex(row, 0, idOf(NodeTag, id));
}

std::optional<int> TopicItemModel::treeParentOf(const QModelIndex& parent) const {
    // A node row's children are that node's; the TopicRoot row's children are node 0's; the
    // bookmark and file roots have none in the tree.
    if (tagOf(parent) == NodeTag)
        return int(numberOf(parent));
    if (tagOf(parent) == RootTag && numberOf(parent) == TopicRoot)
        return 0;
    return std::nullopt;
}

QModelIndex TopicItemModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0)
        return {};
    // Only rows 0 to 2 exist at the top, tagged as roots with their row as number.
    if (!parent.isValid())
        return row <= FileRoot ? createIndex(row, 0, idOf(RootTag, row)) : QModelIndex();
    if (const auto node = treeParentOf(parent)) {
        const std::span<const int> children = m_topics.tree.children(*node);
        // Example: node 5 at row 2 gets internal id (5 << 2) | 1 = 21.
        return std::size_t(row) < children.size()
                   ? createIndex(row, 0, idOf(NodeTag, children[std::size_t(row)]))
                   : QModelIndex();
    }
    if (tagOf(parent) != RootTag)
        return {};
    // In a flat list the number stored is the entry's row itself.
    const Tag tag = numberOf(parent) == BookmarkRoot ? BookmarkTag : FileTag;
    return row < flat(tag).size() ? createIndex(row, 0, idOf(tag, row)) : QModelIndex();
}

QModelIndex TopicItemModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    switch (tagOf(child)) {
    case RootTag:
        return {};
    case NodeTag: {
        const int id = int(numberOf(child));
        // A node removed from the tree yields an invalid parent instead of a lookup on a missing
        // id.
        return m_topics.tree.contains(id) ? parentOfNode(m_topics.tree.parentOf(id))
                                          : QModelIndex();
    }
    case BookmarkTag:
        return rootIndex(BookmarkRoot);
    case FileTag:
        return rootIndex(FileRoot);
    }
    return {};
}

int TopicItemModel::rowCount(const QModelIndex& parent) const {
    // The invisible root has exactly the three root rows.
    if (!parent.isValid())
        return FileRoot + 1;
    if (parent.column() != 0)
        return 0;
    if (const auto node = treeParentOf(parent))
        return int(m_topics.tree.children(*node).size());
    if (tagOf(parent) != RootTag)
        return 0;
    return int(numberOf(parent) == BookmarkRoot ? m_topics.bookmarks.size()
                                                : m_topics.files.size());
}

int TopicItemModel::columnCount(const QModelIndex&) const {
    return 1;
}

Qt::ItemFlags TopicItemModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool TopicItemModel::hasChildren(const QModelIndex& parent) const {
    // In groups-only mode every group says it has children even before any are read, so views draw
    // it as openable.
    if (m_groupsOnly && tagOf(parent) == NodeTag && parent.isValid())
        return true;
    return QAbstractItemModel::hasChildren(parent);
}

bool TopicItemModel::canFetchMore(const QModelIndex& parent) const {
    // Fetching applies only to group rows in groups-only mode; root rows and flat entries never
    // fetch.
    return m_groupsOnly && parent.isValid() && tagOf(parent) == NodeTag;
}

void TopicItemModel::fetchMore(const QModelIndex& parent) {
    // At once, so that a key pressed right after opening a group finds its rows.
    if (canFetchMore(parent))
        emit moreWanted();
}

bool TopicItemModel::rowOf(const QModelIndex& index, QString* text, int* image,
                           QString* target) const {
    if (!index.isValid())
        return false;
    switch (tagOf(index)) {
    case NodeTag: {
        const TopicTree& tree = m_topics.tree;
        const int id = int(numberOf(index));
        // An index kept from before a removal or a reset fails here instead of reading a missing
        // node.
        if (!tree.contains(id))
            return false;
        *text = tree.textOf(id).toString();
        *image = tree.imageOf(id);
        *target = tree.targetOf(id).toString();
        return true;
    }
    case BookmarkTag:
    case FileTag: {
        const FlatList& list = flat(tagOf(index));
        const qsizetype row = numberOf(index);
        // The row is checked against the list's current size, as the list may have been replaced.
        if (row >= list.size())
            return false;
        *text = list.textOf(row).toString();
        *image = list.imageOf(row);
        *target = list.targetOf(row).toString();
        return true;
    }
    default:
        return false;
    }
}

int TopicItemModel::shownImage(int image, const QString& target) const {
    // Only file items with a target can show a kind picture; until the kind is known,
    // m_targetImages has no entry and the plain picture is kept.
    if (image != TopicImage::File || target.isEmpty())
        return image;
    return m_targetImages.value(target, image);
}

QVariant TopicItemModel::data(const QModelIndex& index, int role) const {
    QString text, target;
    int image = 0;
    if (!rowOf(index, &text, &image, &target))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case Qt::DecorationRole:
        // Only a row being drawn asks for its file's kind.
        if (image == TopicImage::File && !target.isEmpty() && !m_targetImages.contains(target))
            askKind(target, index.internalId());
        return iconOf(shownImage(image, target));
    case NodeRole:
        // Nodes give their id, and flat entries give their row.
        return int(numberOf(index));
    case ImageRole:
        return shownImage(image, target);
    default:
        return {};
    }
}

QPixmap TopicItemModel::picture(int image) const {
    // Built-in pictures are drawn on first use. Kind pictures exist only once kindKnown has
    // inserted them, and any other number gives the null default of value().
    if (image >= 1 && image <= TopicImage::LastBuiltIn && !m_pictures.contains(image))
        m_pictures.insert(image, drawTopicPicture(image));
    return m_pictures.value(image);
}

QIcon TopicItemModel::iconOf(int image) const {
    if (const auto found = m_icons.constFind(image); found != m_icons.constEnd())
        return *found;
    QIcon icon(picture(image));
    if (image == TopicImage::Topic) // a selected topic shows an open folder
        icon.addPixmap(picture(TopicImage::OpenTopic), QIcon::Selected);
    // The icon is cached per picture number, so rows of the same picture share one icon.
    m_icons.insert(image, icon);
    return icon;
}

void TopicItemModel::askKind(const QString& target, quintptr id) const {
    // One lookup per target: later rows only join its waiting list, each id listed once.
    auto waiting = m_waiting.find(target);
    if (waiting != m_waiting.end()) {
        if (!waiting->contains(id))
            waiting->append(id);
        return;
    }
    m_waiting.insert(target, {id});
    // The task captures the shell pointer, its own copy of the mailbox and the target, never the
    // model, so it can outlive the model.
    m_lookups->start([shell = &m_shell, mailbox = m_mailbox, target] {
        // This call runs on the pool's thread.
        const QString type = shell->fileType(target);
        // Posted while the model cannot go; a model gone later drops what was posted to it.
        const std::lock_guard lock(mailbox->mutex);
        if (TopicItemModel* model = mailbox->model)
            QMetaObject::invokeMethod(
                model, [model, target, type] { model->kindKnown(target, type); },
                Qt::QueuedConnection);
    });
}

void TopicItemModel::kindKnown(const QString& target, const QString& type) {
    // A target whose type is empty, or whose type yields no picture, shows the plain file picture.
    int image = TopicImage::File;
    if (!type.isEmpty()) {
        auto found = m_kindImages.find(type);
        // Each new type is tried once. A null icon, or no free number from m_addedIcons, is stored
        // as 0, so the shell is not asked again for that type.
        if (found == m_kindImages.end()) {
            int made = 0;
            const QPixmap pixmap = m_shell.typeIcon(type).pixmap(topicPictureSize);
            if (!pixmap.isNull()) {
                if (const auto next = m_addedIcons.add()) {
                    m_pictures.insert(*next, pixmap);
                    made = *next;
                }
            }
            found = m_kindImages.insert(type, made);
        }
        // 0 means no picture of its own, so File stays.
        if (*found)
            image = *found;
    }
    // Once recorded, data() no longer asks for this target.
    m_targetImages.insert(target, image);
    const QList<quintptr> rows = m_waiting.take(target);
    for (const quintptr id : rows) {
        QModelIndex shown;
        const qsizetype number = numberOf(id);
        // Nodes are found again by id, since their row may have changed; flat rows are checked
        // against the current size. Rows gone since they asked are skipped.
        if (tagOf(id) == NodeTag)
            shown = indexOfNode(int(number));
        else if (number < flat(tagOf(id)).size())
            shown = createIndex(int(number), 0, id);
        if (shown.isValid())
            emit dataChanged(shown, shown, {Qt::DecorationRole, ImageRole});
    }
}

void TopicItemModel::waitForIcons() {
    // waitForDone alone leaves the queued kindKnown calls undelivered; sending this model's posted
    // events runs them and empties m_waiting. The loop repeats in case more has been asked by
    // then.
    while (!m_waiting.isEmpty()) {
        m_lookups->waitForDone();
        QCoreApplication::sendPostedEvents(this);
    }
}

void TopicItemModel::aboutToAdd(int parent, int row) {
    // The tree reports one row at a time under a node id; id 0 maps to the TopicRoot row. Each
    // aboutToAdd must be followed by added, and each aboutToRemove by removed, for Qt's begin and
    // end calls to pair up.
    beginInsertRows(parentOfNode(parent), row, row);
}

void TopicItemModel::added() {
    endInsertRows();
}

void TopicItemModel::aboutToRemove(int parent, int row) {
    beginRemoveRows(parentOfNode(parent), row, row);
}

void TopicItemModel::removed() {
    endRemoveRows();
}
