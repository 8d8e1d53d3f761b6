/*
 * Draws a year as twelve month calendars on a 4 × 3 grid, each day's cell filled with one of five
 * shades. setYear keeps only that year's days, keyed by day of the year, together with the year's
 * largest character count, and shadeOf maps a day through ShadeOf against that maximum. monthRect
 * and cellRect derive all geometry from the widget's current size; paintEvent, dayAt and the
 * tooltip all use them, so what is drawn, hit-tested and framed stays in step. A left release on a
 * day emits dayClicked.
 */
#include "ui/yeargrid.h"

#include "diary/era.h"
#include "diary/holidays.h"
#include "diary/lookback.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int kColumns = 4, kRows = 3;
// From no page to the year's most: white, then four greens.
constexpr QRgb kShades[5] = {qRgb(0xFF, 0xFF, 0xFF), qRgb(0xD6, 0xF0, 0xC8), qRgb(0x9B, 0xD8, 0x86),
                             qRgb(0x52, 0xB0, 0x4A), qRgb(0x1E, 0x7A, 0x2E)};
// The calendar's colours: Sunday (and holidays), Saturday, today.
const QColor kSunday(0xD0, 0x20, 0x20), kSaturday(0x20, 0x40, 0xD0), kToday(0xFF, 0x40, 0xFF);

} // namespace

YearGrid::YearGrid(const QDate& today, QWidget* parent)
    : QWidget(parent)
    , m_today(today) {
    setMouseTracking(true);
    setMinimumSize(560, 420);
}

QSize YearGrid::sizeHint() const {
    return {640, 500};
}

void YearGrid::setYear(int year, const QList<Day>& days, bool eraYears) {
    m_year = year;
    m_eraYears = eraYears;
    m_days.clear();
    // The maximum starts from 0 each time, so it reflects this year alone; with no days it stays
    // 0.
    m_most = 0;
    for (const Day& d : days) {
        if (d.date.year() != year)
            continue;
        // A later Day for the same date replaces the earlier one.
        m_days.insert(d.date.dayOfYear(), d);
        m_most = std::max(m_most, d.characters);
    }
    update();
}

int YearGrid::shadeOf(const QDate& date) const {
    if (date.year() != m_year)
        return 0;
    const auto it = m_days.constFind(date.dayOfYear());
    // Days outside the year or without a page get shade 0; others are measured by ShadeOf against
    // m_most.
    return it == m_days.cend() ? 0 : ShadeOf(true, it->characters, m_most);
}

QRect YearGrid::monthRect(int month) const {
    // Integer division leaves a few pixels unused at the right and bottom. At 640 × 500, w = 160
    // and h = 166, so month 7 (column 2, row 1) is (320, 166, 160, 166).
    const int w = width() / kColumns, h = height() / kRows;
    return {(month - 1) % kColumns * w, (month - 1) / kColumns * h, w, h};
}

QRect YearGrid::cellRect(const QDate& date) const {
    if (!date.isValid() || date.year() != m_year)
        return {};
    const QRect m = monthRect(date.month()).adjusted(4, 4, -4, -4);
    // A line for the month's name, one for the weekdays, six weeks.
    const int cw = m.width() / 7, ch = m.height() / 8;
    // Qt numbers Monday 1 to Sunday 7, so % 7 makes Sunday 0 and Saturday 6.
    const int first = QDate(date.year(), date.month(), 1).dayOfWeek() % 7; // Sunday 0
    // For a month that begins on a Wednesday (3), day 10 is cell 12: column 5 (Friday), week row
    // 1, drawn at top + 3 * ch. The largest cell, 6 + 31 - 1 = 36, falls in row 5, which is the
    // eighth line.
    const int cell = first + date.day() - 1;
    return {m.left() + cell % 7 * cw, m.top() + (2 + cell / 7) * ch, cw, ch};
}

QDate YearGrid::dayAt(const QPoint& point) const {
    // The year stays 0 until setYear, and then no point has a day.
    if (m_year <= 0)
        return {};
    for (int month = 1; month <= 12; ++month) {
        if (!monthRect(month).contains(point))
            continue;
        const QDate first(m_year, month, 1);
        // Points in the insets between cells, or in a month's empty cells, match no day and give
        // an invalid date.
        for (int d = 0; d < first.daysInMonth(); ++d)
            if (cellRect(first.addDays(d)).contains(point))
                return first.addDays(d);
    }
    return {};
}

QString YearGrid::toolTipOf(const QDate& date) const {
    if (!date.isValid())
        return {};
    QString text = ShownDate(date, m_eraYears);
    if (const QString holiday = JapaneseHoliday(date); !holiday.isEmpty())
        text += u' ' + holiday;
    const auto it = m_days.constFind(date.dayOfYear());
    // The year test keeps a date from another year with the same day number from borrowing that
    // year's page.
    if (date.year() != m_year || it == m_days.cend())
        return text + QStringLiteral("\n（日記なし）");
    return text + u'\n' + (it->title.isEmpty() ? QStringLiteral("（タイトルなし）") : it->title) +
           QStringLiteral("\n文字数 ") + QString::number(it->characters);
}

void YearGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The background is filled before the early return, so a widget without a year shows plain.
    p.fillRect(rect(), palette().window());
    if (m_year <= 0)
        return;
    // Sunday comes first, matching the column that dayOfWeek() % 7 gives.
    static constexpr char16_t kHeads[] = u"日月火水木金土";
    QFont small = font();
    // A font set in pixels reports a point size of -1, and the small font then falls back to 6
    // points.
    small.setPointSizeF(std::max(6.0, font().pointSizeF() * 0.8));
    for (int month = 1; month <= 12; ++month) {
        const QRect m = monthRect(month).adjusted(4, 4, -4, -4);
        const int cw = m.width() / 7, ch = m.height() / 8;
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(m.left(), m.top(), 7 * cw, ch), Qt::AlignCenter,
                   QString::number(month) + u'月');
        p.setFont(small);
        for (int c = 0; c < 7; ++c) {
            p.setPen(c == 0 ? kSunday : c == 6 ? kSaturday : palette().color(QPalette::WindowText));
            p.drawText(QRect(m.left() + c * cw, m.top() + ch, cw, ch), Qt::AlignCenter,
                       QString(QChar(kHeads[c])));
        }
        const QDate first(m_year, month, 1);
        for (int d = 0; d < first.daysInMonth(); ++d) {
            const QDate date = first.addDays(d);
            // The one-pixel inset leaves a gap between cells; the border is drawn one pixel
            // smaller because a one-pixel pen draws a rectangle one pixel wider and taller.
            const QRect r = cellRect(date).adjusted(1, 1, -1, -1);
            const int shade = shadeOf(date);
            p.fillRect(r, QColor(kShades[shade]));
            p.setPen(QColor(0xD0, 0xD0, 0xD0));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            const int weekday = date.dayOfWeek() % 7;
            const bool holiday = weekday == 0 || !JapaneseHoliday(date).isEmpty();
            // On the two darkest shades the numbers are light, in the same hues.
            const bool dark = shade >= 3;
            // The holiday colour wins over Saturday, so a Saturday holiday is shown in the Sunday
            // colour.
            p.setPen(holiday ? (dark ? QColor(0xFF, 0xC8, 0xC8) : kSunday)
                     : weekday == 6
                         ? (dark ? QColor(0xC8, 0xD8, 0xFF) : kSaturday)
                         : (dark ? QColor(Qt::white) : palette().color(QPalette::WindowText)));
            p.drawText(r, Qt::AlignCenter, QString::number(date.day()));
            if (date == m_today) {
                p.setPen(QPen(kToday, 2));
                p.drawRect(r.adjusted(1, 1, -1, -1));
            }
        }
    }
}

void YearGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Only the release is checked, so a press elsewhere followed by a release on a day still
        // counts as a click.
        if (const QDate d = dayAt(event->position().toPoint()); d.isValid())
            emit dayClicked(d);
    }
    QWidget::mouseReleaseEvent(event);
}

bool YearGrid::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QDate d = dayAt(help->pos());
        // Passing the cell's rectangle hides the tooltip once the pointer leaves that cell.
        if (d.isValid())
            QToolTip::showText(help->globalPos(), toolTipOf(d), this, cellRect(d));
        else
            QToolTip::hideText();
        // Every tooltip event is consumed, so QWidget's own tooltip never shows for this widget.
        return true;
    }
    return QWidget::event(event);
}
