/*
 * Tests QtShell's helpers. nameFiltersFromPieces turns pipe-split pieces into Qt name filters.
 * makeOpenFileDialog builds a QFileDialog from an OpenFileRequest, and pickOpenFile runs it
 * modally. colorToBgr packs a colour into an integer, and urlForTarget turns a path or address
 * into a URL. The dialog tests use a real QFileDialog, read its file-type combo by object name,
 * and answer it from a zero-delay timer that runs inside exec().
 */
#include "platform/qtshell.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two description and pattern pairs, so four pieces.
const QStringList musicPieces = {u"WAVEファイル(*.wav)"_s, u"*.wav"_s, u"MIDIファイル(*.mid)"_s,
                                 u"*.mid"_s};

// Pieces are read in pairs. The description is kept as written and its patterns follow in
// parentheses, with ';' becoming a space: "画像" and "*.jpg;*.gif" give "画像 (*.jpg *.gif)". An
// unpaired last piece is dropped, and a single empty piece gives no filter.
TEST(QtShell, NameFiltersFromPieces) {
    struct Row {
        const char* name;
        QStringList pieces, want;
    };
    const QList<Row> rows = {
        {"two pairs",
         musicPieces,
         {u"WAVEファイル(*.wav) (*.wav)"_s, u"MIDIファイル(*.mid) (*.mid)"_s}},
        {"description without patterns",
         {u"インターネットアドレス"_s, u"*.url"_s},
         {u"インターネットアドレス (*.url)"_s}},
        {"several patterns", {u"画像"_s, u"*.jpg;*.gif"_s}, {u"画像 (*.jpg *.gif)"_s}},
        {"unpaired last piece", {u"全て"_s, u"*.*"_s, u"余り"_s}, {u"全て (*.*)"_s}},
        {"no filter", {u""_s}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(nameFiltersFromPieces(row.pieces), row.want);
    }
}

// filterIndex counts pairs from 1: index 1 shows pair 0 and index 2 shows pair 1. Index 0 and
// index 3, which is past the two pairs, fall back to pair 0.
TEST(QtShell, OpenFileDialogShowsTheRequest) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        int filterIndex;
        int wantShown; // position of the pair shown first
    };
    for (const Row& row : QList<Row>{{1, 0}, {2, 1}, {0, 0}, {3, 0}}) {
        SCOPED_TRACE(row.filterIndex);
        OpenFileRequest request;
        request.title = u"ファイルを選択して下さい。"_s;
        request.filterPieces = musicPieces;
        request.filterIndex = row.filterIndex;
        request.initDir = dir.path();
        request.defaultExt = u"mid"_s;
        const auto dialog = makeOpenFileDialog(nullptr, request);
        EXPECT_EQ(dialog->windowTitle(), request.title);
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->defaultSuffix(), u"mid"_s);
        // The user reads each description exactly as the caller wrote it.
        EXPECT_EQ(dialog->selectedNameFilter().trimmed(), musicPieces[2 * row.wantShown]);
        // The combo is looked up by the object name it has in Qt's widget-based file dialog.
        const auto* types = dialog->findChild<QComboBox*>(u"fileTypeCombo"_s);
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(types->count(), 2);
        // Each item reads as the bare description, without the patterns appended for Qt's filter.
        EXPECT_EQ(types->itemText(0).trimmed(), musicPieces[0]);
        EXPECT_EQ(types->itemText(1).trimmed(), musicPieces[2]);
    }
}

TEST(QtShell, PickOpenFileReturnsTheChosenFileOrNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tune = dir.filePath(u"tune.mid"_s);
    QFile file(tune);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    OpenFileRequest request;
    request.filterPieces = musicPieces;
    request.filterIndex = 2;
    request.initDir = dir.path();

    // Called before pickOpenFile, it queues a zero-delay single shot that runs once exec()
    // processes events and finds the dialog as the active modal widget.
    const auto answer = [](bool accept, const QString& path) {
        QTimer::singleShot(0, [accept, path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (!accept)
                return dialog->reject();
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides accept()
        });
    };
    QtShell shell;
    answer(true, tune);
    // An accepted dialog gives the selected path; a rejected one gives nullopt.
    EXPECT_EQ(shell.pickOpenFile(nullptr, request), std::optional<QString>(tune));
    answer(false, {});
    EXPECT_EQ(shell.pickOpenFile(nullptr, request), std::nullopt);
}

// Red goes in the lowest byte, green in the middle byte and blue in the highest: (0x12, 0x34,
// 0x56) gives 0x563412.
TEST(QtShell, ColoursKeepRedInTheLowestByte) {
    EXPECT_EQ(colorToBgr(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_EQ(colorToBgr(QColor(Qt::white)), 0xFFFFFFu);
    EXPECT_EQ(colorToBgr(QColor(Qt::blue)), 0xFF0000u);
}

// Paths, including ones with spaces and '#', become local-file URLs, with relative ones resolved
// against the current folder. "C:/..." is treated as such a relative path. http, https and mailto
// addresses are kept as written, and a file URL becomes the same local-file URL.
TEST(QtShell, OpenTargetsBecomeUrls) {
    struct Row {
        QString target;
        QUrl want;
    };
    const QList<Row> rows = {
        {u"/home/user/日記/index.html"_s, QUrl::fromLocalFile(u"/home/user/日記/index.html"_s)},
        {u"/home/user/a b#c.txt"_s, QUrl::fromLocalFile(u"/home/user/a b#c.txt"_s)},
        {u"topic.sav"_s, QUrl::fromLocalFile(QDir::current().absoluteFilePath(u"topic.sav"_s))},
        {u"C:/Music/tune.mid"_s,
         QUrl::fromLocalFile(QDir::current().absoluteFilePath(u"C:/Music/tune.mid"_s))},
        {u"http://example.com/日記?a=1"_s, QUrl(u"http://example.com/日記?a=1"_s)},
        {u"https://example.com/"_s, QUrl(u"https://example.com/"_s)},
        {u"mailto:someone@example.com"_s, QUrl(u"mailto:someone@example.com"_s)},
        {u"file:///tmp/x.html"_s, QUrl::fromLocalFile(u"/tmp/x.html"_s)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target.toStdString());
        EXPECT_EQ(urlForTarget(row.target), row.want);
    }
}

} // namespace
