/*
 * Reads an Almanah diary, which is an SQLite database, into import entries. It checks the file's
 * header, opens the file read-only through a URI, and checks that the entries table has the
 * columns it needs. It then gathers tags by date and reads every entry in date order, decoding GTK
 * rich text where the entry holds it. Each failure sets read.error and returns at once; a failure
 * after entries have been read also clears them, so a partial diary is never handed back. The
 * Database and Statement wrappers release their handles on every path out.
 */
#include "import/importreaders.h"

#include "import/importtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>
#include <sqlite3.h>

namespace {

// A database handle that is closed however the reading ends.
struct Database {
    // Statements are declared after the Database, so each one is finalized before the database is
    // closed; a null handle is a harmless no-op for both calls.
    sqlite3* db = nullptr;
    ~Database() { sqlite3_close_v2(db); }
};
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Almanah keeps formatted entries as GTK's serialized text buffer: a mark, the length of
// the XML, and the XML whose <text> element holds the words between tags that format them.
// Nothing when the bytes are not of that form.
std::optional<QString> richText(const QByteArray& bytes) {
    static const QByteArray mark("GTKTEXTBUFFERCONTENTS-0001");
    // The mark must be followed by at least the four bytes of the length.
    if (!bytes.startsWith(mark) || bytes.size() < mark.size() + 4)
        return std::nullopt;
    const auto* length = reinterpret_cast<const uchar*>(bytes.constData() + mark.size());
    // The length is a big-endian 32-bit number: bytes 00 00 01 2C give 300.
    const qsizetype size =
        (qsizetype(length[0]) << 24) | (length[1] << 16) | (length[2] << 8) | length[3];
    // A length running past the end of the data means the bytes are not of this form.
    if (size > bytes.size() - mark.size() - 4)
        return std::nullopt;
    QXmlStreamReader xml(bytes.mid(mark.size() + 4, size));
    QString text;
    // This is a counter rather than a flag, so text inside nested text elements is still collected
    // until the outermost one closes.
    int inText = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QStringLiteral("text"))
            ++inText;
        else if (xml.isEndElement() && xml.name() == QStringLiteral("text"))
            --inText;
        else if (xml.isCharacters() && inText > 0)
            text += xml.text();
    }
    // Malformed XML gives nothing, and the caller decides whether that is an error.
    if (xml.hasError())
        return std::nullopt;
    return text;
}

QString sqliteMessage(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

ImportRead ReadAlmanah(const QString& path) {
    ImportRead read;
    QString file = path;
    // When given a folder, the reader uses the diary.db inside it.
    if (QFileInfo(path).isDir())
        file = QDir(path).filePath(QStringLiteral("diary.db"));
    const QString where = QDir::toNativeSeparators(file) + QStringLiteral(": ");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        read.error = where + QStringLiteral("読めません（") + f.errorString() + u'）';
        return read;
    }
    const QByteArray head = f.read(16);
    f.close();
    // Only a file starting with SQLite's 16-byte header is opened. Anything else is refused with a
    // message asking for an encrypted diary to be decrypted in Almanah first.
    if (head != QByteArray("SQLite format 3\0", 16)) {
        read.error = where + QStringLiteral("Almanah のデータベース（SQLite）ではありません。"
                                            "暗号化された日記は Almanah で暗号化を解いてから"
                                            "指定してください");
        return read;
    }
    Database database;
    // Read only, through a URI so that nothing (no journal, no lock file) is made beside it.
    const QByteArray uri =
        "file:" + QUrl::toPercentEncoding(QFileInfo(file).absoluteFilePath(), "/") + "?mode=ro";
    if (sqlite3_open_v2(uri.constData(), &database.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK) {
        read.error = where + QStringLiteral("開けません（") + sqliteMessage(database.db) + u'）';
        return read;
    }
    // A database locked by another program is waited on for up to two seconds before steps report
    // busy.
    sqlite3_busy_timeout(database.db, 2000);
    // The columns this reader needs, as every Almanah since 0.8 has them.
    QStringList columns;
    {
        Statement info;
        if (sqlite3_prepare_v2(database.db, "PRAGMA table_info(entries)", -1, &info.stmt,
                               nullptr) != SQLITE_OK) {
            const int code = sqlite3_errcode(database.db);
            read.error = where + (code == SQLITE_BUSY || code == SQLITE_LOCKED
                                      ? QStringLiteral("ほかのプログラムが使っていて読めません。"
                                                       "Almanah を閉じてからもう一度どうぞ")
                                      : QStringLiteral("データベースとして読めません（") +
                                            sqliteMessage(database.db) + u'）');
            return read;
        }
        int step;
        // Column 1 of table_info is the column's name.
        while ((step = sqlite3_step(info.stmt)) == SQLITE_ROW)
            columns.append(QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(info.stmt, 1))));
        if (step == SQLITE_BUSY || step == SQLITE_LOCKED) {
            read.error = where + QStringLiteral("ほかのプログラムが使っていて読めません。"
                                                "Almanah を閉じてからもう一度どうぞ");
            return read;
        }
        if (step != SQLITE_DONE) {
            read.error = where + QStringLiteral("データベースとして読めません（") +
                         sqliteMessage(database.db) + u'）';
            return read;
        }
    }
    // The error message names the first required column that is missing.
    for (const char* needed : {"year", "month", "day", "content"})
        if (!columns.contains(QLatin1String(needed))) {
            read.error = where + QStringLiteral("このプログラムが知らない版の Almanah の"
                                                "データベースです（entries 表に %1 がありません）")
                                     .arg(QLatin1String(needed));
            return read;
        }
    // The optional columns are replaced by the constants 0 and 1 in the query below, so columns 4
    // and 5 mean the same thing whether or not the table has them.
    const bool important = columns.contains(QStringLiteral("is_important"));
    const bool versioned = columns.contains(QStringLiteral("version"));

    // Tags, where the database has them.
    QHash<QDate, QStringList> tags;
    {
        Statement stmt;
        // Tags are optional. A database without entry_tag, or one whose tags cannot be read,
        // simply gives no tags. Ordering by rowid keeps each date's tags in the order they were
        // stored.
        if (sqlite3_prepare_v2(database.db,
                               "SELECT year, month, day, tag FROM entry_tag ORDER BY rowid", -1,
                               &stmt.stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt.stmt) == SQLITE_ROW)
                tags[QDate(sqlite3_column_int(stmt.stmt, 0), sqlite3_column_int(stmt.stmt, 1),
                           sqlite3_column_int(stmt.stmt, 2))]
                    .append(QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt.stmt, 3))));
        }
    }
    // For example, with neither optional column the query is "SELECT year, month, day, content, 0,
    // 1 FROM entries ORDER BY year, month, day".
    const QByteArray query =
        QByteArray("SELECT year, month, day, content, ") + (important ? "is_important" : "0") +
        ", " + (versioned ? "version" : "1") + " FROM entries ORDER BY year, month, day";
    Statement stmt;
    if (sqlite3_prepare_v2(database.db, query.constData(), -1, &stmt.stmt, nullptr) != SQLITE_OK) {
        read.error = where + QStringLiteral("データベースとして読めません（") +
                     sqliteMessage(database.db) + u'）';
        return read;
    }
    int step;
    while ((step = sqlite3_step(stmt.stmt)) == SQLITE_ROW) {
        const QDate date(sqlite3_column_int(stmt.stmt, 0), sqlite3_column_int(stmt.stmt, 1),
                         sqlite3_column_int(stmt.stmt, 2));
        // A single impossible date, such as month 13, fails the whole read.
        if (!date.isValid()) {
            read.error = where + QStringLiteral("あり得ない日付の記事があります（%1-%2-%3）")
                                     .arg(sqlite3_column_int(stmt.stmt, 0))
                                     .arg(sqlite3_column_int(stmt.stmt, 1))
                                     .arg(sqlite3_column_int(stmt.stmt, 2));
            read.entries.clear();
            return read;
        }
        const QByteArray content(static_cast<const char*>(sqlite3_column_blob(stmt.stmt, 3)),
                                 sqlite3_column_bytes(stmt.stmt, 3));
        QString text;
        // Rich text is tried first. A version-2 or later entry that carries the mark but cannot be
        // parsed is an error. Any other content, including every entry when the version column is
        // missing (read as 1), is taken as plain UTF-8.
        if (const std::optional<QString> rich = richText(content)) {
            text = *rich;
        } else if (sqlite3_column_int(stmt.stmt, 5) >= 2 &&
                   content.startsWith("GTKTEXTBUFFERCONTENTS")) {
            read.error = where + QStringLiteral("%1 の記事の書式が読めません")
                                     .arg(date.toString(QStringLiteral("yyyy/MM/dd")));
            read.entries.clear();
            return read;
        } else {
            text = QString::fromUtf8(content);
        }
        ImportEntry entry;
        entry.file = file;
        entry.date = date;
        entry.body = NormalizeLines(text);
        entry.starred = sqlite3_column_int(stmt.stmt, 4) != 0;
        // Dates without tags get an empty list.
        entry.tags = tags.value(date);
        read.entries.append(entry);
    }
    // The loop ending on anything but SQLITE_DONE means rows may be missing, so the entries read
    // so far are dropped.
    if (step != SQLITE_DONE) {
        read.error = where + (step == SQLITE_BUSY || step == SQLITE_LOCKED
                                  ? QStringLiteral("ほかのプログラムが使っていて読めません。"
                                                   "Almanah を閉じてからもう一度どうぞ")
                                  : QStringLiteral("データベースとして読めません（") +
                                        sqliteMessage(database.db) + u'）');
        read.entries.clear();
    }
    return read;
}
