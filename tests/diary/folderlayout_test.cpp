/*
 * Checks the pure naming rules that place each diary page under a root folder, then checks the two
 * existence helpers against real entries in a temporary folder. The names are built from a DateKey
 * of three strings, so most expectations are exact strings. Paths nest as root, Diary, month
 * folder, day page. Frame pages sit directly under the root.
 */
#include "base/fileinfo.h"
#include "diary/folderlayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The extension runs from the last dot to the end. For "a.b.html" that gives ".html", a name with
// no dot gives an empty string, and "index." gives just ".".
TEST(FolderLayout, PageExtensionFromTheLastDot) {
    struct Case {
        const char* frameName;
        const char* extension;
    };
    const Case cases[] = {
        {"Dindex.html", ".html"}, {"index.html", ".html"}, {"index.htm", ".htm"},
        {"a.b.html", ".html"},    {"index", ""},           {"", ""},
        {"index.", "."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageExtension(QString::fromUtf8(c.frameName)), QString::fromUtf8(c.extension))
            << c.frameName;
}

// The pieces come from fixed positions, 0 to 3, 5 to 6 and 8 to 9, so any separator character
// works.
TEST(FolderLayout, DateKeyTakenByPosition) {
    EXPECT_EQ(DateKeyFromSelectedDate(QStringLiteral("2002/06/14")),
              (DateKey{QStringLiteral("2002"), QStringLiteral("06"), QStringLiteral("14")}));
    // Characters are taken where they stand, not parsed: a stray text still yields its pieces.
    EXPECT_EQ(DateKeyFromSelectedDate(QStringLiteral("1999x12y31")),
              (DateKey{QStringLiteral("1999"), QStringLiteral("12"), QStringLiteral("31")}));
    // Year and month come from the shown "yyyy/MM" text, and the day number is padded. Day 7
    // becomes "07".
    EXPECT_EQ(DateKeyFromShownMonth(QStringLiteral("2002/06"), 7),
              (DateKey{QStringLiteral("2002"), QStringLiteral("06"), QStringLiteral("07")}));
    EXPECT_EQ(DateKeyFromShownMonth(QStringLiteral("2002/12"), 31),
              (DateKey{QStringLiteral("2002"), QStringLiteral("12"), QStringLiteral("31")}));
}

// Numbers are padded to two digits, and zero gives "00".
TEST(FolderLayout, TwoDigits) {
    EXPECT_EQ(TwoDigits(7), QStringLiteral("07"));
    EXPECT_EQ(TwoDigits(0), QStringLiteral("00"));
    EXPECT_EQ(TwoDigits(12), QStringLiteral("12"));
    EXPECT_EQ(TwoDigits(31), QStringLiteral("31"));
}

// Calendar pages use only the last two digits of the year, so "1999" becomes "m_99_12". Month
// sheets sit beside the month folders, not inside them. An empty extension leaves the bare name.
TEST(FolderLayout, NamesAndPaths) {
    const DateKey key{QStringLiteral("2002"), QStringLiteral("06"), QStringLiteral("14")};
    const QString root = QStringLiteral("/home/u/diary");
    const QString ext = QStringLiteral(".html");
    struct Case {
        QString actual;
        const char* expected;
    };
    const Case cases[] = {
        {MonthFolderName(key), "2002_06"},
        {DayPageName(key, ext), "06_14.html"},
        {DayPageName(key, QString()), "06_14"},
        {DiaryFolderPath(root), "/home/u/diary/Diary"},
        {MonthFolderPath(root, key), "/home/u/diary/Diary/2002_06"},
        {DayPagePath(root, key, ext), "/home/u/diary/Diary/2002_06/06_14.html"},
        {DayPagePath(root, key, QStringLiteral(".htm")), "/home/u/diary/Diary/2002_06/06_14.htm"},
        {CalendarPageName(QStringLiteral("2002"), QStringLiteral("06"), ext), "m_02_06.html"},
        {CalendarPageName(QStringLiteral("1999"), QStringLiteral("12"), QString()), "m_99_12"},
        {CalendarPagePath(root, QStringLiteral("2002"), QStringLiteral("06"), ext),
         "/home/u/diary/Diary/m_02_06.html"},
        {MonthSheetName(QStringLiteral("2002"), QStringLiteral("06"), ext), "2002_06.html"},
        {MonthSheetPath(root, QStringLiteral("2002"), QStringLiteral("06"), ext),
         "/home/u/diary/Diary/2002_06.html"},
        {FramePagePath(root, QStringLiteral("index.html")), "/home/u/diary/index.html"},
        // A folder at the root of the file system does not double its separator.
        {DiaryFolderPath(QStringLiteral("/")), "/Diary"},
        {FramePagePath(QStringLiteral("/"), QStringLiteral("index.html")), "/index.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, QString::fromUtf8(c.expected));
}

// SingleSheet takes the first folder passed and SeparatePage the second, so the same key resolves
// to different day pages.
TEST(FolderLayout, DayPageRootFollowsTheMode) {
    const QString program = QStringLiteral("/opt/zeruriru4");
    const QString diary = QStringLiteral("/home/u/diary");
    EXPECT_EQ(DayPageRoot(DiaryMode::SingleSheet, program, diary), program);
    EXPECT_EQ(DayPageRoot(DiaryMode::SeparatePage, program, diary), diary);
    // The two modes keep their day pages apart.
    const DateKey key = DateKeyFromSelectedDate(QStringLiteral("2002/06/07"));
    EXPECT_EQ(DayPagePath(DayPageRoot(DiaryMode::SingleSheet, program, diary), key,
                          QStringLiteral(".html")),
              QStringLiteral("/opt/zeruriru4/Diary/2002_06/06_07.html"));
}

// Every trailing separator is removed, but a root made only of separators is reduced to one "/"
// rather than to an empty string.
TEST(FolderLayout, StripTrailingSeparator) {
    EXPECT_EQ(StripTrailingSeparator(QStringLiteral("/home/u/diary/")),
              QStringLiteral("/home/u/diary"));
    EXPECT_EQ(StripTrailingSeparator(QStringLiteral("/home/u/diary//")),
              QStringLiteral("/home/u/diary"));
    EXPECT_EQ(StripTrailingSeparator(QStringLiteral("/home/u/diary")),
              QStringLiteral("/home/u/diary"));
    EXPECT_EQ(StripTrailingSeparator(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(StripTrailingSeparator(QStringLiteral("//")), QStringLiteral("/"));
    EXPECT_EQ(StripTrailingSeparator(QString()), QString());
}

// fileExists is true only for files, including dot-named ones, and folderExists only for folders.
// Both are false for a missing or empty path.
TEST(FolderLayout, ExistenceTestsTellFilesFromFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("06_14.html"));
    const QString hidden = dir.filePath(QStringLiteral(".hidden"));
    const QString folder = dir.filePath(QStringLiteral("2002_06"));
    for (const QString& path : {file, hidden}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString missing = dir.filePath(QStringLiteral("06_15.html"));

    EXPECT_TRUE(fileExists(file));
    EXPECT_TRUE(fileExists(hidden));
    EXPECT_FALSE(fileExists(folder));
    EXPECT_FALSE(fileExists(missing));
    EXPECT_FALSE(fileExists(QString()));

    EXPECT_TRUE(folderExists(folder));
    EXPECT_FALSE(folderExists(file));
    EXPECT_FALSE(folderExists(missing));
    EXPECT_FALSE(folderExists(QString()));
}
