#include "base/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <bitset>
#include <fcntl.h>
#include <unistd.h>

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

// A CP932 lead byte: the first of a two-byte character.
bool isLeadByte(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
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

QString decode(const QByteArray& bytes) {
    QStringDecoder decoder(codecName, flags);
    QString text;
    if (!bytes.isEmpty() && isLeadByte(bytes.back())) {
        // The codec keeps a lead byte at the very end back, waiting for its second byte,
        // even when stateless: a line feed after it makes it show as an invalid byte.
        text = decoder.decode(bytes + '\n');
        if (text.endsWith(u'\n'))
            text.chop(1);
    } else {
        text = decoder.decode(bytes);
    }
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

QStringList splitLines(const QString& text, LoneLineFeed lineFeed) {
    const bool lineFeedEnds = lineFeed == LoneLineFeed::EndsLine;
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && !(lineFeedEnds && c == u'\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

std::optional<QString> readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return decode(bytes);
}

std::optional<QStringList> readLines(const QString& path) {
    auto text = readText(path);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
}

bool writeText(const QString& path, const QString& text, QString* error) {
    QSaveFile file(path);
    auto fail = [&] {
        if (error)
            *error = file.errorString();
        return false;
    };
    // Keep the old file's permissions; write into the folder, never beside it.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    QByteArray bytes = encode(text);
    bytes += "\r\n";
    if (file.write(bytes) != bytes.size()) {
        fail();
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return fail();
    // Make the rename itself durable, so a crash right after a save keeps the new page.
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

} // namespace textfile
