/*
 * Opens a zip file by finding the end record at its tail, following the Zip64 locator when there
 * is one, and reading the whole central directory into entries indexed by name. Counts, sizes,
 * offsets, names and flags are checked as they are read. Then each entry's local header is read to
 * find where its data starts, and the data ranges, sorted by header offset, must not overlap.
 * unpack streams one stored or deflated entry through a sink while counting its bytes and its CRC;
 * read collects them in memory and extract writes them to a file. Each failure goes through fail,
 * so error() holds the latest reason.
 */
#include "import/ziparchive.h"

#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <zlib.h>

namespace {

// The records' signatures, as the bytes "PK" and two more read little-endian.
constexpr quint32 endSignature = 0x06054b50;
constexpr quint32 zip64EndSignature = 0x06064b50;
constexpr quint32 zip64LocatorSignature = 0x07064b50;
constexpr quint32 centralSignature = 0x02014b50;
constexpr quint32 localSignature = 0x04034b50;
// The fixed part of each record in bytes; names, extra fields and comments follow it.
constexpr int endSize = 22, zip64EndSize = 56, zip64LocatorSize = 20;
constexpr int centralSize = 46, localSize = 30;

// Beyond any export's: a directory that claims more is damaged or made to hurt.
constexpr quint64 maxEntries = 1 << 20;
constexpr quint64 maxDirectory = 256ull << 20;
// Bytes read from the file and bytes inflated at each step of unpack: 65536.
constexpr qint64 chunk = 1 << 16;

// Little-endian: the first byte is the low one, so the bytes 0x01 0x02 give 0x0201; u32 and u64
// are built from two halves the same way.
quint16 u16(const char* p) {
    const auto* b = reinterpret_cast<const uchar*>(p);
    return quint16(b[0] | b[1] << 8);
}
quint32 u32(const char* p) {
    return quint32(u16(p)) | quint32(u16(p + 2)) << 16;
}
quint64 u64(const char* p) {
    return quint64(u32(p)) | quint64(u32(p + 4)) << 32;
}

// A name that, unpacked, would stay inside the folder it is unpacked into.
bool safeName(const QString& name) {
    // A second character ':' catches a drive letter such as "C:x". Backslashes are already '/'
    // when this is called, so "a\..\b" is caught below as well.
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(QChar(0)) ||
        (name.size() >= 2 && name[1] == u':'))
        return false;
    for (const QStringView part : QStringView(name).split(u'/'))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

// Added to the errors that a file cut short would cause.
const QString cutShort = QStringLiteral("ファイルが途中で切れていないか確かめてください");

} // namespace

// Always false, so a caller can write "return fail(...)". Only the last reason is kept.
bool ZipArchive::fail(const QString& reason) {
    m_error = reason;
    return false;
}

// Clears everything first, so the same object can open another archive.
bool ZipArchive::open(const QString& path) {
    m_entries.clear();
    m_index.clear();
    m_error.clear();
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("読めません（") + m_file.errorString() + u'）');
    m_fileSize = quint64(m_file.size());
    const QByteArray head = m_file.read(4);
    // Only chooses the message when no end record is found.
    const bool looksLikeZip = head.size() == 4 && u32(head.constData()) == localSignature;

    // The end record is the last thing in the file, followed only by its comment.
    const qint64 tailSize = qint64(std::min<quint64>(m_fileSize, endSize + 0xFFFF));
    m_file.seek(qint64(m_fileSize) - tailSize);
    const QByteArray tail = m_file.read(tailSize);
    qint64 end = -1;
    // Scans backwards. A signature counts only when its comment length reaches exactly to the end
    // of the file, so stray signature bytes elsewhere are passed over.
    for (qint64 i = tail.size() - endSize; i >= 0; --i)
        if (u32(tail.constData() + i) == endSignature &&
            i + endSize + u16(tail.constData() + i + 20) == tail.size()) {
            end = i;
            break;
        }
    if (end < 0)
        return fail(looksLikeZip
                        ? QStringLiteral("zip の終わり（中央ディレクトリ）がありません。") +
                              cutShort
                        : QStringLiteral("zip ファイルではありません"));
    const char* e = tail.constData() + end;
    // The record's place in the whole file. Example: file 1000, tail 1000, found at 978 gives 978.
    const quint64 endOffset = m_fileSize - quint64(tailSize) + quint64(end);
    quint64 disk = u16(e + 4), directoryDisk = u16(e + 6);
    quint64 entriesHere = u16(e + 8), count = u16(e + 10);
    quint64 directorySize = u32(e + 12), directoryOffset = u32(e + 16);
    quint64 directoryEnd = endOffset;

    // Zip64: the true counts and offsets are in a record the locator before the end points to.
    if (endOffset >= quint64(zip64LocatorSize)) {
        m_file.seek(qint64(endOffset) - zip64LocatorSize);
        const QByteArray locator = m_file.read(zip64LocatorSize);
        if (locator.size() == zip64LocatorSize &&
            u32(locator.constData()) == zip64LocatorSignature) {
            const quint64 recordOffset = u64(locator.constData() + 8);
            // The locator's disk of the record must be 0, and its count of disks at most 1.
            if (u32(locator.constData() + 4) != 0 || u32(locator.constData() + 16) > 1)
                return fail(QStringLiteral("複数のディスクに分かれた zip には対応していません"));
            // The Zip64 record must end before the locator begins.
            if (recordOffset + zip64EndSize > endOffset - zip64LocatorSize)
                return fail(QStringLiteral("zip の Zip64 の記録が壊れています"));
            m_file.seek(qint64(recordOffset));
            const QByteArray record = m_file.read(zip64EndSize);
            const char* r = record.constData();
            if (record.size() != zip64EndSize || u32(r) != zip64EndSignature)
                return fail(QStringLiteral("zip の Zip64 の記録が壊れています"));
            disk = u32(r + 16);
            directoryDisk = u32(r + 20);
            entriesHere = u64(r + 24);
            count = u64(r + 32);
            directorySize = u64(r + 40);
            directoryOffset = u64(r + 48);
            // The directory then ends where the Zip64 record begins, not at the end record.
            directoryEnd = recordOffset;
        }
    }
    if (disk != 0 || directoryDisk != 0 || entriesHere != count)
        return fail(QStringLiteral("複数のディスクに分かれた zip には対応していません"));
    // Each directory record takes at least 46 bytes, so 10 entries need at least 460. The count is
    // limited first, so count * 46 cannot wrap. The directory must fit between its offset and
    // directoryEnd.
    if (count > maxEntries || directorySize > maxDirectory || directorySize < count * centralSize ||
        directoryOffset > directoryEnd || directorySize > directoryEnd - directoryOffset)
        return fail(QStringLiteral("zip の中央ディレクトリが壊れています。") + cutShort);

    m_file.seek(qint64(directoryOffset));
    const QByteArray directory = m_file.read(qint64(directorySize));
    if (quint64(directory.size()) != directorySize)
        return fail(QStringLiteral("zip の中央ディレクトリが読めません。") + cutShort);
    // Pairs the local header offset with the entry's index, so the list can be sorted by offset
    // later and still find its entry.
    struct Place {
        quint64 header;
        qsizetype entry;
    };
    QList<Place> places;
    // Kept byte for byte so that each local header's name can be compared with it.
    QList<QByteArray> rawNames;
    qsizetype at = 0;
    for (quint64 n = 0; n < count; ++n) {
        if (at + centralSize > directory.size() ||
            u32(directory.constData() + at) != centralSignature)
            return fail(
                QStringLiteral("zip の中央ディレクトリが壊れています（%1 番目の項目）").arg(n + 1));
        const char* c = directory.constData() + at;
        const quint16 flags = u16(c + 8);
        Entry entry;
        entry.method = u16(c + 10);
        entry.crc = u32(c + 16);
        entry.packedSize = u32(c + 20);
        entry.size = u32(c + 24);
        const int nameLength = u16(c + 28), extraLength = u16(c + 30), commentLength = u16(c + 32);
        quint64 entryDisk = u16(c + 34);
        quint64 header = u32(c + 42);
        // The name, extra field and comment must all lie within the directory that was read.
        if (at + centralSize + nameLength + extraLength + commentLength > directory.size())
            return fail(
                QStringLiteral("zip の中央ディレクトリが壊れています（%1 番目の項目）").arg(n + 1));
        const QByteArray rawName = directory.mid(at + centralSize, nameLength);
        // Names are UTF-8 in what today's programs write, flagged or not.
        entry.name = QString::fromUtf8(rawName);
        // '/' everywhere before the name is checked, indexed or compared.
        entry.name.replace(u'\\', u'/');
        // The Zip64 field holds, in this order, those of the four that did not fit.
        const char* extra = c + centralSize + nameLength;
        // Walks the (id, length, data) fields. A field that runs past the extra area ends the
        // walk.
        for (int x = 0; x + 4 <= extraLength;) {
            const int id = u16(extra + x), length = u16(extra + x + 2);
            if (x + 4 + length > extraLength)
                break;
            if (id == 0x0001) {
                const char* f = extra + x + 4;
                int left = length;
                // Replaces a value only when its short field holds the all-ones mark, reading the
                // next 8 or 4 bytes. Example: when only packedSize is 0xFFFFFFFF, its value is the
                // first 8 bytes.
                const auto take = [&](quint64* value, quint64 full, int width) {
                    if (*value != full)
                        return true;
                    if (left < width)
                        return false;
                    *value = width == 8 ? u64(f) : u32(f);
                    f += width;
                    left -= width;
                    return true;
                };
                if (!take(&entry.size, 0xFFFFFFFF, 8) || !take(&entry.packedSize, 0xFFFFFFFF, 8) ||
                    !take(&header, 0xFFFFFFFF, 8) || !take(&entryDisk, 0xFFFF, 4))
                    return fail(QStringLiteral("zip の項目 %1 の Zip64 の記録が壊れています")
                                    .arg(entry.name));
            }
            x += 4 + length;
        }
        // The next record starts after the fixed part, the name, the extra field and the comment.
        at += centralSize + nameLength + extraLength + commentLength;

        if (!safeName(entry.name))
            return fail(QStringLiteral("zip の項目の名前が展開先の外を指しています: ") +
                        entry.name);
        // Flag bits 0 and 6, and method 99, are refused as encryption.
        if ((flags & 0x0041) || entry.method == 99)
            return fail(QStringLiteral("暗号化された zip には対応していません: ") + entry.name);
        if (entryDisk != 0)
            return fail(QStringLiteral("複数のディスクに分かれた zip には対応していません"));
        // Deflate packs at most 258 bytes into 2 bits: a size beyond that is a lie, and no
        // memory is set aside for it.
        if ((entry.method == 8 && entry.size > 1024 &&
             (entry.size - 1024) / 1032 > entry.packedSize) ||
            (entry.method == 0 && entry.size != entry.packedSize))
            return fail(QStringLiteral("zip の項目 %1 の大きさの記録が圧縮されたデータと合いません"
                                       "（壊れています）")
                            .arg(entry.name));
        // One name maps to one entry, so a second entry with the same name is refused.
        if (m_index.contains(entry.name))
            return fail(QStringLiteral("zip に同じ名前の項目が 2 つあります: ") + entry.name);
        // The index this entry gets when it is appended below.
        m_index.insert(entry.name, m_entries.size());
        places.append({header, m_entries.size()});
        rawNames.append(rawName);
        m_entries.append(entry);
    }

    // Each entry's own header, and where its data starts; the data of two entries never
    // overlap, and all lie before the directory.
    for (const Place& place : std::as_const(places)) {
        Entry& entry = m_entries[place.entry];
        // A header offset past the end is clamped. Reading there gives nothing, which then fails
        // the size check.
        m_file.seek(qint64(std::min(place.header, m_fileSize)));
        const QByteArray local = m_file.read(localSize);
        if (local.size() != localSize || u32(local.constData()) != localSignature)
            return fail(QStringLiteral("zip の項目 %1 の見出しが壊れています").arg(entry.name));
        // The local header's own name and extra lengths decide where the data starts; they can
        // differ from the directory's.
        const int nameLength = u16(local.constData() + 26);
        const int extraLength = u16(local.constData() + 28);
        if (m_file.read(nameLength) != rawNames[place.entry])
            return fail(QStringLiteral("zip の項目 %1 の見出しが壊れています").arg(entry.name));
        // Example: header at 100, name 10 bytes, extra 0 gives data at 140.
        entry.dataOffset = place.header + localSize + quint64(nameLength + extraLength);
        // Written as a subtraction, so the end of the data is compared without adding to an
        // offset.
        if (entry.dataOffset > directoryOffset ||
            entry.packedSize > directoryOffset - entry.dataOffset)
            return fail(QStringLiteral("zip の項目 %1 のデータが壊れています。").arg(entry.name) +
                        cutShort);
    }
    // Once sorted by header, an entry's data must end at or before the next header. Example: data
    // at 40 with 100 packed bytes ends at 140, so a next header at 120 is refused.
    std::sort(places.begin(), places.end(),
              [](const Place& a, const Place& b) { return a.header < b.header; });
    for (qsizetype i = 1; i < places.size(); ++i) {
        const Entry& before = m_entries[places[i - 1].entry];
        if (before.dataOffset + before.packedSize > places[i].header)
            return fail(
                QStringLiteral("zip の項目 %1 と %2 のデータが重なっています（壊れているか、"
                               "展開すると大きくなりすぎる zip です）")
                    .arg(before.name, m_entries[places[i].entry].name));
    }
    return true;
}

// Null when no entry has the name. The pointer is into the list that the next open clears.
const ZipArchive::Entry* ZipArchive::find(const QString& name) const {
    const auto it = m_index.constFind(name);
    return it == m_index.cend() ? nullptr : &m_entries[*it];
}

bool ZipArchive::unpack(const Entry& entry,
                        const std::function<bool(const char*, qsizetype)>& sink) {
    const QString where = entry.name + QStringLiteral(": ");
    if (entry.method != 0 && entry.method != 8)
        return fail(where +
                    QStringLiteral("この圧縮方式（%1）には対応していません").arg(entry.method));
    if (!m_file.seek(qint64(entry.dataOffset)))
        return fail(where + QStringLiteral("読めません（") + m_file.errorString() + u'）');
    z_stream z{};
    // Negative window bits: raw deflate data, with no zlib header or trailer.
    if (entry.method == 8 && inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return fail(where + QStringLiteral("伸張を始められません"));
    // inflateEnd on every way out.
    const auto end = qScopeGuard([&] {
        if (entry.method == 8)
            inflateEnd(&z);
    });
    QByteArray in, out(chunk, Qt::Uninitialized);
    quint64 left = entry.packedSize, produced = 0;
    uLong crc = crc32(0, nullptr, 0);
    // A stored entry of zero bytes is finished without a read. A deflated one with no packed bytes
    // never enters the loop and fails below as cut short.
    bool finished = entry.method == 0 && left == 0;
    // Counts before the sink sees anything, so the sink never gets bytes past the declared size. A
    // false from the sink ends the unpacking.
    const auto give = [&](const char* data, qsizetype size) {
        produced += quint64(size);
        // A stream that gives more than it says is damaged, or a bomb: stop at once.
        if (produced > entry.size)
            return fail(where + QStringLiteral("記録された大きさ（%1 バイト）を超えて伸張されます"
                                               "（壊れています）")
                                    .arg(entry.size));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(size));
        return sink(data, size);
    };
    while (!finished && left > 0) {
        in = m_file.read(qint64(std::min<quint64>(left, chunk)));
        if (in.isEmpty())
            return fail(where + QStringLiteral("データが途中で切れています。") + cutShort);
        // Can only fall, and never below 0, since a read asks for at most left bytes.
        left -= quint64(in.size());
        if (entry.method == 0) {
            if (!give(in.constData(), in.size()))
                return false;
            finished = left == 0;
            continue;
        }
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = uInt(in.size());
        // A full output buffer may hide more output even when all input is taken.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            const int status = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR only means no progress without more input, so it is not an error here.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                return fail(where + QStringLiteral("圧縮されたデータが壊れています（") +
                            QString::fromLatin1(z.msg ? z.msg : "zlib") + u'）');
            // What inflate wrote this round: the buffer size minus what is left of it.
            if (!give(out.constData(), out.size() - qsizetype(z.avail_out)))
                return false;
            finished = status == Z_STREAM_END;
            if (status == Z_BUF_ERROR)
                break; // nothing more without more input
        } while (!finished && (z.avail_in > 0 || z.avail_out == 0));
    }
    // Packed bytes were used up before the deflate stream ended.
    if (!finished)
        return fail(where + QStringLiteral("圧縮されたデータが途中で切れています。") + cutShort);
    // Also catches a stream that ends short of its declared size.
    if (produced != entry.size)
        return fail(where + QStringLiteral("大きさが記録と違います（%1 バイト、記録は %2 バイト）")
                                .arg(produced)
                                .arg(entry.size));
    if (quint32(crc) != entry.crc)
        return fail(where + QStringLiteral("CRC が記録と合いません（データが壊れています）"));
    return true;
}

std::optional<QByteArray> ZipArchive::read(const Entry& entry, quint64 limit) {
    // Checked before anything is reserved, so the declared size cannot reserve more than limit.
    if (entry.size > limit) {
        fail(entry.name + QStringLiteral(": 大きすぎます（%1 バイト、読めるのは %2 バイトまで）")
                              .arg(entry.size)
                              .arg(limit));
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(entry.size));
    // This sink always takes the bytes, so only unpack can fail.
    if (!unpack(entry, [&](const char* data, qsizetype size) {
            bytes.append(data, size);
            return true;
        }))
        return std::nullopt;
    return bytes;
}

bool ZipArchive::extract(const Entry& entry, const QString& path) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(path + QStringLiteral(": 書けません（") + out.errorString() + u'）');
    // A short write returns fail's false, which stops unpack at once.
    bool written = unpack(entry, [&](const char* data, qsizetype size) {
        if (out.write(data, size) == size)
            return true;
        return fail(path + QStringLiteral(": 書けません（") + out.errorString() + u'）');
    });
    if (written && !out.flush())
        written = fail(path + QStringLiteral(": 書けません（") + out.errorString() + u'）');
    out.close();
    // Also removes the file when the damage shows only after writing, such as a wrong CRC.
    if (!written)
        out.remove();
    return written;
}
