/*
 * Checks, through fontconfig, which characters the book's fonts can draw. load matches each asked
 * family and keeps that font's character set only when the match is the family itself; otherwise
 * the whole load fails. covers asks the kept sets in turn. MissingCharacters walks each day's
 * title, weather and body, listing characters no kept set has and control characters.
 * MissingCharacterText turns one entry into a line for display. A FontCoverage comes only from
 * load, since its default constructor is private.
 */
#include "book/fontcheck.h"

#include "diary/era.h"

#include <QSet>
#include <fontconfig/fontconfig.h>
#include <vector>

// Each held set was taken with FcCharSetCopy, so destroying it here releases the reference this
// holder took.
struct FontCoverage::Sets {
    std::vector<FcCharSet*> sets;
    ~Sets() {
        for (FcCharSet* s : sets)
            FcCharSetDestroy(s);
    }
};

FontCoverage::FontCoverage()
    : m_sets(std::make_unique<Sets>()) {}
FontCoverage::~FontCoverage() = default;
// A moved-from object has a null m_sets, and covers dereferences it, so covers needs an object
// that has not been moved from.
FontCoverage::FontCoverage(FontCoverage&&) noexcept = default;
FontCoverage& FontCoverage::operator=(FontCoverage&&) noexcept = default;

std::optional<FontCoverage> FontCoverage::load(const QStringList& families, QString* error) {
    if (!FcInit()) {
        if (error)
            *error = QStringLiteral("フォントの一覧（fontconfig）を読めません。");
        return std::nullopt;
    }
    FontCoverage coverage;
    for (const QString& family : families) {
        const QByteArray name = family.toUtf8();
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
        // Substitution fills the pattern the way fontconfig does before matching. FcFontMatch then
        // returns the best installed font, which may be a different family standing in.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        bool itself = false;
        FcCharSet* set = nullptr;
        if (match) {
            FcChar8* found = nullptr;
            // A font can list several family names; itself becomes true if any of them equals the
            // asked name, ignoring case.
            for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &found) == FcResultMatch; ++i)
                itself = itself || FcStrCmpIgnoreCase(found, reinterpret_cast<const FcChar8*>(
                                                                 name.constData())) == 0;
            // The set returned here belongs to match, so it is copied before match is destroyed.
            if (itself && FcPatternGetCharSet(match, FC_CHARSET, 0, &set) == FcResultMatch)
                coverage.m_sets->sets.push_back(FcCharSetCopy(set));
            FcPatternDestroy(match);
        }
        // set is non-null only after a matching font gave its set. One missing family fails the
        // whole load.
        if (!itself || !set) {
            if (error)
                *error =
                    QStringLiteral("フォント %1 がありません。パッケージ fonts-ipafont-mincho と "
                                   "fonts-ipafont-gothic をインストールしてください。")
                        .arg(family);
            return std::nullopt;
        }
    }
    return coverage;
}

// True at the first set that has the character. With no families loaded, nothing is covered.
bool FontCoverage::covers(char32_t c) const {
    for (FcCharSet* set : m_sets->sets)
        if (FcCharSetHasChar(set, FcChar32(c)))
            return true;
    return false;
}

namespace {

// C0 controls, DEL and the C1 range 0x80–0x9F.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QList<MissingCharacter> MissingCharacters(const QList<DiaryDay>& days, const FontCoverage& fonts) {
    QList<MissingCharacter> missing;
    for (const DiaryDay& day : days) {
        // seen is per day, so a character is listed at most once per day but again on each later
        // day that uses it.
        QSet<char32_t> seen;
        for (const QString* text : {&day.title, &day.weather, &day.body}) {
            for (const char32_t c : text->toUcs4()) {
                // Line ends and tabs are no characters to draw; any other control is listed
                // with the characters no font has, as the book marks it.
                if (c == u'\r' || c == u'\n' || c == u'\t' || seen.contains(c))
                    continue;
                seen.insert(c);
                // A control character is listed even when a font covers it.
                if (isControl(c) || !fonts.covers(c))
                    missing.append({day.date, c});
            }
        }
    }
    return missing;
}

QString MissingCharacterText(const MissingCharacter& missing) {
    // A control character is named, never written: it could recolour or retitle a terminal.
    return missing.date.toString(QStringLiteral("yyyy/MM/dd")) + u' ' +
           (isControl(missing.character) ? QStringLiteral("制御文字")
                                         : QString::fromUcs4(&missing.character, 1)) +
           QStringLiteral(" (U+") +
           QString::number(quint32(missing.character), 16).toUpper().rightJustified(4, u'0') + u')';
}
