/*
 * Tests the file and folder pickers and the shell file operation, using a fake shell and fake
 * prompts that record each request. OpenFileDialog is checked on two sides: what it hands the
 * shell (extension, title, size limit, filter index, filter pieces) and how it splits the chosen
 * path into path, folder and name. SelectFolder is checked on its title and on cancel, and
 * TrimAtNull on where it cuts. The ShellFileOp fixture builds a temporary tree with one Diary
 * holding a page and one holding only an empty month folder, so deletes with and without files to
 * lose can be told apart. The last test runs the real QtShell on disk.
 */
#include "platform/pickers.h"

#include "fakes/fakeprompts.h"
#include "fakes/fakeshell.h"
#include "platform/qtshell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Pipe-separated pieces that alternate description and pattern. Its two pairs make four pieces,
// and the filter-index rows depend on that count.
const QString musicFilter = u"WAVEファイル(*.wav)|*.wav|MIDIファイル(*.mid)|*.mid"_s;
// One description and one pattern, so two pieces.
const QString anyFileFilter = u"全てのファイル(*.*)|*.*"_s;

// Each row gives the caller's fields and the values the shell must receive. A single leading dot
// is dropped ("..url" becomes ".url"). An empty title becomes the open text. A maxFileSize outside
// 1..32768 becomes 260. A filter index outside 1..number of pieces becomes 0: with musicFilter's
// four pieces, 4 is kept and 5 gives 0, while anyFileFilter's two pieces keep 2 but not 3.
TEST(OpenFileDialog, NormalisesWhatTheDialogIsAskedFor) {
    struct Row {
        const char* name;
        QString defaultExt, title;
        qint32 maxFileSize;
        QString filter;
        qint32 filterIndex;
        QString wantExt, wantTitle;
        int wantMax, wantIndex;
    };
    const QString open = u"ﾌｧｲﾙを開く"_s;
    const QString pick = u"ファイルを選択して下さい。"_s;
    const QList<Row> rows = {
        {"dot dropped", u".txt"_s, pick, 260, anyFileFilter, 1, u"txt"_s, pick, 260, 1},
        {"no extension", u""_s, pick, 260, anyFileFilter, 1, u""_s, pick, 260, 1},
        {"only the first dot", u"..url"_s, pick, 260, anyFileFilter, 1, u".url"_s, pick, 260, 1},
        {"empty title", u"url"_s, u""_s, 260, anyFileFilter, 1, u"url"_s, open, 260, 1},
        {"room 0", u""_s, pick, 0, anyFileFilter, 1, u""_s, pick, 260, 1},
        {"room 40000", u""_s, pick, 40000, anyFileFilter, 1, u""_s, pick, 260, 1},
        {"room negative", u""_s, pick, -5, anyFileFilter, 1, u""_s, pick, 260, 1},
        {"room at the limit", u""_s, pick, 32768, anyFileFilter, 1, u""_s, pick, 32768, 1},
        {"room 1", u""_s, pick, 1, anyFileFilter, 1, u""_s, pick, 1, 1},
        {"music index 1", u""_s, pick, 0, musicFilter, 1, u""_s, pick, 260, 1},
        {"music index 2", u""_s, pick, 0, musicFilter, 2, u""_s, pick, 260, 2},
        {"pieces, not pairs, bound the index", u""_s, pick, 0, musicFilter, 4, u""_s, pick, 260, 4},
        {"music index 5", u""_s, pick, 0, musicFilter, 5, u""_s, pick, 260, 0},
        {"index 0", u""_s, pick, 0, musicFilter, 0, u""_s, pick, 260, 0},
        {"index negative", u""_s, pick, 0, musicFilter, -1, u""_s, pick, 260, 0},
        {"one pair, index 2", u""_s, pick, 0, anyFileFilter, 2, u""_s, pick, 260, 2},
        {"one pair, index 3", u""_s, pick, 0, anyFileFilter, 3, u""_s, pick, 260, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeShell shell;
        FileDialogInfo info;
        info.DefaultExt = row.defaultExt;
        info.DialogTitle = row.title;
        info.MaxFileSize = row.maxFileSize;
        info.Filter = row.filter;
        info.FilterIndex = row.filterIndex;
        // Flags and InitDir get no normalisation. They are set so the test can see them pass
        // through unchanged.
        info.Flags = 4;
        info.InitDir = u"/home/user/Favorites"_s;

        const FileDialogInfo out = OpenFileDialog(shell, nullptr, info);

        ASSERT_EQ(shell.openFileRequests.size(), 1);
        const OpenFileRequest& asked = shell.openFileRequests.first();
        EXPECT_EQ(asked.defaultExt, row.wantExt);
        EXPECT_EQ(asked.title, row.wantTitle);
        EXPECT_EQ(asked.maxFileSize, row.wantMax);
        EXPECT_EQ(asked.filterIndex, row.wantIndex);
        // The shell gets the raw split pieces, not pairs, whatever the index.
        EXPECT_EQ(asked.filterPieces, row.filter.split(u'|'));
        EXPECT_EQ(asked.initDir, info.InitDir);
        // What was used comes back; the rest is as the caller gave it.
        EXPECT_EQ(out.DefaultExt, row.wantExt);
        EXPECT_EQ(out.DialogTitle, row.wantTitle);
        EXPECT_EQ(out.MaxFileSize, row.wantMax);
        EXPECT_EQ(out.Filter, info.Filter);
        // Unlike the extension, title and size, FilterIndex comes back as the caller gave it, even
        // when the shell was asked with 0.
        EXPECT_EQ(out.FilterIndex, info.FilterIndex);
        EXPECT_EQ(out.Flags, 4);
        EXPECT_EQ(out.InitDir, info.InitDir);
    }
}

// The folder keeps its trailing slash, and the title is the name after the last slash. In the last
// row, text after an embedded NUL in the shell's answer is dropped before the split.
TEST(OpenFileDialog, SplitsTheChosenPath) {
    struct Row {
        QString chosen, path, dir, title;
    };
    const QList<Row> rows = {
        {u"/home/user/Music/tune.mid"_s, u"/home/user/Music/tune.mid"_s, u"/home/user/Music/"_s,
         u"tune.mid"_s},
        {u"/home/user/日記/写真 1.jpg"_s, u"/home/user/日記/写真 1.jpg"_s, u"/home/user/日記/"_s,
         u"写真 1.jpg"_s},
        {u"/tune.mid"_s, u"/tune.mid"_s, u"/"_s, u"tune.mid"_s},
        {u"/a/b.txt"_s + QChar(u'\0') + u"junk"_s, u"/a/b.txt"_s, u"/a/"_s, u"b.txt"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chosen.toStdString());
        FakeShell shell;
        shell.openFileAnswer = row.chosen;
        FileDialogInfo info;
        info.Filter = musicFilter;
        info.FilterIndex = 1;
        const FileDialogInfo out = OpenFileDialog(shell, nullptr, info);
        EXPECT_NE(out.Result, 0);
        EXPECT_EQ(out.FilePath, row.path);
        EXPECT_EQ(out.FileDir, row.dir);
        EXPECT_EQ(out.FileTitle, row.title);
    }
}

// Both a cancel and an answer too long for MaxFileSize give Result 0 and empty outputs,
// overwriting the stale path and NUL-filled buffer the caller passed. A MaxFileSize of 0 means
// 260, and the length check counts the terminating NUL. So 259 characters are accepted and 260 are
// refused, while a limit of 1000 lets 300 through.
TEST(OpenFileDialog, CancelAndPathsTooLongGiveResultZeroAndEmptyOutputs) {
    const QString dir = u"/home/user/"_s;
    struct Row {
        const char* name;
        std::optional<QString> chosen;
        qint32 maxFileSize;
        bool accepted;
    };
    const QList<Row> rows = {
        {"cancel", std::nullopt, 0, false},
        {"259 characters fit 260 with the NUL", dir + QString(259 - dir.size(), u'a'), 0, true},
        {"260 characters do not", dir + QString(260 - dir.size(), u'a'), 0, false},
        {"more room given", dir + QString(300 - dir.size(), u'a'), 1000, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeShell shell;
        shell.openFileAnswer = row.chosen;
        FileDialogInfo info;
        info.MaxFileSize = row.maxFileSize;
        // Stale inputs show that a refusal clears these fields rather than leaving them as passed.
        info.FilePath = u"stale"_s;
        info.FileTitle = QString(260, QChar(u'\0')); // a caller's name buffer
        const FileDialogInfo out = OpenFileDialog(shell, nullptr, info);
        if (row.accepted) {
            EXPECT_NE(out.Result, 0);
            EXPECT_EQ(out.FilePath, *row.chosen);
        } else {
            EXPECT_EQ(out.Result, 0);
            EXPECT_EQ(out.FilePath, u""_s);
            EXPECT_EQ(out.FileDir, u""_s);
            EXPECT_EQ(out.FileTitle, u""_s);
        }
    }
}

// The shell's answer is returned as chosen. On cancel the folder passed in comes back unchanged,
// even when it is empty. Only the first call is asked with a title check.
TEST(SelectFolder, AsksWithItsTitleAndKeepsTheShownFolderOnCancel) {
    FakeShell shell;
    shell.folderAnswer = u"/home/user/web"_s;
    EXPECT_EQ(SelectFolder(shell, u"/home/user/old"_s), u"/home/user/web"_s);
    EXPECT_EQ(shell.folderTitles, QStringList{u"Webページの保存先を選択してください"_s});

    shell.folderAnswer.reset();
    EXPECT_EQ(SelectFolder(shell, u"/home/user/old"_s), u"/home/user/old"_s);
    EXPECT_EQ(SelectFolder(shell, u""_s), u""_s); // first run: nothing shown yet
}

// Everything before the first NUL is kept: the whole string when there is none, nothing when the
// NUL leads.
TEST(TrimAtNull, CutsAtTheFirstNul) {
    const QChar nul(u'\0');
    EXPECT_EQ(TrimAtNull(u"abc"_s), u"abc"_s);
    EXPECT_EQ(TrimAtNull(QString(nul) + u"abc"_s), u""_s);
    EXPECT_EQ(TrimAtNull(u"日記"_s + nul + u"x"_s + nul), u"日記"_s);
    EXPECT_EQ(TrimAtNull(u""_s), u""_s);
}

// m_full's Diary holds 2002_06/06_14.html, while m_empty's Diary has only an empty 2002_06 folder.
// m_shell and m_prompts record moves, deletes and the boxes shown.
class ShellFileOpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        m_full = m_tmp.filePath(u"full/Diary"_s);
        m_empty = m_tmp.filePath(u"empty/Diary"_s);
        // mkpath creates the full/ and empty/ parents along the way.
        QDir().mkpath(m_full + u"/2002_06"_s);
        QDir().mkpath(m_empty + u"/2002_06"_s);
        QFile page(m_full + u"/2002_06/06_14.html"_s);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html>\r\n");
    }

    QTemporaryDir m_tmp;
    QString m_full, m_empty;
    FakeShell m_shell;
    FakePrompts m_prompts;
};

// Operation 1 goes to the shell as a move without any prompt, and the result follows the shell's
// success flag.
TEST_F(ShellFileOpTest, MoveGoesStraightToTheShell) {
    EXPECT_TRUE(ShellFileOp(m_shell, m_prompts, m_full, u"/new"_s, 1));
    EXPECT_EQ(m_shell.moves, (QList<QPair<QString, QString>>{{m_full, u"/new"_s}}));
    m_shell.folderOpsSucceed = false;
    EXPECT_FALSE(ShellFileOp(m_shell, m_prompts, m_full, u"/new"_s, 1));
    EXPECT_TRUE(m_prompts.boxes().isEmpty());
}

// Operation 3 on a folder holding files first shows a Yes/No question with No preselected.
// Answering No returns false and the shell is never asked to delete.
TEST_F(ShellFileOpTest, DeleteAsksBeforeRemovingFiles) {
    m_prompts.answer(Prompts::Button::No);
    EXPECT_FALSE(ShellFileOp(m_shell, m_prompts, m_full, u""_s, 3));
    EXPECT_TRUE(m_shell.deletes.isEmpty());
    ASSERT_EQ(m_prompts.boxes().size(), 1);
    const FakePrompts::Box& box = m_prompts.boxes().first();
    EXPECT_TRUE(box.text.contains(m_full));
    EXPECT_EQ(box.caption, u"確認"_s);
    EXPECT_EQ(box.icon, Prompts::Icon::Question);
    EXPECT_EQ(box.buttons, Prompts::Buttons::YesNo);
    EXPECT_EQ(box.defaultButton, Prompts::Button::No);

    m_prompts.answer(Prompts::Button::Yes);
    EXPECT_TRUE(ShellFileOp(m_shell, m_prompts, m_full, u""_s, 3));
    EXPECT_EQ(m_shell.deletes, QStringList{m_full});
}

// A Diary holding only empty folders is deleted without a question. A missing folder returns
// false. Operation code 2 returns false without reaching the shell, as the unchanged deletes list
// shows.
TEST_F(ShellFileOpTest, DeleteWithoutFilesToLoseAsksNothing) {
    EXPECT_TRUE(ShellFileOp(m_shell, m_prompts, m_empty, u""_s, 3));
    EXPECT_EQ(m_shell.deletes, QStringList{m_empty});
    EXPECT_FALSE(ShellFileOp(m_shell, m_prompts, m_tmp.filePath(u"missing"_s), u""_s, 3));
    EXPECT_FALSE(ShellFileOp(m_shell, m_prompts, m_full, u"/new"_s, 2)); // no such operation
    EXPECT_EQ(m_shell.deletes, QStringList{m_empty});
    EXPECT_TRUE(m_prompts.boxes().isEmpty());
}

// The diary folder button: delete the new folder's Diary, then move the old one there.
// Refusing the delete must not cost the pages on either side.
TEST_F(ShellFileOpTest, RefusedDeleteThenMoveKeepsBothDiaries) {
    // The real shell on disk: the delete is refused, and the following move must also return false
    // while the new folder's Diary is still there, leaving both trees intact.
    QtShell shell;
    const QString oldDir = m_tmp.filePath(u"empty"_s);
    const QString newDir = m_tmp.filePath(u"full"_s);
    m_prompts.answer(Prompts::Button::No);
    EXPECT_FALSE(ShellFileOp(shell, m_prompts, newDir + u"/Diary"_s, u""_s, 3));
    EXPECT_FALSE(ShellFileOp(shell, m_prompts, oldDir + u"/Diary"_s, newDir, 1));
    EXPECT_TRUE(QFileInfo::exists(m_full + u"/2002_06/06_14.html"_s));
    EXPECT_TRUE(QFileInfo(m_empty + u"/2002_06"_s).isDir());
}

} // namespace
