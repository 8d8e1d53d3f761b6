#pragma once

#include "book/diarydays.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// Which characters the book's fonts can draw, as fontconfig knows the fonts: a character no
// font of the book has is listed by day and marked in the book, never dropped unseen.
class FontCoverage {
public:
    // The fonts of these families, each of which must be installed as itself (not another
    // font standing in for it); nullopt, with which is missing, when one is not.
    static std::optional<FontCoverage> load(const QStringList& families, QString* error);
    ~FontCoverage();
    FontCoverage(FontCoverage&&) noexcept;
    FontCoverage& operator=(FontCoverage&&) noexcept;
    // Whether one of the fonts has the character.
    bool covers(char32_t c) const;

private:
    FontCoverage();
    struct Sets;
    std::unique_ptr<Sets> m_sets;
};

struct MissingCharacter {
    QDate date;
    char32_t character;
};
// Every character of the days' titles, bodies and weathers no font covers, and every control
// character but line ends and tabs (NUL, ESC, the SUB an invalid byte reads as), once per day,
// in the order of the days and then of their first use.
QList<MissingCharacter> MissingCharacters(const QList<DiaryDay>& days, const FontCoverage& fonts);

// "2026/12/13 𩸽 (U+29E3D)"; a control character by name: "2026/12/13 制御文字 (U+001B)".
QString MissingCharacterText(const MissingCharacter& missing);
