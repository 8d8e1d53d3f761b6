#pragma once

#include <QObject>
#include <array>

class ClickLabel;
class QFrame;
class QWidget;

// The pop-up strip of separate-page mode: save the day, write the month's calendar page,
// write the frame page.
class OutputPanel : public QObject {
    Q_OBJECT
public:
    enum Tile { Diary = 0, Calendar = 1, Frame = 2 };

    explicit OutputPanel(QWidget* window);

    bool isShown() const;
    void setShown(bool shown);
    void resetHover();
    QFrame* panel() const { return m_panel; }

signals:
    void tileClicked(int tile);
    void tileHovered(int tile);

private:
    QFrame* m_panel;                         // Picture3
    std::array<ClickLabel*, 3> m_tiles{};    // Label17
    std::array<ClickLabel*, 3> m_icons{};    // Image2
    std::array<ClickLabel*, 3> m_captions{}; // Label22
};
