/*
 * Places the side panel's controls on the main window and drives them: four topic buttons, a
 * clickable heading strip, three tree views that share one TopicItemModel under different roots,
 * and a vertical tab bar that picks the visible tree. Topics may arrive as groups only. A callback
 * set through setTopicsPending then completes them, and finishLoading runs it at most once, before
 * tree switching or editing. The buttons lead into editTopic or deleteTopic, which change the
 * model's TopicTree and emit topicsChanged. Double-clicks and Ctrl+C on the trees are caught in
 * eventFilter to open or copy the selected row.
 */
#include "ui/sidepanel.h"

#include "platform/desktop.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "ui/designcontrols.h"
#include "ui/topiceditor.h"
#include "ui/topicpictures.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTreeView>

using namespace design;

namespace {

bool isWebAddress(const QString& text) {
    return text.startsWith(QLatin1String("http://")) ||
           text.startsWith(QLatin1String("https://")) || text.startsWith(QLatin1String("www."));
}

// Opens a web address or an existing plain file; a program starts in its own folder. false
// when the text is neither.
bool openTarget(Shell& shell, const QString& text) {
    if (isWebAddress(text)) {
        shell.open(text);
        return true;
    }
    // A relative path is resolved against the process's current folder; folders and missing paths
    // are not files, so they give false.
    const QFileInfo info(text);
    if (!info.isFile())
        return false;
    if (info.isExecutable())
        shell.startProgram(info.absoluteFilePath(), info.absolutePath());
    else
        shell.open(info.absoluteFilePath());
    return true;
}

} // namespace

SidePanel::SidePanel(QWidget* window, Prompts& prompts, Shell& shell, const QString& programDir,
                     const QString& todayText)
    : QObject(window)
    , m_prompts(prompts)
    , m_shell(shell)
    , m_programDir(programDir)
    , m_todayText(todayText)
    , m_window(window)
    , m_items(new TopicItemModel(shell, this)) {

    m_buttons[0] =
        button(window, QStringLiteral("Command2"), 8280, 2520, 855, 255, QStringLiteral("新規"));
    m_buttons[1] =
        button(window, QStringLiteral("Command4"), 9120, 2520, 735, 255, QStringLiteral("変更"));
    m_buttons[2] =
        button(window, QStringLiteral("Command5"), 9840, 2520, 735, 255, QStringLiteral("追加"));
    m_buttons[3] =
        button(window, QStringLiteral("Command3"), 10560, 2520, 765, 255, QStringLiteral("削除"));
    for (QPushButton* b : m_buttons)
        b->setToolTip(b->text());
    m_heading = transparentLabel(window, QStringLiteral("Label16"), 8280, 2640, 3030, 255);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setTextFormat(Qt::PlainText);
    for (int i = 0; i < 3; ++i) {
        m_trees[i] = place(new QTreeView(window), QStringLiteral("TreeView%1").arg(i + 1), 8280,
                           2760, 2685, 4305);
        m_trees[i]->setHeaderHidden(true);
        // Every row is one line with a 16 × 16 picture: the view measures one row, not all.
        m_trees[i]->setUniformRowHeights(true);
        m_trees[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_trees[i]->setIconSize(QSize(topicPictureSize, topicPictureSize));
        m_trees[i]->setModel(m_items);
        // Only the topic tree has branches to open; the bookmark and file trees show flat lists,
        // so their root decoration is hidden.
        if (i != TopicTreeView)
            m_trees[i]->setRootIsDecorated(false);
        // Tree 0, the topic tree, starts as the only visible one, matching the tab bar's first
        // tab.
        m_trees[i]->setVisible(i == 0);
        // Key presses reach the tree itself, but double-clicks reach its viewport, so eventFilter
        // watches both.
        m_trees[i]->installEventFilter(this);
        m_trees[i]->viewport()->installEventFilter(this);
    }
    setRoots();
    m_tabs = place(new QTabBar(window), QStringLiteral("TabStrip2"), 10920, 2760, 390, 4305);
    m_tabs->setShape(QTabBar::RoundedEast);
    // The tab order matches TreeIndex, so the index from currentChanged goes straight to showTree
    // as a tree number.
    m_tabs->addTab(QStringLiteral("小ネタ"));
    m_tabs->addTab(QStringLiteral("ブックマーク"));
    m_tabs->addTab(QStringLiteral("ファイル"));
    m_iconCanvas = design::panel(window, QStringLiteral("Picture4"), 0, 0, 270, 270);
    m_iconCanvas->hide();

    connect(m_tabs, &QTabBar::currentChanged, this, &SidePanel::showTree);
    // When the model wants more rows, for example when a group is opened while only groups are
    // shown, the pending full load runs.
    connect(m_items, &TopicItemModel::moreWanted, this, &SidePanel::finishLoading);
    connect(m_buttons[0], &QPushButton::clicked, this, &SidePanel::newTopic);
    connect(m_buttons[1], &QPushButton::clicked, this, &SidePanel::changeTopic);
    connect(m_buttons[2], &QPushButton::clicked, this, &SidePanel::addTopic);
    connect(m_buttons[3], &QPushButton::clicked, this, &SidePanel::deleteTopic);
    // Clicks and pointer moves on the heading, the buttons and the tree viewports are all
    // forwarded as the panel's own signals, so the window treats them alike.
    connect(m_heading, &ClickLabel::clicked, this, &SidePanel::clicked);
    connect(m_heading, &ClickLabel::moved, this, &SidePanel::pointerMoved);
    for (QPushButton* b : m_buttons)
        onPointerMove(b, [this] { emit pointerMoved(); });
    for (QTreeView* tree : m_trees) {
        onPointerMove(tree->viewport(), [this] { emit pointerMoved(); });
        onClick(tree->viewport(), [this] { emit clicked(); });
    }
}

QList<QWidget*> SidePanel::windowlessControls() const {
    return {m_heading};
}

QList<QWidget*> SidePanel::windowedControls() const {
    return {m_buttons[0], m_buttons[1], m_buttons[2], m_buttons[3],
            m_trees[0],   m_trees[1],   m_trees[2],   m_tabs};
}

// Keeps each control's right edge where it was: byTwips is converted to pixels once, then x grows
// and width shrinks by that amount. With a 30 pixel shift, a tree at x 552 and width 179 ends at x
// 582 and width 149.
void SidePanel::followSplitter(int byTwips) {
    const int dx = twips::toPixels(byTwips);
    QTreeView* first = m_trees[0];
    first->setGeometry(first->x() + dx, first->y(), first->width() - dx, first->height());
    // Trees 1 and 2 take tree 0's new x, so tree 0 must be moved first; their widths shrink from
    // their own widths, not from tree 0's.
    for (QTreeView* tree : {m_trees[1], m_trees[2]})
        tree->setGeometry(first->x(), tree->y(), tree->width() - dx, tree->height());
    m_heading->setGeometry(m_heading->x() + dx, m_heading->y(), m_heading->width() - dx,
                           m_heading->height());
    // The buttons take their width from the heading, so the heading has to be placed before them.
    spreadButtons();
}

void SidePanel::placeFromDesign(double byTwips) {
    auto widen = [](QWidget* w, double by) {
        w->resize(w->width() + twips::toPixels(by), w->height());
    };
    auto shift = [](QWidget* w, double by) { w->move(w->x() + twips::toPixels(by), w->y()); };
    // Tree 0 is widened by minus byTwips and then shifted by byTwips, which keeps its right edge;
    // trees 1 and 2 then reuse its new x.
    widen(m_trees[0], -byTwips);
    shift(m_trees[0], byTwips);
    // The second and third trees come out a little narrower, as they always have.
    m_trees[1]->setGeometry(m_trees[0]->x(), m_trees[1]->y(),
                            m_trees[1]->width() - twips::toPixels(byTwips + 30),
                            m_trees[1]->height());
    // Tree 2 shrinks by 10 twips more than tree 1: with byTwips 300, they lose the pixels of 330
    // and 340 twips.
    m_trees[2]->setGeometry(m_trees[0]->x(), m_trees[2]->y(),
                            m_trees[2]->width() - twips::toPixels(byTwips + 40),
                            m_trees[2]->height());
    widen(m_heading, -byTwips);
    shift(m_heading, byTwips);
    spreadButtons();
}

void SidePanel::spreadButtons() {
    // Four buttons, each a quarter of the heading strip, side by side from its left.
    const int quarter = m_heading->width() / 4;
    int left = m_heading->x();
    for (QPushButton* b : m_buttons) {
        b->setGeometry(left, b->y(), quarter, b->height());
        left += quarter;
    }
}

// ---- the trees ----------------------------------------------------------------------------

void SidePanel::setRoots() {
    // Tree i gets the model's Root(i), so TreeIndex and TopicItemModel::Root must list the trees
    // in the same order. This runs again each time the model's topics or groups are replaced.
    for (int i = 0; i < int(m_trees.size()); ++i)
        m_trees[i]->setRootIndex(m_items->rootIndex(TopicItemModel::Root(i)));
}

void SidePanel::setTopics(TopicModel model) {
    // The full topics have now arrived, so the pending callback is dropped and a later
    // finishLoading does nothing.
    m_finishLoading = nullptr;
    // While only groups are shown, completeTopics fills in the rest; the roots are reset only when
    // it returns false, and otherwise the shown rows stay in place.
    if (m_items->showsGroupsOnly()) {
        if (!m_items->completeTopics(std::move(model)))
            setRoots();
        return;
    }
    m_items->setTopics(std::move(model));
    setRoots();
}

void SidePanel::setTopicGroups(TopicModel groups) {
    m_items->setGroups(std::move(groups));
    setRoots();
}

void SidePanel::finishLoading() {
    // std::exchange clears the callback before it is called, so a call made again from inside
    // finish, or any later call, runs nothing.
    if (const auto finish = std::exchange(m_finishLoading, nullptr))
        finish();
}

void SidePanel::showTree(int index) {
    // currentChanged gives -1 when the bar has no current tab; that index and any other
    // out-of-range index are ignored.
    if (index < 0 || index >= int(m_trees.size()))
        return;
    // Showing the bookmark or file tree completes a pending load first; the topic tree waits until
    // a group is opened.
    if (index != TopicTreeView)
        finishLoading();
    for (int i = 0; i < int(m_trees.size()); ++i)
        m_trees[i]->setVisible(i == index);
}

std::optional<TopicNode> SidePanel::selectedNode() const {
    // Only the first selected index counts, and its NodeRole id is looked up in the current
    // topics.
    const auto selected = m_trees[TopicTreeView]->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return std::nullopt;
    return topics().tree.node(selected.first().data(NodeRole).toInt());
}

bool SidePanel::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < int(m_trees.size()); ++i) {
        // A double-click on any tree's viewport opens its selected row; the event is not consumed,
        // so the view handles it too.
        if (event->type() == QEvent::MouseButtonDblClick && watched == m_trees[i]->viewport()) {
            // Qt still selects the row under the pointer and opens or closes a branch.
            OpenItem(i);
        } else if (event->type() == QEvent::KeyPress && watched == m_trees[i]) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Only Ctrl alone with C matches; Ctrl+Shift+C and other combinations pass on.
            if (key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier) {
                // Only the topic tree copies, and only what an item holds.
                if (i == TopicTreeView)
                    copySelected();
                // Ctrl+C is swallowed on every tree, so the bookmark and file trees copy nothing
                // at all.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void SidePanel::OpenItem(int tree) {
    const auto selected = m_trees[tree]->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const QModelIndex row = selected.first();
    // The picture number decides what opens: only kinds numbered from TopicImage::File upward are
    // looked up for a target.
    if (row.data(ImageRole).toInt() < TopicImage::File)
        return;
    const int index = row.data(NodeRole).toInt();
    QString target;
    if (tree == TopicTreeView) {
        target = topics().tree.targetOf(index).toString();
    } else {
        // Any tree other than the bookmark tree reads the file list here.
        const FlatList& list = tree == BookmarkTreeView ? topics().bookmarks : topics().files;
        target = list.node(index).target;
    }
    // A target that is gone may still have a display name that opens.
    if (!openTarget(m_shell, target))
        openTarget(m_shell, row.data(Qt::DisplayRole).toString());
}

void SidePanel::copySelected() {
    const auto n = selectedNode();
    // Kinds numbered below TopicImage::Text copy nothing; a text item copies its text, and every
    // higher kind copies its target.
    if (!n || n->image < TopicImage::Text)
        return;
    setClipboardText(n->image == TopicImage::Text ? n->text : n->target);
}

// ---- the topic editor ---------------------------------------------------------------------

void SidePanel::newTopic() {
    emit clicked(); // the settings and output panels close
    // The whole topic set is loaded before the editor opens, because its refusal checks and the
    // insert work on the full tree.
    finishLoading();
    editTopic(int(TopicEditor::Mode::New), nullptr);
}

void SidePanel::changeTopic() {
    finishLoading();
    const auto n = selectedNode();
    // Any selected node that is not an item kind, or no selection at all, is ignored without a
    // message.
    if (n && isItemKind(n->kind()))
        editTopic(int(TopicEditor::Mode::Change), &*n);
}

void SidePanel::addTopic() {
    finishLoading();
    const auto n = selectedNode();
    // An addition starts from a selected item, as changeTopic does, and is confirmed before the
    // editor opens.
    if (!n || !isItemKind(n->kind()))
        return;
    if (m_prompts.ask(QStringLiteral("選択されたトピックを元に新しいトピックを追加しますか？"),
                      QStringLiteral("確認")))
        editTopic(int(TopicEditor::Mode::Add), &*n);
}

// holder.parent is the topic that holds the item, and that topic's parent is the group, so the
// text names the group and then the topic.
QString SidePanel::refusalOf(const TopicNode& holder) const {
    const TopicTree& tree = topics().tree;
    const int topic = holder.parent;
    const QString place = QStringLiteral("登録先: ") +
                          tree.textOf(tree.parentOf(topic)).toString() + QStringLiteral(" の「") +
                          tree.textOf(topic).toString() + QStringLiteral("」");
    // File and web items say that their target is taken and show it; every other kind points at
    // its body text.
    switch (holder.kind()) {
    case TopicNodeKind::FileItem:
    case TopicNodeKind::UrlItem:
        return QStringLiteral("同じ先の小ネタ「") + holder.text +
               QStringLiteral("」がもう登録されています。\n") + place + u'\n' + holder.target +
               QStringLiteral(
                   "\nもう一つ登録するには、その小ネタを選んで「追加」を使ってください。");
    default:
        return QStringLiteral("同じ本文の小ネタがもう登録されています。\n") + place +
               QStringLiteral("\n本文を変えてから登録してください。");
    }
}

void SidePanel::editTopic(int modeNumber, const TopicNode* source) {
    const auto mode = TopicEditor::Mode(modeNumber);
    // Without a source the id is 0, the same value holderOf gives for no holder, so the checks
    // below never match a missing source.
    const int sourceId = source ? source->id : 0;
    TopicEditor editor(m_window, mode, m_prompts, m_shell, m_programDir, QDir::homePath());
    if (source) {
        const TopicTree& tree = topics().tree;
        // The editor gets the item together with its topic's text and the text of the group above
        // that topic.
        editor.fillFrom(*source, tree.textOf(source->parent).toString(),
                        tree.textOf(tree.parentOf(source->parent)).toString());
    }
    // An item whose key another item holds is refused with the reason, while the dialog is
    // still open. The item being changed may keep its own key, and one added from an item
    // may repeat that item's target or text.
    const QString sourceKey =
        source ? itemKey({source->image, source->text, source->target}) : QString();
    // Returns the holder only when a source is set and the item's key equals the source's key,
    // which lets that duplicate through; otherwise it returns 0.
    auto sharedHolder = [&](const TopicItem& item) {
        return source && itemKey(item) == sourceKey ? topics().tree.holderOf(item) : 0;
    };
    // These lambdas capture locals by reference, so the editor must not keep them past this call.
    editor.setRefusal([&](const TopicEditor::Registration& r) {
        const int holder = topics().tree.holderOf(r.item);
        // An empty string lets the registration go ahead: there is no holder, or the holder is the
        // item being changed, or the item shares the source's own key.
        if (holder == 0 || holder == sourceId || holder == sharedHolder(r.item))
            return QString();
        return refusalOf(*topics().tree.node(holder));
    });
    // A cancelled dialog, or one accepted without a registration, changes nothing.
    if (editor.exec() != QDialog::Accepted || !editor.registration())
        return;
    // New registers under the start-up date; Change and Add use the editor's window title as the
    // group text.
    const QString groupText = mode == TopicEditor::Mode::New ? m_todayText : editor.windowTitle();
    const QString topicName = editor.registration()->topicName;
    const TopicItem item = editor.registration()->item;
    TopicTree& tree = m_items->tree();
    // Change passes sourceId so that the changed node is found; New and Add register afresh and
    // pass the holder allowed to share the key, or 0.
    const TopicTree::Insert done =
        mode == TopicEditor::Mode::Change
            ? tree.changeItem(sourceId, groupText, topicName, item)
            : tree.registerItem(groupText, topicName, item, sharedHolder(item));
    if (!done.inserted()) { // the refusal above keeps this from happening; never silently
        // The node named by done.id is the one the refusal text is built from.
        if (const auto held = tree.node(done.id))
            m_prompts.exclamation(refusalOf(*held), QStringLiteral("注意"));
        return;
    }
    // The flat trees list every file and web address registered.
    if (item.image == TopicImage::Url)
        m_items->addFlat(TopicItemModel::BookmarkRoot, item.text, item.image, item.target);
    else if (item.image != TopicImage::Text)
        m_items->addFlat(TopicItemModel::FileRoot, item.text, item.image, item.target);
    emit topicsChanged();
    // The new row is selected and scrolled into view in the topic tree, but only if the model has
    // an index for it.
    const QModelIndex last = m_items->indexOfNode(tree.lastInserted());
    if (last.isValid()) {
        m_trees[TopicTreeView]->setCurrentIndex(last);
        m_trees[TopicTreeView]->scrollTo(last);
    }
}

void SidePanel::deleteTopic() {
    // The click signal and the full load come first, as in newTopic.
    emit clicked();
    finishLoading();
    const auto n = selectedNode();
    if (!n) {
        m_prompts.stop(QStringLiteral("トピックが選択されていません。"), QStringLiteral("警告"));
        return;
    }
    // Items are deleted alone; for any other node, the question warns that its child topics go
    // with it.
    const QString question =
        isItemKind(n->kind())
            ? QStringLiteral("Topic:") + n->text +
                  QStringLiteral(" は削除されますがよろしいですか？")
            : QStringLiteral("Topic:") + n->text +
                  QStringLiteral(" 以下の子Topicも削除されますがよろしいですか？");
    if (!m_prompts.ask(question, QStringLiteral("確認")))
        return;
    // Removal goes straight to the model's tree, with no refusal check.
    m_items->tree().remove(n->id);
    emit topicsChanged();
}
