#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Moving and deleting whole folders, as the diary folder and the output modes need them.
// Plain functions on the file system, so they can be tried on temporary folders.
namespace folderops {

enum class RenameResult { Done, CrossDevice, Failed };
// One rename of a folder that never replaces an existing entry at the destination.
using RenameStep = std::function<RenameResult(const QString& from, const QString& to)>;

// The rename step used by moveFolder: renameat2(RENAME_NOREPLACE) where the file system
// has it, so an existing (even empty) folder at the destination is never replaced.
RenameResult renameNoReplace(const QString& from, const QString& to);

// Called with the copy's path once a whole tree is copied and before it is compared with
// its original; tests damage the copy here to see that the comparison catches it.
using AfterCopy = std::function<void(const QString& copy)>;

// Moves the folder source into the folder targetDir, keeping its name. Never overwrites
// an existing entry of that name, and never moves a folder into itself or below itself (a
// sibling whose name merely begins with the source's name is no part of it). Where a
// rename cannot cross file systems, copies the tree, compares every copied file byte for
// byte with its original, puts the copy in place and only then removes the source. A move
// that fails before the copy is in place leaves the source whole and nothing at the target.
// On failure, error (when given) says why, in Japanese.
bool moveFolder(const QString& source, const QString& targetDir,
                const RenameStep& rename = renameNoReplace, const AfterCopy& afterCopy = {},
                QString* error = nullptr);

// Moves the folder source into targetDir like moveFolder, and where targetDir already holds a
// folder of its name, moves into that folder whatever of source it does not hold yet, folder
// by folder. An entry whose name is taken there by a file stays where it is and is listed in
// leftBehind; nothing is deleted or replaced. Folders left empty by the move are removed. Each
// file and folder moves whole or not at all; on failure (error says why) the ones before it
// have moved.
bool mergeFolder(const QString& source, const QString& targetDir, QStringList* leftBehind,
                 QString* error = nullptr, const RenameStep& rename = renameNoReplace);

// Copies the folder source to the new path target (which must not exist yet), then reads
// every copied file back against its original and every copied link against its own. On
// any failure the partial copy is removed and false is returned; the source is only read.
bool copyTreeVerified(const QString& source, const QString& target,
                      const AfterCopy& afterCopy = {});

// Whether the folder holds at least one file (not counting empty subfolders), hidden ones
// included.
bool containsFiles(const QString& folder);

enum class DeleteMode { Trash, Remove };
// Deletes a folder with everything in it: to the desktop trash with DeleteMode::Trash,
// falling back to removing it where there is no usable trash. A symbolic link is removed
// as a link; what it points to stays.
bool deleteFolder(const QString& path, DeleteMode mode = DeleteMode::Trash);

// The path as the file system knows it: absolute, symbolic links resolved, no "." or ".."
// and no trailing separator. The part that does not exist yet is kept as written after
// the deepest existing folder is resolved. Empty for an empty path.
QString canonicalPath(const QString& path);

// Whether inner names the folder outer itself or a place inside it, compared canonically
// (a sibling whose name merely begins with outer's name is not inside it).
bool isSameOrInside(const QString& inner, const QString& outer);

} // namespace folderops
