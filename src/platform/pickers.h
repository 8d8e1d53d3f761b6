#pragma once

#include "platform/prompts.h"
#include "platform/shell.h"

#include <QString>

class QWidget;

// The record a caller fills for the open-file dialog and gets back completed.
struct FileDialogInfo {
    QString DefaultExt;  // added to a typed name without one; a leading "." is dropped
    QString DialogTitle; // empty: "ﾌｧｲﾙを開く"
    QString FilePath;    // out: full path of the chosen file
    QString FileDir;     // out: its folder, with the trailing "/"
    QString FileTitle;   // out: its name without the folder
    QString Filter;      // "description|pattern|description|pattern..."
    qint32 FilterIndex = 0;
    qint32 Flags = 0; // the callers pass 4 (no read-only check box); kept as given
    QString InitDir;
    qint32 MaxFileSize = 0; // room for the chosen path in characters; out of range: 260
    qint16 Result = 0;      // out: non-zero when a file was chosen
};

// Shows the open-file dialog for info and returns info completed. A chosen path that does
// not fit into MaxFileSize characters (with its terminating NUL) is refused like a cancel.
FileDialogInfo OpenFileDialog(Shell& shell, QWidget* owner, FileDialogInfo info);

// Shows the folder picker; when the user cancels, the diary folder shown so far comes back.
QString SelectFolder(Shell& shell, const QString& shownDiaryDir);

// operation 1 moves the folder source into the folder target; 3 deletes the folder source
// (target empty), after asking when that would remove files. Callers may ignore the
// outcome; it says whether anything was moved or deleted.
bool ShellFileOp(Shell& shell, Prompts& prompts, const QString& source, const QString& target,
                 int operation);

// The characters before the first NUL, or the whole text when it holds none.
QString TrimAtNull(const QString& text);
