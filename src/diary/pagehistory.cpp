/*
 * Keeps whole copies of replaced pages under the History folder of the program folder, one file
 * per version, each named by the time it was kept. Each public keep method builds its own target
 * folder: a day's folder, a month's sheet folder, or one folder per site file name. It then hands
 * that folder to keep, which makes the folder, picks a name not yet taken and writes the bytes.
 * dayVersions reads a day's folder back, taking each version's time from its name.
 */
#include "diary/pagehistory.h"

#include "base/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The output has a fixed width of 19 characters, the same as this pattern's length, so dayVersions
// can cut the time off a name with left(timeFormat.size()).
const QString timeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");
const QString unsavedMark = QStringLiteral("-unsaved");

QString dayFolder(const QString& history, const DateKey& key) {
    // For month "06" and day "14" this gives <history>/<month folder>/06_14.
    return history + u'/' + MonthFolderName(key) + u'/' + key.month + u'_' + key.day;
}

} // namespace

PageHistory::PageHistory(const QString& programDir)
    : m_folder(StripTrailingSeparator(programDir) + QStringLiteral("/History")) {}

bool PageHistory::keepDay(const DateKey& key, const QByteArray& bytes, const QString& ext,
                          const QDateTime& when, QString* error, QString* keptAt) const {
    return keep(dayFolder(m_folder, key), bytes, ext, when, error, keptAt);
}

bool PageHistory::keepUnsavedDay(const DateKey& key, const QByteArray& bytes, const QString& ext,
                                 const QDateTime& when, QString* error) const {
    return keep(dayFolder(m_folder, key), bytes, ext, when, error, nullptr, unsavedMark);
}

bool PageHistory::keepSiteFile(const QString& fileName, const QByteArray& bytes, const QString& ext,
                               const QDateTime& when, QString* error, QString* keptAt) const {
    // Each site file gets a folder named after it, so all versions of one file sit together.
    return keep(m_folder + QStringLiteral("/site/") + fileName, bytes, ext, when, error, keptAt);
}

bool PageHistory::keepMonthSheet(const QString& year, const QString& month, const QByteArray& bytes,
                                 const QString& ext, const QDateTime& when, QString* error) const {
    return keep(m_folder + u'/' + year + u'_' + month + QStringLiteral("/sheet"), bytes, ext, when,
                error);
}

bool PageHistory::keep(const QString& folder, const QByteArray& bytes, const QString& ext,
                       const QDateTime& when, QString* error, QString* keptAt,
                       const QString& mark) const {
    // When mkpath fails with errno left at zero, EACCES stands in as the reason.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = textfile::reasonFor(errno ? errno : EACCES);
        return false;
    }
    // Two versions within one millisecond each keep a name of their own, numbered on in the
    // order they were kept, whether kept as saved or unsaved.
    const QString stem = folder + u'/' + when.toString(timeFormat);
    QString number;
    // Both the saved and the unsaved name are checked at each number, so the two kinds never share
    // one. For example, with "…-123.html" present, number becomes "_2"; if "…-123-unsaved_2.html"
    // is also present, it becomes "_3".
    for (int n = 2; QFileInfo::exists(stem + number + ext) ||
                    QFileInfo::exists(stem + unsavedMark + number + ext);
         ++n)
        number = u'_' + QString::number(n);
    // The mark goes before the number, giving names such as "…-123-unsaved_2.html".
    const QString path = stem + mark + number + ext;
    // On failure, keptAt is left untouched and the file name is not reserved.
    if (!textfile::writeBytes(path, bytes, error))
        return false;
    if (keptAt)
        *keptAt = path;
    return true;
}

QList<PageHistory::Version> PageHistory::dayVersions(const DateKey& key) const {
    const QDir dir(dayFolder(m_folder, key));
    QList<Version> versions;
    // A day with no folder yields no entries and so gives an empty list.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
        const QDateTime time =
            QDateTime::fromString(info.completeBaseName().left(timeFormat.size()), timeFormat);
        if (time.isValid())
            versions.append(
                {info.filePath(), time,
                 info.completeBaseName().mid(timeFormat.size()).startsWith(unsavedMark)});
    }
    // Newest first; within one millisecond, the later numbered name first ("…-123_2" after
    // "…-123-unsaved").
    const auto number = [](const QString& path) {
        // The unnumbered first name has no '_' and counts as 1. For example, "-unsaved_3" counts
        // as 3.
        const QString rest = QFileInfo(path).completeBaseName().mid(timeFormat.size());
        const qsizetype at = rest.lastIndexOf(u'_');
        return at < 0 ? 1 : rest.mid(at + 1).toInt();
    };
    std::sort(versions.begin(), versions.end(), [&number](const Version& a, const Version& b) {
        return a.time != b.time ? a.time > b.time : number(a.path) > number(b.path);
    });
    return versions;
}
