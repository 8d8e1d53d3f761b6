#include "base/textfile.h"

#include "base/cp932table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>
#include <bitset>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace textfile {

namespace {

constexpr auto codecName = "windows-31j";
constexpr auto flags = QStringConverter::Flag::Stateless;

// Which BMP code points come back unchanged from a trip through CP932 (CP932 holds nothing
// beyond the BMP). Taken from the codec itself, once, so the reference rule can never
// disagree with it; a lookup keeps encode fast even when the text needs references. A few
// code points encode but decode as another character (U+F86F comes back as U+2116): they
// count as missing, so they travel as references and nothing the user typed changes.
const std::bitset<0x10000>& roundTripTable() {
    static const std::bitset<0x10000> table = [] {
        std::bitset<0x10000> t;
        QStringEncoder encoder(codecName, flags | QStringConverter::Flag::ConvertInvalidToNull);
        QStringDecoder decoder(codecName, flags);
        t.set(0);
        for (char32_t cp = 1; cp < 0x10000; ++cp) {
            if (QChar::isSurrogate(cp))
                continue;
            const QChar c{char16_t(cp)};
            const QByteArray bytes = encoder.encode(QStringView(&c, 1));
            if (bytes.isEmpty() || bytes.contains('\0'))
                continue;
            const QString back = decoder.decode(bytes);
            t.set(cp, back.size() == 1 && back.at(0) == c);
        }
        return t;
    }();
    return table;
}

// The slow path, for text that holds characters CP932 lacks: runs of encodable text go to
// the codec in one piece, each other code point becomes "&#N;".
QByteArray encodeWithReferences(const QString& text) {
    const auto& table = roundTripTable();
    QByteArray out;
    out.reserve(text.size() * 2);
    QStringEncoder encoder(codecName, flags);
    qsizetype runStart = 0;
    qsizetype i = 0;
    auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            out += encoder.encode(QStringView(text).mid(runStart, end - runStart));
    };
    while (i < text.size()) {
        const char16_t unit = text.at(i).unicode();
        if (table.test(unit)) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        char32_t cp = unit;
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        ++i;
        flushRun(start);
        out += "&#" + QByteArray::number(quint32(cp)) + ';';
        runStart = i;
    }
    flushRun(text.size());
    return out;
}

} // namespace

bool isEncodable(char32_t codePoint) {
    return codePoint < 0x10000 && roundTripTable().test(codePoint);
}

QByteArray encode(const QString& text) {
    const auto& table = roundTripTable();
    for (const QChar c : text) {
        if (!table.test(c.unicode()))
            return encodeWithReferences(text);
    }
    QStringEncoder encoder(codecName, flags);
    return encoder.encode(text);
}

namespace {

// Bytes to text through the table made from the codec, with the codec's answers exactly.
QString decodeBytes(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    char16_t* const start = out;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* const end = in + bytes.size();
    while (in < end) {
        const unsigned char b = *in++;
        const int lead = cp932::leadIndex(b);
        if (lead < 0) {
            *out++ = cp932::single[b];
        } else if (in < end) {
            const char16_t pair = cp932::pairs[lead][*in];
            *out++ = pair ? pair : cp932::loneLead[lead];
            in += pair ? 1 : 0;
        } else {
            // The codec holds a lead byte at the very end back, waiting for its second byte;
            // it reads as it would before a line feed.
            const char16_t pair = cp932::pairs[lead]['\n'];
            *out++ = pair ? pair : cp932::loneLead[lead];
        }
    }
    text.truncate(out - start);
    return text;
}

} // namespace

QString decode(const QByteArray& bytes) {
    const QString text = decodeBytes(bytes);
    if (!text.contains(QLatin1String("&#")))
        return text;

    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype amp = text.indexOf(QLatin1String("&#"), i);
        if (amp < 0)
            break;
        out += QStringView(text).mid(i, amp - i);
        qsizetype j = amp + 2;
        quint64 value = 0;
        while (j < text.size() && j - amp - 2 < 8 && text.at(j).isDigit() &&
               text.at(j).unicode() < 128) {
            value = value * 10 + (text.at(j).unicode() - '0');
            ++j;
        }
        const bool digits = j > amp + 2;
        if (digits && j < text.size() && text.at(j) == u';' && value <= QChar::LastValidCodePoint &&
            !QChar::isSurrogate(char32_t(value)) && !isEncodable(char32_t(value))) {
            const char32_t one[1] = {char32_t(value)};
            out += QString::fromUcs4(one, 1);
            i = j + 1;
        } else {
            out += QStringView(text).mid(amp, 2);
            i = amp + 2;
        }
    }
    out += QStringView(text).mid(i);
    return out;
}

void forEachLine(QStringView text, const std::function<void(QStringView line)>& visit,
                 LoneLineFeed lineFeed) {
    const bool lineFeedEnds = lineFeed == LoneLineFeed::EndsLine;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && !(lineFeedEnds && c == u'\n'))
            continue;
        visit(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        visit(text.mid(start));
}

QStringList splitLines(const QString& text, LoneLineFeed lineFeed) {
    QStringList lines;
    forEachLine(
        text, [&lines](QStringView line) { lines.append(line.toString()); }, lineFeed);
    return lines;
}

std::optional<QByteArray> readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A plain file is read into a buffer of its size; what it grew by meanwhile follows.
    QByteArray bytes;
    if (const qint64 size = file.size(); size > 0) {
        // Of this size exactly: resize() would round the room up to a power of two.
        bytes = QByteArray(size, Qt::Uninitialized);
        const qint64 got = file.read(bytes.data(), size);
        if (got < 0)
            return std::nullopt;
        bytes.truncate(got);
    }
    bytes += file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QString> readText(const QString& path) {
    const auto bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

std::optional<QStringList> readLines(const QString& path) {
    auto text = readText(path);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
}

namespace {

std::atomic<WriteFault> writeFault{nullptr};

int injected(WriteStep step, const QString& path) {
    const WriteFault fault = writeFault.load();
    return fault ? fault(step, path) : 0;
}

// A name beside the target that no other writer uses, and that sync engines pass over while
// it lives: "~syncthing~06_14.html.k3j9x.tmp". Syncthing takes names starting "~syncthing~"
// for its own temporary files and never sends them; Nextcloud's and Dropbox's clients skip a
// name starting with "~" and ending in ".tmp". No page, sheet or calendar name looks like it.
QByteArray temporaryName(const QByteArray& target) {
    const int slash = target.lastIndexOf('/');
    return target.left(slash + 1) + "~syncthing~" + target.mid(slash + 1) + '.' +
           QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
}

} // namespace

void setWriteFaultForTesting(WriteFault fault) {
    writeFault.store(fault);
}

QString reasonFor(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("ディスクの空き容量が足りません。");
    case EDQUOT:
        return QStringLiteral("ディスクの使用量が上限に達しています。");
    case EACCES:
    case EPERM:
        return QStringLiteral("書き込みが許可されていません。");
    case EROFS:
        return QStringLiteral("読み取り専用の場所です。");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("フォルダが見つかりません。");
    case EISDIR:
        return QStringLiteral("同じ名前のフォルダがあります。");
    case ENAMETOOLONG:
        return QStringLiteral("ファイル名が長すぎます。");
    case EIO:
        return QStringLiteral("ディスクの読み書きに失敗しました。");
    default:
        return QStringLiteral("書き込みに失敗しました（") +
               QString::fromLocal8Bit(std::strerror(errorNumber)) + QStringLiteral("）。");
    }
}

namespace {

// Where a write of path lands: path itself, or through symbolic links (a settings file linked
// into a folder of dotfiles, a page linked elsewhere) the file they lead to, which may not
// exist yet. Nothing when the links go round in a circle.
std::optional<QByteArray> writtenPath(const QString& path) {
    QByteArray at = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    for (int hops = 0; hops < 40; ++hops) {
        char link[PATH_MAX];
        const ssize_t n = ::readlink(at.constData(), link, sizeof link - 1);
        if (n < 0)
            return at; // no link (or nothing there): written here
        QByteArray next(link, n);
        if (!next.startsWith('/'))
            next = at.left(at.lastIndexOf('/') + 1) + next;
        at = next;
    }
    return std::nullopt;
}

} // namespace

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error,
                Durability durability) {
    QByteArray temp;
    int fd = -1;
    auto failWith = [&](const QString& reason) {
        if (fd >= 0)
            ::close(fd);
        if (!temp.isEmpty())
            ::unlink(temp.constData());
        if (error)
            *error = reason;
        return false;
    };
    auto fail = [&](int errorNumber) { return failWith(reasonFor(errorNumber)); };
    const std::optional<QByteArray> resolved = writtenPath(path);
    if (!resolved)
        return fail(ELOOP);
    const QByteArray& target = *resolved;
    // A file made read-only (by its owner, or one the user may not write) is not replaced,
    // though its folder would allow it.
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    if (exists && ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                   ::access(target.constData(), W_OK) != 0))
        return failWith(QStringLiteral("ファイルが読み取り専用です。"));
    // Runs one step unless a test makes it fail; false with errno set on failure.
    auto step = [&](WriteStep s, auto run) {
        if (const int fault = injected(s, path)) {
            errno = fault;
            return false;
        }
        return run() >= 0;
    };

    if (int fault = injected(WriteStep::Create, path))
        return fail(fault);
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = temporaryName(target);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 20)) {
            const int e = errno;
            temp.clear();
            return fail(e);
        }
    }
    // The new file keeps the permissions of the one it replaces.
    if (exists)
        ::fchmod(fd, old.st_mode & 07777);

    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n == 0 ? ENOSPC : errno);
        done += n;
    }
    if (!step(WriteStep::Write, [] { return 0; }))
        return fail(errno);
    // A full disk may only show when the data reaches it: sync before the file counts.
    if (durability == Durability::Synced && !step(WriteStep::Sync, [&] { return ::fsync(fd); }))
        return fail(errno);
    struct stat written {};
    if (::fstat(fd, &written) != 0 || written.st_size != bytes.size())
        return fail(ENOSPC);
    if (!step(WriteStep::Close, [&] { return ::close(std::exchange(fd, -1)); }))
        return fail(errno);
    if (!step(WriteStep::Rename, [&] { return ::rename(temp.constData(), target.constData()); }))
        return fail(errno);
    temp.clear();

    if (durability == Durability::Cache)
        return true;
    // Make the rename itself durable, so a crash right after a save keeps the new file.
    const int slash = target.lastIndexOf('/');
    step(WriteStep::SyncFolder, [&] {
        const int dir = ::open(slash > 0 ? target.left(slash).constData() : "/",
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return 0;
    });
    return true;
}

bool writeText(const QString& path, const QString& text, QString* error) {
    QByteArray bytes = encode(text);
    bytes += "\r\n";
    return writeBytes(path, bytes, error);
}

} // namespace textfile
