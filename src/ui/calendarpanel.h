#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

class ClickLabel;
class QFrame;
class QWidget;

// The month grid at the top right: the month with its two arrows, the weekday heads and
// 42 day cells, six rows of seven from Sunday.
class CalendarPanel : public QObject {
    Q_OBJECT
public:
    enum class Mark { Plain, Page, Today };
    static constexpr int cellCount = 42;

    explicit CalendarPanel(QWidget* window);

    void setMonthText(const QString& month);
    // Days 1 to days from cell firstCell on; every other cell empty.
    // holidays: the name of each day's public holiday, day 1 first, empty for none; a
    // holiday takes the Sunday column's colours.
    void setDays(int firstCell, int days, const QStringList& holidays = {});
    // The public holiday a cell's day is, empty for none.
    QString holidayAt(int cell) const;
    // The day number a cell shows, 0 for an empty cell.
    int dayAt(int cell) const;
    // Colours the heads and cells; only what changes is repainted.
    void paint(const std::array<Mark, cellCount>& marks);
    // The cells whose day has a conflict copy waiting to be merged: "!" after the day and a
    // frame round the cell, which read without colour, and said in the cell's name.
    void setConflicts(const std::array<bool, cellCount>& conflicts);
    bool conflictAt(int cell) const { return m_conflicts[cell]; }
    // The hovered day and its weekday head.
    void hoverCell(int cell);
    // An arrow's second look while the month is refilled.
    void setArrowPressed(int arrow, bool pressed);
    QList<QWidget*> windowlessControls() const;
    QFrame* panel() const { return m_panel; }

signals:
    void dayClicked(int cell);
    void dayHovered(int cell);
    void arrowClicked(int arrow); // 0 previous month, 1 next month
    // A right-click (or the menu key) on a day cell.
    void dayMenuRequested(int cell, const QPoint& globalPos);
    void pointerMoved();

private:
    ClickLabel* m_frame;                          // Label20
    QFrame* m_panel;                              // Picture1
    std::array<ClickLabel*, 2> m_arrows{};        // Label1
    ClickLabel* m_monthLabel;                     // Label3
    std::array<ClickLabel*, 7> m_heads{};         // Label4
    std::array<ClickLabel*, cellCount> m_cells{}; // Label11
    std::array<int, cellCount> m_days{};
    std::array<QString, cellCount> m_holidays{};
    std::array<bool, cellCount> m_conflicts{};

    void showCell(int cell);
};
