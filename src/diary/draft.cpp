#include "diary/draft.h"

#include "base/textfile.h"

#include <QDate>

namespace {

// Version 1 kept text as every file does, so a typed "&#9731;" came back as a snowman;
// version 2 writes each "&" as "&amp;", so that the only references in the file are those
// the encoding makes for characters Shift-JIS lacks.
const QString magicV1 = QStringLiteral("Zeruriru4 draft 1");
const QString magic = QStringLiteral("Zeruriru4 draft 2");
const QString bodyMark = QStringLiteral("body");
const QString amp = QStringLiteral("&");
const QString escapedAmp = QStringLiteral("&amp;");

QString escaped(QString text) {
    return text.replace(amp, escapedAmp);
}

} // namespace

QString DraftText(const DiaryEntry& entry) {
    QStringList lines{magic,
                      QStringLiteral("date=") + entry.date,
                      QStringLiteral("weather=") + escaped(entry.weather),
                      QStringLiteral("photo=") + escaped(PhotoOrNone(entry.photo)),
                      QStringLiteral("title=") + escaped(entry.title),
                      bodyMark};
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + escaped(entry.body);
}

std::optional<DiaryEntry> ParseDraft(const QStringList& lines) {
    if (lines.size() < 6 || (lines[0] != magic && lines[0] != magicV1) || lines[5] != bodyMark)
        return std::nullopt;
    const bool v1 = lines[0] == magicV1;
    // One pass from the left: "&amp;amp;" is the typed "&amp;".
    auto unescaped = [v1](QString text) { return v1 ? text : text.replace(escapedAmp, amp); };
    auto value = [&](int i, QLatin1String key) -> std::optional<QString> {
        if (!lines[i].startsWith(key) || lines[i].mid(key.size(), 1) != QLatin1String("="))
            return std::nullopt;
        return unescaped(lines[i].mid(key.size() + 1));
    };
    const auto date = value(1, QLatin1String("date"));
    const auto weather = value(2, QLatin1String("weather"));
    const auto photo = value(3, QLatin1String("photo"));
    const auto title = value(4, QLatin1String("title"));
    if (!date || !weather || !photo || !title)
        return std::nullopt;
    if (date->size() != 10 || !QDate::fromString(*date, QStringLiteral("yyyy/MM/dd")).isValid())
        return std::nullopt;
    return DiaryEntry{*date, *title, unescaped(lines.mid(6).join(QStringLiteral("\r\n"))), *weather,
                      *photo};
}

QString PhotoOrNone(const QString& photo) {
    return photo == QLatin1String("False") ? QString() : photo;
}

bool SameEntryContent(const DiaryEntry& a, const DiaryEntry& b) {
    return a.title == b.title && a.body == b.body && a.weather == b.weather &&
           PhotoOrNone(a.photo) == PhotoOrNone(b.photo);
}
