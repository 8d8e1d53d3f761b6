#include "base/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <fcntl.h>
#include <unistd.h>

namespace textfile {

namespace {

constexpr auto codecName = "windows-31j";
constexpr auto flags = QStringConverter::Flag::Stateless;

QByteArray encodeOrNull(QStringView text) {
    QStringEncoder encoder(codecName, flags | QStringConverter::Flag::ConvertInvalidToNull);
    return encoder.encode(text);
}

// The slow path, for text that holds characters CP932 lacks: one code point at a time.
QByteArray encodeWithReferences(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    QStringEncoder encoder(codecName, flags | QStringConverter::Flag::ConvertInvalidToNull);
    qsizetype runStart = 0;
    qsizetype i = 0;
    auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            out += encoder.encode(QStringView(text).mid(runStart, end - runStart));
    };
    while (i < text.size()) {
        const qsizetype start = i;
        char32_t cp = text.at(i).unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        ++i;
        if (cp != 0 && !isEncodable(cp)) {
            flushRun(start);
            out += "&#" + QByteArray::number(quint32(cp)) + ';';
            runStart = i;
        }
    }
    flushRun(text.size());
    return out;
}

} // namespace

bool isEncodable(char32_t codePoint) {
    if (codePoint == 0)
        return true;
    if (QChar::isSurrogate(codePoint) || codePoint > QChar::LastValidCodePoint)
        return false;
    const char32_t one[1] = {codePoint};
    const QString s = QString::fromUcs4(one, 1);
    const QByteArray bytes = encodeOrNull(s);
    return !bytes.isEmpty() && !bytes.contains('\0');
}

QByteArray encode(const QString& text) {
    QByteArray fast = encodeOrNull(text);
    // Each character CP932 lacks comes out as one NUL; real NULs in the text stay NULs.
    if (fast.count('\0') == text.count(QChar(0)))
        return fast;
    return encodeWithReferences(text);
}

QString decode(const QByteArray& bytes) {
    QStringDecoder decoder(codecName, flags);
    QString text = decoder.decode(bytes);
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

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text.at(i) == u'\r') {
            lines.append(text.mid(start, i - start));
            if (i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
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

bool writeText(const QString& path, const QString& text) {
    QSaveFile file(path);
    // Keep the old file's permissions; write into the folder, never beside it.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = encode(text);
    bytes += "\r\n";
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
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
