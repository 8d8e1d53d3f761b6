#pragma once

#include <QLatin1String>
#include <QString>
#include <array>
#include <optional>

// The keys of the settings file, their defaults, the order start-up reads them and the
// order shutdown writes them, and the conversions between their texts and the values the
// controls hold.

inline constexpr QLatin1String SettingsFileName("kovrane4.ini");
// The previous version's file, converted once at start-up.
inline constexpr QLatin1String OldSettingsFileName("kovrane3.ini");
inline constexpr QLatin1String SettingsSection("Kovrane4");

struct SettingKey {
    QLatin1String name;
    // What a read yields when the key is missing.
    QLatin1String defaultValue;
};

// All 25 keys in the order start-up reads and applies them: the 23 of the design, then
// EraDates (dates with era years, 0 or 1) and SiteAddress (the published site's address, for
// its feed; empty for none), which only this program reads.
extern const std::array<SettingKey, 25> SettingsReadOrder;
// The same keys in the order shutdown writes them: TitlePoint comes before OutStyle, so a
// file created by a first shutdown lists them in this order.
extern const std::array<QLatin1String, 25> SettingsWriteOrder;

// Number settings (SepLeft, FormLeft, FormTop, FontSize): a plain decimal number with an
// optional sign and fraction ("8160", "-15", "10.5", ".5"); anything else (blanks, group
// separators, exponents, hexadecimal) is no number.
std::optional<double> parseSettingNumber(const QString& text);
// Whole-number settings convert like a number and round half to even, as the old
// program's conversion did; a value outside the type's range does not convert.
std::optional<qint32> parseSettingLong(const QString& text);
// Check boxes, list indexes and option indexes are 16-bit integers.
std::optional<qint16> parseSettingInteger(const QString& text);
// Colours (0x00BBGGRR): a whole number from 0 to 0xFFFFFF. Negative values and larger ones
// are no colour a label can show, so they do not convert and the label keeps its colour.
std::optional<quint32> parseSettingColor(const QString& text);

// SepLeft is a single-precision position: "8160", "8160.5"; at most seven significant
// digits, never an exponent, so the reader above takes it back.
QString formatSepLeft(float left);
// DiaryMode: "-1" for separate-page mode, "0" for single-sheet mode.
QString formatDiaryMode(bool separatePages);
// OutStyle: the index of the first chosen style option ("0" to "2"), "3" when none is.
QString formatOutStyle(const std::array<bool, 3>& chosen);
