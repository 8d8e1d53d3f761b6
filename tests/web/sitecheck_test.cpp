#include "web/sitecheck.h"

#include "base/textfile.h"
#include "diary/daypage.h"
#include "diary/folderlayout.h"
#include "fakes/filebytes.h"
#include "web/calendarpage.h"
#include "web/framepage.h"
#include "web/toppage.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A site as the diary writes it: the frame page, the top page, two months' calendar pages and
// their days, one with a photo whose name holds a #.
void writeSite(const QString& dir) {
    const auto page = [&dir](const QString& path, const QString& text) {
        QDir().mkpath(QFileInfo(dir + u'/' + path).absolutePath());
        putBytes(dir + u'/' + path, textfile::encode(text) + "\r\n");
    };
    PageSettings photo;
    photo.photoDiary = true;
    photo.titleDraw = true;
    page(u"Diary/2002_05/05_03.html"_s,
         DayPageWriter({u"2002/05/03"_s, u"五月"_s, u"a"_s, {}, {}}, {}));
    page(u"Diary/2002_06/06_14.html"_s,
         DayPageWriter({u"2002/06/14"_s, u"写真"_s, u"b"_s, {}, u"a#b.jpg"_s}, photo));
    QDir().mkpath(dir + u"/pict"_s);
    putBytes(dir + u"/pict/a#b.jpg"_s, "jpeg");
    for (const QString& month : {u"05"_s, u"06"_s})
        page(u"Diary/m_02_"_s + month + u".html"_s,
             CalendarPageWriter(
                 u"2002"_s, month, u".html"_s, 0xFFFFFF,
                 [&](int day) {
                     return (month == u"05"_s && day == 3) || (month == u"06"_s && day == 14);
                 },
                 [](const QString& y, const QString& m) {
                     return y == u"2002"_s && (m == u"05"_s || m == u"06"_s);
                 }));
    page(u"index.html"_s, FramePageWriter(u"日記"_s, u"2002"_s, u"06"_s, u".html"_s));
    page(u"Diary/Diary_Top.html"_s, TopPageWriter(u"日記"_s));
}

} // namespace

TEST(SiteCheck, ASiteAsTheDiaryWritesItHasNoBrokenLink) {
    QTemporaryDir dir;
    writeSite(dir.path());
    const SiteCheckResult result = CheckSite(dir.path(), u".html"_s);
    EXPECT_EQ(result.pages, 6);
    EXPECT_GE(result.links, 6); // the frames, the arrows, the days, the photo
    for (const BrokenLink& b : result.broken)
        ADD_FAILURE() << BrokenLinkLine(b).toStdString();
}

TEST(SiteCheck, EachKindOfBrokenLinkIsListedWithWhy) {
    QTemporaryDir dir;
    writeSite(dir.path());
    const QString d = dir.path();
    putBytes(d + u"/pict/c d.jpg"_s, "jpeg");
    putBytes(d + u"/pict/写真.jpg"_s, "jpeg");
    putBytes(d + u"/Diary/2002_06/06_15.html"_s, "<HTML></HTML>");
    putBytes(d + u"/Diary/m_02_08.html"_s, "<HTML></HTML>");
    // A page written by hand, in Shift-JIS, with links of every kind.
    putBytes(d + u"/Diary/hand.html"_s,
             textfile::encode(
                 u"<HTML><BODY>\r\n"
                 "<a href=\"nothere.html\">x</a> <img src=\"../../outside.jpg\">\r\n"
                 "<a href=\"/home/u/x.html\">x</a> <a HREF='file:///tmp/x.html'>x</a>\r\n"
                 "<img src=\"C:\\pict\\x.jpg\"> <img src=\"../pict/a#b.jpg\">\r\n"
                 "<img src=\"../pict/c d.jpg\"> <img src=\"../pict/a%23b.jpg\">\r\n"
                 "<img src=../pict/写真.jpg> <img src=\"../pict/%E5%86%99%E7%9C%9F.jpg\">\r\n"
                 "<a href=\"http://example.jp/\">w</a> <a href=\"mailto:a@example.jp\">m</a>\r\n"
                 "<a href=\"#top\">t</a> <a href=\"m_02_06.html#x\">c</a>\r\n"
                 "<a href=\"m_02_06.html?a=1&amp;b=2\">q</a>\r\n"
                 "<!-- <a href=\"gone.html\">old</a> -->\r\n"
                 "</BODY></HTML>"_s));
    // The same picture from a page another editor saved in UTF-8.
    putBytes(d + u"/Diary/utf8.html"_s,
             u"<html><head><meta charset=\"utf-8\"></head><body><img src=\"../pict/写真.jpg\">"
             "<img src=\"../pict/写真なし.jpg\"></body></html>"_s.toUtf8());
    // June's calendar with an arrow and a day number that lead to the wrong pages.
    QByteArray june = fileBytes(d + u"/Diary/m_02_06.html"_s);
    june.replace("href=\"m_02_05.html\" target=\"_self\">&lt;&lt;",
                 "href=\"m_02_08.html\" target=\"_self\">&lt;&lt;");
    june.replace("<a href=\"2002_06/06_14.html\">14</a>", "<a href=\"2002_06/06_15.html\">14</a>");
    putBytes(d + u"/Diary/m_02_06.html"_s, june);

    const SiteCheckResult result = CheckSite(d, u".html"_s);
    QStringList lines;
    for (const BrokenLink& b : result.broken)
        lines << BrokenLinkLine(b);
    EXPECT_EQ(lines, (QStringList{
                         u"Diary/hand.html\tnothere.html\t"_s + sitecheck::Missing,
                         u"Diary/hand.html\t../../outside.jpg\t"_s + sitecheck::Outside,
                         u"Diary/hand.html\t/home/u/x.html\t"_s + sitecheck::Absolute,
                         u"Diary/hand.html\tfile:///tmp/x.html\t"_s + sitecheck::Absolute,
                         u"Diary/hand.html\tC:\\pict\\x.jpg\t"_s + sitecheck::Absolute,
                         u"Diary/hand.html\t../pict/a#b.jpg\t"_s + sitecheck::Unescaped,
                         u"Diary/hand.html\t../pict/c d.jpg\t"_s + sitecheck::Unescaped,
                         u"Diary/m_02_06.html\tm_02_08.html\t"_s + sitecheck::WrongMonth,
                         u"Diary/m_02_06.html\t2002_06/06_15.html\t"_s + sitecheck::WrongDay,
                         u"Diary/utf8.html\t../pict/写真なし.jpg\t"_s + sitecheck::Missing,
                         u"Diary/m_02_06.html\t2002_06/06_14.html\t"_s + sitecheck::DayNotLinked,
                     }));
}

// A sync engine's copies left in the site, and a day that arrived after its calendar was
// made (the calendar that won the sync lacks it), or whose month has no calendar at all.
TEST(SiteCheck, ConflictCopiesAndDaysTheCalendarDoesNotLinkAreListed) {
    QTemporaryDir dir;
    writeSite(dir.path());
    const QString d = dir.path();
    const QByteArray day = fileBytes(d + u"/Diary/2002_06/06_14.html"_s);
    putBytes(d + u"/Diary/2002_06/06_20.html"_s, day);
    putBytes(d + u"/Diary/2003_01/01_01.html"_s, day);
    putBytes(d + u"/Diary/2002_06/06_14.sync-conflict-20261214-101112-ABCDEF7.html"_s, day);
    putBytes(d + u"/Diary/m_02_06 (conflicted copy 2026-12-14 101112).html"_s,
             fileBytes(d + u"/Diary/m_02_06.html"_s));
    putBytes(d + u"/atom.sync-conflict-20261214-101112-ABCDEF7.xml"_s, "<feed/>");
    putBytes(d + u"/Diary/2002_06/06_14 (conflict resolution notes).txt"_s, "mine");
    // The presence note of another computer is hidden: never listed.
    putBytes(d + u"/.zeruriru4-laptop.sync-conflict-20261214-101112-ABCDEF7"_s, "x");

    const SiteCheckResult result = CheckSite(d, u".html"_s);
    QStringList lines;
    for (const BrokenLink& b : result.broken)
        lines << BrokenLinkLine(b);
    EXPECT_EQ(
        lines,
        (QStringList{
            u"Diary/m_02_06.html\t2002_06/06_20.html\t"_s + sitecheck::DayNotLinked,
            u"Diary/m_03_01.html\t2003_01/01_01.html\t"_s + sitecheck::DayNotLinked,
            u"Diary/2002_06/06_14.sync-conflict-20261214-101112-ABCDEF7.html\t06_14.html\t"_s +
                sitecheck::ConflictCopy,
            u"Diary/m_02_06 (conflicted copy 2026-12-14 101112).html\tm_02_06.html\t"_s +
                sitecheck::ConflictCopy,
            u"atom.sync-conflict-20261214-101112-ABCDEF7.xml\tatom.xml\t"_s +
                sitecheck::ConflictCopy,
        }));
}

// A folder beside the site whose name begins with the site's own ("diary-old" beside
// "diary") is no part of the site: a link into it is outside, even where the file is there.
TEST(SiteCheck, ALinkToASiblingFolderIsOutsideTheSite) {
    QTemporaryDir parent;
    const QString site = parent.path() + u"/diary"_s;
    writeSite(site);
    putBytes(parent.path() + u"/diary-old/x.html"_s, "<HTML></HTML>");
    putBytes(site + u"/links.html"_s, "<HTML><a href=\"../diary-old/x.html\">old</a></HTML>");
    putBytes(site + u"/Diary/hand.html"_s,
             "<HTML><a href=\"../../diary-old/x.html\">old</a></HTML>");
    QStringList lines;
    for (const BrokenLink& b : CheckSite(site, u".html"_s).broken)
        lines << BrokenLinkLine(b);
    EXPECT_EQ(lines, (QStringList{
                         u"Diary/hand.html\t../../diary-old/x.html\t"_s + sitecheck::Outside,
                         u"links.html\t../diary-old/x.html\t"_s + sitecheck::Outside,
                     }));
}
