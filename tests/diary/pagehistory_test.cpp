#include "diary/pagehistory.h"

#include "fakes/filebytes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Saves within one millisecond (a click and Ctrl+S at once, a fast machine) keep every
// version, each under a name of its own, and all are listed, the later one first.
TEST(PageHistory, VersionsKeptInTheSameMillisecondAllStayAndAreListed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const PageHistory history(dir.path());
    const DateKey day{QStringLiteral("2002"), QStringLiteral("06"), QStringLiteral("14")};
    const QDateTime when(QDate(2026, 12, 13), QTime(6, 15, 30, 123));
    const QByteArray versions[] = {"first\r\n", "second\r\n", "third\r\n"};
    for (const QByteArray& bytes : versions)
        ASSERT_TRUE(history.keepDay(day, bytes, QStringLiteral(".html"), when));

    const auto listed = history.dayVersions(day);
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(fileBytes(listed[0].path), versions[2]);
    EXPECT_EQ(fileBytes(listed[1].path), versions[1]);
    EXPECT_EQ(fileBytes(listed[2].path), versions[0]);
    for (const auto& v : listed)
        EXPECT_EQ(v.time, when);

    // Text let go unsaved, then the page it gave way to, in one millisecond: the page first.
    const DateKey other{QStringLiteral("2002"), QStringLiteral("06"), QStringLiteral("15")};
    ASSERT_TRUE(history.keepUnsavedDay(other, "unsaved\r\n", QStringLiteral(".html"), when));
    ASSERT_TRUE(history.keepDay(other, "page\r\n", QStringLiteral(".html"), when));
    ASSERT_TRUE(history.keepUnsavedDay(other, "unsaved again\r\n", QStringLiteral(".html"), when));
    const auto both = history.dayVersions(other);
    ASSERT_EQ(both.size(), 3);
    EXPECT_EQ(fileBytes(both[0].path), "unsaved again\r\n");
    EXPECT_TRUE(both[0].unsaved);
    EXPECT_EQ(fileBytes(both[1].path), "page\r\n");
    EXPECT_FALSE(both[1].unsaved);
    EXPECT_EQ(fileBytes(both[2].path), "unsaved\r\n");
    EXPECT_TRUE(both[2].unsaved);
}
