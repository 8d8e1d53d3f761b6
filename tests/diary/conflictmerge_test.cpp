#include "diary/conflictmerge.h"

#include "base/textfile.h"
#include "fakes/filebytes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct MergeFolders {
    QTemporaryDir program, diary;
    DateKey day{u"2026"_s, u"12"_s, u"02"_s};
    QString page() const { return diary.path() + u"/Diary/2026_12/12_02.html"_s; }
    QString copy() const {
        return diary.path() + u"/Diary/2026_12/12_02.sync-conflict-20261214-192915-XWEC5YD.html"_s;
    }
};

} // namespace

// Every version the merge replaces or takes in is in the History byte for byte, the merged
// page is written, and only then has the copy left the month folder.
TEST(ConflictMerge, EveryVersionIsKeptThenThePageWrittenThenTheCopyGone) {
    MergeFolders f;
    const QByteArray home = "home\x82\xa0\r\nline\n", laptop = "laptop\r\n\x1a";
    putBytes(f.page(), home);
    putBytes(f.copy(), laptop);
    const PageHistory history(f.program.path());
    const MergeOnDiskResult result =
        ApplyMerge(history, {f.day, f.page(), {f.copy()}, "merged\r\n", u".html"_s});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(fileBytes(f.page()), "merged\r\n");
    EXPECT_FALSE(QFile::exists(f.copy()));
    EXPECT_EQ(result.removed, QStringList{f.copy()});
    ASSERT_EQ(result.kept.size(), 2);
    EXPECT_EQ(fileBytes(result.kept[0]), home);
    EXPECT_EQ(fileBytes(result.kept[1]), laptop);
    // Listed under the day's versions (以前の版).
    EXPECT_EQ(history.dayVersions(f.day).size(), 2);
}

// Nothing is lost when a step fails: the History cannot be written, or the page cannot.
TEST(ConflictMerge, AFailedStepLeavesThePageAndTheCopyInPlace) {
    {
        MergeFolders f;
        putBytes(f.page(), "home\r\n");
        putBytes(f.copy(), "laptop\r\n");
        // A file where the History folder should be: nothing can be kept.
        putBytes(f.program.path() + u"/History"_s, "in the way");
        const MergeOnDiskResult result = ApplyMerge(
            PageHistory(f.program.path()), {f.day, f.page(), {f.copy()}, "m\r\n", u".html"_s});
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(fileBytes(f.page()), "home\r\n");
        EXPECT_EQ(fileBytes(f.copy()), "laptop\r\n");
    }
    {
        MergeFolders f;
        putBytes(f.page(), "home\r\n");
        putBytes(f.copy(), "laptop\r\n");
        textfile::setWriteFaultForTesting([](textfile::WriteStep step, const QString& path) {
            return step == textfile::WriteStep::Rename && path.contains(u"/Diary/"_s) ? ENOSPC : 0;
        });
        const MergeOnDiskResult result = ApplyMerge(
            PageHistory(f.program.path()), {f.day, f.page(), {f.copy()}, "m\r\n", u".html"_s});
        textfile::setWriteFaultForTesting(nullptr);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(fileBytes(f.page()), "home\r\n");
        EXPECT_EQ(fileBytes(f.copy()), "laptop\r\n");
    }
}

// A page with git's markers is its own copy: the page with the markers goes to the History,
// the merged page takes its place, nothing else is removed.
TEST(ConflictMerge, APageWithGitMarkersIsKeptAndReplaced) {
    MergeFolders f;
    const QByteArray marked = "<<<<<<< HEAD\r\na\r\n=======\r\nb\r\n>>>>>>> x\r\n";
    putBytes(f.page(), marked);
    const auto sides = GitConflictSides(marked);
    ASSERT_TRUE(sides);
    const PageHistory history(f.program.path());
    const MergeOnDiskResult result =
        ApplyMerge(history, {f.day, f.page(), {f.page()}, sides->ours, u".html"_s});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(fileBytes(f.page()), "a\r\n");
    ASSERT_EQ(result.kept.size(), 1);
    EXPECT_EQ(fileBytes(result.kept[0]), marked);
    EXPECT_TRUE(result.removed.isEmpty());
}
