/*
 * Exercises the folderops helpers that move, copy, merge, compare and delete a diary folder tree.
 * Each test starts from the fixture's Diary tree in a temporary folder and compares treeSnapshot
 * maps of relative paths to contents before and after. A RenameStep given to moveFolder or
 * mergeFolder takes the place of the rename call: returning CrossDevice forces the copy, verify
 * and remove path on one disk, while renameNoReplace does a real rename. moveFolder's damage hook
 * is given the finished copy before the comparison runs, and SmallDisk mounts a tiny file system
 * when run as root.
 */
#include "fakes/filebytes.h"
#include "fakes/smalldisk.h"
#include "platform/folderops.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using folderops::RenameResult;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    // Creates missing parent folders so rows can write deep paths into a fresh tree.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // The file closes when it leaves scope, so its bytes are on disk before the caller takes a
    // snapshot.
    file.write(bytes);
}

// A rename that reports every move of the real source as crossing file systems, so the
// copy path runs on one disk; other renames (the finished copy into place) are real.
folderops::RenameStep crossDeviceFor(const QString& source) {
    // Paths are compared after cleanPath, so a trailing slash or a dot segment in either spelling
    // still matches the source.
    return [source](const QString& from, const QString& to) {
        return QDir::cleanPath(from) == QDir::cleanPath(source)
                   ? RenameResult::CrossDevice
                   : folderops::renameNoReplace(from, to);
    };
}

class FolderOps : public ::testing::Test {
public:
    // Table-driven tests call this again after wiping the temporary folder, so it must rebuild
    // everything from nothing; m_before is taken last so it covers every entry written here.
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        m_old = m_tmp.filePath(u"old"_s);
        m_new = m_tmp.filePath(u"new"_s);
        m_source = m_old + u"/Diary"_s;
        writeFile(m_source + u"/m_02_06.html"_s, "<html>calendar</html>\r\n");
        writeFile(m_source + u"/2002_06/06_14.html"_s, "\x93\xfa\x8b\x4c\r\n"); // CP932 bytes
        writeFile(m_source + u"/2002_06/.hidden"_s, "h");
        // Large enough to span more than one read, so a changed last byte tests the comparison
        // past its first block.
        writeFile(m_source + u"/big.bin"_s, QByteArray(300 * 1024, 'x'));
        // A month folder holding only an empty folder: copies must carry folders with no files,
        // and containsFiles must see no file in it.
        QDir().mkpath(m_source + u"/2002_07/empty"_s);
        QDir().mkpath(m_new);
        m_before = treeSnapshot(m_source);
    }

    QTemporaryDir m_tmp;
    QString m_old, m_new, m_source;
    // Snapshot of the source tree from the end of SetUp; tests retake it after adding entries so
    // the comparisons include them.
    QMap<QString, QByteArray> m_before;
};

TEST_F(FolderOps, MoveKeepsTheNameAndEveryEntry) {
    ASSERT_TRUE(folderops::moveFolder(m_source, m_new));
    EXPECT_FALSE(QFileInfo::exists(m_source));
    EXPECT_EQ(treeSnapshot(m_new + u"/Diary"_s), m_before);
}

TEST_F(FolderOps, MoveAcrossFileSystemsCopiesVerifiesAndThenRemovesTheSource) {
    // treeSnapshot records a link as link: plus its resolved target, so this entry's value changes
    // with the tree's place and is compared on its own below.
    QFile::link(u"2002_06/06_14.html"_s, m_source + u"/latest.html"_s); // relative link
    const QDateTime stamp = QDateTime::fromString(u"2002-06-14T21:30:00"_s, Qt::ISODate);
    {
        QFile page(m_source + u"/2002_06/06_14.html"_s);
        ASSERT_TRUE(page.open(QIODevice::ReadWrite));
        // An old modification time, checked after the copy to show the copy path carries
        // timestamps over instead of taking the time of copying.
        ASSERT_TRUE(page.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    m_before = treeSnapshot(m_source);

    // Only the move of the source itself reports CrossDevice, so the tree is copied and then put
    // in place by a real rename.
    ASSERT_TRUE(folderops::moveFolder(m_source, m_new, crossDeviceFor(m_source)));

    const QString moved = m_new + u"/Diary"_s;
    EXPECT_FALSE(QFileInfo::exists(m_source));
    // The link still points inside the moved tree, so the snapshots differ only there.
    QMap<QString, QByteArray> after = treeSnapshot(moved);
    EXPECT_EQ(after.take(u"latest.html"_s),
              "link:" + QFile::encodeName(moved + u"/2002_06/06_14.html"_s));
    m_before.remove(u"latest.html"_s);
    EXPECT_EQ(after, m_before);
    EXPECT_EQ(QFileInfo(moved + u"/2002_06/06_14.html"_s).lastModified(), stamp);
    EXPECT_EQ(QDir(m_new).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"Diary"_s}); // no half copy left beside it
}

// Whatever refuses the move, the source stays whole and nothing new appears at the target.
TEST_F(FolderOps, RefusedMovesLeaveTheSourceWhole) {
    // Each row sets up one obstacle in prepare, gives the folder to move into with target, and
    // says whether the move is forced down the copy path.
    struct Row {
        const char* name;
        std::function<void(FolderOps&)> prepare;
        std::function<QString(FolderOps&)> target;
        bool crossDevice;
    };
    const auto targetNew = [](FolderOps& f) { return f.m_new; };
    const QList<Row> rows = {
        {"target holds a full Diary",
         [](FolderOps& f) { writeFile(f.m_new + u"/Diary/keep.html"_s, "mine"); }, targetNew,
         false},
        {"target holds an empty Diary", [](FolderOps& f) { QDir().mkpath(f.m_new + u"/Diary"_s); },
         targetNew, false},
        {"target holds a file named Diary",
         [](FolderOps& f) { writeFile(f.m_new + u"/Diary"_s, "file"); }, targetNew, false},
        {"target holds a dangling link named Diary",
         [](FolderOps& f) { QFile::link(u"/nowhere"_s, f.m_new + u"/Diary"_s); }, targetNew, false},
        {"full Diary, across file systems",
         [](FolderOps& f) { writeFile(f.m_new + u"/Diary/keep.html"_s, "mine"); }, targetNew, true},
        {"target folder missing", [](FolderOps&) {},
         [](FolderOps& f) { return f.m_tmp.filePath(u"missing"_s); }, false},
        {"into itself", [](FolderOps&) {}, [](FolderOps& f) { return f.m_source + u"/2002_07"_s; },
         false},
        {"into itself, across file systems", [](FolderOps&) {},
         [](FolderOps& f) { return f.m_source + u"/2002_07"_s; }, true},
        {"a pipe in the tree cannot be copied",
         [](FolderOps& f) {
             // A FIFO cannot be copied as a file; the snapshot is retaken so m_before includes the
             // pipe, which must still be there afterwards.
             ASSERT_EQ(
                 ::mkfifo(QFile::encodeName(f.m_source + u"/2002_07/pipe"_s).constData(), 0600), 0);
             f.m_before = treeSnapshot(f.m_source);
         },
         targetNew, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh tree: the temporary folder is wiped and SetUp rebuilds it,
        // so one row's leftovers cannot hide another's result.
        QDir(m_tmp.path()).removeRecursively();
        SetUp();
        row.prepare(*this);
        const QString target = row.target(*this);
        // Taken after prepare, so the row's obstacle is part of what must stay unchanged; in the
        // missing-target row this is the untouched m_new.
        const auto targetBefore = treeSnapshot(m_new);
        const bool moved = row.crossDevice
                               ? folderops::moveFolder(m_source, target, crossDeviceFor(m_source))
                               : folderops::moveFolder(m_source, target);
        EXPECT_FALSE(moved);
        EXPECT_EQ(treeSnapshot(m_source), m_before);
        EXPECT_EQ(treeSnapshot(m_new), targetBefore);
    }
}

TEST_F(FolderOps, CopyInPlaceFailingRemovesTheCopy) {
    // The source's rename reports CrossDevice, forcing a copy, and every other rename, including
    // the one that would put the finished copy in place, fails.
    const auto refuseFinalRename = [this](const QString& from, const QString&) {
        return from == m_source ? RenameResult::CrossDevice : RenameResult::Failed;
    };
    EXPECT_FALSE(folderops::moveFolder(m_source, m_new, refuseFinalRename));
    EXPECT_EQ(treeSnapshot(m_source), m_before);
    // The copy made before the failed rename must be removed, leaving m_new empty.
    EXPECT_TRUE(treeSnapshot(m_new).isEmpty());
}

// The comparison after a copy must look at every byte: a copy of the right size with other
// bytes in it would otherwise replace the user's pages.
TEST_F(FolderOps, DamagedCopyFailsTheMoveAndIsRemoved) {
    // Writes bytes at an offset without changing the file's size, so only a byte-by-byte
    // comparison notices.
    const auto overwrite = [](const QString& path, qint64 offset, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
        ASSERT_TRUE(file.seek(offset));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    struct Row {
        const char* name;
        std::function<void(const QString& copy)> damage;
    };
    const QList<Row> rows = {
        {"one character of a page, same size",
         [&](const QString& copy) { overwrite(copy + u"/2002_06/06_14.html"_s, 3, "M"); }},
        {"last byte of a file longer than one read",
         [&](const QString& copy) { overwrite(copy + u"/big.bin"_s, 300 * 1024 - 1, "y"); }},
        {"a hidden file missing",
         [](const QString& copy) { QFile::remove(copy + u"/2002_06/.hidden"_s); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(m_tmp.path()).removeRecursively();
        SetUp();
        QStringList damaged;
        // Records every path the hook is given, so the test can prove it ran exactly once and on a
        // copy inside m_new.
        const auto damage = [&](const QString& copy) {
            damaged.append(copy);
            row.damage(copy);
        };
        // The damage hook is the fourth argument; the move must fail once the comparison sees the
        // change.
        EXPECT_FALSE(folderops::moveFolder(m_source, m_new, crossDeviceFor(m_source), damage));
        ASSERT_EQ(damaged.size(), 1); // the copy really was damaged before the comparison
        EXPECT_TRUE(damaged.first().startsWith(m_new + u'/'));
        EXPECT_EQ(treeSnapshot(m_source), m_before);
        EXPECT_TRUE(treeSnapshot(m_new).isEmpty()); // the partial copy is gone
    }
}

TEST_F(FolderOps, MovesIntoASiblingWhoseNameBeginsWithTheSourceName) {
    // "Diary2" lies beside "Diary", not inside it; "Diary/2002_07" is refused above.
    for (const bool crossDevice : {false, true}) {
        SCOPED_TRACE(crossDevice ? "across file systems" : "one file system");
        QDir(m_tmp.path()).removeRecursively();
        SetUp();
        // Diary2 starts with the text Diary, so a plain string prefix test would wrongly call it
        // inside the source.
        const QString sibling = m_old + u"/Diary2"_s;
        ASSERT_TRUE(QDir().mkpath(sibling));
        ASSERT_TRUE(crossDevice ? folderops::moveFolder(m_source, sibling, crossDeviceFor(m_source))
                                : folderops::moveFolder(m_source, sibling));
        EXPECT_FALSE(QFileInfo::exists(m_source));
        EXPECT_EQ(treeSnapshot(sibling + u"/Diary"_s), m_before);
    }
}

TEST_F(FolderOps, CopyTreeVerifiedNeedsAFreeTarget) {
    const QString copy = m_new + u"/Copy"_s;
    // A target that does not exist yet is created holding the full tree.
    ASSERT_TRUE(folderops::copyTreeVerified(m_source, copy));
    EXPECT_EQ(treeSnapshot(copy), m_before);
    EXPECT_EQ(treeSnapshot(m_source), m_before); // only read

    writeFile(m_new + u"/Taken/mine.txt"_s, "mine");
    // An existing target is refused, and what it holds stays as it was.
    EXPECT_FALSE(folderops::copyTreeVerified(m_source, m_new + u"/Taken"_s));
    EXPECT_EQ(treeSnapshot(m_new + u"/Taken"_s).value(u"mine.txt"_s), "mine");
    // A missing source fails without creating the target.
    EXPECT_FALSE(folderops::copyTreeVerified(m_tmp.filePath(u"missing"_s), m_new + u"/X"_s));
    EXPECT_FALSE(QFileInfo::exists(m_new + u"/X"_s));
}

TEST_F(FolderOps, ContainsFilesLooksThroughSubfoldersAndHiddenFiles) {
    EXPECT_TRUE(folderops::containsFiles(m_source));
    // Folders alone do not count; only a file at any depth, hidden ones included, makes the answer
    // true.
    EXPECT_FALSE(folderops::containsFiles(m_source + u"/2002_07"_s)); // empty subfolders only
    EXPECT_FALSE(folderops::containsFiles(m_tmp.filePath(u"missing"_s)));
    writeFile(m_source + u"/2002_07/empty/.hidden"_s, "");
    EXPECT_TRUE(folderops::containsFiles(m_source + u"/2002_07"_s));
}

// Points the desktop trash and the working folder at the test's folder for one test.
class TrashPlace {
public:
    // Saves the old XDG_DATA_HOME value and whether it was set at all, so the destructor can tell
    // an empty value from an absent one.
    TrashPlace(const QString& dataHome, const QString& workDir)
        : m_oldData(qgetenv("XDG_DATA_HOME"))
        , m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
        , m_oldCwd(QDir::currentPath()) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        QDir().mkpath(workDir);
        QDir::setCurrent(workDir);
    }
    // Unsets the variable when it was absent before, so later tests see the environment they
    // started with.
    ~TrashPlace() {
        if (m_hadData)
            qputenv("XDG_DATA_HOME", m_oldData);
        else
            qunsetenv("XDG_DATA_HOME");
        QDir::setCurrent(m_oldCwd);
    }

private:
    QByteArray m_oldData;
    bool m_hadData;
    QString m_oldCwd;
};

TEST_F(FolderOps, DeleteToTrashNeverDropsTheFolderIntoTheWorkingFolder) {
    // A data folder that does not exist yet: Qt alone would put the folder into "files"
    // of the working folder.
    const QString dataHome = m_tmp.filePath(u"home/share"_s);
    const QString work = m_tmp.filePath(u"work"_s);
    {
        TrashPlace place(dataHome, work);
        // The scope ends the environment and working folder change before the checks run.
        ASSERT_TRUE(folderops::deleteFolder(m_source, folderops::DeleteMode::Trash));
    }
    EXPECT_FALSE(QFileInfo::exists(m_source));
    // Nothing may land in a files folder made relative to the working folder.
    EXPECT_TRUE(treeSnapshot(work).isEmpty());
    // The trash keeps the folder under its own name in the files folder of the Trash under
    // XDG_DATA_HOME.
    EXPECT_EQ(treeSnapshot(dataHome + u"/Trash/files/Diary"_s), m_before);
}

TEST_F(FolderOps, DeleteRemovesFoldersAndOnlyTheLinkOfALinkedFolder) {
    const QString link = m_new + u"/Diary"_s;
    ASSERT_TRUE(QFile::link(m_source, link));
    // Deleting through a link removes only the link; the tree it pointed to stays whole.
    EXPECT_TRUE(folderops::deleteFolder(link, folderops::DeleteMode::Remove));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(treeSnapshot(m_source), m_before);

    EXPECT_TRUE(folderops::deleteFolder(m_source, folderops::DeleteMode::Remove));
    EXPECT_FALSE(QFileInfo::exists(m_source));
    // Deleting a folder that is already gone reports failure.
    EXPECT_FALSE(folderops::deleteFolder(m_source, folderops::DeleteMode::Remove));
}

} // namespace

TEST_F(FolderOps, FoldersAreComparedAsTheFileSystemKnowsThem) {
    // A link to old, so containment must be judged on resolved paths, not on spellings.
    ASSERT_TRUE(QFile::link(m_old, m_tmp.filePath(u"link"_s)));
    // oldies starts with the text old but is a sibling, the prefix trap for path comparison.
    QDir().mkpath(m_tmp.filePath(u"oldies"_s));
    struct Case {
        QString inner, outer;
        bool sameOrInside;
    };
    // Each case gives inner, outer and whether inner is outer or lies under it: a link, a trailing
    // slash and .. segments all resolve to old; a path whose tail does not exist is still judged
    // inside; an upper-case spelling counts as another folder, and an empty path is never inside.
    const Case cases[] = {
        {m_old, m_old, true},
        {m_old + u"/"_s, m_old, true},
        {m_new + u"/../old"_s, m_old, true},
        {m_tmp.filePath(u"link"_s), m_old, true},
        {m_tmp.filePath(u"link/Diary/2002_06"_s), m_old + u"/Diary"_s, true},
        {m_old + u"/Diary/not yet/../here"_s, m_old, true},
        {m_tmp.filePath(u"oldies"_s), m_old, false},
        {m_old, m_old + u"/Diary"_s, false},
        {m_new, m_old, false},
        {m_old.toUpper(), m_old, false},
        {u""_s, m_old, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(folderops::isSameOrInside(c.inner, c.outer), c.sameOrInside)
            << c.inner.toStdString() << " in " << c.outer.toStdString();
    // The existing part resolves through the link while the missing tail none/x is kept, and the
    // trailing slash is dropped.
    EXPECT_EQ(folderops::canonicalPath(m_tmp.filePath(u"link/none/x/"_s)), m_old + u"/none/x"_s);
}

TEST_F(FolderOps, MergeMovesWhatTheTargetLacksAndLeavesWhatItHolds) {
    // The target's "Diary" holds a month sheet, a page of the same name with other bytes, and
    // a month folder the source also has.
    const QString target = m_new + u"/Diary"_s;
    writeFile(target + u"/2002_06.html"_s, "sheet");
    writeFile(target + u"/m_02_06.html"_s, "their calendar");
    writeFile(target + u"/2002_06/06_01.html"_s, "their page");
    for (const bool crossDevice : {false, true}) {
        SCOPED_TRACE(crossDevice);
        QTemporaryDir dest, src;
        // Each pass copies target and source afresh into their own temporary folders, so the first
        // pass's merge cannot change what the second starts from.
        ASSERT_TRUE(folderops::copyTreeVerified(target, dest.path() + u"/Diary"_s));
        ASSERT_TRUE(folderops::copyTreeVerified(m_source, src.path() + u"/Diary"_s));
        const QString source = src.path() + u"/Diary"_s;

        QStringList left;
        QString error;
        // On the copy path every rename reports CrossDevice except for a path containing /., such
        // as the hidden file, which gets a real rename.
        const auto step =
            crossDevice ? folderops::RenameStep([](const QString& from, const QString& to) {
                // Every file and folder "crosses", the copies put in
                // place by a real rename.
                return from.contains(u"/.") ? folderops::renameNoReplace(from, to)
                                            : RenameResult::CrossDevice;
            })
                        : folderops::RenameStep(folderops::renameNoReplace);
        // left receives the source entries that could not move because the target already held
        // that name; error explains a failure.
        ASSERT_TRUE(folderops::mergeFolder(source, dest.path(), &left, &error, step))
            << error.toStdString();
        // Only the page whose name the target already holds is left; the shared 2002_06 folder is
        // merged entry by entry instead of being reported.
        EXPECT_EQ(left, QStringList{source + u"/m_02_06.html"_s});
        // The expected tree is the source's plus the target's three files, with the target's bytes
        // kept for the shared name.
        auto expected = m_before;
        expected[u"2002_06.html"_s] = "sheet";
        expected[u"m_02_06.html"_s] = "their calendar";
        expected[u"2002_06/06_01.html"_s] = "their page";
        EXPECT_EQ(treeSnapshot(dest.path() + u"/Diary"_s), expected);
        // Only what stayed is left of the source.
        EXPECT_EQ(treeSnapshot(source),
                  (QMap<QString, QByteArray>{{u"m_02_06.html"_s, m_before[u"m_02_06.html"_s]}}));
    }
}

TEST_F(FolderOps, AMoveOntoAFullDiskSaysWhy) {
    // Mounting a small file system needs root, so without it the test is skipped.
    SmallDisk disk(64);
    if (!disk.available())
        GTEST_SKIP() << "a small disk needs root";
    QString error;
    EXPECT_FALSE(
        folderops::moveFolder(m_source, disk.path(), folderops::renameNoReplace, {}, &error));
    // The reason must be the message for lack of free space, not a general failure.
    EXPECT_EQ(error, u"ディスクの空き容量が足りません。"_s);
    EXPECT_EQ(treeSnapshot(m_source), m_before); // whole where it was
    EXPECT_FALSE(QFileInfo::exists(disk.path() + u"/Diary"_s));
    // Not even a partial copy may remain on the small disk.
    EXPECT_TRUE(QDir(disk.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
}

TEST_F(FolderOps, AMergeOntoAFullDiskKeepsEveryFileWholeWhereItWas) {
    // The other side of a mode switch on another, small disk: each file is copied, and one
    // that does not fit stays whole in the source.
    SmallDisk disk(128);
    if (!disk.available())
        GTEST_SKIP() << "a small disk needs root";
    // A target Diary that already has 2002_06, so the merge walks into it file by file.
    QDir().mkpath(disk.path() + u"/Diary/2002_06"_s);
    // A page meant not to fit on the disk; the last check requires it to stay whole in the source.
    writeFile(m_source + u"/2002_06/06_15.html"_s, QByteArray(200 * 1024, 'p'));
    m_before = treeSnapshot(m_source);
    QStringList left;
    QString error;
    EXPECT_FALSE(folderops::mergeFolder(m_source, disk.path(), &left, &error));
    EXPECT_EQ(error, u"ディスクの空き容量が足りません。"_s);
    // Whatever moved is whole on the disk, and whatever did not is whole where it was.
    const QMap<QString, QByteArray> stayed = treeSnapshot(m_source);
    const QMap<QString, QByteArray> moved = treeSnapshot(disk.path() + u"/Diary"_s);
    for (auto it = m_before.begin(); it != m_before.end(); ++it) {
        // Folder entries are skipped because their snapshot value is the marker dir, not contents.
        if (it.value() == "dir")
            continue;
        // Each file must be whole in at least one place, and one found on the disk must equal the
        // original, so no cut-off copy may remain there.
        EXPECT_TRUE(stayed.value(it.key()) == it.value() || moved.value(it.key()) == it.value())
            << it.key().toStdString();
        if (moved.contains(it.key())) {
            EXPECT_EQ(moved.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
    EXPECT_EQ(stayed.value(u"2002_06/06_15.html"_s), m_before.value(u"2002_06/06_15.html"_s));
}

namespace {

mode_t modeOf(const QString& path) {
    struct stat st {};
    // Keeps the permission, setuid, setgid and sticky bits; lstat looks at a link itself rather
    // than its target, and a failed lstat gives 0, which no expected mode equals.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

// A diary moved or merged onto another disk keeps each file's and folder's permissions: a
// page the web server could read (0644) still can, and a private one (0600) stays private.
// Across a real second file system where one can be mounted (root), and through the copy
// path on this one everywhere.
TEST_F(FolderOps, FilesMovedOrMergedOntoAnotherDiskKeepTheirPermissions) {
    SmallDisk disk(4096);
    const QMap<QString, mode_t> modes{{u"2002_06/06_14.html"_s, 0644},
                                      {u"m_02_06.html"_s, 0604},
                                      {u"2002_06/.hidden"_s, 0600},
                                      {u"2002_06"_s, 0750},
                                      {u"2002_07/empty"_s, 0755}};
    // Made afresh each time with chmod, not copied: the copy is what is tried.
    auto makeSource = [&modes](const QString& source) {
        writeFile(source + u"/2002_06/06_14.html"_s, "page\r\n");
        writeFile(source + u"/m_02_06.html"_s, "calendar\r\n");
        writeFile(source + u"/2002_06/.hidden"_s, "h");
        QDir().mkpath(source + u"/2002_07/empty"_s);
        for (auto it = modes.cbegin(); it != modes.cend(); ++it) {
            // chmod ignores the umask, so each entry gets exactly the mode in the table.
            ASSERT_EQ(::chmod(QFile::encodeName(source + u'/' + it.key()).constData(), it.value()),
                      0);
        }
    };
    struct Way {
        const char* name;
        bool merge;
        bool realDisk;
    };
    // Move and merge, each once on the copy path within one file system and once with real renames
    // onto the mounted second disk.
    for (const Way way :
         {Way{"move, copy path", false, false}, Way{"merge, copy path", true, false},
          Way{"move onto a second disk", false, true},
          Way{"merge onto a second disk", true, true}}) {
        SCOPED_TRACE(way.name);
        // Without root the real-disk ways are only reported and skipped, while the copy path is
        // still tested.
        if (way.realDisk && !disk.available()) {
            std::printf("(%s: no second file system without root; the copy path is tested)\n",
                        way.name);
            continue;
        }
        QTemporaryDir here;
        const QString source = here.path() + u"/src/Diary"_s;
        ASSERT_TRUE(QDir().mkpath(here.path() + u"/src"_s));
        makeSource(source);
        for (auto it = modes.cbegin(); it != modes.cend(); ++it) {
            // Confirms the modes took effect before the move, so a wrong mode afterwards comes
            // from the move.
            ASSERT_EQ(modeOf(source + u'/' + it.key()), it.value()) << it.key().toStdString();
        }
        const QString targetDir = way.realDisk ? disk.path() + u"/t"_s : here.path() + u"/t"_s;
        ASSERT_TRUE(QDir().mkpath(targetDir + (way.merge ? u"/Diary/2002_06"_s : QString())));
        if (way.merge) {
            // Set to the source folder's mode 0750, so the expected mode holds whether the merge
            // keeps the target's folder or brings the source's.
            ASSERT_EQ(::chmod(QFile::encodeName(targetDir + u"/Diary/2002_06"_s).constData(), 0750),
                      0);
        }
        QString error;
        QStringList left;
        // Onto the second disk the kernel itself reports the cross-device case; on one disk the
        // merge forces every path without /. down the copy path, and the move forces only the
        // source.
        const auto step =
            way.realDisk ? folderops::RenameStep(folderops::renameNoReplace)
            : way.merge  ? folderops::RenameStep([](const QString& from, const QString& to) {
                  return from.contains(u"/.") ? folderops::renameNoReplace(from, to)
                                               : RenameResult::CrossDevice;
              })
                         : crossDeviceFor(source);
        const bool done = way.merge ? folderops::mergeFolder(source, targetDir, &left, &error, step)
                                    : folderops::moveFolder(source, targetDir, step, {}, &error);
        ASSERT_TRUE(done) << error.toStdString();
        // Every path in the table, files and folders alike, must arrive with its mode.
        for (auto it = modes.cbegin(); it != modes.cend(); ++it) {
            EXPECT_EQ(modeOf(targetDir + u"/Diary/"_s + it.key()), it.value())
                << it.key().toStdString();
        }
        // The second disk outlives each pass, so its target folder is cleared here; the local one
        // goes with its temporary folder.
        if (way.realDisk)
            QDir(targetDir).removeRecursively();
    }
}
