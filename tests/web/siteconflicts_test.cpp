#include "web/siteconflicts.h"

#include "base/textfile.h"
#include "diary/daypage.h"
#include "diary/pagehistory.h"
#include "fakes/filebytes.h"
#include "web/siterebuild.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Site {
    QTemporaryDir program, diary;
    SiteRebuild job;
    Site() {
        job.programDir = program.path();
        job.diaryDir = job.root = diary.path();
        job.extension = u".html"_s;
        job.frameName = u"index.html"_s;
        job.frameTitle = u"日記"_s;
        job.siteAddress = u"https://example.jp/diary"_s;
    }
    QString path(const QString& relative) const { return diary.path() + u'/' + relative; }
    void day(const QString& date, const QString& body) const {
        putBytes(path(u"Diary/"_s + date.left(4) + u'_' + date.mid(5, 2) + u'/' + date.mid(5, 2) +
                      u'_' + date.right(2) + u".html"_s),
                 textfile::encode(DayPageWriter({date, {}, body, {}, {}}, {})) + "\r\n");
    }
    DiaryFiles files() const { return {job.root, job.diaryDir, job.extension, job.frameName}; }
};

} // namespace

// The ordinary sync conflict: a different day written on each computer while apart. The
// calendar and the feed that won do not have the other computer's day; their copies go to the
// History byte for byte and both files are made again from the day pages, with both days. The
// day page's own copy is left for the user, and never linked.
TEST(SiteConflicts, MadeFilesCopiesGoToTheHistoryAndTheFilesAreMadeAgain) {
    Site s;
    s.day(u"2026/12/01"_s, u"家で"_s);
    s.day(u"2026/11/20"_s, u"先月"_s);
    ASSERT_TRUE(RebuildSite(s.job).ok);
    const QByteArray homeCalendar = fileBytes(s.path(u"Diary/m_26_12.html"_s));
    const QByteArray homeFeed = fileBytes(s.path(u"atom.xml"_s));
    const QByteArray november = fileBytes(s.path(u"Diary/m_26_11.html"_s));
    // The laptop's day arrives, with its calendar and feed as copies beside this computer's.
    s.day(u"2026/12/02"_s, u"旅先で"_s);
    const QString calendarCopy =
        s.path(u"Diary/m_26_12.sync-conflict-20261214-192915-XWEC5YD.html"_s);
    const QString feedCopy = s.path(u"atom.sync-conflict-20261214-192915-XWEC5YD.xml"_s);
    const QString dayCopy =
        s.path(u"Diary/2026_12/12_01.sync-conflict-20261214-192915-XWEC5YD.html"_s);
    putBytes(calendarCopy, "laptop calendar\r\n");
    putBytes(feedCopy, "laptop feed\n");
    putBytes(dayCopy, "laptop day\r\n");

    const SiteConflictsResult result =
        ResolveMadeFileConflicts(s.job, FindConflictCopies(s.files()));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.moved, (QStringList{calendarCopy, feedCopy}));
    EXPECT_FALSE(QFile::exists(calendarCopy));
    EXPECT_FALSE(QFile::exists(feedCopy));
    EXPECT_EQ(fileBytes(dayCopy), "laptop day\r\n");
    const PageHistory history(s.program.path());
    // Each under its file's name in the History, byte for byte.
    const auto kept = treeSnapshot(history.folder() + u"/site"_s);
    QStringList files;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        if (it.value() != "dir")
            files << it.key().section(u'/', 0, 0) + u'=' + QString::fromLatin1(it.value());
    EXPECT_EQ(files,
              (QStringList{u"atom.xml=laptop feed\n"_s, u"m_26_12.html=laptop calendar\r\n"_s}));
    const QByteArray calendar = fileBytes(s.path(u"Diary/m_26_12.html"_s));
    EXPECT_NE(calendar, homeCalendar);
    EXPECT_TRUE(calendar.contains("2026_12/12_02.html"));
    EXPECT_TRUE(calendar.contains("2026_12/12_01.html"));
    EXPECT_FALSE(calendar.contains("sync-conflict"));
    EXPECT_NE(fileBytes(s.path(u"atom.xml"_s)), homeFeed);
    EXPECT_TRUE(fileBytes(s.path(u"atom.xml"_s)).contains("2026_12/12_02.html"));
    EXPECT_FALSE(fileBytes(s.path(u"atom.xml"_s)).contains("sync-conflict"));
    // Only what differs was written.
    EXPECT_EQ(fileBytes(s.path(u"Diary/m_26_11.html"_s)), november);
    EXPECT_EQ(result.rebuild.written,
              (QStringList{s.path(u"Diary/m_26_12.html"_s), s.path(u"atom.xml"_s)}));

    // Nothing more to do: no copy, nothing written.
    const SiteConflictsResult again =
        ResolveMadeFileConflicts(s.job, FindConflictCopies(s.files()));
    EXPECT_TRUE(again.ok);
    EXPECT_TRUE(again.moved.isEmpty());
    EXPECT_TRUE(again.rebuild.written.isEmpty());
}

// Pages that arrive while the window is open make their month's calendar again (and the
// neighbours', whose arrows may change), without any copy.
TEST(SiteConflicts, PagesThatArriveMakeTheirMonthAgain) {
    Site s;
    s.day(u"2026/11/20"_s, u"先月"_s);
    ASSERT_TRUE(RebuildSite(s.job).ok);
    s.day(u"2026/12/02"_s, u"旅先で"_s);
    const SiteConflictsResult result =
        ResolveMadeFileConflicts(s.job, {}, {DateKey{u"2026"_s, u"12"_s, {}}});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.rebuild.written,
              (QStringList{s.path(u"Diary/m_26_11.html"_s), s.path(u"Diary/m_26_12.html"_s),
                           s.path(u"atom.xml"_s)}));
    EXPECT_TRUE(fileBytes(s.path(u"Diary/m_26_11.html"_s)).contains("m_26_12.html"));
}

// A frame page's copy makes the frame and top pages again, where they would otherwise stay.
TEST(SiteConflicts, AFramePagesCopyMakesTheFrameAgain) {
    Site s;
    s.day(u"2026/11/20"_s, u"先月"_s);
    ASSERT_TRUE(RebuildSite(s.job).ok);
    s.day(u"2026/12/02"_s, u"旅先で"_s);
    putBytes(s.path(u"index (Host's conflicted copy 2026-12-14).html"_s), "laptop frame\r\n");
    ASSERT_TRUE(fileBytes(s.path(u"index.html"_s)).contains("m_26_11.html"));
    const SiteConflictsResult result =
        ResolveMadeFileConflicts(s.job, FindConflictCopies(s.files()));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.moved.size(), 1);
    EXPECT_TRUE(fileBytes(s.path(u"index.html"_s)).contains("m_26_12.html"));
}
