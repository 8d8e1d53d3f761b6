#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where a book or a text copy may be written. The diary folder is synced and published: a
// copy made from it never goes into it.

// Why path may not be written: it is one of folders or lies inside one, once symbolic links
// and ".." are resolved (a part that does not exist yet is taken as written). Nothing when
// it lies outside them all.
std::optional<QString> InsideDiaryFolderText(const QString& path, const QStringList& folders);

// Why nothing can be made in folder: it is missing, not a folder, or the system would refuse
// a new file there (read-only, no permission); the path and the system's words. Nothing
// when a file can be made there.
std::optional<QString> UnwritableFolderText(const QString& folder);

// Why a file operation failed, in the user's words and the system's: "書き込みが許可されていま
// せん（Permission denied）。".
QString SystemWords(int errorNumber);
