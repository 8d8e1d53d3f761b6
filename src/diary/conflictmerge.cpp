#include "diary/conflictmerge.h"

#include "base/fileinfo.h"
#include "base/textfile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <unistd.h>

MergeOnDiskResult ApplyMerge(const PageHistory& history, const MergeOnDisk& merge,
                             const QDateTime& when) {
    MergeOnDiskResult result;
    const auto fail = [&](const QString& what, const QString& path, const QString& why) {
        result.error = what + u'\n' + QDir::toNativeSeparators(path) + u'\n' + why;
        return result;
    };
    // Every version first: the page as it stands (unless it already holds the merged bytes)
    // and each copy, byte for byte.
    QStringList versions;
    if (fileExists(merge.pagePath))
        versions.append(merge.pagePath);
    for (const QString& copy : merge.copies)
        if (copy != merge.pagePath)
            versions.append(copy);
    for (const QString& path : std::as_const(versions)) {
        const auto bytes = textfile::readBytes(path);
        if (!bytes)
            return fail(QStringLiteral("以前の版を読めないため、日記を書き直しませんでした。"),
                        path, textfile::reasonFor(errno ? errno : EIO));
        if (path == merge.pagePath && *bytes == merge.pageBytes)
            continue;
        QString why, keptAt;
        if (!history.keepDay(merge.date, *bytes, merge.extension, when, &why, &keptAt))
            return fail(QStringLiteral("以前の版を保管できないため、日記を書き直しませんでした。"),
                        path, why);
        result.kept.append(keptAt);
    }
    // The merged page, by the one writer; a failure leaves the page and every copy in place.
    QString why;
    if (!textfile::writeBytes(merge.pagePath, merge.pageBytes, &why))
        return fail(QStringLiteral("ファイルを書き込めませんでした。"), merge.pagePath, why);
    // Only now may the copies go: their bytes are in the History and the merge is on disk.
    for (const QString& copy : merge.copies) {
        if (copy == merge.pagePath)
            continue;
        if (::unlink(QFile::encodeName(copy).constData()) != 0 && errno != ENOENT)
            return fail(QStringLiteral("競合したコピーを日記のフォルダから移せませんでした。"
                                       "内容は以前の版に保管してあります。"),
                        copy, textfile::reasonFor(errno));
        result.removed.append(copy);
    }
    result.ok = true;
    return result;
}
