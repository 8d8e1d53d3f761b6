/*
 * Checks CalendarPageWriter, which writes a month's calendar page: a header with arrows to the
 * previous and next month, a row of weekday names, then one row per week, with a day linked when
 * its day page exists. Expected pages are assembled from small helpers that spell out each cell
 * and are joined with CR LF. Probe answers the writer's two lookups, whether a day page exists and
 * whether a month page exists, from sets it holds. It also records every question in order, so
 * tests can check which days and months were asked about and how often.
 */
#include "web/calendarpage.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Expected pages are spelled out line by line from the page format, independent of the writer.

QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Builds the fixed head down to the weekday row: the title as year年month月, the background as six
// hex digits, then the navigation line with previous and next placed around the year and month.
// Whether those two are links or plain arrows is up to the caller.
QStringList header(const char* year, const char* month, const char* bg, const QString& previous,
                   const QString& next) {
    QStringList lines = {
        s("<HTML>"),
        s("<HEAD>"),
        s(R"(<META http-equiv="Content-Type" content="text/html; charset=Shift_JIS">)"),
        s("<TITLE>") + s(year) + s("年") + s(month) + s("月</TITLE>"),
        s(R"(<base target="header2">)"),
        s("</HEAD>"),
        s(R"(<BODY BGCOLOR="#)") + s(bg) + s(R"(">)"),
        s(R"(<P><CENTER><B><FONT COLOR="#FF0000">)") + previous + s(year) + s("年") + s(month) +
            s("月 <B><FONT COLOR=#0000ff>") + next,
        s(R"(<TABLE BORDER="0" ALIGN="CENTER">)"),
        s("<TR>"),
        s(R"(<TD ALIGN="CENTER" WIDTH="20" bgcolor="#ffcccc">)"),
        s(R"(<FONT COLOR="#FF0000"><B>日</B>)"),
        s("</TD>"),
    };
    // Monday to Friday share the green header cell; Sunday before them and Saturday after them get
    // pink and blue.
    for (const char* name : {"月", "火", "水", "木", "金"})
        lines << s(R"(<TD ALIGN="CENTER" WIDTH="20" bgcolor="#99ff99">)")
              << s("<B>") + s(name) + s("</B>") << s("</TD>");
    lines << s(R"(<TD ALIGN="CENTER" WIDTH="20" bgcolor="#ccccff">)")
          << s(R"(<FONT COLOR="#0000FF"><B>土</B>)") << s("</TD>") << s("</TR>");
    return lines;
}

// The last empty entry makes the join end in CR LF after </HTML>.
const QStringList footer = {s("</TABLE>"), QString(), s("</BODY>"), s("</HTML>"), QString()};

// Without a neighbouring month the arrows are plain text, followed by the same closing tags as the
// linked form.
QString noPrevious() {
    return s("&lt;&lt;</FONT></A></B>");
}
QString noNext() {
    return s("&gt;&gt;</FONT></B></CENTER></P>");
}
QString previousLink(const char* name) {
    return s(R"(<a href=")") + s(name) + s(R"(" target="_self">&lt;&lt;</a></FONT></A></B>)");
}
QString nextLink(const char* name) {
    return s(R"(<a href=")") + s(name) +
           s(R"(" target="_self">&gt;&gt;</a></FONT></B></CENTER></P>)");
}

// Cells as they appear in each column.
const QString blankSun =
    s(R"(<TD ALIGN="CENTER" WIDTH="20"><FONT COLOR="#FF0000"><B>&nbsp;</B></TD>)");
// A leading blank on a weekday and a filler cell are written alike.
const QString blank = s(R"(<TD ALIGN="CENTER" WIDTH="20"><B>&nbsp;</B></TD>)");

// A day number is bold, and is wrapped in a link only when a link is given.
QString content(int day, const QString& link) {
    if (link.isEmpty())
        return s("<B>") + QString::number(day) + s("</B>");
    return s(R"(<B><a href=")") + link + s(R"(">)") + QString::number(day) + s("</a></B>");
}
QString sun(int day, const QString& link = {}) {
    return s(R"(<TD ALIGN="CENTER" WIDTH="20" bgcolor="#ffcccc"><FONT COLOR="#FF0000">)") +
           content(day, link) + s("</TD>");
}
QString mid(int day, const QString& link = {}) {
    return s(R"(<TD ALIGN="CENTER" WIDTH="20" bgcolor="#99ff99">)") + content(day, link) +
           s("</TD>");
}
QString sat(int day, const QString& link = {}) {
    return s(R"(<TD ALIGN="CENTER" WIDTH="20" bgcolor="#ccccff"><FONT COLOR="#0000FF">)") +
           content(day, link) + s("</TD>");
}
QStringList row(const QStringList& cells) {
    return QStringList{s("<TR>")} + cells + QStringList{s("</TR>")};
}

// A full week of plain days starting on Sunday with day `first`.
QStringList plainWeek(int first) {
    // Seven cells, from day first on Sunday to first + 6 on Saturday; callers use it only for
    // weeks lying wholly inside the month.
    return row({sun(first), mid(first + 1), mid(first + 2), mid(first + 3), mid(first + 4),
                mid(first + 5), sat(first + 6)});
}

QString page(const QStringList& head, const QStringList& rows) {
    // Head, week rows and footer are joined with CR LF, the writer's line ending.
    return (head + rows + footer).join(s("\r\n"));
}

// Fakes the writer's two lookups.
struct Probe {
    QSet<int> days;       // day pages that exist
    QSet<QString> months; // calendar pages that exist, as "year/month"
    // Days and months in the order the writer asked, duplicates kept, so a test can check that
    // each is asked exactly once.
    std::vector<int> askedDays;
    std::vector<std::pair<QString, QString>> askedMonths;

    // Runs the writer with lambdas bound to this probe; each lambda records its question before
    // answering from the sets.
    QString write(const char* year, const char* month, const char* ext, quint32 bg) {
        return CalendarPageWriter(
            s(year), s(month), s(ext), bg,
            [this](int day) {
                askedDays.push_back(day);
                return days.contains(day);
            },
            [this](const QString& y, const QString& m) {
                askedMonths.emplace_back(y, m);
                return months.contains(y + u'/' + m);
            });
    }
};

void expectPage(const QString& actual, const QString& expected) {
    // Comparing as std::string gives a readable diff when the pages differ.
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
    // The file layer adds one more CR LF, so the file ends in an empty line.
    EXPECT_TRUE(actual.endsWith(s("</HTML>\r\n")));
}

} // namespace

TEST(CalendarPage, June2002WithoutNeighboursOrDayPages) {
    Probe probe;
    // June 2002 starts on a Saturday and has 30 days, so the first row holds six blanks and the
    // last holds only Sunday 30 and six fillers.
    const QString actual = probe.write("2002", "06", ".html", 0x00FFFFFF);
    const QStringList rows = row({blankSun, blank, blank, blank, blank, blank, sat(1)}) +
                             plainWeek(2) + plainWeek(9) + plainWeek(16) + plainWeek(23) +
                             row({sun(30), blank, blank, blank, blank, blank, blank});
    expectPage(actual, page(header("2002", "06", "FFFFFF", noPrevious(), noNext()), rows));

    std::vector<int> allDays;
    for (int d = 1; d <= 30; ++d)
        allDays.push_back(d);
    // The days 1 to 30 are each asked about once, in order; blank and filler cells make no lookup.
    EXPECT_EQ(probe.askedDays, allDays) << "only real days are looked up, each once";
    const std::vector<std::pair<QString, QString>> months = {{s("2002"), s("05")},
                                                             {s("2002"), s("07")}};
    // Both neighbours are asked about even though neither exists, the previous month first.
    EXPECT_EQ(probe.askedMonths, months);
}

TEST(CalendarPage, June2002LinksExistingPagesAndNeighbours) {
    Probe probe;
    probe.days = {1, 7, 14, 30};
    probe.months = {s("2002/05"), s("2002/07")};
    // Red, green and blue bytes come out in that order.
    const QString actual = probe.write("2002", "06", ".html", 0x00C0E0FF);
    const QStringList rows =
        row({blankSun, blank, blank, blank, blank, blank, sat(1, s("2002_06/06_01.html"))}) +
        row({sun(2), mid(3), mid(4), mid(5), mid(6), mid(7, s("2002_06/06_07.html")), sat(8)}) +
        row({sun(9), mid(10), mid(11), mid(12), mid(13), mid(14, s("2002_06/06_14.html")),
             sat(15)}) +
        plainWeek(16) + plainWeek(23) +
        row({sun(30, s("2002_06/06_30.html")), blank, blank, blank, blank, blank, blank});
    // 0x00C0E0FF holds red FF in the low byte, green E0 and blue C0, hence FFE0C0. Month links use
    // the two-digit year, as in m_02_05.html, while day links lead into the month folder, as in
    // 2002_06/06_01.html.
    expectPage(actual, page(header("2002", "06", "FFE0C0", previousLink("m_02_05.html"),
                                   nextLink("m_02_07.html")),
                            rows));
}

TEST(CalendarPage, OnlyOneNeighbourExists) {
    Probe probe;
    probe.months = {s("2002/07")};
    const QString actual = probe.write("2002", "06", ".html", 0x00FFFFFF);
    // With only July present, the previous arrows stay unlinked right after the line's opening
    // tags, while the next arrows link to July.
    EXPECT_TRUE(actual.contains(s("\r\n<P><CENTER><B><FONT COLOR=\"#FF0000\">") + noPrevious()));
    EXPECT_TRUE(actual.contains(nextLink("m_02_07.html") + s("\r\n")));
}

TEST(CalendarPage, February2015HasNoBlanksAndNoFillers) {
    Probe probe;
    // February 2015 starts on a Sunday and has 28 days, so four full weeks fill the grid exactly;
    // 0x00102030 prints as 302010.
    const QString actual = probe.write("2015", "02", ".html", 0x00102030);
    const QStringList rows = plainWeek(1) + plainWeek(8) + plainWeek(15) + plainWeek(22);
    expectPage(actual, page(header("2015", "02", "302010", noPrevious(), noNext()), rows));
}

TEST(CalendarPage, January2000LinksBackToDecember1999) {
    Probe probe;
    probe.months = {s("1999/12"), s("2000/02")};
    // Going back from January crosses the year: 1999/12 is asked about and linked as m_99_12.html,
    // with the year cut to its last two digits.
    const QString actual = probe.write("2000", "01", ".html", 0x00FFFFFF);
    const QStringList rows = row({blankSun, blank, blank, blank, blank, blank, sat(1)}) +
                             plainWeek(2) + plainWeek(9) + plainWeek(16) + plainWeek(23) +
                             row({sun(30), mid(31), blank, blank, blank, blank, blank});
    expectPage(actual, page(header("2000", "01", "FFFFFF", previousLink("m_99_12.html"),
                                   nextLink("m_00_02.html")),
                            rows));
    const std::vector<std::pair<QString, QString>> months = {{s("1999"), s("12")},
                                                             {s("2000"), s("02")}};
    EXPECT_EQ(probe.askedMonths, months);
}

TEST(CalendarPage, December1999LinksForwardToJanuary2000) {
    Probe probe;
    probe.months = {s("1999/11"), s("2000/01")};
    // Going forward from December rolls the year over to 2000/01, linked as m_00_01.html. December
    // 1999 starts on a Wednesday, hence three blanks before day 1.
    const QString actual = probe.write("1999", "12", ".html", 0x00FFFFFF);
    const QStringList rows = row({blankSun, blank, blank, mid(1), mid(2), mid(3), sat(4)}) +
                             plainWeek(5) + plainWeek(12) + plainWeek(19) +
                             row({sun(26), mid(27), mid(28), mid(29), mid(30), mid(31), blank});
    expectPage(actual, page(header("1999", "12", "FFFFFF", previousLink("m_99_11.html"),
                                   nextLink("m_00_01.html")),
                            rows));
    const std::vector<std::pair<QString, QString>> months = {{s("1999"), s("11")},
                                                             {s("2000"), s("01")}};
    EXPECT_EQ(probe.askedMonths, months);
}

TEST(CalendarPage, LeapFebruaryHas29Days) {
    struct Case {
        const char* year;
        bool leap;
    };
    // 2000 is divisible by 400 and is a leap year; 1900 and 2100 are divisible by 100 but not by
    // 400 and are not; 2004 is an ordinary leap year.
    for (const Case c :
         {Case{"2000", true}, Case{"2004", true}, Case{"1900", false}, Case{"2100", false}}) {
        Probe probe;
        const QString actual = probe.write(c.year, "02", ".html", 0);
        // The number of day lookups equals the number of days the writer put in the month.
        EXPECT_EQ(probe.askedDays.size(), c.leap ? 29u : 28u) << c.year;
        EXPECT_EQ(actual.contains(s(">29</B></TD>")), c.leap) << c.year;
        EXPECT_FALSE(actual.contains(s(">30</B></TD>"))) << c.year;
    }
}

TEST(CalendarPage, FrameNameWithoutDotGivesNamesWithoutExtension) {
    Probe probe;
    probe.days = {14};
    probe.months = {s("2002/05"), s("2002/07")};
    // An empty extension drops the suffix from every link, for day pages and months alike.
    const QString actual = probe.write("2002", "06", "", 0x00FFFFFF);
    const QStringList rows =
        row({blankSun, blank, blank, blank, blank, blank, sat(1)}) + plainWeek(2) +
        row({sun(9), mid(10), mid(11), mid(12), mid(13), mid(14, s("2002_06/06_14")), sat(15)}) +
        plainWeek(16) + plainWeek(23) + row({sun(30), blank, blank, blank, blank, blank, blank});
    expectPage(
        actual,
        page(header("2002", "06", "FFFFFF", previousLink("m_02_05"), nextLink("m_02_07")), rows));
}
