/*
 * Keeps this computer's presence note in a diary folder and finds the fresh notes of other
 * computers. computerName gives the name used in each note's file name. writeNote and removeNote
 * create and delete that note at notePath. otherOpenComputers scans every note with the prefix and
 * keeps those whose time is within freshForSeconds of now. The same computer string has to be
 * passed to all of these calls, or this computer's own note would be listed as another's.
 */
#include "diary/presencenote.h"

#include "base/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <algorithm>

namespace presence {

QString computerName() {
    QString name = qEnvironmentVariable("ZERURIRU4_COMPUTER_NAME");
    if (name.isEmpty())
        name = QSysInfo::machineHostName();
    if (name.isEmpty())
        name = QStringLiteral("unknown");
    // Letters, digits, '-', '_' and '.' only: the name becomes part of a file name on every
    // system the folder is synced to.
    QString safe;
    // isLetterOrNumber also lets non-ASCII letters through. For example, "my pc:1" becomes
    // "my_pc_1".
    for (const QChar c : std::as_const(name))
        safe.append(c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' ? c : u'_');
    return safe;
}

QString notePath(const QString& diaryDir, const QString& computer) {
    return diaryDir + u'/' + QLatin1String(notePrefix) + computer;
}

bool writeNote(const QString& diaryDir, const QString& computer, const QDateTime& now,
               QString* error) {
    // Line one is the name and line two the UTC time; otherOpenComputers reads the time back from
    // the second line.
    const QString text = computer + QStringLiteral("\r\n") + now.toUTC().toString(Qt::ISODate);
    return textfile::writeText(notePath(diaryDir, computer), text, error);
}

void removeNote(const QString& diaryDir, const QString& computer) {
    QFile::remove(notePath(diaryDir, computer));
}

QList<OtherComputer> otherOpenComputers(const QString& diaryDir, const QString& computer,
                                        const QDateTime& now, qint64 freshForSeconds) {
    QList<OtherComputer> others;
    const QString prefix = QLatin1String(notePrefix);
    // Hidden is needed because the note names begin with a dot, which hides them on Unix-like
    // systems.
    const QFileInfoList notes = QDir(diaryDir).entryInfoList(
        {prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& note : notes) {
        const QString name = note.fileName().mid(prefix.size());
        // A file named only by the prefix, and this computer's own note, are skipped.
        if (name.isEmpty() || name == computer)
            continue;
        QDateTime seen;
        if (const auto lines = textfile::readLines(note.filePath()); lines && lines->size() >= 2)
            seen = QDateTime::fromString(lines->at(1).trimmed(), Qt::ISODate);
        // The file time stands in when the text is unreadable, has fewer than two lines, or holds
        // no valid time.
        if (!seen.isValid())
            seen = note.lastModified();
        // A clock a little ahead on the other computer still counts as now.
        const qint64 age = seen.secsTo(now);
        // With a window of 600 seconds, a note seen 700 seconds ago is dropped, while one dated
        // 300 seconds ahead (age -300) still counts.
        if (age > freshForSeconds || age < -freshForSeconds)
            continue;
        others.append({name, seen.toLocalTime()});
    }
    // Newest first.
    std::sort(others.begin(), others.end(), [](const OtherComputer& a, const OtherComputer& b) {
        return a.lastSeen > b.lastSeen;
    });
    return others;
}

} // namespace presence
