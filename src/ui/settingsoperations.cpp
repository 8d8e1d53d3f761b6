#include "ui/mainwindow.h"

#include "base/fileinfo.h"
#include "platform/folderops.h"
#include "platform/pickers.h"
#include "platform/prompts.h"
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
    QString newDir = SelectFolder(m_shell, oldDir);
    if (newDir != oldDir) {
        // The same folder spelt another way, or folders inside one another, would have
        // the delete below remove the very pages that are to move.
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
            newDir = oldDir;
        } else {
            m_prompts.notice(QStringLiteral("現在の日記フォルダを新しいフォルダに移動します。"),
                             infoCaption);
            const QString target = DiaryFolderPath(newDir);
            if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
                ShellFileOp(m_shell, m_prompts, target, QString(), 3);
            ShellFileOp(m_shell, m_prompts, DiaryFolderPath(oldDir), newDir, 1);
            m_prompts.notice(doneText, infoCaption);
        }
    }
    m_settingsPanel->showDiaryDir(newDir);
    m_diaryDir = StripTrailingSeparator(newDir);
    QDir().mkdir(DiaryFolderPath(m_diaryDir));
    // The calendar goes back to the month of the entry being edited.
    setShownMonth(m_selectedDate.left(7));
    FillCalendar(m_selectedDate.left(4), m_selectedDate.mid(5, 2));
    updateEntryStatus(m_selectedDate);
    updateFrameStatus(m_diaryDir);
}

void MainWindow::switchDiaryMode(DiaryMode mode) {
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
            m_settingsPanel->showDiaryMode(mode == DiaryMode::SingleSheet ? DiaryMode::SeparatePage
                                                                          : DiaryMode::SingleSheet);
            return;
        }
        const bool single = mode == DiaryMode::SingleSheet;
        m_prompts.notice(
            single ? QStringLiteral("現在の日記フォルダをアプリケーションフォルダに移動します。")
                   : QStringLiteral("アプリケーションフォルダの日記を日記フォルダに移動します。"),
            infoCaption);
        const QString from = single ? diaryPages : programPages;
        const QString to = single ? programPages : diaryPages;
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
            ShellFileOp(m_shell, m_prompts, to, QString(), 3);
        ShellFileOp(m_shell, m_prompts, from, single ? m_programDir : m_diaryDir, 1);
        m_prompts.notice(doneText, infoCaption);
        MoveEffect();
    }
    if (!m_diaryDir.isEmpty())
        QDir().mkdir(DiaryFolderPath(m_diaryDir));
}
