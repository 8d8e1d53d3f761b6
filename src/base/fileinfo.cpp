/*
 * Both tests return false for an empty path before QFileInfo is asked, then check only the kind of
 * the entry.
 */
#include "base/fileinfo.h"

#include <QFileInfo>

bool fileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile();
}

bool folderExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isDir();
}
