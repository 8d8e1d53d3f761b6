#pragma once

#include "platform/folderops.h"
#include "platform/shell.h"

#include <QFileInfo>
#include <QIcon>
#include <QList>
#include <QMutex>
#include <QPixmap>
#include <functional>

// Answers the pickers from preset values and records what was asked of the desktop.
class FakeShell : public Shell {
public:
    std::optional<QString> folderAnswer;
    QStringList folderTitles;
    std::optional<QString> openFileAnswer;
    QList<OpenFileRequest> openFileRequests;
    std::optional<quint32> colorAnswer;
    QStringList opened;
    QList<QPair<QString, QString>> moves;
    QStringList deletes;
    bool folderOpsSucceed = true;
    // Programs started, each with the working folder it was given.
    QList<QPair<QString, QString>> started;
    // Whether typeIcon finds an icon. fileType gives "text/plain" for an existing plain file;
    // every path asked is recorded (it may be asked from another thread).
    bool iconsFound = false;
    QStringList iconRequests;
    QStringList typesAsked;
    mutable QMutex mutex;
    QStringList requests() const {
        const QMutexLocker lock(&mutex);
        return iconRequests;
    }

    // Runs while the folder picker would be open.
    std::function<void()> whilePicking;
    QStringList folderStarts; // where each picker opened
    std::optional<QString> pickFolder(const QString& title, const QString& startDir) override {
        folderTitles.append(title);
        folderStarts.append(startDir);
        if (whilePicking)
            whilePicking();
        return folderAnswer;
    }
    std::optional<QString> saveFileAnswer;
    QStringList saveFileStarts; // where each save picker opened
    std::optional<QString> pickSaveFile(QWidget*, const QString&, const QString& startPath,
                                        const QString&) override {
        saveFileStarts.append(startPath);
        return saveFileAnswer;
    }
    std::optional<QString> pickOpenFile(QWidget*, const OpenFileRequest& request) override {
        openFileRequests.append(request);
        return openFileAnswer;
    }
    // The colour each colour dialog opened on.
    QList<quint32> colorStarts;
    std::optional<quint32> pickColor(QWidget*, quint32 initial) override {
        colorStarts.append(initial);
        return colorAnswer;
    }
    // With realFolders set, moves and deletes really happen (deletes to the desktop trash
    // under XDG_DATA_HOME); otherwise they are only recorded.
    bool realFolders = false;
    // The reason a failing folder operation gives.
    QString failure = QStringLiteral("ディスクの空き容量が足りません。");
    bool moveFolder(const QString& source, const QString& targetDir, QString* error) override {
        moves.append({source, targetDir});
        if (realFolders)
            return folderops::moveFolder(source, targetDir, folderops::renameNoReplace, {}, error);
        if (!folderOpsSucceed && error)
            *error = failure;
        return folderOpsSucceed;
    }
    bool mergeFolder(const QString& source, const QString& targetDir, QStringList* leftBehind,
                     QString* error) override {
        moves.append({source, targetDir});
        if (realFolders)
            return folderops::mergeFolder(source, targetDir, leftBehind, error);
        if (!folderOpsSucceed && error)
            *error = failure;
        return folderOpsSucceed;
    }
    bool deleteFolder(const QString& path) override {
        deletes.append(path);
        if (realFolders)
            return folderops::deleteFolder(path, folderops::DeleteMode::Trash);
        return folderOpsSucceed;
    }
    bool open(const QString& target) override {
        opened.append(target);
        return true;
    }
    bool startProgram(const QString& program, const QString& folder) override {
        opened.append(program);
        started.append({program, folder});
        return true;
    }
    // Runs on the asking thread before fileType answers.
    std::function<void()> whileTyping;
    QString fileType(const QString& path) override {
        if (whileTyping)
            whileTyping();
        {
            const QMutexLocker lock(&mutex);
            iconRequests.append(path);
        }
        return QFileInfo(path).isFile() ? QStringLiteral("text/plain") : QString();
    }
    QIcon typeIcon(const QString& type) override {
        typesAsked.append(type);
        if (!iconsFound)
            return {};
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::magenta);
        return QIcon(pixmap);
    }
};
