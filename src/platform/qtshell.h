#pragma once

#include "platform/shell.h"

#include <QUrl>
#include <memory>

class QColor;
class QFileDialog;

// The desktop services on the real desktop: Qt's dialogs, the desktop's associated
// programs and the folder operations of folderops.
class QtShell : public Shell {
public:
    std::optional<QString> pickFolder(const QString& title, const QString& startDir) override;
    std::optional<QString> pickSaveFile(QWidget* owner, const QString& title,
                                        const QString& startPath, const QString& filter) override;
    std::optional<QString> pickOpenFile(QWidget* owner, const OpenFileRequest& request) override;
    std::optional<quint32> pickColor(QWidget* owner, quint32 initial) override;
    bool moveFolder(const QString& source, const QString& targetDir, QString* error) override;
    bool mergeFolder(const QString& source, const QString& targetDir, QStringList* leftBehind,
                     QString* error) override;
    bool deleteFolder(const QString& path) override;
    bool open(const QString& target) override;
    bool startProgram(const QString& program, const QString& folder) override;
    QString fileType(const QString& path) override;
    QIcon typeIcon(const QString& type) override;
};

// Qt name filters ("description (patterns)") from description and pattern pieces; an
// unpaired last description and pairs without a pattern are left out.
QStringList nameFiltersFromPieces(const QStringList& pieces);
// The open-file dialog pickOpenFile() shows, ready to exec().
std::unique_ptr<QFileDialog> makeOpenFileDialog(QWidget* owner, const OpenFileRequest& request);
// A colour as the program keeps it: red in the lowest byte, then green, then blue.
quint32 colorToBgr(const QColor& color);
// What open() hands to the desktop: an address with a scheme as it is, anything else as
// a local file (relative to the current folder).
QUrl urlForTarget(const QString& target);
