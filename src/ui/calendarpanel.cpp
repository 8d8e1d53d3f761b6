/*
 * Builds and drives a month grid of labels on the given window: an opaque frame label, a panel
 * holding two arrows, the month caption, seven weekday heads and 42 day cells, each cell
 * forwarding clicks, hovers and context-menu requests as signals carrying its index. The caller
 * fills days with setDays, marks conflicts with setConflicts and colours with paint. showCell
 * turns the three per-cell arrays (day, holiday, conflict) into text, frame, tooltip and
 * accessible name, so those arrays must be updated before it runs.
 */
#include "ui/calendarpanel.h"

#include "ui/colours.h"
#include "ui/designcontrols.h"

#include <QFrame>

using namespace design;
using namespace Qt::StringLiterals;

namespace {

// Sunday, weekdays, Saturday.
constexpr quint32 plainColour[3] = {0xC0C0FF, 0xC0E0FF, 0xFFC0C0};
constexpr quint32 pageColour[3] = {0x8080FF, 0x80C0FF, 0xFF8080};
constexpr quint32 todayColour = 0xFFC0FF;
constexpr quint32 hoverColour = 0xC0FFC0;

// Cell index to colour column, by position in its row of seven: cell 7 gives 0 (Sunday), cell 13
// gives 2 (Saturday), cell 9 gives 1.
int column(int cell) {
    const int c = cell % 7;
    return c == 0 ? 0 : c == 6 ? 2 : 1;
}

} // namespace

CalendarPanel::CalendarPanel(QWidget* window)
    : QObject(window) {
    // The frame is placed on the window itself, not on the panel, and is the only control
    // windowlessControls reports.
    m_frame = opaqueLabel(window, QStringLiteral("Label20"), 9300, 120, 2055, 2355, Qt::white);
    m_panel = design::panel(window, QStringLiteral("Picture1"), 9330, 150, 1995, 2295);
    colours::setBack(m_panel, Qt::white);
    m_arrows[0] = label(m_panel, arrayName("Label1", 0), 120, 120, 255, 255, QStringLiteral("▲"));
    m_monthLabel =
        label(m_panel, QStringLiteral("Label3"), 375, 120, 1185, 255, QStringLiteral("XXXX/XX"));
    m_arrows[1] = label(m_panel, arrayName("Label1", 1), 1560, 120, 255, 255, QStringLiteral("▼"));
    m_arrows[0]->setAccessibleName(QStringLiteral("前の月"));
    m_arrows[1]->setAccessibleName(QStringLiteral("次の月"));
    for (ClickLabel* l : {m_arrows[0], m_monthLabel, m_arrows[1]}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFont(font(9, true));
    }
    const QStringList weekdays = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                                  QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                                  QStringLiteral("土")};
    for (int i = 0; i < 7; ++i)
        m_heads[i] =
            label(m_panel, arrayName("Label4", i), 120 + 240 * i, 480, 255, 255, weekdays[i]);
    // Cells run left to right, then down in rows of seven, on the same 240 spacing as the heads,
    // so cell i lies under head i % 7.
    for (int i = 0; i < cellCount; ++i)
        m_cells[i] = label(m_panel, arrayName("Label11", i), 120 + 240 * (i % 7),
                           720 + 240 * (i / 7), 255, 255);
    for (auto* l : m_heads) {
        l->setAlignment(Qt::AlignCenter);
        l->setFont(font(7.5));
    }
    for (int i = 0; i < cellCount; ++i) {
        m_cells[i]->setAlignment(Qt::AlignCenter);
        m_cells[i]->setFont(font(7.5));
        colours::setBack(m_cells[i], colours::fromValue(plainColour[column(i)]));
        connect(m_cells[i], &ClickLabel::clicked, this, [this, i] { emit dayClicked(i); });
        connect(m_cells[i], &ClickLabel::moved, this, [this, i] { emit dayHovered(i); });
        m_cells[i]->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu position is mapped from the cell's own coordinates to the screen before the
        // signal goes out.
        connect(m_cells[i], &QWidget::customContextMenuRequested, this,
                [this, i](QPoint at) { emit dayMenuRequested(i, m_cells[i]->mapToGlobal(at)); });
    }
    for (int i = 0; i < 2; ++i)
        connect(m_arrows[i], &ClickLabel::clicked, this, [this, i] { emit arrowClicked(i); });
    // Pointer moves over the panel and over the month caption both end up as pointerMoved.
    design::onPointerMove(m_panel, [this] { emit pointerMoved(); });
    connect(m_monthLabel, &ClickLabel::moved, this, &CalendarPanel::pointerMoved);
}

QList<QWidget*> CalendarPanel::windowlessControls() const {
    return {m_frame};
}

void CalendarPanel::setMonthText(const QString& month) {
    m_monthLabel->setText(month);
}

void CalendarPanel::setDays(int firstCell, int days, const QStringList& holidays) {
    for (int i = 0; i < cellCount; ++i) {
        // With firstCell 3 and days 30, cell 3 shows 1, cell 32 shows 30 and cells 0 to 2 and 33
        // on show nothing (0).
        const int day = i - firstCell + 1;
        const int shown = day >= 1 && day <= days ? day : 0;
        // holidays.value gives an empty string past the list's end, so a short or empty list means
        // no holidays.
        const QString holiday = shown ? holidays.value(shown - 1) : QString();
        // A cell that shows the same day as a holiday or not stays as it is.
        if (shown == m_days[i] && holiday == m_holidays[i] && !m_cells[i]->text().isNull())
            continue;
        m_days[i] = shown;
        m_holidays[i] = holiday;
        showCell(i);
    }
}

void CalendarPanel::setConflicts(const std::array<bool, cellCount>& conflicts) {
    for (int i = 0; i < cellCount; ++i) {
        // Only a changed flag causes a repaint.
        if (conflicts[i] == m_conflicts[i])
            continue;
        m_conflicts[i] = conflicts[i];
        showCell(i);
    }
}

void CalendarPanel::showCell(int i) {
    // A conflict flag on a cell without a day shows nothing.
    const bool conflict = m_days[i] && m_conflicts[i];
    m_cells[i]->setText(m_days[i] ? QString::number(m_days[i]) + (conflict ? u"!"_s : QString())
                                  : QString(u""_s));
    m_cells[i]->setFrameShape(conflict ? QFrame::Box : QFrame::NoFrame);
    QString tip = m_holidays[i];
    if (conflict)
        tip += (tip.isEmpty() ? QString() : u"\n"_s) +
               u"競合した版があります。右クリックの「版をまとめる…」でまとめます。"_s;
    m_cells[i]->setToolTip(tip);
    // A cell without a day does nothing on a click and has nothing to announce.
    m_cells[i]->setAccessibleName(
        !m_days[i] ? QString()
                   : QString::number(m_days[i]) + u'日' +
                         (m_holidays[i].isEmpty() ? QString() : u' ' + m_holidays[i]) +
                         (conflict ? u" 競合した版あり"_s : QString()) + QStringLiteral("を選ぶ"));
}

QString CalendarPanel::holidayAt(int cell) const {
    // Out-of-range cells give an empty name rather than an error.
    return cell >= 0 && cell < cellCount ? m_holidays[cell] : QString();
}

int CalendarPanel::dayAt(int cell) const {
    return m_days[cell];
}

void CalendarPanel::paint(const std::array<Mark, cellCount>& marks) {
    // Resetting the heads here clears a head left coloured by hoverCell; setBack skips those whose
    // colour is unchanged.
    for (int i = 0; i < 7; ++i)
        colours::setBack(m_heads[i], colours::fromValue(plainColour[column(i)]));
    for (int i = 0; i < cellCount; ++i) {
        // A public holiday is coloured as a Sunday, in every state a Sunday would be.
        const int c = m_holidays[i].isEmpty() ? column(i) : 0;
        // Today wins over Page; a holiday only changes which column's Page or plain colour is
        // used.
        const quint32 colour = marks[i] == Mark::Today  ? todayColour
                               : marks[i] == Mark::Page ? pageColour[c]
                                                        : plainColour[c];
        colours::setBack(m_cells[i], colours::fromValue(colour));
    }
}

void CalendarPanel::hoverCell(int cell) {
    // The colour stays until the next paint resets this cell and its head.
    colours::setBack(m_cells[cell], colours::fromValue(hoverColour));
    colours::setBack(m_heads[cell % 7], colours::fromValue(hoverColour));
}

void CalendarPanel::setArrowPressed(int arrow, bool pressed) {
    ClickLabel* l = m_arrows[arrow];
    if (pressed) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        colours::setBack(l, colours::fromValue(hoverColour));
    } else {
        l->setFrameShape(QFrame::NoFrame);
        // Release drops the fill instead of restoring a colour, so the arrow shows the panel
        // behind it; a later press fills again because setBack does not skip once the fill is off.
        l->setAutoFillBackground(false);
    }
}
