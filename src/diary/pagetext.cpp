#include "diary/pagetext.h"

#include "base/textfile.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <optional>

namespace {

constexpr QByteArrayView kBom = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool DeclaresUtf8(const QByteArray& bytes) {
    if (bytes.startsWith(kBom))
        return true;
    const QByteArray lower = bytes.toLower();
    qsizetype head = lower.indexOf("<body");
    if (head < 0)
        head = lower.size();
    for (qsizetype at = lower.indexOf("charset"); at >= 0 && at < head;
         at = lower.indexOf("charset", at + 1)) {
        qsizetype i = at + 7;
        while (i < head && (isBlank(lower[i]) || lower[i] == '"' || lower[i] == '\''))
            ++i;
        if (i >= head || lower[i] != '=')
            continue;
        ++i;
        while (i < head && (isBlank(lower[i]) || lower[i] == '"' || lower[i] == '\''))
            ++i;
        const QByteArrayView name =
            QByteArrayView(lower).sliced(i, std::min<qsizetype>(5, head - i));
        if (name == "utf-8" || name.startsWith("utf8"))
            return true;
    }
    return false;
}

namespace {

// Characters a diary's text is written in: Latin, Greek and Cyrillic letters, punctuation and
// symbols, the CJK blocks, full- and half-width forms, emoji and variation selectors.
bool usualCharacter(char32_t c) {
    return c < 0x80 || (c >= 0xA0 && c <= 0x24F) || (c >= 0x370 && c <= 0x4FF) ||
           (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x2E80 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE00 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3134F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

// Whether the bytes are valid UTF-8 holding more than ASCII. Stops at the first byte that is
// not: Shift-JIS text fails at its first kana or common kanji.
bool validUtf8BeyondAscii(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    bool beyond = false;
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        qsizetype more = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + more >= n || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (qsizetype k = 2; k <= more; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        }
        beyond = true;
        i += more + 1;
    }
    return beyond;
}

// Whether UTF-8 text is what these bytes were written as, though they do not say so: an
// editor changed a page's encoding and left its charset. Shift-JIS text is almost never
// valid UTF-8 (the lead byte of a kana or a common kanji is a UTF-8 continuation byte), but a
// few characters may be, so UTF-8 is taken only when the bytes are no valid Shift-JIS, or
// when read as UTF-8 they give the characters of a text (one of them beyond Latin, as
// Japanese is) rather than the rare scripts that Shift-JIS bytes read as UTF-8 give.
std::optional<QString> undeclaredUtf8(const QByteArray& bytes) {
    if (!validUtf8BeyondAscii(bytes))
        return std::nullopt;
    QString text = QString::fromUtf8(bytes);
    const QString shiftJis = textfile::decode(bytes);
    const bool shiftJisFails = shiftJis.count(QChar(0xFFFD)) > text.count(QChar(0xFFFD)) ||
                               shiftJis.count(QChar(0x1A)) > bytes.count('\x1A');
    if (shiftJisFails)
        return text;
    bool beyondLatin = false;
    for (const char32_t c : text.toUcs4()) {
        if (!usualCharacter(c))
            return std::nullopt;
        beyondLatin = beyondLatin || c >= 0x800;
    }
    if (!beyondLatin)
        return std::nullopt;
    return text;
}

} // namespace

QString PageText(const QByteArray& bytes) {
    if (DeclaresUtf8(bytes)) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    if (auto text = undeclaredUtf8(bytes))
        return *std::move(text);
    return textfile::decode(bytes);
}

QStringList PageLines(const QByteArray& bytes) {
    return textfile::splitLines(PageText(bytes), textfile::LoneLineFeed::EndsLine);
}
