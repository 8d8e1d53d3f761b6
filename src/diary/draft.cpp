#include "diary/draft.h"

#include "base/textfile.h"

#include <QDate>

namespace {

const QString magic = QStringLiteral("Zeruriru4 draft 1");
const QString bodyMark = QStringLiteral("body");

QString photoOrNone(const QString& photo) {
    return photo == QLatin1String("False") ? QString() : photo;
}

} // namespace

QString DraftText(const DiaryEntry& entry) {
    QStringList lines{magic,
                      QStringLiteral("date=") + entry.date,
                      QStringLiteral("weather=") + entry.weather,
                      QStringLiteral("photo=") + photoOrNone(entry.photo),
                      QStringLiteral("title=") + entry.title,
                      bodyMark};
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + entry.body;
}

std::optional<DiaryEntry> ParseDraft(const QStringList& lines) {
    if (lines.size() < 6 || lines[0] != magic || lines[5] != bodyMark)
        return std::nullopt;
    auto value = [&](int i, QLatin1String key) -> std::optional<QString> {
        if (!lines[i].startsWith(key) || lines[i].mid(key.size(), 1) != QLatin1String("="))
            return std::nullopt;
        return lines[i].mid(key.size() + 1);
    };
    const auto date = value(1, QLatin1String("date"));
    const auto weather = value(2, QLatin1String("weather"));
    const auto photo = value(3, QLatin1String("photo"));
    const auto title = value(4, QLatin1String("title"));
    if (!date || !weather || !photo || !title)
        return std::nullopt;
    if (date->size() != 10 || !QDate::fromString(*date, QStringLiteral("yyyy/MM/dd")).isValid())
        return std::nullopt;
    return DiaryEntry{*date, *title, lines.mid(6).join(QStringLiteral("\r\n")), *weather, *photo};
}

bool SameEntryContent(const DiaryEntry& a, const DiaryEntry& b) {
    return a.title == b.title && a.body == b.body && a.weather == b.weather &&
           photoOrNone(a.photo) == photoOrNone(b.photo);
}
