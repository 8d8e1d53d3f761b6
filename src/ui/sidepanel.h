#pragma once

#include "panel/addedicons.h"
#include "panel/topicfile.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <array>
#include <optional>

class ClickLabel;
class Prompts;
class QFrame;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class Shell;

// The side panel beside the body: the topic buttons, the heading strip, the three trees
// (topics, bookmarks, files) and the tabs that switch them. It keeps the topics and their
// pictures, and opens, copies and edits them.
class SidePanel : public QObject {
    Q_OBJECT
public:
    enum TreeIndex { TopicTreeView = 0, BookmarkTreeView = 1, FileTreeView = 2 };
    // The data roles of the trees' rows: the node id in the topic tree, the entry's index in
    // a flat tree; and the node's picture number.
    static constexpr int NodeRole = Qt::UserRole;
    static constexpr int ImageRole = Qt::UserRole + 1;

    // todayText is the start-up date "YYYY/MM/DD", under which "新規" registers.
    SidePanel(QWidget* window, Prompts& prompts, Shell& shell, const QString& programDir,
              const QString& todayText);

    // Follows the splitter that moved by byTwips.
    void followSplitter(int byTwips);
    // Lays the panel out once at start-up for a splitter this far from its design place.
    void placeFromDesign(double byTwips);

    // Shows the topics read at start-up, giving existing files their own icons.
    void setTopics(TopicModel model);
    const TopicModel& topics() const { return m_model; }
    // The picture with this number, 16 × 16; a null pixmap for an unknown number.
    QPixmap picture(int index) const { return m_pictures.value(index); }
    int lastIconIndex() const { return m_addedIcons.lastIconIndex(); }

    // The panel buttons: "新規", "変更", "追加", "削除".
    void newTopic();
    void changeTopic();
    void addTopic();
    void deleteTopic();
    // Opens the file or web address of the tree's selected node.
    void OpenItem(int tree);

    QList<QWidget*> windowlessControls() const;
    QList<QWidget*> windowedControls() const;

signals:
    void clicked();
    void pointerMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void spreadButtons();
    void showTree(int index);
    void copySelected();
    // The topic-tree node selected, or nullptr.
    const TopicNode* selectedNode() const;
    void editTopic(int mode, const TopicNode* source);
    // Why an item cannot be registered while holder holds its key.
    QString refusalOf(const TopicNode& holder) const;
    // Adds a file's own icon to the pictures and returns its number.
    std::optional<int> addFileIcon(const QString& path);
    QIcon iconOf(int image) const;
    // Brings TreeView1 in line with the model: rows of removed nodes go, new nodes get rows.
    void syncTopicTree();
    void appendFlatRow(int tree, qsizetype index);
    QTreeWidgetItem* flatRow(int tree, qsizetype index) const;

    Prompts& m_prompts;
    Shell& m_shell;
    QString m_programDir;
    QString m_todayText;
    QWidget* m_window;

    TopicModel m_model;
    AddedIcons m_addedIcons;
    QHash<int, QPixmap> m_pictures;    // ImageList1
    mutable QHash<int, QIcon> m_icons; // made once per picture: thousands of rows share them
    QHash<int, QTreeWidgetItem*> m_rows;

    std::array<QPushButton*, 4> m_buttons{}; // Command2, Command4, Command5, Command3
    ClickLabel* m_heading;                   // Label16
    std::array<QTreeWidget*, 3> m_trees{};   // TreeView1..3
    QTabBar* m_tabs;                         // TabStrip2
    QFrame* m_iconCanvas;                    // Picture4
};
