#include "import/importreaders.h"

#include "import/importtext.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace {

// Day One's conditions as the palette's weathers; nothing for one it has no picture for.
QString paletteWeather(const QString& conditions) {
    const QString c = conditions.trimmed().toLower();
    if (c == QStringLiteral("sunny") || c == QStringLiteral("clear") ||
        c == QStringLiteral("mostly sunny") || c == QStringLiteral("mostly clear"))
        return QStringLiteral("晴れ");
    if (c == QStringLiteral("partly cloudy") || c == QStringLiteral("partly sunny"))
        return QStringLiteral("晴れ時々曇り");
    if (c == QStringLiteral("cloudy") || c == QStringLiteral("mostly cloudy") ||
        c == QStringLiteral("overcast"))
        return QStringLiteral("曇り");
    if (c == QStringLiteral("rain") || c == QStringLiteral("light rain") ||
        c == QStringLiteral("heavy rain") || c == QStringLiteral("showers") ||
        c == QStringLiteral("drizzle"))
        return QStringLiteral("雨");
    if (c == QStringLiteral("snow") || c == QStringLiteral("light snow") ||
        c == QStringLiteral("heavy snow") || c == QStringLiteral("flurries"))
        return QStringLiteral("雪");
    return {};
}

bool readJournal(const QString& file, const QString& photoDir, ImportRead* read) {
    const QString where = QDir::toNativeSeparators(file) + QStringLiteral(": ");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        read->error = where + QStringLiteral("読めません（") + f.errorString() + u'）';
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        read->error = where + QStringLiteral("JSON として読めません（%1 バイト目: %2）。"
                                             "ファイルが途中で切れていないか確かめてください")
                                  .arg(parseError.offset)
                                  .arg(parseError.errorString());
        return false;
    }
    const QJsonValue entries = doc.object().value(QStringLiteral("entries"));
    if (!doc.isObject() || !entries.isArray()) {
        read->error = where + QStringLiteral("Day One の書き出し（entries のある JSON）では"
                                             "ありません");
        return false;
    }
    int number = 0;
    for (const QJsonValue& value : entries.toArray()) {
        ++number;
        const QJsonObject e = value.toObject();
        const QDateTime utc =
            QDateTime::fromString(e.value(QStringLiteral("creationDate")).toString(), Qt::ISODate);
        if (!utc.isValid()) {
            read->error =
                where +
                QStringLiteral("%1 番目の記事の日時（creationDate）が読めません").arg(number);
            return false;
        }
        // The day is the one the writer lived: the local day in the entry's own zone.
        const QTimeZone zone(e.value(QStringLiteral("timeZone")).toString().toUtf8());
        const QDateTime local = zone.isValid() ? utc.toTimeZone(zone) : utc.toLocalTime();
        ImportEntry entry;
        entry.file = file;
        entry.date = local.date();
        entry.time = local.toString(QStringLiteral("HH:mm"));
        const PlainText plain = MarkdownToText(e.value(QStringLiteral("text")).toString());
        entry.body = plain.text;
        for (const QJsonValue& tag : e.value(QStringLiteral("tags")).toArray())
            entry.tags.append(tag.toString());
        entry.starred = e.value(QStringLiteral("starred")).toBool();
        const QString conditions = e.value(QStringLiteral("weather"))
                                       .toObject()
                                       .value(QStringLiteral("conditionsDescription"))
                                       .toString();
        entry.weather = paletteWeather(conditions);
        if (entry.weather.isEmpty())
            entry.weatherText = conditions.trimmed();
        // The photos in the order the text shows them, then any the text does not show.
        QHash<QString, QString> files;
        QStringList order;
        for (const QJsonValue& p : e.value(QStringLiteral("photos")).toArray()) {
            const QJsonObject photo = p.toObject();
            const QString id = photo.value(QStringLiteral("identifier")).toString();
            const QString md5 = photo.value(QStringLiteral("md5")).toString();
            QString type = photo.value(QStringLiteral("type")).toString();
            if (type.isEmpty())
                type = QStringLiteral("jpeg");
            if (md5.isEmpty())
                continue;
            files.insert(id, photoDir + u'/' + md5 + u'.' + type);
            order.append(id);
        }
        for (const QString& image : plain.images) {
            const QString id = image.section(QStringLiteral("dayone-moment://"), 1);
            if (files.contains(id) && !entry.photos.contains(files.value(id)))
                entry.photos.append(files.value(id));
        }
        for (const QString& id : order)
            if (!entry.photos.contains(files.value(id)))
                entry.photos.append(files.value(id));
        read->entries.append(entry);
    }
    return true;
}

} // namespace

ImportRead ReadDayOne(const QString& path) {
    ImportRead read;
    const QFileInfo info(path);
    if (info.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0) {
        read.error = QDir::toNativeSeparators(path) +
                     QStringLiteral(": zip のままでは読めません。展開したフォルダを指定して"
                                    "ください");
        return read;
    }
    QStringList journals;
    QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (info.isDir()) {
        for (const QString& name :
             QDir(path).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            journals.append(QDir(path).filePath(name));
        if (journals.isEmpty()) {
            read.error = QDir::toNativeSeparators(path) +
                         QStringLiteral(": Day One の書き出し（Journal.json）がありません");
            return read;
        }
    } else {
        journals.append(path);
    }
    for (const QString& journal : journals)
        if (!readJournal(journal, folder + QStringLiteral("/photos"), &read)) {
            read.entries.clear();
            return read;
        }
    return read;
}
