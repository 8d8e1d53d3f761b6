// Any bytes as a zip: reading never crashes, an archive it takes names nothing outside its
// folder and no two entries whose data overlap, and every entry it unpacks has exactly the
// size and CRC the archive records for it.
#include "fuzzcheck.h"
#include "import/ziparchive.h"

#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <zlib.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryFile file;
    if (!file.isOpen() && !file.open())
        std::abort();
    file.resize(0);
    file.seek(0);
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.flush();

    ZipArchive zip;
    if (!zip.open(file.fileName())) {
        fuzzCheck(!zip.error().isEmpty(), "refused without a reason");
        return 0;
    }
    QList<std::pair<quint64, quint64>> spans;
    for (const ZipArchive::Entry& e : zip.entries()) {
        fuzzCheck(!e.name.startsWith(u'/') && !e.name.split(u'/').contains(QStringLiteral("..")),
                  "a name outside the folder", e.name);
        fuzzCheck(e.dataOffset + e.packedSize <= size, "data past the end", e.name);
        spans.append({e.dataOffset, e.dataOffset + e.packedSize});
        fuzzCheck(zip.find(e.name) == &e, "found another entry", e.name);
        const std::optional<QByteArray> bytes = zip.read(e, 1 << 20);
        if (!bytes) {
            fuzzCheck(!zip.error().isEmpty(), "an entry refused without a reason", e.name);
            continue;
        }
        fuzzCheck(quint64(bytes->size()) == e.size, "unpacked to another size", e.name);
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(bytes->constData()), uInt(bytes->size()));
        fuzzCheck(quint32(crc) == e.crc, "unpacked with another CRC", e.name);
    }
    std::sort(spans.begin(), spans.end());
    for (qsizetype i = 1; i < spans.size(); ++i)
        fuzzCheck(spans[i - 1].second <= spans[i].first, "two entries' data overlap");
    return 0;
}
