/*
 * Maps the source names given to --import onto ImportKind, names each kind for messages, and sends
 * reading to that kind's reader.
 */
#include "import/importentry.h"

#include "import/importreaders.h"

#include <QDir>
#include <QFileInfo>

std::optional<ImportKind> ImportKindOf(const QString& name) {
    // Case-insensitive, so "DayOne" and "JRNL" are accepted too.
    const QString n = name.toLower();
    if (n == QStringLiteral("dayone"))
        return ImportKind::DayOne;
    if (n == QStringLiteral("jrnl"))
        return ImportKind::Jrnl;
    if (n == QStringLiteral("rednotebook"))
        return ImportKind::RedNotebook;
    if (n == QStringLiteral("almanah"))
        return ImportKind::Almanah;
    if (n == QStringLiteral("text"))
        return ImportKind::Text;
    return std::nullopt;
}

QString ImportKindName(ImportKind kind) {
    switch (kind) {
    case ImportKind::DayOne:
        return QStringLiteral("Day One");
    case ImportKind::Jrnl:
        return QStringLiteral("jrnl");
    case ImportKind::RedNotebook:
        return QStringLiteral("RedNotebook");
    case ImportKind::Almanah:
        return QStringLiteral("Almanah");
    case ImportKind::Text:
        break;
    }
    // Text leaves the switch and shares this return with any value the switch does not name.
    return QStringLiteral("テキスト");
}

ImportRead ReadImportSource(ImportKind kind, const QString& path) {
    // Existence is checked once here, so a missing path gets the same message for every kind.
    if (!QFileInfo::exists(path)) {
        ImportRead read;
        read.error = QDir::toNativeSeparators(path) + QStringLiteral(": ありません");
        return read;
    }
    switch (kind) {
    case ImportKind::DayOne:
        return ReadDayOne(path);
    case ImportKind::Jrnl:
        return ReadJrnl(path);
    case ImportKind::RedNotebook:
        return ReadRedNotebook(path);
    case ImportKind::Almanah:
        return ReadAlmanah(path);
    case ImportKind::Text:
        break;
    }
    // Text falls through to ReadTextFolder, as any value not matched above does.
    return ReadTextFolder(path);
}
