#pragma once

#include "panel/topicfile.h"
#include "ui/topicitemmodel.h"

#include <QObject>
#include <QPixmap>
#include <array>
#include <functional>

class ClickLabel;
class Prompts;
class QFrame;
class QPushButton;
class QTabBar;
class QTreeView;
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
    // a flat tree; and the picture number the row shows.
    static constexpr int NodeRole = TopicItemModel::NodeRole;
    static constexpr int ImageRole = TopicItemModel::ImageRole;

    // todayText is the start-up date "YYYY/MM/DD", under which "新規" registers.
    SidePanel(QWidget* window, Prompts& prompts, Shell& shell, const QString& programDir,
              const QString& todayText);

    // Follows the splitter that moved by byTwips.
    void followSplitter(int byTwips);
    // Lays the panel out once at start-up for a splitter this far from its design place.
    void placeFromDesign(double byTwips);

    // Shows the topics read at start-up. Files get their own icons as their rows are shown.
    // In place of groups shown alone, it keeps the rows shown, selected and open.
    void setTopics(TopicModel model);
    // Shows the groups alone (see TopicGroupReader) until anything wants the rest: a group
    // opened, another tree shown, the editor's buttons.
    void setTopicGroups(TopicModel groups);
    const TopicModel& topics() const { return m_items->topics(); }
    // Until the topics are shown, the editor's buttons, the tabs and a group opened first
    // call this to have them.
    void setTopicsPending(std::function<void()> finish) { m_finishLoading = std::move(finish); }
    TopicItemModel* items() const { return m_items; }
    // The picture with this number, 16 × 16; a null pixmap for an unknown number.
    QPixmap picture(int index) const { return m_items->picture(index); }
    int lastIconIndex() const { return m_items->lastIconIndex(); }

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
    // A topic was registered, changed or deleted: the topic file is to follow.
    void topicsChanged();
    void pointerMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void spreadButtons();
    void showTree(int index);
    void copySelected();
    // The topic-tree node selected, or nullptr.
    std::optional<TopicNode> selectedNode() const;
    void editTopic(int mode, const TopicNode* source);
    // Why an item cannot be registered while holder holds its key.
    QString refusalOf(const TopicNode& holder) const;
    // The topics read in whole before anything changes them.
    void finishLoading();
    void setRoots();

    Prompts& m_prompts;
    Shell& m_shell;
    QString m_programDir;
    QString m_todayText;
    QWidget* m_window;

    TopicItemModel* m_items;
    std::function<void()> m_finishLoading;

    std::array<QPushButton*, 4> m_buttons{}; // Command2, Command4, Command5, Command3
    ClickLabel* m_heading;                   // Label16
    std::array<QTreeView*, 3> m_trees{};     // TreeView1..3
    QTabBar* m_tabs;                         // TabStrip2
    QFrame* m_iconCanvas;                    // Picture4
};
