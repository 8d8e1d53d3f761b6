/*
 * Holds the settings file's key tables and the conversions between stored texts and typed values.
 * SettingsReadOrder pairs each key with the text a read yields when the key is missing, and
 * SettingsWriteOrder lists the same names for writing. parseSettingNumber checks the text's form
 * before converting it. The whole-number and colour parsers build on it, adding rounding and range
 * checks, so they all turn away the same malformed texts. The format functions produce texts those
 * parsers take back.
 */
#include "settings/settingskeys.h"

#include <cmath>
#include <limits>

// Defaults are kept as texts, so a missing key goes through the same parsers as a stored value.
// BackColor's 16777215 is 0xFFFFFF, the largest value parseSettingColor accepts.
const std::array<SettingKey, 25> SettingsReadOrder = {{
    {QLatin1String("DiaryDir"), QLatin1String("")},
    {QLatin1String("FontName"), QLatin1String("MS UI Gothic")},
    {QLatin1String("FontSize"), QLatin1String("12")},
    {QLatin1String("FrameName"), QLatin1String("index.html")},
    {QLatin1String("FrameTitle"), QLatin1String("Kovrane")},
    {QLatin1String("PictureDir"), QLatin1String("pict")},
    {QLatin1String("SepLeft"), QLatin1String("8160")},
    {QLatin1String("BackColor"), QLatin1String("16777215")},
    {QLatin1String("TextColor"), QLatin1String("0")},
    {QLatin1String("FormLeft"), QLatin1String("0")},
    {QLatin1String("FormTop"), QLatin1String("0")},
    {QLatin1String("ClickRead"), QLatin1String("0")},
    {QLatin1String("TitleDraw"), QLatin1String("0")},
    {QLatin1String("TitleFormat"), QLatin1String("0")},
    {QLatin1String("LabelFormat"), QLatin1String("0")},
    {QLatin1String("TitleBack"), QLatin1String("12648384")},
    {QLatin1String("TitleColor"), QLatin1String("0")},
    {QLatin1String("BackMusic"), QLatin1String("")},
    {QLatin1String("PhotoDiary"), QLatin1String("0")},
    {QLatin1String("DiaryMode"), QLatin1String("1")},
    {QLatin1String("OutStyle"), QLatin1String("0")},
    {QLatin1String("TitlePoint"), QLatin1String("0")},
    {QLatin1String("BaseFontSize"), QLatin1String("3")},
    {QLatin1String("EraDates"), QLatin1String("0")},
    {QLatin1String("SiteAddress"), QLatin1String("")},
}};

// Apart from the TitlePoint and OutStyle pair, each name stands at the same position as in
// SettingsReadOrder.
const std::array<QLatin1String, 25> SettingsWriteOrder = {
    QLatin1String("DiaryDir"),    QLatin1String("FontName"),     QLatin1String("FontSize"),
    QLatin1String("FrameName"),   QLatin1String("FrameTitle"),   QLatin1String("PictureDir"),
    QLatin1String("SepLeft"),     QLatin1String("BackColor"),    QLatin1String("TextColor"),
    QLatin1String("FormLeft"),    QLatin1String("FormTop"),      QLatin1String("ClickRead"),
    QLatin1String("TitleDraw"),   QLatin1String("TitleFormat"),  QLatin1String("LabelFormat"),
    QLatin1String("TitleBack"),   QLatin1String("TitleColor"),   QLatin1String("BackMusic"),
    QLatin1String("PhotoDiary"),  QLatin1String("DiaryMode"),    QLatin1String("TitlePoint"),
    QLatin1String("OutStyle"),    QLatin1String("BaseFontSize"), QLatin1String("EraDates"),
    QLatin1String("SiteAddress"),
};

namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Rounds the parsed number to a whole one and keeps it only when it fits T. For qint16, "2.5"
// gives 2 and "3.5" gives 4. "32767.5" rounds to 32768, which is above the maximum, so it gives no
// value.
template <typename T> std::optional<T> parseWhole(const QString& text) {
    const auto number = parseSettingNumber(text);
    if (!number)
        return std::nullopt;
    // nearbyint in the default rounding mode rounds half to even.
    const double rounded = std::nearbyint(*number);
    // The range is checked as double, before the cast, because converting an out-of-range double
    // to an integer type is undefined behaviour.
    if (rounded < double(std::numeric_limits<T>::min()) ||
        rounded > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(rounded);
}

} // namespace

std::optional<double> parseSettingNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(text.at(i))) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == u'.') {
        ++i;
        while (i < n && isAsciiDigit(text.at(i))) {
            ++i;
            ++digits;
        }
    }
    // i != n catches any character left over, such as a blank, a second point or an "e".
    if (digits == 0 || i != n)
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // The scan allows any number of digits. A digit run long enough to overflow a double is turned
    // away here, either by ok or by isfinite.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint32> parseSettingLong(const QString& text) {
    return parseWhole<qint32>(text);
}

std::optional<qint16> parseSettingInteger(const QString& text) {
    return parseWhole<qint16>(text);
}

// Goes through the 32-bit parse, then the colour range: "16777215" gives 0xFFFFFF, while
// "16777216" and "-1" give no value.
std::optional<quint32> parseSettingColor(const QString& text) {
    const auto value = parseSettingLong(text);
    if (!value || *value < 0 || *value > 0xFFFFFF)
        return std::nullopt;
    return quint32(*value);
}

// Worked cases: 8160.5 gives "8160.5" with seven significant digits. 1e8 would be "1e+08" in 'g'
// form and becomes "100000000". A tiny negative such as -1e-9 becomes "-0" in fixed form and is
// then written "0".
QString formatSepLeft(float left) {
    if (!std::isfinite(left))
        return QStringLiteral("8160"); // no position at all: the splitter's own place
    // -0.0 compares equal to 0, so this test catches it too.
    if (left == 0)
        return QStringLiteral("0"); // never "-0"
    QString text = QString::number(double(left), 'g', 7);
    if (text.contains(u'e')) {
        // Far from any window position; a whole number still reads back.
        text = QString::number(double(left), 'f', 0);
        if (text == u"-0")
            text = QStringLiteral("0");
    }
    return text;
}

QString formatDiaryMode(bool separatePages) {
    return separatePages ? QStringLiteral("-1") : QStringLiteral("0");
}

// Scans in index order, so when several options are chosen the lowest index wins: {false, true,
// true} gives "1".
QString formatOutStyle(const std::array<bool, 3>& chosen) {
    for (int i = 0; i < 3; ++i) {
        if (chosen[i])
            return QString::number(i);
    }
    return QStringLiteral("3");
}
