#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A zip file read for what it holds, as export programs write them: its central directory,
// entries stored or deflated, Zip64 sizes and offsets. Refused whole, with the reason: an
// archive cut short, spread over several disks, with encrypted entries, or with a name that
// would lead out of the folder it is unpacked into ("../", "/…", "C:…"); entries whose data
// overlap (the trick of zip bombs). Each entry read is checked against its size and CRC, and
// never inflated past the size it declares.
class ZipArchive {
public:
    struct Entry {
        QString name;           // "/"-separated, relative, no ".." part; a folder's ends with "/"
        quint64 size = 0;       // as unpacked
        quint64 packedSize = 0; // as stored in the archive
        quint32 crc = 0;
        quint16 method = 0;     // 0 stored, 8 deflated; others are refused when read
        quint64 dataOffset = 0; // where the packed bytes start
        bool isFolder() const { return name.endsWith(u'/'); }
    };

    // Reads the archive's directory; false, with error(), when it is no archive this reads.
    bool open(const QString& path);
    const QString& error() const { return m_error; }
    const QList<Entry>& entries() const { return m_entries; }
    const Entry* find(const QString& name) const;

    // The entry unpacked whole, at most limit bytes; nothing, with error(), when it is
    // damaged or larger.
    std::optional<QByteArray> read(const Entry& entry, quint64 limit);
    // The entry unpacked into the file at path (made anew); false, with error(), when it is
    // damaged or cannot be written, and then no file is left.
    bool extract(const Entry& entry, const QString& path);

private:
    bool unpack(const Entry& entry, const std::function<bool(const char*, qsizetype)>& sink);
    bool fail(const QString& reason);

    QFile m_file;
    quint64 m_fileSize = 0;
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index; // name → entry
    QString m_error;
};
