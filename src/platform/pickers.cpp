/*
 * Turns the program's dialog and folder requests into calls on a Shell. OpenFileDialog normalises
 * the caller's record, passes an OpenFileRequest to the shell's picker and splits the chosen path
 * back into the record's out fields. SelectFolder falls back to the diary folder shown so far.
 * ShellFileOp sends a numbered operation to the shell's move or delete, asking through Prompts
 * before a delete that would remove files.
 */
#include "platform/pickers.h"

#include "platform/folderops.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

FileDialogInfo OpenFileDialog(Shell& shell, QWidget* owner, FileDialogInfo info) {
    if (info.DefaultExt.startsWith(u'.'))
        info.DefaultExt.remove(0, 1);
    if (info.DialogTitle.isEmpty())
        info.DialogTitle = u"ﾌｧｲﾙを開く"_s;
    // A size above 32768, or zero or below, becomes 260; so with 0 a chosen path of 259 characters
    // still fits and one of 260 is refused further down.
    if (info.MaxFileSize > 32768 || info.MaxFileSize <= 0)
        info.MaxFileSize = 260;

    // Pieces, not pairs, bound the index: with two pairs an index of 3 is still handed on.
    const QStringList pieces = info.Filter.split(u'|');
    OpenFileRequest request;
    request.title = info.DialogTitle;
    request.filterPieces = pieces;
    request.filterIndex =
        info.FilterIndex >= 1 && info.FilterIndex <= pieces.size() ? info.FilterIndex : 0;
    request.initDir = info.InitDir;
    request.defaultExt = info.DefaultExt;
    request.maxFileSize = info.MaxFileSize;

    // Cleared before the dialog opens, so a cancel or a refused path comes back with Result 0 and
    // empty paths rather than whatever the caller passed in.
    info.FilePath.clear();
    info.FileDir.clear();
    info.FileTitle.clear();
    info.Result = 0;

    const std::optional<QString> chosen = shell.pickOpenFile(owner, request);
    if (!chosen)
        return info;
    // Cut at the first NUL before it is measured, so only the characters up to it count against
    // MaxFileSize.
    const QString path = TrimAtNull(*chosen);
    // The path and its terminating NUL must fit the room the caller gave, as with the
    // system dialog, which refuses a longer path.
    if (path.isEmpty() || path.size() >= info.MaxFileSize)
        return info;
    // lastIndexOf gives -1 when there is no '/', making nameStart 0: FileDir is then empty and
    // FileTitle is the whole path. For "/a/b.txt" nameStart is 3, FileDir is "/a/" and FileTitle
    // is "b.txt".
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    info.FilePath = path;
    info.FileDir = path.left(nameStart);
    info.FileTitle = path.mid(nameStart);
    info.Result = 1;
    return info;
}

QString SelectFolder(Shell& shell, const QString& shownDiaryDir) {
    const std::optional<QString> chosen =
        shell.pickFolder(u"Webページの保存先を選択してください"_s, shownDiaryDir);
    // An empty choice counts as a cancel too.
    return chosen && !chosen->isEmpty() ? *chosen : shownDiaryDir;
}

bool ShellFileOp(Shell& shell, Prompts& prompts, const QString& source, const QString& target,
                 int operation) {
    switch (operation) {
    case 1:
        return shell.moveFolder(source, target, nullptr);
    case 3: {
        const QFileInfo info(source);
        // A dangling symbolic link does not exist for QFileInfo but is still handed on, to be
        // removed as a link.
        if (!info.exists() && !info.isSymLink())
            return false;
        // Removing the user's pages is never done silently; an empty tree goes unasked.
        if (!info.isSymLink() && folderops::containsFiles(source)) {
            const QString question = u"フォルダ「%1」を中のファイルごと削除しますか?"_s.arg(
                QDir::toNativeSeparators(source));
            if (prompts.message(question, u"確認"_s, Prompts::Icon::Question,
                                Prompts::Buttons::YesNo,
                                Prompts::Button::No) != Prompts::Button::Yes)
                return false;
        }
        return shell.deleteFolder(source);
    }
    default:
        return false;
    }
}

QString TrimAtNull(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}
