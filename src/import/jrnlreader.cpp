/*
 * Turns a jrnl journal into ImportEntry records, from either its JSON export or its plain text
 * form. ReadJrnl opens the file and sends the bytes to readJson when they begin with "{" after
 * leading whitespace; otherwise it decodes them as text and readPlain walks the lines, collecting
 * one entry per heading. Both readers build each record through entryOf, which converts title and
 * body from Markdown to plain text and gathers tag names without repeats. Each error is reported
 * as a message starting with the file's native path, and no error result carries entries.
 */
#include "import/importreaders.h"

#include "import/importtext.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// jrnl's tags are words marked with "@" in the text.
QString tagName(QString tag) {
    // Every leading "@" and "#" is stripped, so "@@work" and "#work" both give "work"; a tag made
    // only of marks becomes empty and entryOf drops it.
    while (tag.startsWith(u'@') || tag.startsWith(u'#'))
        tag.remove(0, 1);
    return tag;
}

// A time as jrnl writes it ("09:12", "09:12:00", "09:12 AM") as "09:12".
QString timeOf(const QString& text) {
    // Accepts one- or two-digit hours, two-digit minutes, optional seconds that are thrown away
    // and an optional AM/PM in any case; any other text gives an empty time.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::\\d{2})?\\s*([AaPp][Mm])?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    int hour = m.captured(1).toInt();
    const QString half = m.captured(3).toUpper();
    // Worked cases: "9:05 PM" gives hour 21, "12:10 PM" stays 12, and "12:30 AM" becomes hour 0.
    if (half == QStringLiteral("PM") && hour < 12)
        hour += 12;
    if (half == QStringLiteral("AM") && hour == 12)
        hour = 0;
    // The hour is zero-padded to two digits and the minutes are kept as captured, so the 12:30 AM
    // case becomes "00:30".
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QChar(u'0')).arg(m.captured(2));
}

// Builds one record with the shared conversions, so both jrnl forms give the same shape of title,
// body and tags.
ImportEntry entryOf(const QString& file, const QDate& date, const QString& time,
                    const QString& title, const QString& body, bool starred,
                    const QStringList& tags) {
    ImportEntry e;
    e.file = file;
    e.date = date;
    e.time = time;
    // Only the part of the converted title before its first CRLF is kept, so a title never spans
    // lines.
    e.title = MarkdownToText(title).text.section(QStringLiteral("\r\n"), 0, 0);
    e.body = MarkdownToText(body).text;
    e.starred = starred;
    // Tags keep the order in which they first appear; a repeat or an empty name is skipped.
    for (const QString& tag : tags)
        if (!tagName(tag).isEmpty() && !e.tags.contains(tagName(tag)))
            e.tags.append(tagName(tag));
    return e;
}

// Reads the "entries" array of a jrnl JSON export; one entry with an unreadable date rejects the
// whole file.
ImportRead readJson(const QString& file, const QByteArray& bytes) {
    ImportRead read;
    const QString where = QDir::toNativeSeparators(file) + QStringLiteral(": ");
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    // The message gives the byte offset where parsing stopped, which helps find the fault in a
    // large export.
    if (parseError.error != QJsonParseError::NoError) {
        read.error = where + QStringLiteral("JSON として読めません（%1 バイト目: %2）")
                                 .arg(parseError.offset)
                                 .arg(parseError.errorString());
        return read;
    }
    // When the document is not an object (a top-level array, say), object() is empty, the value is
    // undefined and the check below reports that this is not a jrnl export.
    const QJsonValue entries = doc.object().value(QStringLiteral("entries"));
    if (!entries.isArray()) {
        read.error = where + QStringLiteral("jrnl の書き出し（entries のある JSON）ではありません");
        return read;
    }
    // A 1-based position, used only to point at the bad entry in the error.
    int number = 0;
    for (const QJsonValue& value : entries.toArray()) {
        ++number;
        // An element that is not an object becomes an empty object, has no date and so fails the
        // date check.
        const QJsonObject o = value.toObject();
        // The date must be exactly yyyy-MM-dd; anything else, or a day that does not exist, is
        // rejected.
        const QDate date = QDate::fromString(o.value(QStringLiteral("date")).toString(),
                                             QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid()) {
            read.error =
                where + QStringLiteral("%1 番目の記事の日付（date）が読めません").arg(number);
            read.entries.clear();
            return read;
        }
        QStringList tags;
        for (const QJsonValue& tag : o.value(QStringLiteral("tags")).toArray())
            tags.append(tag.toString());
        // A missing time gives an empty time through timeOf, and a missing "starred" reads as
        // false.
        read.entries.append(entryOf(file, date, timeOf(o.value(QStringLiteral("time")).toString()),
                                    o.value(QStringLiteral("title")).toString(),
                                    o.value(QStringLiteral("body")).toString(),
                                    o.value(QStringLiteral("starred")).toBool(), tags));
    }
    return read;
}

// The plain journal: each entry starts with "[YYYY-MM-DD HH:MM] title" (older files leave the
// brackets out), a star right after the title marks a starred one, and the lines after it up to the
// next entry are its body.
ImportRead readPlain(const QString& file, const QString& text) {
    // A heading is an optional "[", the date, a space or "T", the time (seconds and AM/PM
    // optional), an optional "]", at most one space, and the rest of the line as the title.
    ImportRead read;
    static const QRegularExpression head(
        QStringLiteral("^\\[?(\\d{4}-\\d{2}-\\d{2})[ "
                       "T](\\d{1,2}:\\d{2}(?::\\d{2})?(?:\\s*[AaPp][Mm])?)\\]?\\s?(.*)$"));
    // A tag is "@" at the start or after whitespace, followed by characters up to whitespace,
    // another "@" or punctuation, so "@work," yields "work" and "a@b" yields none.
    static const QRegularExpression tag(QStringLiteral("(?:^|\\s)@([^\\s@.,!?;:]+)"));
    // The entry being collected; its body lines stay separate until flush joins them with "\n".
    struct Pending {
        QDate date;
        QString time, title;
        QStringList body;
        bool starred = false;
    };
    std::optional<Pending> pending;
    // Finishes the pending entry: tags are searched in the title and body together, the record is
    // added, and pending is cleared so a second call adds nothing.
    const auto flush = [&] {
        if (!pending)
            return;
        const QString body = pending->body.join(u'\n');
        QStringList tags;
        for (QRegularExpressionMatchIterator it = tag.globalMatch(pending->title + u'\n' + body);
             it.hasNext();)
            tags.append(it.next().captured(1));
        read.entries.append(entryOf(file, pending->date, pending->time, pending->title, body,
                                    pending->starred, tags));
        pending.reset();
    };
    int lineNumber = 0;
    // The text goes through NormalizeLines first and is then split on CRLF.
    for (const QString& line : NormalizeLines(text).split(QStringLiteral("\r\n"))) {
        ++lineNumber;
        const QRegularExpressionMatch m = head.match(line);
        // A line that matches the heading form always starts a new entry, even when it stands in
        // the middle of a body.
        if (m.hasMatch()) {
            const QDate date = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
            // The pattern accepts digits such as month 13, so the real date check happens here and
            // fails the whole file.
            if (!date.isValid()) {
                read.error = QDir::toNativeSeparators(file) +
                             QStringLiteral(": %1 行目: 日付が読めません").arg(lineNumber);
                read.entries.clear();
                return read;
            }
            // The previous entry is flushed before pending is replaced, so entries come out in
            // file order.
            flush();
            pending = Pending{date, timeOf(m.captured(2)), m.captured(3).trimmed(), {}, false};
            // jrnl marks a starred entry with "*" right after its title.
            if (pending->title.endsWith(u'*')) {
                pending->starred = true;
                pending->title.chop(1);
                pending->title = pending->title.trimmed();
            }
            continue;
        }
        // Before the first heading only blank lines are allowed; any other text means the file is
        // not a jrnl journal.
        if (!pending) {
            if (line.trimmed().isEmpty())
                continue;
            read.error = QDir::toNativeSeparators(file) +
                         QStringLiteral(": jrnl の日記ではありません（%1 行目が「[YYYY-MM-DD HH:MM]"
                                        " タイトル」で始まっていません）")
                             .arg(lineNumber);
            return read;
        }
        // Body lines are kept as they are, blank ones included.
        pending->body.append(line);
    }
    // The last entry has no following heading to trigger a flush, so it is flushed here.
    flush();
    return read;
}

} // namespace

ImportRead ReadJrnl(const QString& path) {
    ImportRead read;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        read.error = QDir::toNativeSeparators(path) + QStringLiteral(": 読めません（") +
                     f.errorString() + u'）';
        return read;
    }
    const QByteArray bytes = f.readAll();
    // This test looks only at the first non-space byte, and the JSON branch gets the raw bytes
    // without the text decoding used for the plain form.
    if (bytes.trimmed().startsWith('{'))
        return readJson(path, bytes);
    QString why;
    const std::optional<QString> text = DecodeTextFile(bytes, &why);
    if (!text) {
        read.error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + why;
        return read;
    }
    return readPlain(path, *text);
}
