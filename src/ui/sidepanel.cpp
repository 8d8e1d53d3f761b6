#include "ui/sidepanel.h"

#include "base/fileinfo.h"
#include "platform/desktop.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "ui/designcontrols.h"
#include "ui/topiceditor.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTreeWidget>

using namespace design;

namespace {

constexpr int pictureSize = 16;

// A sheet of paper with a folded corner, the base of three pictures.
void drawSheet(QPainter& p) {
    QPainterPath sheet;
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
    p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
}

void drawFolder(QPainter& p, bool open) {
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    p.drawRect(QRectF(0.5, 2.5, 6, 3)); // the tab
    p.drawRect(QRectF(0.5, 4.5, 14, 10));
    if (open) {
        // The front flap lies tilted forward, showing the inside.
        p.setBrush(QColor(255, 225, 130));
        const QPointF flap[] = {{3.5, 7.5}, {15.5, 7.5}, {13.5, 14.5}, {0.5, 14.5}};
        p.drawPolygon(flap, 4);
    }
}

QPixmap drawPicture(int index) {
    QPixmap pixmap(pictureSize, pictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case TopicImage::Group: {
        drawSheet(p);
        p.setPen(QColor(160, 40, 30));
        p.setBrush(QColor(220, 70, 50));
        const QPointF roof[] = {{4.5, 9.5}, {8, 5.5}, {11.5, 9.5}};
        p.drawPolygon(roof, 3);
        p.setBrush(QColor(250, 230, 180));
        p.drawRect(QRectF(5.5, 9.5, 5, 4));
        p.setBrush(QColor(120, 70, 30));
        p.drawRect(QRectF(7.5, 11, 1.5, 2.5));
        break;
    }
    case TopicImage::Topic:
        drawFolder(p, false);
        break;
    case TopicImage::OpenTopic:
        drawFolder(p, true);
        break;
    case TopicImage::Text: {
        p.setPen(QColor(40, 70, 140));
        p.setBrush(QColor(90, 130, 210));
        p.drawEllipse(QRectF(1.5, 6.5, 4, 4));             // head
        p.drawChord(QRectF(0.5, 10.5, 6, 8), 0, 180 * 16); // shoulders
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(6.5, 0.5, 9, 7), 2, 2);
        const QPointF tail[] = {{8, 7.5}, {6.5, 10}, {10, 7.5}};
        p.drawPolygon(tail, 3);
        p.setPen(QColor(90, 90, 90));
        p.drawLine(QPointF(8.5, 3), QPointF(13.5, 3));
        p.drawLine(QPointF(8.5, 5), QPointF(12, 5));
        break;
    }
    case TopicImage::File:
        drawSheet(p);
        p.setPen(QColor(30, 60, 120));
        p.setBrush(QColor(230, 235, 245));
        p.drawRect(QRectF(4.5, 6.5, 7, 6));
        p.setBrush(QColor(40, 90, 180));
        p.drawRect(QRectF(4.5, 6.5, 7, 1.5)); // the window's title bar
        break;
    case TopicImage::Url:
        drawSheet(p);
        p.setPen(QColor(20, 110, 60));
        p.setBrush(QColor(170, 220, 240));
        p.drawEllipse(QRectF(4.5, 6.5, 7, 7));
        p.setBrush(QColor(60, 170, 80));
        p.drawEllipse(QRectF(5.5, 8, 3, 2.5)); // land on the globe
        p.setPen(QColor(40, 90, 180));
        p.drawLine(QPointF(4, 3.5), QPointF(9, 3.5));
        break;
    default:
        break;
    }
    return pixmap;
}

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
    , m_window(window) {
    for (int i = 1; i <= TopicImage::LastBuiltIn; ++i)
        m_pictures.insert(i, drawPicture(i));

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
        m_trees[i] = place(new QTreeWidget(window), QStringLiteral("TreeView%1").arg(i + 1), 8280,
                           2760, 2685, 4305);
        m_trees[i]->setHeaderHidden(true);
        m_trees[i]->setIconSize(QSize(pictureSize, pictureSize));
        m_trees[i]->setVisible(i == 0);
        m_trees[i]->installEventFilter(this);
        m_trees[i]->viewport()->installEventFilter(this);
    }
    m_tabs = place(new QTabBar(window), QStringLiteral("TabStrip2"), 10920, 2760, 390, 4305);
    m_tabs->setShape(QTabBar::RoundedEast);
    m_tabs->addTab(QStringLiteral("小ネタ"));
    m_tabs->addTab(QStringLiteral("ブックマーク"));
    m_tabs->addTab(QStringLiteral("ファイル"));
    m_iconCanvas = design::panel(window, QStringLiteral("Picture4"), 0, 0, 270, 270);
    m_iconCanvas->hide();

    connect(m_tabs, &QTabBar::currentChanged, this, &SidePanel::showTree);
    connect(m_buttons[0], &QPushButton::clicked, this, &SidePanel::newTopic);
    connect(m_buttons[1], &QPushButton::clicked, this, &SidePanel::changeTopic);
    connect(m_buttons[2], &QPushButton::clicked, this, &SidePanel::addTopic);
    connect(m_buttons[3], &QPushButton::clicked, this, &SidePanel::deleteTopic);
    connect(m_heading, &ClickLabel::clicked, this, &SidePanel::clicked);
    connect(m_heading, &ClickLabel::moved, this, &SidePanel::pointerMoved);
    for (QPushButton* b : m_buttons)
        onPointerMove(b, [this] { emit pointerMoved(); });
    for (QTreeWidget* tree : m_trees) {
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

void SidePanel::followSplitter(int byTwips) {
    const int dx = twips::toPixels(byTwips);
    QTreeWidget* first = m_trees[0];
    first->setGeometry(first->x() + dx, first->y(), first->width() - dx, first->height());
    for (QTreeWidget* tree : {m_trees[1], m_trees[2]})
        tree->setGeometry(first->x(), tree->y(), tree->width() - dx, tree->height());
    m_heading->setGeometry(m_heading->x() + dx, m_heading->y(), m_heading->width() - dx,
                           m_heading->height());
    spreadButtons();
}

void SidePanel::placeFromDesign(double byTwips) {
    auto widen = [](QWidget* w, double by) {
        w->resize(w->width() + twips::toPixels(by), w->height());
    };
    auto shift = [](QWidget* w, double by) { w->move(w->x() + twips::toPixels(by), w->y()); };
    widen(m_trees[0], -byTwips);
    shift(m_trees[0], byTwips);
    // The second and third trees come out a little narrower, as they always have.
    m_trees[1]->setGeometry(m_trees[0]->x(), m_trees[1]->y(),
                            m_trees[1]->width() - twips::toPixels(byTwips + 30),
                            m_trees[1]->height());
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

void SidePanel::setTopics(TopicModel model) {
    m_model = std::move(model);
    AttachFileIcons(m_model, [this](const QString& path) { return addFileIcon(path); });
    for (QTreeWidget* tree : m_trees)
        tree->clear();
    m_rows.clear();
    syncTopicTree();
    // Whole lists go in at once: one insertion each, not one per row.
    for (const int tree : {int(BookmarkTreeView), int(FileTreeView)}) {
        const FlatList& list = tree == BookmarkTreeView ? m_model.bookmarks : m_model.files;
        QList<QTreeWidgetItem*> rows;
        rows.reserve(list.size());
        for (qsizetype i = 0; i < list.size(); ++i)
            rows.append(flatRow(tree, i));
        m_trees[tree]->addTopLevelItems(rows);
    }
}

std::optional<int> SidePanel::addFileIcon(const QString& path) {
    const QIcon icon = m_shell.fileIcon(path);
    const QPixmap pixmap = icon.pixmap(pictureSize, pictureSize);
    if (icon.isNull() || pixmap.isNull())
        return std::nullopt;
    const auto index = m_addedIcons.add();
    if (!index)
        return std::nullopt;
    m_pictures.insert(*index, pixmap);
    m_icons.remove(*index);
    return index;
}

QIcon SidePanel::iconOf(int image) const {
    if (const auto found = m_icons.constFind(image); found != m_icons.constEnd())
        return *found;
    QIcon icon(m_pictures.value(image));
    if (image == TopicImage::Topic) // a selected topic shows an open folder
        icon.addPixmap(m_pictures.value(TopicImage::OpenTopic), QIcon::Selected);
    m_icons.insert(image, icon);
    return icon;
}

void SidePanel::syncTopicTree() {
    const TopicTree& tree = m_model.tree;
    // Rows of removed nodes go; deleting a row deletes the rows under it.
    QSet<QTreeWidgetItem*> gone;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (tree.node(it.key())) {
            ++it;
        } else {
            gone.insert(it.value());
            it = m_rows.erase(it);
        }
    }
    QList<QTreeWidgetItem*> highest;
    for (QTreeWidgetItem* row : std::as_const(gone))
        if (!gone.contains(row->parent()))
            highest.append(row);
    qDeleteAll(highest);
    // New groups go in together at the end; rows under a new row cost nothing until then.
    QList<QTreeWidgetItem*> newGroups;
    for (const int id : tree.inOrder()) {
        if (m_rows.contains(id))
            continue;
        const TopicNode* n = tree.node(id);
        auto* row = new QTreeWidgetItem(QStringList{n->text});
        row->setIcon(0, iconOf(n->image));
        row->setData(0, NodeRole, id);
        row->setData(0, ImageRole, n->image);
        if (n->parent == 0)
            newGroups.append(row);
        else
            m_rows.value(n->parent)->addChild(row);
        m_rows.insert(id, row);
    }
    m_trees[TopicTreeView]->addTopLevelItems(newGroups);
}

void SidePanel::appendFlatRow(int tree, qsizetype index) {
    m_trees[tree]->addTopLevelItem(flatRow(tree, index));
}

QTreeWidgetItem* SidePanel::flatRow(int tree, qsizetype index) const {
    const FlatList& list = tree == BookmarkTreeView ? m_model.bookmarks : m_model.files;
    const FlatNode& n = list.nodes().at(index);
    auto* row = new QTreeWidgetItem(QStringList{n.text});
    row->setIcon(0, iconOf(n.image));
    row->setData(0, NodeRole, int(index));
    row->setData(0, ImageRole, n.image);
    return row;
}

void SidePanel::showTree(int index) {
    if (index < 0 || index >= int(m_trees.size()))
        return;
    for (int i = 0; i < int(m_trees.size()); ++i)
        m_trees[i]->setVisible(i == index);
}

const TopicNode* SidePanel::selectedNode() const {
    const auto selected = m_trees[TopicTreeView]->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return m_model.tree.node(selected.first()->data(0, NodeRole).toInt());
}

bool SidePanel::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < int(m_trees.size()); ++i) {
        if (event->type() == QEvent::MouseButtonDblClick && watched == m_trees[i]->viewport()) {
            // Qt still selects the row under the pointer and opens or closes a branch.
            OpenItem(i);
        } else if (event->type() == QEvent::KeyPress && watched == m_trees[i]) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_C && key->modifiers() == Qt::ControlModifier) {
                // Only the topic tree copies, and only what an item holds.
                if (i == TopicTreeView)
                    copySelected();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void SidePanel::OpenItem(int tree) {
    const auto selected = m_trees[tree]->selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem* row = selected.first();
    if (row->data(0, ImageRole).toInt() < TopicImage::File)
        return;
    const int index = row->data(0, NodeRole).toInt();
    QString target;
    if (tree == TopicTreeView) {
        if (const TopicNode* n = m_model.tree.node(index))
            target = n->target;
    } else {
        const FlatList& list = tree == BookmarkTreeView ? m_model.bookmarks : m_model.files;
        target = list.nodes().value(index).target;
    }
    // A target that is gone may still have a display name that opens.
    if (!openTarget(m_shell, target))
        openTarget(m_shell, row->text(0));
}

void SidePanel::copySelected() {
    const TopicNode* n = selectedNode();
    if (!n || n->image < TopicImage::Text)
        return;
    setClipboardText(n->image == TopicImage::Text ? n->text : n->target);
}

// ---- the topic editor ---------------------------------------------------------------------

void SidePanel::newTopic() {
    emit clicked(); // the settings and output panels close
    editTopic(int(TopicEditor::Mode::New), nullptr);
}

void SidePanel::changeTopic() {
    const TopicNode* n = selectedNode();
    if (n && isItemKind(n->kind()))
        editTopic(int(TopicEditor::Mode::Change), n);
}

void SidePanel::addTopic() {
    const TopicNode* n = selectedNode();
    if (!n || !isItemKind(n->kind()))
        return;
    if (m_prompts.ask(QStringLiteral("選択されたトピックを元に新しいトピックを追加しますか？"),
                      QStringLiteral("確認")))
        editTopic(int(TopicEditor::Mode::Add), n);
}

QString SidePanel::refusalOf(const TopicNode& holder) const {
    const TopicNode* topic = m_model.tree.node(holder.parent);
    const TopicNode* group = topic ? m_model.tree.node(topic->parent) : nullptr;
    const QString place = QStringLiteral("登録先: ") + (group ? group->text : QString()) +
                          QStringLiteral(" の「") + (topic ? topic->text : QString()) +
                          QStringLiteral("」");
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
    const int sourceId = source ? source->id : 0;
    TopicEditor editor(m_window, mode, m_prompts, m_shell, m_programDir, QDir::homePath());
    if (source) {
        const TopicNode* topic = m_model.tree.node(source->parent);
        const TopicNode* group = m_model.tree.node(topic->parent);
        editor.fillFrom(*source, topic->text, group->text);
    }
    // An item whose key another item holds is refused with the reason, while the dialog is
    // still open. The item being changed may keep its own key, and one added from an item
    // may repeat that item's target or text.
    const QString sourceKey =
        source ? itemKey({source->image, source->text, source->target}) : QString();
    auto sharedHolder = [&](const TopicItem& item) {
        return source && itemKey(item) == sourceKey ? m_model.tree.holderOf(item) : 0;
    };
    editor.setRefusal([&](const TopicEditor::Registration& r) {
        const int holder = m_model.tree.holderOf(r.item);
        if (holder == 0 || holder == sourceId || holder == sharedHolder(r.item))
            return QString();
        return refusalOf(*m_model.tree.node(holder));
    });
    if (editor.exec() != QDialog::Accepted || !editor.registration())
        return;
    const QString groupText = mode == TopicEditor::Mode::New ? m_todayText : editor.windowTitle();
    const QString topicName = editor.registration()->topicName;
    TopicItem item = editor.registration()->item;
    if (item.image == TopicImage::File && fileExists(item.target)) {
        if (const auto icon = addFileIcon(item.target))
            item.image = *icon;
    }

    const TopicTree::Insert done =
        mode == TopicEditor::Mode::Change
            ? m_model.tree.changeItem(sourceId, groupText, topicName, item)
            : m_model.tree.registerItem(groupText, topicName, item, sharedHolder(item));
    if (!done.inserted()) { // the refusal above keeps this from happening; never silently
        if (const TopicNode* held = m_model.tree.node(done.id))
            m_prompts.exclamation(refusalOf(*held), QStringLiteral("注意"));
        return;
    }
    // The flat trees list every file and web address registered.
    if (item.image == TopicImage::Url) {
        m_model.bookmarks.addRegistered(item.text, item.image, item.target);
        appendFlatRow(BookmarkTreeView, m_model.bookmarks.size() - 1);
    } else if (item.image != TopicImage::Text) {
        m_model.files.addRegistered(item.text, item.image, item.target);
        appendFlatRow(FileTreeView, m_model.files.size() - 1);
    }
    syncTopicTree();
    if (QTreeWidgetItem* last = m_rows.value(m_model.tree.lastInserted())) {
        m_trees[TopicTreeView]->setCurrentItem(last);
        m_trees[TopicTreeView]->scrollToItem(last);
    }
}

void SidePanel::deleteTopic() {
    emit clicked();
    const TopicNode* n = selectedNode();
    if (!n) {
        m_prompts.stop(QStringLiteral("トピックが選択されていません。"), QStringLiteral("警告"));
        return;
    }
    const QString question =
        isItemKind(n->kind())
            ? QStringLiteral("Topic:") + n->text +
                  QStringLiteral(" は削除されますがよろしいですか？")
            : QStringLiteral("Topic:") + n->text +
                  QStringLiteral(" 以下の子Topicも削除されますがよろしいですか？");
    if (!m_prompts.ask(question, QStringLiteral("確認")))
        return;
    m_model.tree.remove(n->id);
    syncTopicTree();
}
