#pragma once

#include <QObject>
#include <array>

class ClickLabel;
class QFrame;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QWidget;

// The side panel beside the body: the topic buttons, the heading strip, the three trees
// (topics, bookmarks, files) and the tabs that switch them.
class SidePanel : public QObject {
    Q_OBJECT
public:
    explicit SidePanel(QWidget* window);

    // Follows the splitter that moved by byTwips.
    void followSplitter(int byTwips);
    // Lays the panel out once at start-up for a splitter this far from its design place.
    void placeFromDesign(double byTwips);

    QList<QWidget*> windowlessControls() const;
    QList<QWidget*> windowedControls() const;

signals:
    void clicked();
    void pointerMoved();

private:
    void spreadButtons();

    std::array<QPushButton*, 4> m_buttons{}; // Command2, Command4, Command5, Command3
    ClickLabel* m_heading;                   // Label16
    std::array<QTreeWidget*, 3> m_trees{};   // TreeView1..3
    QTabBar* m_tabs;                         // TabStrip2
    QFrame* m_iconCanvas;                    // Picture4
};
