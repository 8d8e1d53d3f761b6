/*
 * Reads a Day One export, which may be a zip, an unpacked folder or a single journal JSON file,
 * into ImportEntry records. ReadDayOne chooses the route. A zip goes to readZip, which finds the
 * journal JSONs and parses each with readJournal. readZip then unpacks only the photos the parsed
 * entries point at, into a temporary folder that every entry shares. A folder or a plain file is
 * parsed directly, and its photos are looked for in the photos/ folder beside it. readJournal
 * turns each JSON entry into one ImportEntry, maps its weather through paletteWeather and orders
 * its photos.
 */
#include "import/importreaders.h"

#include "import/importtext.h"
#include "import/ziparchive.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <memory>

namespace {

// Day One's conditions as the palette's weathers; nothing for one it has no picture for.
QString paletteWeather(const QString& conditions) {
    // Trimming and lowering let " Partly Cloudy " match "partly cloudy"; only these exact phrases
    // match, so something like "fog" gets nothing.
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
    // An empty result makes readJournal keep the raw conditions as weatherText instead.
    return {};
}

// One journal's JSON (file names it in what is said), its photos' files in photoDir.
bool readJournal(const QString& file, const QByteArray& json, const QString& photoDir,
                 ImportRead* read) {
    // Every message about this journal starts with this prefix, so the user knows which file is
    // wrong.
    const QString where = QDir::toNativeSeparators(file) + QStringLiteral(": ");
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // parseError.offset is the byte position in json where parsing stopped, which points at the
    // cut when a file is truncated.
    if (parseError.error != QJsonParseError::NoError) {
        read->error = where + QStringLiteral("JSON として読めません（%1 バイト目: %2）。"
                                             "ファイルが途中で切れていないか確かめてください")
                                  .arg(parseError.offset)
                                  .arg(parseError.errorString());
        return false;
    }
    // doc.object() of an array document is an empty object, so entries is then undefined and the
    // next check refuses it together with a non-object document.
    const QJsonValue entries = doc.object().value(QStringLiteral("entries"));
    if (!doc.isObject() || !entries.isArray()) {
        read->error = where + QStringLiteral("Day One の書き出し（entries のある JSON）では"
                                             "ありません");
        return false;
    }
    // number is the 1-based position of the entry, counted before it is checked, so messages name
    // the first entry as 1.
    int number = 0;
    for (const QJsonValue& value : entries.toArray()) {
        ++number;
        const QJsonObject e = value.toObject();
        // creationDate is read as ISO 8601 with its own offset, so utc is a definite instant
        // whatever machine reads it.
        const QDateTime utc =
            QDateTime::fromString(e.value(QStringLiteral("creationDate")).toString(), Qt::ISODate);
        // One unreadable date fails the whole journal; entries already appended stay in read until
        // the caller clears them.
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
        // Zero-padded "HH:mm" text, so PlanImport's string comparison orders a day's entries by
        // time.
        entry.time = local.toString(QStringLiteral("HH:mm"));
        // MarkdownToText also gives the image links found in the text, which set the photo order
        // below.
        const PlainText plain = MarkdownToText(e.value(QStringLiteral("text")).toString());
        entry.body = plain.text;
        for (const QJsonValue& tag : e.value(QStringLiteral("tags")).toArray())
            entry.tags.append(tag.toString());
        // A missing "starred" reads as false.
        entry.starred = e.value(QStringLiteral("starred")).toBool();
        const QString conditions = e.value(QStringLiteral("weather"))
                                       .toObject()
                                       .value(QStringLiteral("conditionsDescription"))
                                       .toString();
        // Both weather and weatherText stay empty when the entry has no conditions.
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
            // Without a type, the file is taken to end in ".jpeg".
            if (type.isEmpty())
                type = QStringLiteral("jpeg");
            // Without an md5 there is no file name, so the photo is dropped even if the text links
            // it.
            if (md5.isEmpty())
                continue;
            // A repeated identifier overwrites its path and appears twice in order; the contains
            // checks below keep any path from being added twice.
            files.insert(id, photoDir + u'/' + md5 + u'.' + type);
            order.append(id);
        }
        for (const QString& image : plain.images) {
            const QString id = image.section(QStringLiteral("dayone-moment://"), 1);
            if (files.contains(id) && !entry.photos.contains(files.value(id)))
                entry.photos.append(files.value(id));
        }
        // Photos the text never links follow, in JSON order.
        for (const QString& id : order)
            if (!entry.photos.contains(files.value(id)))
                entry.photos.append(files.value(id));
        // Entries of every journal accumulate in the same read.
        read->entries.append(entry);
    }
    return true;
}

// A Day One export as its zip: the journals at its top (or in the one folder it holds), the
// photos beside them in "photos/". Every part read is checked; the photos the entries show
// are unpacked into a temporary folder that the entries keep alive, and are then copied from
// there as from an unpacked export.
ImportRead readZip(const QString& path) {
    ImportRead read;
    const QString where = QDir::toNativeSeparators(path) + QStringLiteral(": ");
    ZipArchive zip;
    // The error text comes from ZipArchive itself.
    if (!zip.open(path)) {
        read.error = where + zip.error();
        return read;
    }
    // Lists the .json entries directly under root, with no further "/", sorted by name; with root
    // "" it takes "Journal.json" but not "photos/a.json".
    const auto journalsIn = [&zip](const QString& root) {
        QList<const ZipArchive::Entry*> found;
        for (const ZipArchive::Entry& e : zip.entries())
            if (e.name.startsWith(root) && !e.name.mid(root.size()).contains(u'/') &&
                e.name.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
                found.append(&e);
        std::sort(found.begin(), found.end(),
                  [](const auto* a, const auto* b) { return a->name < b->name; });
        return found;
    };
    QString root;
    QList<const ZipArchive::Entry*> journals = journalsIn(root);
    // With no JSON at the top, the first entry's first path part is tried as the wrapper folder,
    // and it is used only if every entry lies under it.
    if (journals.isEmpty() && !zip.entries().isEmpty()) {
        // The export's folder zipped whole.
        const QString top = zip.entries().first().name.section(u'/', 0, 0) + u'/';
        if (std::all_of(zip.entries().cbegin(), zip.entries().cend(),
                        [&](const ZipArchive::Entry& e) { return e.name.startsWith(top); })) {
            root = top;
            journals = journalsIn(root);
        }
    }
    if (journals.isEmpty()) {
        read.error = where + QStringLiteral("Day One の書き出し（Journal.json）がありません");
        return read;
    }
    // QTemporaryDir replaces XXXXXX with unique characters; held by shared_ptr so it can be handed
    // to every entry at the end.
    const auto unpacked = std::make_shared<QTemporaryDir>(
        QDir::tempPath() + QStringLiteral("/zeruriru4-import-XXXXXX"));
    if (!unpacked->isValid()) {
        read.error = QStringLiteral("展開のための一時フォルダを作れません（") +
                     unpacked->errorString() + u'）';
        return read;
    }
    // readJournal builds photo paths into this folder before anything exists there; the files
    // appear only after extraction below.
    const QString photoDir = unpacked->path() + QStringLiteral("/photos");
    // A journal is parsed in memory: one larger than this is no diary's.
    constexpr quint64 maxJournal = 1ull << 30;
    for (const ZipArchive::Entry* journal : std::as_const(journals)) {
        const std::optional<QByteArray> json = zip.read(*journal, maxJournal);
        // A readJournal failure has already set read.error; only a failed zip read needs a message
        // here, and entries are cleared so no partial journal set is returned.
        if (!json || !readJournal(path + u'/' + journal->name, *json, photoDir, &read)) {
            if (!json)
                read.error = where + zip.error();
            read.entries.clear();
            return read;
        }
    }
    // The photos the entries show; one the zip lacks stays missing, as in a folder.
    QStringList wanted;
    for (const ImportEntry& e : std::as_const(read.entries))
        wanted += e.photos;
    wanted.removeDuplicates();
    QList<std::pair<const ZipArchive::Entry*, QString>> photos;
    quint64 needed = 0;
    for (const QString& photo : std::as_const(wanted)) {
        // Only the file name (md5.type) of the planned path is used to find the entry under root's
        // photos/ folder.
        const QString name = root + QStringLiteral("photos/") + QFileInfo(photo).fileName();
        // A photo the zip lacks, or a folder entry of that name, is skipped; its path stays in the
        // entry and ImportedPage later writes it as text.
        if (const ZipArchive::Entry* e = zip.find(name); e && !e->isFolder()) {
            photos.append({e, photo});
            needed += e->size;
        }
    }
    // The sizes are the archive's own word, and never exceeded when unpacking: a zip that
    // would fill the disk is refused before anything is unpacked.
    const QStorageInfo space(unpacked->path());
    // 64 MiB headroom: photos totalling 100 MiB need 164 MiB free, and the message rounds (needed
    // + spare) down to whole MB.
    constexpr quint64 spare = 64ull << 20;
    if (needed + spare > quint64(space.bytesAvailable())) {
        read.error = where + QStringLiteral("写真を展開する場所が足りません（%1 MB 必要です: %2）")
                                 .arg((needed + spare) >> 20)
                                 .arg(QDir::toNativeSeparators(QDir::tempPath()));
        return read;
    }
    // The folder is made only when there is something to put in it.
    if (!photos.isEmpty() && !QDir().mkpath(photoDir)) {
        read.error = QStringLiteral("展開のための一時フォルダを作れません: ") +
                     QDir::toNativeSeparators(photoDir);
        read.entries.clear();
        return read;
    }
    // A failed extraction clears the entries, so the temporary folder's last owner is the local
    // unpacked and the folder goes with it on return.
    for (const auto& [entry, file] : std::as_const(photos))
        if (!zip.extract(*entry, file)) {
            read.error = where + zip.error();
            read.entries.clear();
            return read;
        }
    // The folder is handed to the entries only after every photo is in place.
    for (ImportEntry& e : read.entries)
        e.unpacked = unpacked;
    return read;
}

} // namespace

// Accepts a zip, a folder of journal JSONs, or one journal JSON file; zip detection comes first
// and the rest share the folder path.
ImportRead ReadDayOne(const QString& path) {
    ImportRead read;
    const QFileInfo info(path);
    if (info.isFile()) {
        QFile f(path);
        // A file counts as a zip by its ".zip" suffix or, failing that, by starting with the zip
        // signature bytes, so a renamed zip is still unpacked; the file is opened only when the
        // suffix does not match.
        const bool zipped =
            info.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0 ||
            (f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4));
        if (zipped)
            return readZip(path);
    }
    QStringList journals;
    // Photos are looked for in "photos" under the folder itself, or under the folder that holds
    // the given file.
    QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (info.isDir()) {
        // Only the folder's own *.json files, in name order; subfolders are not searched.
        for (const QString& name :
             QDir(path).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            journals.append(QDir(path).filePath(name));
        if (journals.isEmpty()) {
            read.error = QDir::toNativeSeparators(path) +
                         QStringLiteral(": Day One の書き出し（Journal.json）がありません");
            return read;
        }
    } else {
        // A file that is no zip is read as a journal whatever its suffix.
        journals.append(path);
    }
    for (const QString& journal : journals) {
        QFile f(journal);
        if (!f.open(QIODevice::ReadOnly)) {
            read.error = QDir::toNativeSeparators(journal) + QStringLiteral(": 読めません（") +
                         f.errorString() + u'）';
            read.entries.clear();
            return read;
        }
        // A failure of any journal discards the entries of those read before it.
        if (!readJournal(journal, f.readAll(), folder + QStringLiteral("/photos"), &read)) {
            read.entries.clear();
            return read;
        }
    }
    return read;
}
