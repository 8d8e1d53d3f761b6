/*
 * Decides where an export may be written, and words the reasons it may not. resolved gives a
 * path's real form even when its tail does not exist yet. InsideDiaryFolderText compares that form
 * with each folder's resolved form. UnwritableFolderText probes the folder with access.
 * SystemWords joins textfile's reason and the C library's message for the same errno.
 */
#include "book/outputplace.h"

#include "base/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The path with its links resolved as far as it exists, and the rest cleaned of "." and "..".
QString resolved(const QString& path) {
    QString rest;
    QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Walks up one component at a time until a prefix exists and canonicalises. For example, with
    // "/a/link/new/f" where only "/a/link" exists, the result is the real path of "/a/link" plus
    // "/new/f".
    for (;;) {
        if (const QString real = QFileInfo(at).canonicalFilePath(); !real.isEmpty())
            return QDir::cleanPath(rest.isEmpty() ? real : real + u'/' + rest);
        const qsizetype slash = at.lastIndexOf(u'/');
        // No existing ancestor below the root was found, so the cleaned absolute path is used as
        // it is.
        if (slash <= 0)
            return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        rest = rest.isEmpty() ? at.mid(slash + 1) : at.mid(slash + 1) + u'/' + rest;
        at = at.left(slash);
    }
}

} // namespace

std::optional<QString> InsideDiaryFolderText(const QString& path, const QStringList& folders) {
    const QString out = resolved(path);
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString f = resolved(folder);
        // The trailing "/" keeps "/diary2" from counting as inside "/diary".
        if (out == f || out.startsWith(f.endsWith(u'/') ? f : f + u'/'))
            return QStringLiteral(
                       "書き出し先が日記フォルダの中です。日記フォルダの外を選んでください: ") +
                   QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    }
    return std::nullopt;
}

std::optional<QString> UnwritableFolderText(const QString& folder) {
    const QString shown =
        QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    const QByteArray name = QFile::encodeName(folder);
    if (::access(name.constData(), F_OK) != 0 || !QFileInfo(folder).isDir())
        return QStringLiteral("フォルダがありません: ") + shown;
    if (::access(name.constData(), W_OK | X_OK) != 0) {
        // errno is saved at once, before building strings can change it.
        const int e = errno;
        return QStringLiteral("フォルダに書き込めません: ") + shown + u'\n' + SystemWords(e);
    }
    return std::nullopt;
}

QString SystemWords(int errorNumber) {
    QString reason = textfile::reasonFor(errorNumber);
    // The reason's final 。 is dropped so the joined sentence ends with a single one.
    if (reason.endsWith(u'。'))
        reason.chop(1);
    return reason + QStringLiteral("（") + QString::fromLocal8Bit(std::strerror(errorNumber)) +
           QStringLiteral("）。");
}
