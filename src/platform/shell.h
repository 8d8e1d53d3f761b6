#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// What the open-file dialog is asked for, after the caller's record has been
// normalised (see OpenFileDialog in pickers.h).
struct OpenFileRequest {
    QString title;
    QStringList filterPieces; // description, pattern, description, pattern, ...
    int filterIndex = 0;      // 1-based pair shown first; 0 for none
    QString initDir;
    QString defaultExt; // without a leading "."
    int maxFileSize = 260;
};

// The desktop services the program uses. The Qt implementation talks to the real
// desktop; tests pass a fake.
class Shell {
public:
    virtual ~Shell() = default;

    // The folder chosen, or nothing when the user cancelled. The picker opens in startDir
    // where that is a folder.
    virtual std::optional<QString> pickFolder(const QString& title, const QString& startDir) = 0;
    // The path of the file chosen, or nothing when the user cancelled.
    virtual std::optional<QString> pickOpenFile(QWidget* owner, const OpenFileRequest& request) = 0;
    // The path to write a new file at, or nothing when the user cancelled. The picker opens on
    // startPath; filter as QFileDialog takes it ("PDF (*.pdf)"). A file that is there already
    // is not asked about: the caller asks.
    virtual std::optional<QString> pickSaveFile(QWidget* owner, const QString& title,
                                                const QString& startPath,
                                                const QString& filter) = 0;
    // The colour chosen (0x00BBGGRR), or nothing when the user cancelled. The dialog
    // opens on the colour initial.
    virtual std::optional<quint32> pickColor(QWidget* owner, quint32 initial) = 0;

    // Moves the folder source into the folder targetDir, keeping its name. Never
    // overwrites; a failed move leaves the source whole and says why in error.
    virtual bool moveFolder(const QString& source, const QString& targetDir, QString* error) = 0;
    // The same, and where targetDir holds a folder of that name already, moves into it what
    // it does not hold; nothing is replaced or deleted, what stays is listed (see
    // folderops::mergeFolder).
    virtual bool mergeFolder(const QString& source, const QString& targetDir,
                             QStringList* leftBehind, QString* error) = 0;
    // Removes a folder and everything in it (to the trash where there is one).
    virtual bool deleteFolder(const QString& path) = 0;

    // Opens a document or a web address with the desktop's associated program.
    virtual bool open(const QString& target) = 0;
    // Starts a program with its own folder as working folder.
    virtual bool startProgram(const QString& program, const QString& folder) = 0;
    // The kind of the file at path (a MIME type name), by its name and where that is not
    // enough its first bytes; empty when path names no plain file. Safe on any thread, and
    // may be slow on a slow disk: the window asks on a thread of its own.
    virtual QString fileType(const QString& path) = 0;
    // The small icon that stands for files of that kind; a null icon when there is none.
    // On the window's thread.
    virtual QIcon typeIcon(const QString& type) = 0;
};
