#include "ui/mainwindow.h"

#include "base/fileinfo.h"
#include "platform/folderops.h"
#include "platform/pickers.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "ui/calendarpanel.h"
#include "ui/settingspanel.h"
#include "ui/statusbar.h"

#include <QDir>

// What the settings panel does to the diary folder: moving it, and moving the day pages
// between the two output modes.

namespace {

const QString infoCaption = QStringLiteral("情報");
const QString doneText = QStringLiteral("完了");

} // namespace

void MainWindow::chooseDiaryFolder() {
    const QString oldDir = m_settingsPanel->shownDiaryDir();
    const QString newDir = SelectFolder(m_shell, oldDir);
    if (newDir == oldDir || !moveDiaryTo(oldDir, newDir)) {
        // Nothing moved: the calendar still goes back to the entry being edited.
        showMonthOf(m_selectedDate);
        updateEntryStatus(m_selectedDate);
        return;
    }
    m_settingsPanel->showDiaryDir(newDir);
    m_diaryDir = StripTrailingSeparator(newDir);
    QDir().mkdir(DiaryFolderPath(m_diaryDir));
    // The calendar goes back to the month of the entry being edited.
    showMonthOf(m_selectedDate);
    updateEntryStatus(m_selectedDate);
    updateFrameStatus(m_diaryDir);
    // Remembered at once: a crash now must not send the next start to the old folder.
    emit settingsChanged();
}

bool MainWindow::moveDiaryTo(const QString& oldDir, const QString& newDir) {
    // The same folder spelt another way, or folders inside one another, would have the
    // delete below remove the very pages that are to move.
    const bool overlap =
        folderops::isSameOrInside(newDir, oldDir) || folderops::isSameOrInside(oldDir, newDir);
    const bool programFolder =
        folderops::canonicalPath(newDir) == folderops::canonicalPath(m_programDir);
    if (overlap || programFolder) {
        m_prompts.exclamation(
            overlap ? QStringLiteral("新しいフォルダは現在の日記フォルダと同じ場所か、"
                                     "一方が他方の中にあります。\n日記は移動しません。")
                    : QStringLiteral("アプリケーションのフォルダは日記フォルダにできません。\n"
                                     "日記は移動しません。"),
            QStringLiteral("警告"));
        return false;
    }
    // A diary there already is used as it is, or nothing changes: never deleted, never mixed.
    const QString target = DiaryFolderPath(newDir);
    if (QFileInfo(target).isDir() && folderops::containsFiles(target)) {
        return m_prompts.message(
                   QStringLiteral("選んだフォルダには日記があります。\n") +
                       QDir::toNativeSeparators(target) +
                       QStringLiteral("\nこのフォルダの日記をそのまま使いますか？\n"
                                      "今の日記は元の場所に残り、どちらのファイルも削除しません。"),
                   QStringLiteral("確認"), Prompts::Icon::Question, Prompts::Buttons::YesNo,
                   Prompts::Button::No) == Prompts::Button::Yes;
    }
    m_prompts.notice(QStringLiteral("現在の日記フォルダを新しいフォルダに移動します。"),
                     infoCaption);
    if (!moveDiaryFolder(DiaryFolderPath(oldDir), newDir,
                         QStringLiteral("日記フォルダは変わりません。")))
        return false;
    m_prompts.notice(doneText, infoCaption);
    return true;
}

bool MainWindow::moveDiaryFolder(const QString& from, const QString& toDir,
                                 const QString& unchanged) {
    const QString target = DiaryFolderPath(toDir);
    const QFileInfo targetInfo(target);
    // No "Diary" yet: there are no pages to move.
    if (!QFileInfo::exists(from) && !QFileInfo(from).isSymLink())
        return true;
    const auto failed = [&](const QString& reason) {
        m_prompts.exclamation(QStringLiteral("日記を移動できませんでした。\n") +
                                  QDir::toNativeSeparators(from) + QStringLiteral(" → ") +
                                  QDir::toNativeSeparators(toDir) + u'\n' + reason + u'\n' +
                                  unchanged,
                              QStringLiteral("警告"));
        return false;
    };
    if (targetInfo.exists() && !targetInfo.isDir())
        return failed(QStringLiteral("移動先に「Diary」という名前のファイルがあります。"));
    // An empty "Diary" there (folders without a file) makes room; one that holds files takes
    // what it lacks, and nothing of either side is replaced or deleted.
    if (targetInfo.isDir() && !targetInfo.isSymLink() && !folderops::containsFiles(target))
        QDir(target).removeRecursively();
    QString error;
    if (!QFileInfo(target).isDir()) {
        if (!m_shell.moveFolder(from, toDir, &error))
            return failed(error);
        return true;
    }
    QStringList leftBehind;
    if (!m_shell.mergeFolder(from, toDir, &leftBehind, &error))
        return failed(error);
    if (!leftBehind.isEmpty()) {
        QStringList shown;
        for (const QString& path : std::as_const(leftBehind))
            shown.append(QDir::toNativeSeparators(path));
        m_prompts.notice(QStringLiteral("移動先に同じ名前のファイルがあるため、次のファイルは"
                                        "元の場所に残しました。\n") +
                             shown.join(u'\n'),
                         infoCaption);
    }
    return true;
}

void MainWindow::switchDiaryMode(DiaryMode mode) {
    const DiaryMode other =
        mode == DiaryMode::SingleSheet ? DiaryMode::SeparatePage : DiaryMode::SingleSheet;
    if (m_loadDone && !m_diaryDir.isEmpty()) {
        const QString diaryPages = DiaryFolderPath(m_diaryDir);
        const QString programPages = DiaryFolderPath(m_programDir);
        // One "Diary" folder inside the other (the same folder, most often) cannot be
        // moved onto the other without deleting it.
        if (folderops::isSameOrInside(diaryPages, programPages) ||
            folderops::isSameOrInside(programPages, diaryPages)) {
            m_prompts.exclamation(
                QStringLiteral("日記フォルダとアプリケーションのフォルダが重なっているため、"
                               "日記を移動できません。\n出力の形式は変わりません。"),
                QStringLiteral("警告"));
            m_settingsPanel->showDiaryMode(other);
            return;
        }
        const bool single = mode == DiaryMode::SingleSheet;
        m_prompts.notice(
            single ? QStringLiteral("現在の日記フォルダをアプリケーションフォルダに移動します。")
                   : QStringLiteral("アプリケーションフォルダの日記を日記フォルダに移動します。"),
            infoCaption);
        // The mode changes only when the pages are where it looks for them.
        if (!moveDiaryFolder(single ? diaryPages : programPages, single ? m_programDir : m_diaryDir,
                             QStringLiteral("出力の形式は変わりません。"))) {
            m_settingsPanel->showDiaryMode(other);
            return;
        }
        m_prompts.notice(doneText, infoCaption);
        MoveEffect();
        emit settingsChanged();
    }
    if (!m_diaryDir.isEmpty())
        QDir().mkdir(DiaryFolderPath(m_diaryDir));
}
