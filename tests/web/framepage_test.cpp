/*
 * Checks FramePageWriter, which writes the diary's frameset page: one frame shows the month's
 * calendar page and the other shows the diary's top page, both under Diary/. Each expected page is
 * spelled out line by line and joined with CR LF.
 */
#include "web/framepage.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The trailing empty entry ends the page with CR LF after </html>.
QString expectedPage(const char* title, const char* calendarSource, const char* topSource) {
    return QStringList{
        s("<html>"),
        s("<head>"),
        s(R"(<META http-equiv="Content-Type" content="text/html; charset=Shift_JIS">)"),
        s("<title>") + s(title) + s("</title>"),
        s("</head>"),
        s(R"(<frameset rows="59" framespacing="1" border="0" frameborder="0">)"),
        s(R"(<frameset cols="197,99%">)"),
        s(R"(<frame name="header" scrolling="no" noresize target="main" src=")") +
            s(calendarSource) + s(R"(">)"),
        s(R"(<frame name="header2" src=")") + s(topSource) + s(R"(" scrolling="auto">)"),
        s("</frameset>"),
        s("</frameset>"),
        s("</html>"),
        QString(),
    }
        .join(s("\r\n"));
}

} // namespace

TEST(FramePage, ByteExactForEachFrameName) {
    struct Case {
        const char* title;
        const char* year;
        const char* month;
        const char* extension;
        const char* calendarSource;
        const char* topSource;
    };
    // Sources are m_ plus the two-digit year and the month, then the extension, and Diary_Top plus
    // the extension. An empty extension leaves both bare, and 1999 gives 99.
    const Case cases[] = {
        {"T", "2002", "06", ".html", "Diary/m_02_06.html", "Diary/Diary_Top.html"},
        {"日記", "2002", "06", ".htm", "Diary/m_02_06.htm", "Diary/Diary_Top.htm"},
        {"T", "1999", "12", "", "Diary/m_99_12", "Diary/Diary_Top"},
        {"T", "2000", "01", ".html", "Diary/m_00_01.html", "Diary/Diary_Top.html"},
    };
    for (const Case& c : cases) {
        const QString actual = FramePageWriter(s(c.title), s(c.year), s(c.month), s(c.extension));
        EXPECT_EQ(actual.toStdString(),
                  expectedPage(c.title, c.calendarSource, c.topSource).toStdString());
    }
}

TEST(FramePage, TitleIsWrittenAsTyped) {
    // The title goes in unescaped: < and & stay, and an existing &amp; is not escaped again.
    const QString actual = FramePageWriter(s("A<B & C&amp;"), s("2002"), s("06"), s(".html"));
    EXPECT_EQ(
        actual.toStdString(),
        expectedPage("A<B & C&amp;", "Diary/m_02_06.html", "Diary/Diary_Top.html").toStdString());
}
