/*
 * Implements Shell on the desktop with Qt: file, folder and colour dialogs, opening targets
 * through QDesktopServices, starting detached programs, MIME types and their icons, and folder
 * moves and deletes handed to folderops. The free helpers build what the methods pass on.
 * nameFiltersFromPieces and makeOpenFileDialog turn an OpenFileRequest into a configured
 * QFileDialog, colorToBgr packs a colour the way pickColor unpacks its initial value, and
 * urlForTarget decides whether open() gets an address or a local file. Each pick method returns
 * nullopt when the user cancels.
 */
#include "platform/qtshell.h"

#include "platform/folderops.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QStringList nameFiltersFromPieces(const QStringList& pieces) {
    QStringList filters;
    // Steps over pairs; an odd last piece has no i + 1 and is dropped. For example, {"Text",
    // "*.txt;*.log"} gives "Text (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        // Patterns come ";"-separated; Qt separates them with spaces.
        const QString patterns = pieces[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ').trimmed();
        if (patterns.isEmpty())
            continue;
        // The description is shown as given; the dialog hides the "(patterns)" it needs.
        filters.append(pieces[i] + u" ("_s + patterns + u')');
    }
    return filters;
}

std::unique_ptr<QFileDialog> makeOpenFileDialog(QWidget* owner, const OpenFileRequest& request) {
    auto dialog = std::make_unique<QFileDialog>(owner, request.title, request.initDir);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = nameFiltersFromPieces(request.filterPieces);
    if (!filters.isEmpty()) {
        // An index of 0 or one beyond the pairs selects nothing explicitly, so Qt's first filter
        // stays selected; with two filters, an index of 3 shows the first.
        dialog->setNameFilters(filters);
        // The index counts pairs from 1; one past the pairs shows the first.
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog->selectNameFilter(filters[request.filterIndex - 1]);
    }
    dialog->setDefaultSuffix(request.defaultExt);
    return dialog;
}

quint32 colorToBgr(const QColor& color) {
    // Red 0x12, green 0x34 and blue 0x56 give 0x563412.
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

QUrl urlForTarget(const QString& target) {
    // Two letters or more before the colon: "C:" is not a scheme.
    static const QRegularExpression scheme(u"^[A-Za-z][A-Za-z0-9+.-]+:"_s);
    // "C:\x" has one letter before the colon and becomes a local file; a target beginning
    // "mailto:" keeps its scheme.
    if (scheme.match(target).hasMatch())
        return QUrl(target, QUrl::TolerantMode);
    // absoluteFilePath resolves a relative target against the current folder.
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

std::optional<QString> QtShell::pickFolder(const QString& title, const QString& startDir) {
    // The picker starts in the given folder, else at the desktop, or at home where there is
    // no desktop folder.
    QString start = QFileInfo(startDir).isDir()
                        ? startDir
                        : QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!QFileInfo(start).isDir())
        start = QDir::homePath();
    // A null parent: the folder picker is not tied to any window.
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, title, start);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> QtShell::pickSaveFile(QWidget* owner, const QString& title,
                                             const QString& startPath, const QString& filter) {
    // DontConfirmOverwrite: the dialog itself does not ask about an existing file.
    const QString chosen = QFileDialog::getSaveFileName(owner, title, startPath, filter, nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> QtShell::pickOpenFile(QWidget* owner, const OpenFileRequest& request) {
    const auto dialog = makeOpenFileDialog(owner, request);
    // A rejected dialog, or one that selected nothing, counts as a cancel.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

std::optional<quint32> QtShell::pickColor(QWidget* owner, quint32 initial) {
    // Unpacks the layout colorToBgr packs: red in the low byte, then green, then blue.
    const QColor start(int(initial & 0xFF), int(initial >> 8 & 0xFF), int(initial >> 16 & 0xFF));
    const QColor color = QColorDialog::getColor(start, owner);
    if (!color.isValid())
        return std::nullopt;
    return colorToBgr(color);
}

bool QtShell::moveFolder(const QString& source, const QString& targetDir, QString* error) {
    // The afterCopy hook stays empty here; only the default rename step is used.
    return folderops::moveFolder(source, targetDir, folderops::renameNoReplace, {}, error);
}

bool QtShell::mergeFolder(const QString& source, const QString& targetDir, QStringList* leftBehind,
                          QString* error) {
    return folderops::mergeFolder(source, targetDir, leftBehind, error);
}

bool QtShell::deleteFolder(const QString& path) {
    return folderops::deleteFolder(path, folderops::DeleteMode::Trash);
}

bool QtShell::open(const QString& target) {
    return QDesktopServices::openUrl(urlForTarget(target));
}

bool QtShell::startProgram(const QString& program, const QString& folder) {
    // Without a folder, the program starts in the folder that holds it.
    const QString workDir = folder.isEmpty() ? QFileInfo(program).absolutePath() : folder;
    return QProcess::startDetached(program, {}, workDir);
}

QString QtShell::fileType(const QString& path) {
    const QFileInfo info(path);
    // Folders and missing paths give an empty type.
    if (!info.isFile())
        return {};
    return QMimeDatabase().mimeTypeForFile(info).name();
}

QIcon QtShell::typeIcon(const QString& type) {
    const QMimeType mime = QMimeDatabase().mimeTypeForName(type);
    // Falls back from the type's own theme icon to its generic one, then to the plain file icon.
    QIcon icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    if (icon.isNull())
        icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
    return icon;
}
