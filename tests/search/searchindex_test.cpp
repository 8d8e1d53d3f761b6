#include "base/textfile.h"
#include "diary/daypage.h"
#include "search/fold.h"
#include "search/searchcommand.h"
#include "search/searchindex.h"
#include "search/sharedindex.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class SearchTest : public ::testing::Test {
protected:
    QTemporaryDir rootTemp, programTemp;
    QString root = rootTemp.path();
    QString programDir = programTemp.path();
    QString indexFile = programDir + u"/search.idx"_s;

    QString pagePath(const QString& date) const {
        return root + u"/Diary/"_s + date.left(4) + u'_' + date.mid(5, 2) + u'/' + date.mid(5, 2) +
               u'_' + date.right(2) + u".html"_s;
    }
    // A day page as the diary writes it.
    void write(const QString& date, const QString& title, const QString& body,
               const QString& weather = {}) {
        QDir().mkpath(QFileInfo(pagePath(date)).absolutePath());
        PageSettings settings;
        ASSERT_TRUE(textfile::writeText(pagePath(date),
                                        DayPageWriter({date, title, body, weather, {}}, settings)));
    }
    QStringList found(const QString& query) {
        SearchIndex index(root, u".html"_s, indexFile);
        index.refresh();
        QStringList dates;
        for (const SearchHit& hit : index.search(SearchWords(query)))
            dates.append(hit.date);
        index.save();
        return dates;
    }
};

} // namespace

TEST_F(SearchTest, FindsWhatAJapaneseWriterMeansNewestFirst) {
    write(u"2001/04/01"_s, u"入学式"_s, u"ｶﾞｯｺｳへ行った。\r\nＡＢＣの歌。"_s, u"晴れ"_s);
    write(u"2019/05/01"_s, u"改元"_s, u"がっこうは休み。①番線から電車。"_s);
    write(u"2026/12/13"_s, u"C++ と AT&T"_s, u"x<y を &amp; と書いた。"_s, u"雨"_s);
    write(u"2026/12/14"_s, u"なし"_s, u"学校"_s);
    struct Case {
        const char* query;
        QStringList dates;
    };
    const Case cases[] = {
        {"ガッコウ", {u"2019/05/01"_s, u"2001/04/01"_s}},
        {"abc", {u"2001/04/01"_s}},
        {"1番線", {u"2019/05/01"_s}},
        {"c++", {u"2026/12/13"_s}},
        {"AT&T", {u"2026/12/13"_s}},
        {"x<y", {u"2026/12/13"_s}},
        {"&amp;", {u"2026/12/13"_s}},
        {"入学式　ＡＢＣ", {u"2001/04/01"_s}},      // AND across title and body
        {"入学式 改元", {}},                        // each word, but not in one day
        {"学", {u"2026/12/14"_s, u"2001/04/01"_s}}, // one character
        {"電車", {u"2019/05/01"_s}},                // two characters
        {"晴れ", {}},                               // the weather comment is no text
        {"BR", {}},                                 // nor is markup
        {"nbsp", {}},
        {"html", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(QString::fromUtf8(c.query)), c.dates) << c.query;
}

TEST_F(SearchTest, HitsCountMatchesAndShowTheirLineWithEveryMatchMarked) {
    const QString long_ =
        u"前置きの長い文章がここにずっと続いていて、そのあとでようやくガッコウと学校と"
        u"がっこうの話が出てくる行です。"_s;
    write(u"2002/06/14"_s, u"学校の日"_s, u"一行目\r\n"_s + long_);
    write(u"2002/06/15"_s, u"ガッコウ"_s, u"本文には出てこない"_s);
    SearchIndex index(root, u".html"_s, indexFile);
    index.refresh();
    const QList<SearchHit> hits = index.search(SearchWords(u"がっこう"_s));
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].date, u"2002/06/15"_s);
    EXPECT_EQ(hits[0].matches, 1);
    EXPECT_EQ(hits[0].context, u"本文には出てこない"_s); // title only: the body's start
    EXPECT_TRUE(hits[0].highlights.isEmpty());
    const SearchHit& hit = hits[1];
    EXPECT_EQ(hit.title, u"学校の日"_s);
    EXPECT_EQ(hit.matches, 2); // 学校 is another word
    EXPECT_TRUE(hit.context.startsWith(u'…'));
    ASSERT_EQ(hit.highlights.size(), 2);
    QStringList marked;
    for (const auto& [from, length] : hit.highlights)
        marked.append(hit.context.mid(from, length));
    EXPECT_EQ(marked, (QStringList{u"ガッコウ"_s, u"がっこう"_s}));
}

TEST_F(SearchTest, PagesChangedOutsideAreFoundAndADamagedIndexIsRebuilt) {
    write(u"2002/06/14"_s, u"a"_s, u"りんご"_s);
    write(u"2002/06/15"_s, u"b"_s, u"みかん"_s);
    EXPECT_EQ(found(u"りんご"_s), QStringList{u"2002/06/14"_s});
    ASSERT_TRUE(QFile::exists(indexFile));

    // Another editor changes one page in place, removes one, adds one.
    {
        QFile page(pagePath(u"2002/06/15"_s));
        ASSERT_TRUE(page.open(QIODevice::ReadWrite));
        const QByteArray bytes = page.readAll().replace(textfile::encode(u"みかん"_s),
                                                        textfile::encode(u"りんごとみかん"_s));
        page.resize(0);
        page.write(bytes);
    }
    ASSERT_TRUE(QFile::remove(pagePath(u"2002/06/14"_s)));
    write(u"2003/01/01"_s, u"c"_s, u"りんご飴"_s);
    {
        SearchIndex index(root, u".html"_s, indexFile);
        const SearchIndex::Refresh r = index.refresh();
        EXPECT_FALSE(r.rebuilt);
        EXPECT_EQ(r.pages, 2);
        EXPECT_EQ(r.read, 2);
        EXPECT_EQ(r.removed, 1);
        index.save();
    }
    EXPECT_EQ(found(u"りんご"_s), (QStringList{u"2003/01/01"_s, u"2002/06/15"_s}));

    // Junk in the index's place, a cut-off index, and none at all: each rebuilt.
    const QByteArray whole = textfile::readBytes(indexFile).value();
    for (const QByteArray& damaged :
         {QByteArray(4096, '\x5a'), whole.left(whole.size() / 2), QByteArray()}) {
        if (damaged.isEmpty())
            QFile::remove(indexFile);
        else
            ASSERT_TRUE(textfile::writeBytes(indexFile, damaged));
        SearchIndex index(root, u".html"_s, indexFile);
        EXPECT_TRUE(index.refresh().rebuilt);
        EXPECT_EQ(index.search(SearchWords(u"りんご"_s)).size(), 2);
        ASSERT_TRUE(index.save());
        EXPECT_EQ(textfile::readBytes(indexFile).value().size(), whole.size());
    }
    // An index of another diary is not taken for this one.
    SearchIndex other(root + u"/elsewhere"_s, u".html"_s, indexFile);
    EXPECT_TRUE(other.refresh().rebuilt);
    EXPECT_TRUE(other.search(SearchWords(u"りんご"_s)).isEmpty());
}

TEST_F(SearchTest, APageRewrittenInPlaceKeepingItsSizeAndTimeIsSearchedByItsNewText) {
    // As an editor that keeps the file's time (touch -r, cp -p) leaves it: 学校 → 学行, the
    // same number of bytes, the old modification time put back.
    write(u"2002/06/14"_s, u"a"_s, u"今日も学校へ"_s);
    EXPECT_EQ(found(u"学校"_s), QStringList{u"2002/06/14"_s});
    const QString path = pagePath(u"2002/06/14"_s);
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    ASSERT_EQ(::stat(name.constData(), &before), 0);
    QThread::msleep(20); // file times move by the clock's tick, a few milliseconds
    {
        QFile page(path);
        ASSERT_TRUE(page.open(QIODevice::ReadWrite));
        const QByteArray old = page.readAll();
        const QByteArray now =
            QByteArray(old).replace(textfile::encode(u"学校"_s), textfile::encode(u"学行"_s));
        ASSERT_EQ(now.size(), old.size());
        ASSERT_TRUE(page.seek(0));
        page.write(now);
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(name.constData(), &after), 0);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    ASSERT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(found(u"学校"_s), QStringList());
    EXPECT_EQ(found(u"学行"_s), QStringList{u"2002/06/14"_s});
}

TEST_F(SearchTest, AnIndexChangedUnderTheProgramIsReadAgainNeverCrashingNorAnsweringWrong) {
    write(u"2002/06/14"_s, u"a"_s, u"りんご"_s);
    write(u"2002/06/15"_s, u"b"_s, u"みかん"_s);
    EXPECT_EQ(found(u"りんご"_s), QStringList{u"2002/06/14"_s});
    const QByteArray whole = textfile::readBytes(indexFile).value();
    const auto dates = [](const QList<SearchHit>& hits) {
        QStringList out;
        for (const SearchHit& hit : hits)
            out.append(hit.date + u' ' + hit.title);
        return out;
    };
    const QStringList apple{u"2002/06/14 a"_s};
    // Another program writes the file in place, as the search window holds it: cut short,
    // emptied, junk of the same size, junk in the texts only.
    QByteArray textsJunk = whole;
    textsJunk.replace(u"りんご"_s.toUtf8(), u"ごりら"_s.toUtf8());
    ASSERT_NE(textsJunk, whole);
    const QList<QByteArray> changes = {whole.left(whole.size() / 2), QByteArray(),
                                       QByteArray(whole.size(), '\x5a'), textsJunk};
    for (const QByteArray& change : changes) {
        SCOPED_TRACE(change.size());
        SharedSearchIndex window;
        window.setPlace(root, u".html"_s, indexFile, true);
        ASSERT_EQ(dates(window.search(SearchWords(u"りんご"_s)).hits), apple);
        QFile file(indexFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(change.size()));
        ASSERT_EQ(file.write(change), change.size());
        file.close();
        EXPECT_EQ(dates(window.search(SearchWords(u"りんご"_s)).hits), apple);
        EXPECT_EQ(dates(window.search(SearchWords(u"みかん"_s)).hits),
                  QStringList{u"2002/06/15 b"_s});
        ASSERT_TRUE(window.save());
        ASSERT_TRUE(textfile::writeBytes(indexFile, whole));
    }

    // Cut short between the look at the file and the search itself: the read past the new end
    // gives zeros rather than ending the program, and the search is made again.
    SearchIndex index(root, u".html"_s, indexFile);
    index.refresh();
    ASSERT_TRUE(QFile::resize(indexFile, 0));
    EXPECT_TRUE(index.search(SearchWords(u"りんご"_s)).isEmpty()); // what zeros hold
    EXPECT_EQ(dates(index.refreshIfNeededAndSearch(SearchWords(u"りんご"_s), false)), apple);
    // The command line, on an index whose texts were changed: answers as the pages do.
    ASSERT_TRUE(textfile::writeBytes(indexFile, textsJunk));
    SearchIndex command(root, u".html"_s, indexFile);
    EXPECT_EQ(dates(command.refreshAndSearch(SearchWords(u"りんご"_s))), apple);
    EXPECT_TRUE(command.refreshAndSearch(SearchWords(u"ごりら"_s)).isEmpty());
}

TEST_F(SearchTest, OverlappingMatchesCountOnceAndAnOpenWindowSeesPagesRewrittenInPlace) {
    write(u"2002/06/14"_s, u"t"_s, u"wwww"_s);
    SharedSearchIndex window;
    window.setPlace(root, u".html"_s, indexFile, true);
    const QList<SearchHit> hits = window.search(SearchWords(u"ww"_s)).hits;
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].matches, 2);
    // Another program rewrites the page in place while the window is open.
    {
        QFile page(pagePath(u"2002/06/14"_s));
        ASSERT_TRUE(page.open(QIODevice::ReadWrite));
        const QByteArray bytes = page.readAll().replace("wwww", "xxxx");
        ASSERT_TRUE(page.seek(0));
        page.write(bytes);
    }
    EXPECT_TRUE(window.search(SearchWords(u"ww"_s)).hits.isEmpty());
    EXPECT_EQ(window.search(SearchWords(u"xxxx"_s)).hits.size(), 1);
}

namespace {

std::vector<textfile::WriteStep> indexSteps;
int recordIndexStep(textfile::WriteStep step, const QString& path) {
    if (path.endsWith(u"search.idx"_s))
        indexSteps.push_back(step);
    return 0;
}

} // namespace

// The line around a match is cut at whole characters: an emoji is never halved.
TEST_F(SearchTest, AContextIsCutAtWholeCharacters) {
    const QString emoji = u"😀"_s;
    write(u"2002/06/14"_s, u"題"_s, emoji.repeated(15) + u"xリンゴ"_s);
    write(u"2002/06/15"_s, u"題"_s, u"リンゴ"_s + emoji.repeated(40));
    SearchIndex index(root, u".html"_s, indexFile);
    index.refresh();
    const auto hits = index.search(SearchWords(u"リンゴ"_s));
    ASSERT_EQ(hits.size(), 2);
    for (const SearchHit& hit : hits) {
        const QString& c = hit.context;
        for (qsizetype i = 0; i < c.size(); ++i) {
            const bool whole = c[i].isHighSurrogate()
                                   ? i + 1 < c.size() && c[i + 1].isLowSurrogate()
                               : c[i].isLowSurrogate() ? i > 0 && c[i - 1].isHighSurrogate()
                                                       : true;
            EXPECT_TRUE(whole) << hit.date.toStdString() << " at " << i;
        }
        EXPECT_TRUE(c.contains(u"リンゴ"_s));
    }
}

// A page read from Shift-JIS holds ～ (0x8160); an input method types 〜: each finds both.
TEST_F(SearchTest, TheWaveDashesOfShiftJisAndOfInputMethodsFindEachOther) {
    write(u"2002/06/14"_s, u"題"_s, u"また明日～"_s);
    write(u"2002/06/15"_s, u"題"_s, u"また明日〜"_s);
    EXPECT_EQ(found(u"明日〜"_s), (QStringList{u"2002/06/15"_s, u"2002/06/14"_s}));
    EXPECT_EQ(found(u"明日～"_s), (QStringList{u"2002/06/15"_s, u"2002/06/14"_s}));
}

// The index can always be built again: its writes wait for no disk.
TEST_F(SearchTest, TheIndexIsReplacedWholeWithoutWaitingForTheDisk) {
    write(u"2002/06/14"_s, u"題"_s, u"本文"_s);
    textfile::setWriteFaultForTesting(recordIndexStep);
    const QStringList dates = found(u"本文"_s);
    textfile::setWriteFaultForTesting(nullptr);
    EXPECT_EQ(dates, QStringList{u"2002/06/14"_s});
    using S = textfile::WriteStep;
    EXPECT_EQ(indexSteps, (std::vector<S>{S::Create, S::Write, S::Close, S::Rename}));
}

TEST_F(SearchTest, ASaveFromTheWindowIsInTheIndexAtOnce) {
    write(u"2002/06/14"_s, u"a"_s, u"いちご"_s);
    SearchIndex index(root, u".html"_s, indexFile);
    index.refresh();
    write(u"2002/06/14"_s, u"a"_s, u"ぶどう"_s);
    index.pageChanged(u"2002/06/14"_s);
    EXPECT_EQ(index.search(SearchWords(u"ぶどう"_s)).size(), 1);
    EXPECT_TRUE(index.search(SearchWords(u"いちご"_s)).isEmpty());
    EXPECT_EQ(index.refresh().read, 0); // already current
}

// Every match in a long line is counted, wherever it stands: at the start, at the very end,
// on either side of a multiple of sixteen bytes, among near misses that begin and end with
// the same bytes as the word, and for words of one, two and many bytes.
TEST_F(SearchTest, EveryMatchInALongLineIsCounted) {
    struct Case {
        QString word, miss;
    };
    const Case cases[] = {
        {u"abc"_s, u"axc"_s},
        {u"ab"_s, u"ax"_s},
        {u"q"_s, u"r"_s},
        {u"ガッコウ"_s, u"アイコウ"_s}, // がっこう among あいこう: the same first and last bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        QString body = c.word;
        int expected = 1;
        for (int k = 0; k < 60; ++k) {
            body += QString(k % 7, u'-');
            if (k % 3 == 0) {
                body += c.word;
                ++expected;
            } else {
                body += c.miss;
            }
        }
        body += c.word;
        ++expected;
        write(u"2002/06/14"_s, u"t"_s, body);
        SearchIndex index(root, u".html"_s, indexFile);
        index.refresh();
        const QList<SearchHit> hits = index.search(SearchWords(c.word));
        ASSERT_EQ(hits.size(), 1);
        EXPECT_EQ(hits.first().matches, expected);
    }
}

// Six years of pages: a search over that many days is shared between threads a run of days
// at a time, and the days must still come newest first, each once. The command line's
// search looks at the pages while it searches the index as it was; a page changed, removed
// or added outside the program is in its answer all the same.
TEST_F(SearchTest, ALongDiaryIsSearchedInRunsAndChangesOutsideAreInTheSameAnswer) {
    const QDate first(2020, 1, 1);
    constexpr int days = 2200;
    QStringList expected; // newest first
    for (int n = 0; n < days; ++n) {
        const QString date = first.addDays(n).toString(u"yyyy/MM/dd"_s);
        QString body = u"今日の記録 "_s + QString::number(n);
        if (n % 7 == 0) {
            body += u"\r\nリンゴを買った。"_s;
            expected.prepend(date);
        }
        QDir().mkpath(QFileInfo(pagePath(date)).absolutePath());
        ASSERT_TRUE(textfile::writeBytes(
            pagePath(date),
            textfile::encode(
                DayPageWriter({date, u"日"_s + QString::number(n), body, {}, {}}, PageSettings{})),
            nullptr, textfile::Durability::Cache));
    }
    const auto dates = [](const QList<SearchHit>& hits) {
        QStringList out;
        for (const SearchHit& hit : hits)
            out.append(hit.date);
        return out;
    };
    const QStringList words = SearchWords(u"りんご"_s);
    {
        SearchIndex index(root, u".html"_s, indexFile);
        SearchIndex::Refresh r;
        const QList<SearchHit> hits = index.refreshAndSearch(words, &r);
        EXPECT_TRUE(r.rebuilt);
        EXPECT_EQ(r.pages, days);
        EXPECT_EQ(dates(hits), expected);
        ASSERT_FALSE(hits.isEmpty());
        EXPECT_EQ(hits.first().context, u"リンゴを買った。"_s);
        EXPECT_EQ(hits.first().matches, 1);
        ASSERT_TRUE(index.save());
    }
    // Outside the program: a page gets the word in place, one that had it is removed, and a
    // new day is added after the last.
    const QString changed = first.addDays(1).toString(u"yyyy/MM/dd"_s);
    const QString removed = first.addDays(7).toString(u"yyyy/MM/dd"_s);
    const QString added = first.addDays(days).toString(u"yyyy/MM/dd"_s);
    {
        QFile page(pagePath(changed));
        ASSERT_TRUE(page.open(QIODevice::ReadWrite));
        const QByteArray bytes = page.readAll().replace(textfile::encode(u"今日の記録"_s),
                                                        textfile::encode(u"りんご"_s));
        page.resize(0);
        page.write(bytes);
    }
    ASSERT_TRUE(QFile::remove(pagePath(removed)));
    write(added, u"新しい日"_s, u"りんごの木"_s);
    expected.removeOne(removed);
    expected.prepend(added);
    expected.insert(expected.size() - 1, changed); // between the first day and the eighth
    SearchIndex index(root, u".html"_s, indexFile);
    SearchIndex::Refresh r;
    const QList<SearchHit> hits = index.refreshAndSearch(words, &r);
    EXPECT_FALSE(r.rebuilt);
    EXPECT_EQ(r.read, 2);
    EXPECT_EQ(r.removed, 1);
    EXPECT_EQ(dates(hits), expected);
    // The same as looking first and searching after.
    SearchIndex again(root, u".html"_s, indexFile);
    again.refresh();
    EXPECT_EQ(dates(again.search(words)), expected);
}

// The look at the pages is one walk over the month folders, shared by two threads when
// there are many: it finds the pages in date order and the conflict copies just as the walk
// of the sync window does, in a folder whose names take more than one read, and passes over
// what only looks like a page (a folder, a link to nothing) while a link to a page counts.
TEST_F(SearchTest, TheWalkOverManyMonthsFindsEveryPageAndCopyInOrder) {
    QStringList dates; // oldest first
    for (int month = 0; month < 30; ++month) {
        const QDate first = QDate(2000, 1, 1).addMonths(month);
        for (const int day : {15, 1}) { // written out of order
            const QString date = first.addDays(day - 1).toString(u"yyyy/MM/dd"_s);
            write(date, u"t"_s, u"日記"_s);
            dates.append(date);
        }
    }
    std::sort(dates.begin(), dates.end());
    const QString busy = root + u"/Diary/2001_03/"_s;
    for (int i = 0; i < 400; ++i) // about 25 KB of names
        ASSERT_TRUE(textfile::writeBytes(
            busy + u"notes-%1-kept-beside-the-pages-of-this-month.txt"_s.arg(i), "x", nullptr,
            textfile::Durability::Cache));
    write(u"2001/03/31"_s, u"t"_s, u"日記"_s);
    dates.insert(dates.indexOf(u"2001/04/01"_s), u"2001/03/31"_s);
    const auto copy = [&](const QString& name, const QString& body) {
        PageSettings settings;
        ASSERT_TRUE(textfile::writeText(
            root + u"/Diary/"_s + name,
            DayPageWriter({name.left(4) + u'/' + name.mid(5, 2) + u'/' + name.mid(11, 2),
                           u"c"_s,
                           body,
                           {},
                           {}},
                          settings)));
    };
    copy(u"2000_02/02_01.sync-conflict-20261214-101112-ABCDEF7.html"_s, u"日記"_s);
    copy(u"2001_03/03_31 (conflicted copy 2026-12-14 101112).html"_s, u"ふくろう"_s);
    copy(u"2002_06/06_15.sync-conflict-20261214-101112-ABCDEF7.html"_s, u"日記"_s);
    ASSERT_TRUE(QDir().mkpath(root + u"/Diary/2001_04/04_10.html"_s));
    ASSERT_EQ(::symlink(QFile::encodeName(pagePath(u"2001/04/01"_s)).constData(),
                        QFile::encodeName(root + u"/Diary/2001_04/04_11.html"_s).constData()),
              0);
    ASSERT_EQ(::symlink("nowhere.html",
                        QFile::encodeName(root + u"/Diary/2001_04/04_12.html"_s).constData()),
              0);
    dates.insert(dates.indexOf(u"2001/04/15"_s), u"2001/04/11"_s);

    SearchIndex index(root, u".html"_s, indexFile);
    SearchIndex::Refresh r;
    const QList<SearchHit> owl = index.refreshAndSearch(SearchWords(u"ふくろう"_s), &r);
    EXPECT_EQ(r.pages, dates.size());
    QStringList indexed;
    for (const IndexedDay& day : index.days([](quint32) { return true; }, false))
        indexed.append(QString::number(day.date).insert(6, u'/').insert(4, u'/'));
    EXPECT_EQ(indexed, dates);
    EXPECT_EQ(index.conflictCopies(),
              FindConflictCopies({root, root, u".html"_s, u"index.html"_s}));
    EXPECT_EQ(index.conflictCopies().size(), 3);
    // A word only a copy holds finds its day.
    ASSERT_EQ(owl.size(), 1);
    EXPECT_EQ(owl.first().date, u"2001/03/31"_s);
    ASSERT_TRUE(index.save());
    // Looked at again with nothing changed: every page is found as the index has it.
    SearchIndex again(root, u".html"_s, indexFile);
    const SearchIndex::Refresh same = again.refresh();
    EXPECT_FALSE(same.rebuilt);
    EXPECT_EQ(same.pages, dates.size());
    EXPECT_EQ(same.read, 0);
    EXPECT_EQ(same.removed, 0);
}

TEST(SearchIndexPlace, BesideAPortableCopyInTheCacheForAnInstalledOne) {
    EXPECT_EQ(SearchIndex::indexPathFor(u"/opt/z"_s, false, u"/c"_s, u"/home/u"_s),
              u"/opt/z/search.idx"_s);
    EXPECT_EQ(
        SearchIndex::indexPathFor(u"/home/u/.local/share/zeruriru4"_s, true, u"/c"_s, u"/home/u"_s),
        u"/c/zeruriru4/search.idx"_s);
    EXPECT_EQ(SearchIndex::indexPathFor(u"/x"_s, true, u"relative"_s, u"/home/u"_s),
              u"/home/u/.cache/zeruriru4/search.idx"_s);
}

// The command line: output lines, exit codes and error text, as a user's terminal sees them.
class SearchCommandTest : public SearchTest {
protected:
    struct Run {
        int code;
        QString out, err;
    };
    Run run(const QStringList& words) {
        return runCommand([&](std::FILE* out, std::FILE* err) {
            return RunSearchCommand(words, {programDir, indexFile}, out, err);
        });
    }
    Run runCommand(const std::function<int(std::FILE*, std::FILE*)>& command) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int code = command(out, err);
        auto text = [](std::FILE* f) {
            std::rewind(f);
            QByteArray bytes;
            char buffer[4096];
            while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, f))
                bytes.append(buffer, qsizetype(n));
            std::fclose(f);
            return QString::fromUtf8(bytes);
        };
        return {code, text(out), text(err)};
    }
    void settings(const QStringList& lines) {
        ASSERT_TRUE(textfile::writeText(programDir + u"/kovrane4.ini"_s, lines.join(u"\r\n"_s)));
    }
};

TEST_F(SearchCommandTest, PrintsDaysNewestFirstAndExitsAsGrepDoes) {
    settings({u"[Kovrane4]"_s, u"DiaryDir="_s + root});
    write(u"2002/06/14"_s, u"タブ\tのある題"_s, u"ｶﾞｯｺｳの\t話"_s);
    write(u"2002/06/15"_s, u"題"_s, u"学校と\r\nがっこう"_s);

    Run r = run({u"ガッコウ"_s});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, u"2002/06/15\t題\tがっこう\n2002/06/14\tタブ のある題\tｶﾞｯｺｳの 話\n"_s);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    r = run({u"学校"_s, u"がっこう"_s}); // two words, both in the day
    EXPECT_EQ(r.out, u"2002/06/15\t題\t学校と\n"_s);

    r = run({u"ありえない言葉"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty());

    // A page only deleted is gone from the next search.
    ASSERT_TRUE(QFile::remove(pagePath(u"2002/06/15"_s)));
    r = run({u"ガッコウ"_s});
    EXPECT_EQ(r.out, u"2002/06/14\tタブ のある題\tｶﾞｯｺｳの 話\n"_s);

    r = run({u"　"_s});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.startsWith(u"zeruriru4: 検索する言葉を指定してください。"_s))
        << r.err.toStdString();
}

TEST_F(SearchCommandTest, SearchesTheModeInUseAndSaysWhatIsMissing) {
    Run r = run({u"x"_s});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.startsWith(u"zeruriru4: 設定ファイルがありません: "_s + programDir))
        << r.err.toStdString();

    settings({u"[Kovrane4]"_s, u"DiaryDir="_s + root + u"/gone"_s});
    r = run({u"x"_s});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, u"zeruriru4: 日記フォルダが見つかりません: "_s + root + u"/gone\n"_s);

    // Single-sheet mode keeps its day pages in the program folder.
    settings({u"[Kovrane4]"_s, u"DiaryDir="_s + root, u"DiaryMode=0"_s});
    write(u"2002/06/14"_s, u"公開側"_s, u"ここは探さない"_s);
    const QString sheetPage = programDir + u"/Diary/2002_06/06_14.html"_s;
    QDir().mkpath(QFileInfo(sheetPage).absolutePath());
    ASSERT_TRUE(textfile::writeText(
        sheetPage,
        DayPageWriter({u"2002/06/14"_s, u"一枚型"_s, u"ここを探す"_s, {}, {}}, PageSettings{})));
    r = run({u"探"_s});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, u"2002/06/14\t一枚型\tここを探す\n"_s);
}

TEST_F(SearchCommandTest, OnThisDayListsEveryYearNewestFirstWithTheTwentyNinthOnTheTwentyEighth) {
    settings({u"[Kovrane4]"_s, u"DiaryDir="_s + root});
    write(u"2019/02/28"_s, u"十九年"_s, u"\r\n  \r\n最初の\t行\r\n二行目"_s);
    write(u"2020/02/28"_s, u"二十年"_s, u"閏年の前日"_s);
    write(u"2020/02/29"_s, u"閏日"_s, u"四年に一度"_s);
    write(u"2024/02/29"_s, u""_s, u"また閏日"_s);
    write(u"2026/02/28"_s, u"今年"_s, u""_s);
    write(u"2026/03/01"_s, u"翌日"_s, u"出ない"_s);
    const auto onThisDay = [&](const QStringList& args, const QDate& today) {
        return runCommand([&](std::FILE* out, std::FILE* err) {
            return RunOnThisDayCommand(args, today, {programDir, indexFile}, out, err);
        });
    };

    // 2026 has no 29 February: its 28th shows the 29ths after the 28ths of their year.
    Run r = onThisDay({}, QDate(2026, 2, 28));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"2026/02/28\t今年\t\n"
                     u"2024/02/29\t\tまた閏日\n"
                     u"2020/02/28\t二十年\t閏年の前日\n"
                     u"2020/02/29\t閏日\t四年に一度\n"
                     u"2019/02/28\t十九年\t最初の 行\n"_s);
    // Seen from a leap year, the 28th is the 28th alone, and 02/29 has its own pages.
    r = onThisDay({u"02/28"_s}, QDate(2024, 6, 1));
    EXPECT_EQ(r.out, u"2026/02/28\t今年\t\n2020/02/28\t二十年\t閏年の前日\n"
                     u"2019/02/28\t十九年\t最初の 行\n"_s);
    r = onThisDay({u"2/29"_s}, QDate(2026, 2, 28));
    EXPECT_EQ(r.out, u"2024/02/29\t\tまた閏日\n2020/02/29\t閏日\t四年に一度\n"_s);

    r = onThisDay({u"12/25"_s}, QDate(2026, 2, 28));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty());

    for (const QString& wrong : {u"13/01"_s, u"02/30"_s, u"0228"_s, u"02/28/2026"_s}) {
        r = onThisDay({wrong}, QDate(2026, 2, 28));
        EXPECT_EQ(r.code, 2) << wrong.toStdString();
        EXPECT_EQ(r.err, u"zeruriru4: 日付は MM/DD で指定してください: "_s + wrong + u'\n');
        EXPECT_TRUE(r.out.isEmpty());
    }
    r = onThisDay({u"02/28"_s, u"03/01"_s}, QDate(2026, 2, 28));
    EXPECT_EQ(r.code, 2);
}

TEST_F(SearchCommandTest, StatsCountTheYearsDaysCharactersAndLongestRunMonthByMonth) {
    settings({u"[Kovrane4]"_s, u"DiaryDir="_s + root});
    // A run of four across the end of January; one of three across 12/31 counts two in 2025.
    write(u"2025/01/30"_s, u"一"_s, u"あい"_s);     // 3
    write(u"2025/01/31"_s, u"𠮷"_s, u"う\r\nえ"_s); // 3: a surrogate pair is one
    write(u"2025/02/01"_s, u""_s, u"\tお😀"_s);      // 3: a tab counts, line breaks not
    write(u"2025/02/02"_s, u"abc"_s, u""_s);        // 3
    write(u"2025/12/30"_s, u"年末"_s, u"x"_s);      // 3
    write(u"2025/12/31"_s, u"大晦日"_s, u"yy"_s);   // 5
    write(u"2026/01/01"_s, u"元日"_s, u"zzz"_s);
    const auto stats = [&](const QStringList& args) {
        return runCommand([&](std::FILE* out, std::FILE* err) {
            return RunStatsCommand(args, QDate(2026, 12, 14), {programDir, indexFile}, out, err);
        });
    };
    Run r = stats({u"2025"_s});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"日数\t6\n文字数\t20\n最長連続\t4\n"
                     u"2025/01\t2\t6\n2025/02\t2\t6\n2025/03\t0\t0\n2025/04\t0\t0\n"
                     u"2025/05\t0\t0\n2025/06\t0\t0\n2025/07\t0\t0\n2025/08\t0\t0\n"
                     u"2025/09\t0\t0\n2025/10\t0\t0\n2025/11\t0\t0\n2025/12\t2\t8\n"_s);
    // Default: this year.
    r = stats({});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.startsWith(u"日数\t1\n文字数\t5\n最長連続\t1\n2026/01\t1\t5\n"_s))
        << r.out.toStdString();
    r = stats({u"1999"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.startsWith(u"日数\t0\n文字数\t0\n最長連続\t0\n1999/01\t0\t0\n"_s));
    for (const QString& wrong : {u"25"_s, u"二〇二五"_s, u"0000"_s}) {
        r = stats({wrong});
        EXPECT_EQ(r.code, 2) << wrong.toStdString();
        EXPECT_EQ(r.err, u"zeruriru4: 年は YYYY で指定してください: "_s + wrong + u'\n');
    }
}
