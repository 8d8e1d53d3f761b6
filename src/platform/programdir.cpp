/*
 * Decides whether the executable is an installed copy and from that which folder holds the
 * program's own files: the executable's own folder for a portable copy, otherwise zeruriru4 under
 * the XDG data home read from the given environment.
 */
#include "platform/programdir.h"

#include <QDir>
#include <QFileInfo>

bool isInstalledCopy(const QString& executableDir) {
    const QFileInfo folder(executableDir);
    if (folder.fileName() == QLatin1String("bin") &&
        QFileInfo::exists(folder.absolutePath() + QLatin1String("/share/applications/") +
                          QLatin1String(ZERURIRU4_APP_ID ".desktop")))
        return true;
    // Reached when the bin and desktop-file layout is absent; a folder that cannot be written then
    // marks the copy as installed.
    return !folder.isWritable();
}

QString programDirFor(const QString& executableDir, const QProcessEnvironment& environment) {
    if (!isInstalledCopy(executableDir))
        return QDir::cleanPath(executableDir);
    QString dataHome = environment.value(QStringLiteral("XDG_DATA_HOME"));
    // The base directory rules ignore a relative path.
    if (QDir::isRelativePath(dataHome)) {
        QString home = environment.value(QStringLiteral("HOME"));
        // An unset or empty HOME falls back to Qt's home path.
        if (home.isEmpty())
            home = QDir::homePath();
        dataHome = home + QLatin1String("/.local/share");
    }
    return QDir::cleanPath(dataHome + QLatin1String("/zeruriru4"));
}
