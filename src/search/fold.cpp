#include "search/fold.h"

#include <algorithm>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace {

const icu::Normalizer2* nfkc() {
    static const icu::Normalizer2* instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFKCInstance(status);
        return U_SUCCESS(status) ? n : nullptr;
    }();
    return instance;
}

// Katakana to hiragana, one unit: ァ..ヶ and the iteration marks ヽヾ.
char16_t toHiragana(char16_t c) {
    if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE)
        return char16_t(c - 0x60);
    return c;
}

// Characters that fold to themselves or by a fixed rule (ASCII, kana, the common
// ideographs), and that nothing before them combines with.
bool isPlainChar(char16_t c) {
    return c < 0x80 || (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30F6) ||
           (c >= 0x4E00 && c <= 0x9FFF) || c == 0x30FC || c == 0x3001 || c == 0x3002;
}

// A plain character folds alone unless the next one may combine with it (a combining mark,
// a sound mark); then the piece goes through ICU.
bool isPlain(char16_t c, char16_t next) {
    return isPlainChar(c) && (next == 0 || next < 0x300 || isPlainChar(next));
}

char16_t foldPlain(char16_t c) {
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    return toHiragana(c);
}

// Characters that Shift-JIS tables map to different code points and NFKC leaves apart: a page
// read from Shift-JIS holds one (～ for 0x8160), an input method on Linux types the other (〜).
// Each family folds to one of them.
char16_t foldSjisVariant(char16_t c) {
    switch (c) {
    case 0x301C: // 〜 WAVE DASH; ～ FULLWIDTH TILDE is ~ after NFKC
        return u'~';
    case 0x2212: // − MINUS SIGN; － FULLWIDTH HYPHEN-MINUS is - after NFKC
        return u'-';
    case 0x2225:       // ∥ PARALLEL TO
        return 0x2016; // ‖ DOUBLE VERTICAL LINE
    case 0x2014:       // — EM DASH
        return 0x2015; // ― HORIZONTAL BAR
    default:
        return c;
    }
}

// NFKC, full case folding and the kana rule on one piece.
QString foldPiece(QStringView piece) {
    const icu::Normalizer2* n = nfkc();
    if (!n) {
        QString out = piece.toString().toCaseFolded();
        for (QChar& c : out)
            c = QChar(foldSjisVariant(c.unicode()));
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString in(false, reinterpret_cast<const UChar*>(piece.utf16()),
                                int32_t(piece.size()));
    icu::UnicodeString normal = n->normalize(in, status);
    if (U_FAILURE(status))
        return piece.toString();
    normal.foldCase(U_FOLD_CASE_DEFAULT);
    QString out(reinterpret_cast<const QChar*>(normal.getBuffer()), normal.length());
    for (QChar& c : out)
        c = QChar(foldSjisVariant(toHiragana(c.unicode())));
    return out;
}

// Calls takeOne(unit, at) for each plain character and take(piece, at) for each piece that
// went through ICU, at being where it starts in text.
template <class EmitOne, class Emit> void foldPieces(QStringView text, EmitOne takeOne, Emit take) {
    const icu::Normalizer2* n = nfkc();
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const char16_t c = text[i].unicode();
        const char16_t next = i + 1 < size ? text[i + 1].unicode() : 0;
        if (isPlain(c, next)) {
            takeOne(foldPlain(c), i);
            ++i;
            continue;
        }
        // The piece runs to the next place where normalization may start afresh.
        qsizetype end = i + (QChar::isHighSurrogate(c) && QChar::isLowSurrogate(next) ? 2 : 1);
        while (end < size) {
            const char32_t cp = QChar::isHighSurrogate(text[end].unicode()) && end + 1 < size
                                    ? QChar::surrogateToUcs4(text[end], text[end + 1])
                                    : text[end].unicode();
            if (!n || n->hasBoundaryBefore(UChar32(cp)))
                break;
            end += cp > 0xFFFF ? 2 : 1;
        }
        const QString folded = foldPiece(text.sliced(i, end - i));
        take(QStringView(folded), i);
        i = end;
    }
}

// The folded text is written in place: most characters are plain, one unit in and one out,
// and QString's append checks would cost more than the folding. A piece that grows (㈱ is
// three) makes room.
class FoldedBuilder {
public:
    explicit FoldedBuilder(qsizetype size)
        : m_text(size, Qt::Uninitialized)
        , m_at(m_text.data()) {}
    void add(char16_t c) {
        if (m_at == m_text.constData() + m_text.size())
            grow(1);
        *m_at++ = QChar(c);
    }
    void add(QStringView piece) {
        if (m_text.constData() + m_text.size() - m_at < piece.size())
            grow(piece.size());
        std::copy(piece.begin(), piece.end(), m_at);
        m_at += piece.size();
    }
    QString take() {
        m_text.truncate(m_at - m_text.constData());
        return std::move(m_text);
    }

private:
    void grow(qsizetype more) {
        const qsizetype used = m_at - m_text.constData();
        m_text.resize(std::max(used + more, m_text.size() * 2));
        m_at = m_text.data() + used;
    }
    QString m_text;
    QChar* m_at;
};

} // namespace

QString FoldForSearch(QStringView text) {
    FoldedBuilder out(text.size());
    foldPieces(
        text, [&](char16_t c, qsizetype) { out.add(c); },
        [&](QStringView piece, qsizetype) { out.add(piece); });
    return out.take();
}

FoldedText FoldWithMap(QStringView text) {
    FoldedText f;
    FoldedBuilder out(text.size());
    f.map.reserve(std::size_t(text.size()) + 1);
    foldPieces(
        text,
        [&](char16_t c, qsizetype from) {
            out.add(c);
            f.map.push_back(int(from));
        },
        [&](QStringView piece, qsizetype from) {
            out.add(piece);
            f.map.insert(f.map.end(), std::size_t(piece.size()), int(from));
        });
    f.map.push_back(int(text.size()));
    f.text = out.take();
    return f;
}

QStringList SearchWords(QStringView query) {
    QStringList words;
    const QString folded = FoldForSearch(query);
    qsizetype start = -1;
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool space = i == folded.size() || folded[i].isSpace();
        if (space && start >= 0) {
            const QString word = folded.sliced(start, i - start);
            if (!words.contains(word))
                words.append(word);
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}
