#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QRect>
#include <QWidget>

// The twelve months of a year as small calendars, four across and three down, each day a
// cell shaded by how much was written that day (five shades, from none to the year's most).
// Sundays and holidays have their number in the calendar's Sunday colour, Saturdays in its
// Saturday colour; today has a frame. The pointer resting on a day shows its date, title and
// 文字数; a click on a day says which.
class YearGrid : public QWidget {
    Q_OBJECT
public:
    struct Day {
        QDate date;
        QString title;
        int characters = 0;
    };
    YearGrid(const QDate& today, QWidget* parent = nullptr);

    void setYear(int year, const QList<Day>& days, bool eraYears);
    int year() const { return m_year; }
    // The shade of a day, 0 (no page) to 4.
    int shadeOf(const QDate& date) const;
    // Where a day's cell is, in the widget (empty outside the year).
    QRect cellRect(const QDate& date) const;
    // The day at a point, invalid where there is none.
    QDate dayAt(const QPoint& point) const;
    // What resting the pointer on a day shows.
    QString toolTipOf(const QDate& date) const;

    QSize sizeHint() const override;

signals:
    void dayClicked(const QDate& date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect monthRect(int month) const;

    QDate m_today;
    int m_year = 0;
    bool m_eraYears = false;
    int m_most = 0;
    QHash<int, Day> m_days; // by day of the year
};
