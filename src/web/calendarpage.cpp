/*
 * Builds the month calendar page as lines joined by CR LF: a head with title and back colour, a
 * line of arrows that link to the neighbouring months only when calendarPageExists says so, a
 * weekday head row, then one cell per position of a seven-column grid. The grid starts with blank
 * cells up to the month's first weekday (column 0 is Sunday) and pads the last row with blanks. A
 * day cell links into the month folder when dayPageExists says that day has a page, and column
 * gives each weekday its colours.
 */
#include "web/calendarpage.h"

#include "base/htmlpage.h"
#include "diary/calendarmath.h"
#include "diary/daypage.h"
#include "diary/folderlayout.h"

#include <QStringList>

namespace {

// The charset line, turned into a QString once for every page written.
const QString metaCharset = CharsetDeclaration.toString();

struct Column {
    QString background; // with its leading space
    QString font;       // never closed, as the page has always been written
};

// Column 0 is Sunday, 6 Saturday.
Column column(int weekday) {
    // Sunday and Saturday get their own background and an opening font tag; the other weekdays get
    // only a background and an empty font string.
    if (weekday == 0)
        return {QStringLiteral(R"( bgcolor="#ffcccc")"),
                QStringLiteral(R"(<FONT COLOR="#FF0000">)")};
    if (weekday == 6)
        return {QStringLiteral(R"( bgcolor="#ccccff")"),
                QStringLiteral(R"(<FONT COLOR="#0000FF">)")};
    return {QStringLiteral(R"( bgcolor="#99ff99")"), QString()};
}

// The head row always runs Sunday to Saturday, the same order as the grid's columns, and repeats
// column()'s colours for the two weekend cells.
void appendWeekdayHeads(QStringList& lines) {
    static const QString names[] = {QStringLiteral("月"), QStringLiteral("火"),
                                    QStringLiteral("水"), QStringLiteral("木"),
                                    QStringLiteral("金")};
    const QString end = QStringLiteral("</TD>");
    lines << QStringLiteral(R"(<TD ALIGN="CENTER" WIDTH="20" bgcolor="#ffcccc">)")
          << QStringLiteral(R"(<FONT COLOR="#FF0000"><B>日</B>)") << end;
    for (const QString& name : names)
        lines << QStringLiteral(R"(<TD ALIGN="CENTER" WIDTH="20" bgcolor="#99ff99">)")
              << QStringLiteral("<B>") + name + QStringLiteral("</B>") << end;
    lines << QStringLiteral(R"(<TD ALIGN="CENTER" WIDTH="20" bgcolor="#ccccff">)")
          << QStringLiteral(R"(<FONT COLOR="#0000FF"><B>土</B>)") << end;
}

} // namespace

QString CalendarPageWriter(
    const QString& year, const QString& month, const QString& pageExtension, quint32 backColor,
    const std::function<bool(int day)>& dayPageExists,
    const std::function<bool(const QString& year, const QString& month)>& calendarPageExists) {
    const int yearNumber = year.toInt();
    const int monthNumber = month.toInt();
    const int firstColumn = firstWeekdayOfMonth(yearNumber, monthNumber);
    const int days = daysInMonth(yearNumber, monthNumber);

    // Months wrap at the year's ends: for 2002/01 the previous month is 2001/12, and for 2002/12
    // the next is 2003/01. The <= and >= keep an out-of-range month such as 00 or 13 from giving a
    // neighbour month 0 or 13.
    const bool january = monthNumber <= 1;
    const QString previousYear = QString::number(january ? yearNumber - 1 : yearNumber);
    const QString previousMonth = TwoDigits(january ? 12 : monthNumber - 1);
    const bool december = monthNumber >= 12;
    const QString nextYear = QString::number(december ? yearNumber + 1 : yearNumber);
    const QString nextMonth = TwoDigits(december ? 1 : monthNumber + 1);

    // Both pieces also close the FONT, A and B tags opened by the line they are put into, so each
    // branch must end with the same closing tags.
    QString previousPiece;
    if (calendarPageExists(previousYear, previousMonth))
        previousPiece = QStringLiteral(R"(<a href=")") +
                        CalendarPageName(previousYear, previousMonth, pageExtension) +
                        QStringLiteral(R"(" target="_self">&lt;&lt;</a></FONT></A></B>)");
    else
        previousPiece = QStringLiteral("&lt;&lt;</FONT></A></B>");

    QString nextPiece;
    if (calendarPageExists(nextYear, nextMonth))
        nextPiece = QStringLiteral(R"(<a href=")") +
                    CalendarPageName(nextYear, nextMonth, pageExtension) +
                    QStringLiteral(R"(" target="_self">&gt;&gt;</a></FONT></B></CENTER></P>)");
    else
        nextPiece = QStringLiteral("&gt;&gt;</FONT></B></CENTER></P>");

    QStringList lines;
    lines << QStringLiteral("<HTML>") << QStringLiteral("<HEAD>") << metaCharset
          << QStringLiteral("<TITLE>") + year + u'年' + month + QStringLiteral("月</TITLE>")
          << QStringLiteral(R"(<base target="header2">)") << QStringLiteral("</HEAD>")
          << QStringLiteral(R"(<BODY BGCOLOR="#)") + ColorToHex(backColor) + QStringLiteral(R"(">)")
          << QStringLiteral(R"(<P><CENTER><B><FONT COLOR="#FF0000">)") + previousPiece + year +
                 u'年' + month + QStringLiteral("月 <B><FONT COLOR=#0000ff>") + nextPiece
          << QStringLiteral(R"(<TABLE BORDER="0" ALIGN="CENTER">)") << QStringLiteral("<TR>");
    appendWeekdayHeads(lines);
    lines << QStringLiteral("</TR>");

    // An empty day makes this the month's folder, which the day links below are relative to.
    const DateKey monthKey{year, month, QString()};
    const QString monthFolder = MonthFolderName(monthKey);
    // positions counts the leading blanks plus the month's days. i runs over the cells from 1,
    // weekday is its column and day its day number, below 1 for the blanks. For a 30-day month
    // starting on Wednesday (firstColumn 3) there are 33 positions, and i = 4 is day 1 in column
    // 3.
    const int positions = firstColumn + days;
    for (int i = 1; i <= positions; ++i) {
        const int weekday = (i - 1) % 7;
        const int day = i - firstColumn;
        if (weekday == 0)
            lines << QStringLiteral("<TR>");
        const Column col = column(weekday);
        QString content;
        if (day < 1) {
            content = QStringLiteral("<B>&nbsp;</B>");
        } else if (dayPageExists(day)) {
            const DateKey dayKey{year, month, TwoDigits(day)};
            content = QStringLiteral(R"(<B><a href=")") + monthFolder + u'/' +
                      DayPageName(dayKey, pageExtension) + QStringLiteral(R"(">)") +
                      QString::number(day) + QStringLiteral("</a></B>");
        } else {
            content = QStringLiteral("<B>") + QString::number(day) + QStringLiteral("</B>");
        }
        // Leading blanks keep the column's font tag but get no background.
        lines << QStringLiteral(R"(<TD ALIGN="CENTER" WIDTH="20")") +
                     (day < 1 ? QString() : col.background) + u'>' + col.font + content +
                     QStringLiteral("</TD>");
        if (weekday == 6)
            lines << QStringLiteral("</TR>");
    }
    // Pads a short last row: with 33 positions, 33 % 7 = 5, so two blank cells and </TR> follow. A
    // full last row was already closed at weekday 6.
    if (positions % 7 != 0) {
        for (int k = 0; k < 7 - positions % 7; ++k)
            lines << QStringLiteral(R"(<TD ALIGN="CENTER" WIDTH="20"><B>&nbsp;</B></TD>)");
        lines << QStringLiteral("</TR>");
    }

    // The empty entries become blank lines in the join, one of them before </BODY>.
    lines << QStringLiteral("</TABLE>") << QString() << QStringLiteral("</BODY>")
          << QStringLiteral("</HTML>") << QString();
    return lines.join(QStringLiteral("\r\n"));
}
