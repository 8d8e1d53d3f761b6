/*
 * Shrinks a printed PDF by rewriting only its page content streams. CompactPdf reads the single
 * classic cross-reference table to find each object's byte range, then gathers content object
 * numbers from the /Page dictionaries. Each of those objects is replaced by roundedObject, which
 * inflates the stream, runs RoundGlyphPositions, deflates at best compression and sets /Length.
 * The objects are then written back in their file order, followed by a new table with new offsets,
 * the old trailer and a new startxref. Anything unexpected at any step makes the whole call return
 * nullopt, never a partial file.
 */
#include "book/pdfcompact.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <zlib.h>

namespace {

// A number in hundredths as PDF writes it: "-13.53", "0.05", "12", "0".
QByteArray hundredths(long long n) {
    // Works on the absolute value so the sign is written once. Examples: -1353 gives "-13.53", 5
    // gives "0.05", 1200 gives "12", and 1250 gives "12.5", since a trailing zero digit is
    // dropped.
    QByteArray out;
    if (n < 0)
        out += '-';
    const long long a = n < 0 ? -n : n;
    out += QByteArray::number(a / 100);
    if (const long long rest = a % 100; rest != 0) {
        out += '.';
        out += char('0' + rest / 10);
        if (rest % 10 != 0)
            out += char('0' + rest % 10);
    }
    return out;
}

// Inflates in 64 KiB chunks, appending what each call produced. It stops at stream end, on an
// error, or when input runs out before the end. Only a complete stream is returned.
std::optional<QByteArray> inflated(QByteArrayView data) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    QByteArray out;
    char buffer[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> deflated(const QByteArray& data) {
    // compressBound is the most compress2 can need; the buffer is then cut to the size actually
    // written.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return std::nullopt;
    out.truncate(qsizetype(size));
    return out;
}

// Accepts /Contents as one reference "12 0 R" or an array of them, generation 0 only. Any other
// form yields no numbers, and that page's content is left unchanged.
QList<int> contentsOf(const QByteArray& dict) {
    static const QRegularExpression one(QStringLiteral("/Contents\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression many(QStringLiteral("/Contents\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
    const QString text = QString::fromLatin1(dict);
    QList<int> found;
    if (const auto m = one.match(text); m.hasMatch())
        found.append(m.captured(1).toInt());
    else if (const auto m = many.match(text); m.hasMatch())
        for (auto it = ref.globalMatch(m.captured(1)); it.hasNext();)
            found.append(it.next().captured(1).toInt());
    return found;
}

// The dictionary of an object: what comes before its stream, or all of it.
QByteArray headOf(const QByteArray& object) {
    const qsizetype stream = object.indexOf("stream");
    return stream < 0 ? object : object.first(stream);
}

// A page's content object with its stream's glyph positions rounded; nullopt when it is not a
// Flate stream with a direct length.
std::optional<QByteArray> roundedObject(const QByteArray& object) {
    const qsizetype keyword = object.indexOf("stream");
    if (keyword < 0)
        return std::nullopt;
    const QByteArray dict = object.first(keyword);
    // The data starts after the end-of-line that follows the keyword, either CRLF or LF; any other
    // byte there refuses the object.
    qsizetype dataAt = keyword + 6;
    if (object.mid(dataAt, 2) == "\r\n")
        dataAt += 2;
    else if (object.mid(dataAt, 1) == "\n")
        dataAt += 1;
    else
        return std::nullopt;
    static const QRegularExpression lengthKey(QStringLiteral("/Length\\s+(\\d+)(?!\\s+\\d+\\s+R)"));
    static const QRegularExpression filterKey(
        QStringLiteral("/Filter\\s*(?:/FlateDecode|\\[\\s*/FlateDecode\\s*\\])"));
    const QString dictText = QString::fromLatin1(dict);
    const QRegularExpressionMatch length = lengthKey.match(dictText);
    // A stream with /DecodeParms would need more than inflating to read, so it is refused.
    if (!length.hasMatch() || !filterKey.match(dictText).hasMatch() ||
        dict.contains("/DecodeParms"))
        return std::nullopt;
    const qsizetype size = length.captured(1).toLongLong();
    // The length must end the data exactly where endstream follows, allowing whitespace. This also
    // refuses a length that is wrong.
    if (dataAt + size > object.size() ||
        !object.mid(dataAt + size, 16).trimmed().startsWith("endstream"))
        return std::nullopt;
    const std::optional<QByteArray> content = inflated(QByteArrayView(object).sliced(dataAt, size));
    if (!content)
        return std::nullopt;
    const std::optional<QByteArray> packed = deflated(RoundGlyphPositions(*content));
    if (!packed)
        return std::nullopt;
    QByteArray head = dict;
    // Only the length digits are replaced; the rest of the dictionary is kept byte for byte.
    head.replace(length.capturedStart(1), length.capturedLength(1),
                 QByteArray::number(packed->size()));
    return head + "stream\n" + *packed + "\nendstream\nendobj\n";
}

} // namespace

// Inline image data may hold any bytes, so a stream with one is returned untouched rather than
// split and rejoined.
QByteArray RoundGlyphPositions(const QByteArray& content) {
    const QList<QByteArray> lines = content.split('\n');
    for (const QByteArray& line : lines)
        if (line == "ID" || line == "BI" || line.startsWith("BI ")) // an inline image: binary
            return content;
    QByteArray out;
    out.reserve(content.size());
    // Where the glyphs of a run are, summed from its start: as written, and as rounded.
    double x = 0, y = 0;
    long long roundedX = 0, roundedY = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += '\n';
        const QByteArray& line = lines[i];
        const QList<QByteArray> words = line.split(' ');
        bool okX = false, okY = false;
        // Only lines of exactly "dx dy Td <hex> Tj", with single spaces, are rewritten.
        if (words.size() == 5 && words[2] == "Td" && words[4] == "Tj" && words[3].startsWith('<') &&
            words[3].endsWith('>')) {
            const double dx = words[0].toDouble(&okX);
            const double dy = words[1].toDouble(&okY);
            if (okX && okY) {
                x += dx;
                y += dy;
                // Both the exact running sum and the rounded running sum are kept, and the
                // difference between rounded sums is written. For three moves of 0.004: the sums
                // 0.004, 0.008 and 0.012 round to 0, 1 and 1 hundredths, so "0", "0.01" and "0"
                // are written. The total stays within half a hundredth of the exact one.
                const long long nx = std::llround(x * 100), ny = std::llround(y * 100);
                out += hundredths(nx - roundedX) + ' ' + hundredths(ny - roundedY) + " Td " +
                       words[3] + " Tj";
                roundedX = nx;
                roundedY = ny;
                continue;
            }
        }
        // Anything else starts a run again.
        x = y = 0;
        roundedX = roundedY = 0;
        out += line;
    }
    return out;
}

std::optional<QByteArray> CompactPdf(const QByteArray& pdf) {
    // Object and cross-reference streams hide objects from byte offsets, and more than one %%EOF
    // means appended updates; both are refused.
    if (!pdf.startsWith("%PDF-") || pdf.count("%%EOF") != 1 || pdf.contains("/ObjStm") ||
        pdf.contains("/XRef"))
        return std::nullopt;
    // The cross-reference table: one section from object 0.
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        return std::nullopt;
    bool ok = false;
    const qsizetype xrefAt =
        pdf.mid(startxref + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xrefAt <= 0 || xrefAt >= startxref || !pdf.mid(xrefAt).startsWith("xref"))
        return std::nullopt;
    // Only one subsection is taken: "0 N", with N greater than 1.
    qsizetype at = pdf.indexOf('\n', xrefAt) + 1;
    const qsizetype sectionEnd = pdf.indexOf('\n', at);
    const QList<QByteArray> section = pdf.mid(at, sectionEnd - at).trimmed().split(' ');
    const int count = section.value(1).toInt(&ok);
    if (section.size() != 2 || section[0] != "0" || !ok || count <= 1)
        return std::nullopt;
    at = sectionEnd + 1;
    // Each table entry is exactly 20 bytes, so the trailer must begin right after them; for
    // example, 12 entries take 240 bytes.
    const qsizetype trailerAt = at + qsizetype(count) * 20;
    if (!pdf.mid(trailerAt).startsWith("trailer"))
        return std::nullopt;
    QMap<qsizetype, int> byPlace; // where each object in use starts → its number
    for (int n = 0; n < count; ++n) {
        const QByteArray entry = pdf.mid(at + qsizetype(n) * 20, 20);
        if (entry.size() != 20)
            return std::nullopt;
        // Byte 17 is 'n' for an object in use. Free entries are copied back unchanged when the
        // table is rewritten.
        if (entry[17] != 'n')
            continue;
        const qsizetype place = entry.first(10).toLongLong(&ok);
        // The offset is the first 10 digits, and the generation at 11–15 must be 00000. Offsets
        // must lie before the table and be unique, or two numbers would share one range.
        if (!ok || entry.mid(11, 5) != "00000" || place <= 0 || place >= xrefAt ||
            byPlace.contains(place))
            return std::nullopt;
        byPlace.insert(place, n);
    }
    if (byPlace.isEmpty())
        return std::nullopt;
    QMap<int, QByteArray> objects;
    // In offset order, each object runs to the next one's start, and the last runs to the table.
    // Bytes between objects stay with the object before them. The header check confirms each
    // offset points at its own object.
    for (auto it = byPlace.cbegin(); it != byPlace.cend(); ++it) {
        const auto next = std::next(it);
        const qsizetype end = next == byPlace.cend() ? xrefAt : next.key();
        QByteArray object = pdf.mid(it.key(), end - it.key());
        if (!object.startsWith(QByteArray::number(it.value()) + " 0 obj"))
            return std::nullopt;
        objects.insert(it.value(), object);
    }
    // The pages' contents.
    static const QRegularExpression pageType(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    QList<int> contents;
    for (const QByteArray& object : std::as_const(objects)) {
        const QByteArray head = headOf(object);
        if (pageType.match(QString::fromLatin1(head)).hasMatch())
            contents += contentsOf(head);
    }
    // A content object the table lacks, or one that cannot be rounded, aborts the whole
    // compaction.
    for (const int n : std::as_const(contents)) {
        if (!objects.contains(n))
            return std::nullopt;
        const std::optional<QByteArray> rounded = roundedObject(objects.value(n));
        if (!rounded)
            return std::nullopt;
        objects[n] = *rounded;
    }
    // Written again in the same order, with the table saying where each now is.
    QByteArray out = pdf.first(byPlace.firstKey());
    QMap<int, qsizetype> places;
    for (auto it = byPlace.cbegin(); it != byPlace.cend(); ++it) {
        places.insert(it.value(), out.size());
        out += objects.value(it.value());
    }
    const qsizetype newXref = out.size();
    out += "xref\n0 " + QByteArray::number(count) + '\n';
    for (int n = 0; n < count; ++n) {
        if (places.contains(n))
            out += QByteArray::number(places.value(n)).rightJustified(10, '0') + " 00000 n \n";
        else
            out += pdf.mid(at + qsizetype(n) * 20, 20);
    }
    // The trailer is copied as it was. Its /Size still holds, since the table keeps the same
    // count.
    out += pdf.mid(trailerAt, startxref - trailerAt);
    out += "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    return out;
}
