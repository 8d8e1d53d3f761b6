/*
 * Checks the Atom feed built from a diary folder. NewestDays scans the Diary month folders for day
 * pages and returns days newest first, and AtomFeed turns those days into feed bytes using the
 * site address, diary title, page extension, single-sheet flag and UTC offset in seconds. Day
 * pages are written into a temporary folder with the diary's own page writer, so the feed is read
 * from real files. IsFeedAddress decides which addresses may make a feed at all.
 */
#include "web/atomfeed.h"

#include "base/textfile.h"
#include "diary/daypage.h"
#include "fakes/filebytes.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Lays a day page where the diary keeps it: "2002/06/14" becomes Diary/2002_06/06_14.html under
// root, because left(4), mid(5, 2) and right(2) pick out year, month and day. The date must be in
// YYYY/MM/DD form for these offsets to hold.
void writeDay(const QString& root, const QString& date, const QString& title, const QString& body) {
    const QString path = root + u"/Diary/"_s + date.left(4) + u'_' + date.mid(5, 2) + u'/' +
                         date.mid(5, 2) + u'_' + date.right(2) + u".html"_s;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The extra CR LF is the empty last line the file layer leaves, so the reader sees a page
    // shaped as it would be on disk.
    putBytes(path, textfile::encode(DayPageWriter({date, title, body, {}, {}}, {})) + "\r\n");
}

} // namespace

TEST(AtomFeed, TheNewestDaysOfASmallDiaryByteForByte) {
    QTemporaryDir dir;
    writeDay(dir.path(), u"2002/05/31"_s, u"古い日"_s, u"出ない"_s);
    writeDay(dir.path(), u"2002/06/01"_s, u""_s, u"題のない日\r\n二行目"_s);
    writeDay(dir.path(), u"2002/06/14"_s, u"雨 & <傘>"_s, u"一日中\x01雨。"_s);
    // A file in a month folder whose name is not a day must not count as one; the unlimited feed
    // built below has three entries, not four.
    putBytes(dir.path() + u"/Diary/2002_06/memo.html"_s, "not a day");
    // With a limit of 2, only 14 June and 1 June are kept, newest first, so 31 May drops out.
    const QList<FeedDay> days = NewestDays(dir.path(), u".html"_s, 2);
    ASSERT_EQ(days.size(), 2);
    EXPECT_EQ(days[0].date, QDate(2002, 6, 14));
    EXPECT_EQ(days[1].date, QDate(2002, 6, 1));
    // 9 * 3600 seconds is the +09:00 offset on every timestamp; false links each entry to its own
    // day page rather than to a month sheet.
    const QByteArray feed = AtomFeed(
        days, {u"https://example.jp/~me/diary"_s, u"わたしの日記"_s, u".html"_s, false, 9 * 3600});
    // The expected bytes show the rules: a slash is added to the site address, atom.xml is the
    // self link, the feed's updated is the newest day at midnight, the diary title doubles as the
    // author, markup in a title is escaped, a day without a title is named by its date, CR LF in a
    // body becomes LF, and the control character is dropped from the summary.
    EXPECT_EQ(QString::fromUtf8(feed).toStdString(),
              (u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n"
               "  <title>わたしの日記</title>\n"
               "  <link rel=\"alternate\" href=\"https://example.jp/~me/diary/\"/>\n"
               "  <link rel=\"self\" href=\"https://example.jp/~me/diary/atom.xml\"/>\n"
               "  <id>https://example.jp/~me/diary/</id>\n"
               "  <updated>2002-06-14T00:00:00+09:00</updated>\n"
               "  <author><name>わたしの日記</name></author>\n"
               "  <entry>\n"
               "    <title>雨 &amp; &lt;傘&gt;</title>\n"
               "    <link rel=\"alternate\" "
               "href=\"https://example.jp/~me/diary/Diary/2002_06/06_14.html\"/>\n"
               "    <id>tag:example.jp,2002-06-14:/~me/diary/</id>\n"
               "    <updated>2002-06-14T00:00:00+09:00</updated>\n"
               "    <summary>一日中雨。</summary>\n"
               "  </entry>\n"
               "  <entry>\n"
               "    <title>2002/06/01</title>\n"
               "    <link rel=\"alternate\" "
               "href=\"https://example.jp/~me/diary/Diary/2002_06/06_01.html\"/>\n"
               "    <id>tag:example.jp,2002-06-01:/~me/diary/</id>\n"
               "    <updated>2002-06-01T00:00:00+09:00</updated>\n"
               "    <summary>題のない日\n二行目</summary>\n"
               "  </entry>\n"
               "</feed>\n"_s)
                  .toStdString());

    // Well-formed, with one id, title and updated for the feed and for each entry, all dates
    // RFC 3339; a single-sheet diary's days lead to their month's sheet.
    const QByteArray sheets =
        AtomFeed(NewestDays(dir.path(), u".html"_s),
                 {u"http://example.jp/"_s, u"日記"_s, u".html"_s, true, -5 * 3600});
    // Walks every start element. `in` switches from feed to entry at the first entry and stays
    // there, so the counts rely on the feed's own id, title and updated coming before any entry;
    // link and other elements are not counted.
    QXmlStreamReader xml(sheets);
    QMap<QString, int> counts; // "feed/id", "entry/title", …
    QString in = u"feed"_s;
    int entries = 0;
    static const QRegularExpression rfc3339(
        u"^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"_s);
    while (!xml.atEnd()) {
        // readNext returns the token type, and everything but a start element is passed over.
        if (!xml.readNext() || !xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        if (name == u"entry") {
            in = u"entry"_s;
            ++entries;
        } else if (name == u"id" || name == u"title" || name == u"updated") {
            ++counts[in + u'/' + name];
            // readElementText reads up to the element's end, so the loop resumes after it.
            const QString text = xml.readElementText();
            if (name == u"updated") {
                EXPECT_TRUE(rfc3339.match(text).hasMatch()) << text.toStdString();
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(counts, (QMap<QString, int>{{u"feed/id"_s, 1},
                                          {u"feed/title"_s, 1},
                                          {u"feed/updated"_s, 1},
                                          {u"entry/id"_s, 3},
                                          {u"entry/title"_s, 3},
                                          {u"entry/updated"_s, 3}}));
    // From the second settings, -5 * 3600 seconds prints as -05:00, and the bare host address
    // gives the path / at the end of the tag id.
    EXPECT_TRUE(sheets.contains("<updated>2002-06-14T00:00:00-05:00</updated>"));
    EXPECT_TRUE(sheets.contains("href=\"http://example.jp/Diary/2002_05.html\""));
    EXPECT_TRUE(sheets.contains("<id>tag:example.jp,2002-05-31:/</id>"));
}

TEST(AtomFeed, TheSummaryIsTheFirstTwoHundredCharacters) {
    // 199 characters that fit one UTF-16 unit, then two that each take a surrogate pair. The cut
    // keeps 199 + 1 = 200 characters by counting 𠮷 as one, so it never splits a pair, as a cut at
    // 200 UTF-16 units would.
    const QString body = QString(199, u'あ') + u"𠮷𠮷"_s;
    const QByteArray feed = AtomFeed({{QDate(2002, 6, 14), u"t"_s, body}},
                                     {u"https://example.jp/"_s, u"d"_s, u".html"_s, false, 0});
    EXPECT_TRUE(feed.contains((u"<summary>"_s + QString(199, u'あ') + u"𠮷</summary>"_s).toUtf8()));
    // An offset of 0 is written as Z rather than +00:00.
    EXPECT_TRUE(feed.contains("<updated>2002-06-14T00:00:00Z</updated>"));
}

// A diary whose title was left empty is named 日記 in a reader's list, never left blank.
TEST(AtomFeed, AnEmptyDiaryTitleIsNamedDiary) {
    // A null title and one made only of spaces are both treated as empty.
    for (const QString& title : {QString(), u"  "_s}) {
        const QByteArray feed = AtomFeed({{QDate(2002, 6, 14), u"t"_s, u"b"_s}},
                                         {u"https://example.jp/"_s, title, u".html"_s, false, 0});
        EXPECT_TRUE(feed.contains(
            u"<feed xmlns=\"http://www.w3.org/2005/Atom\">\n  <title>日記</title>"_s.toUtf8()));
        EXPECT_TRUE(feed.contains(u"<author><name>日記</name></author>"_s.toUtf8()));
    }
}

TEST(AtomFeed, OnlyAWebAddressWithAHostMakesAFeed) {
    const struct {
        const char* text;
        bool ok;
    } rows[] = {
        {"https://example.jp/diary/", true},
        {"http://example.jp", true},
        {"", false},
        {"example.jp/diary", false},
        {"file:///home/me/diary", false},
        {"https:///diary", false},
        {"ftp://example.jp/", false},
    };
    // Only http and https addresses with a host pass; no scheme, file, ftp and an empty host are
    // all refused.
    for (const auto& row : rows)
        EXPECT_EQ(IsFeedAddress(QString::fromUtf8(row.text)), row.ok) << row.text;
}

// The feed holds the 20 newest days when they span two months: all of the newer month and the
// newest days of the month before, newest first.
TEST(AtomFeed, TheTwentyNewestDaysAcrossTwoMonths) {
    QTemporaryDir dir;
    for (int d = 1; d <= 30; ++d)
        writeDay(dir.path(), u"2002/05/"_s + QString::number(d).rightJustified(2, u'0'), {},
                 u"五月"_s);
    for (int d = 1; d <= 12; ++d)
        writeDay(dir.path(), u"2002/06/"_s + QString::number(d).rightJustified(2, u'0'), {},
                 u"六月"_s);
    // The twelve June days fill indices 0 to 11, and the default limit leaves room for eight May
    // days, 30 down to 23, at indices 12 to 19.
    const QList<FeedDay> days = NewestDays(dir.path(), u".html"_s);
    ASSERT_EQ(days.size(), 20);
    EXPECT_EQ(days.first().date, QDate(2002, 6, 12));
    EXPECT_EQ(days[11].date, QDate(2002, 6, 1));
    EXPECT_EQ(days[12].date, QDate(2002, 5, 30));
    EXPECT_EQ(days.last().date, QDate(2002, 5, 23));
}

// A picture the image command put in the body is named in the summary, never shown as its tag.
TEST(AtomFeed, APictureOfTheBodyIsNamedInTheSummary) {
    const QByteArray feed = AtomFeed(
        {{QDate(2002, 6, 14), u"t"_s,
          u"海へ\r\n<img border=\"0\" src=\"../../pict/a.png\">\r\n<IMG SRC=b.png>帰り"_s}},
        {u"https://example.jp/"_s, u"d"_s, u".html"_s, false, 0});
    // Both tags, quoted lower case and unquoted upper case, become 〔画像〕, and the CR LF between
    // lines becomes LF.
    EXPECT_TRUE(feed.contains(u"<summary>海へ\n〔画像〕\n〔画像〕帰り</summary>"_s.toUtf8()))
        << feed.toStdString();
}
