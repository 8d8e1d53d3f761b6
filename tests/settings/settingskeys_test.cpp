/*
 * Checks the settings key tables and the helpers that convert between setting text and numbers.
 * SettingsReadOrder pairs each key name with its default text, and SettingsWriteOrder lists names
 * for writing, so the tests compare the two lists by name. The parsers return an empty optional
 * for text that is not a plain decimal or does not fit the target type. The formatters are checked
 * to produce text the number parser accepts.
 */
#include "settings/settingskeys.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(SettingsKeys, WriteOrderIsReadOrderWithTitlePointBeforeOutStyle) {
    QStringList read, written;
    for (const auto& key : SettingsReadOrder)
        read.append(key.name);
    for (const auto& key : SettingsWriteOrder)
        written.append(key);
    // All 25 names are distinct, because a duplicate would make the set smaller than the list.
    EXPECT_EQ(QSet<QString>(read.begin(), read.end()).size(), 25);
    EXPECT_EQ(read.indexOf(QStringLiteral("OutStyle")) + 1,
              read.indexOf(QStringLiteral("TitlePoint")));
    // Swapping this adjacent pair turns the read order into the write order, so the next check
    // proves that no other key moves.
    read.swapItemsAt(read.indexOf(QStringLiteral("OutStyle")),
                     read.indexOf(QStringLiteral("TitlePoint")));
    EXPECT_EQ(written, read);
    EXPECT_EQ(written.first(), QStringLiteral("DiaryDir"));
    // The design's keys, then the two this program adds.
    EXPECT_EQ(written.last(), QStringLiteral("SiteAddress"));
    EXPECT_EQ(written[written.size() - 2], QStringLiteral("EraDates"));
    EXPECT_EQ(written[written.size() - 3], QStringLiteral("BaseFontSize"));
}

// Pins the position and default text of every key, so adding, removing or reordering a key fails
// here.
TEST(SettingsKeys, KeysAndDefaultsInReadingOrder) {
    const std::pair<const char*, const char*> expected[] = {
        {"DiaryDir", ""},          {"FontName", "MS UI Gothic"},
        {"FontSize", "12"},        {"FrameName", "index.html"},
        {"FrameTitle", "Kovrane"}, {"PictureDir", "pict"},
        {"SepLeft", "8160"},       {"BackColor", "16777215"},
        {"TextColor", "0"},        {"FormLeft", "0"},
        {"FormTop", "0"},          {"ClickRead", "0"},
        {"TitleDraw", "0"},        {"TitleFormat", "0"},
        {"LabelFormat", "0"},      {"TitleBack", "12648384"},
        {"TitleColor", "0"},       {"BackMusic", ""},
        {"PhotoDiary", "0"},       {"DiaryMode", "1"},
        {"OutStyle", "0"},         {"TitlePoint", "0"},
        {"BaseFontSize", "3"},     {"EraDates", "0"},
        {"SiteAddress", ""},
    };
    // Checked first so that the loop below never indexes past either table.
    ASSERT_EQ(std::size(expected), SettingsReadOrder.size());
    for (size_t i = 0; i < SettingsReadOrder.size(); ++i) {
        EXPECT_EQ(QString(SettingsReadOrder[i].name), QLatin1String(expected[i].first)) << i;
        EXPECT_EQ(QString(SettingsReadOrder[i].defaultValue), QLatin1String(expected[i].second))
            << expected[i].first;
    }
}

TEST(SettingsKeys, ParsesNumbers) {
    struct Case {
        const char* text;
        std::optional<double> number;
        std::optional<qint32> whole;
        std::optional<qint16> integer;
        std::optional<quint32> color;
    };
    const std::nullopt_t no = std::nullopt;
    // Each row gives a text, its double, and its value rounded to qint32, qint16 and an unsigned
    // colour. Colours reject negatives and anything above 16777215. qint16 accepts only -32768
    // through 32767. 2147483648 is a number but not a qint32. Only one optional sign, digits and
    // at most one point are accepted, so spaces, commas, exponents and suffixes give no value.
    const Case cases[] = {
        {"8160", 8160, 8160, 8160, 8160},
        {"8160.5", 8160.5, 8160, 8160, 8160}, // half to even
        {"8161.5", 8161.5, 8162, 8162, 8162},
        {"-15", -15, -15, -15, no},
        {"+3", 3, 3, 3, 3},
        {".5", 0.5, 0, 0, 0},
        {"2.", 2, 2, 2, 2},
        {"-0", 0, 0, 0, 0},
        {"16777215", 16777215, 16777215, no, 16777215},
        {"16777216", 16777216, 16777216, no, no},
        {"32767", 32767, 32767, 32767, 32767},
        {"-32768", -32768, -32768, -32768, no},
        {"32768", 32768, 32768, no, 32768},
        {"2147483647", 2147483647, 2147483647, no, no},
        {"2147483648", 2147483648.0, no, no, no},
        {"", no, no, no, no},
        {"-", no, no, no, no},
        {".", no, no, no, no},
        {"1,000", no, no, no, no},
        {"1e3", no, no, no, no},
        {"&H10", no, no, no, no},
        {"12px", no, no, no, no},
        {" 12", no, no, no, no},
        {"1.2.3", no, no, no, no},
        {"１２", no, no, no, no}, // full-width digits
        {"--1", no, no, no, no},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(parseSettingNumber(text), c.number);
        EXPECT_EQ(parseSettingLong(text), c.whole);
        EXPECT_EQ(parseSettingInteger(text), c.integer);
        EXPECT_EQ(parseSettingColor(text), c.color);
    }
    // Far more digits than a double holds is still a number; too many is none.
    EXPECT_EQ(parseSettingNumber(QString(20, u'9')), 1e20);
    // Four hundred nines exceed the largest double, about 1.8e308, and the parser gives no value
    // instead of infinity.
    EXPECT_EQ(parseSettingNumber(QString(400, u'9')), std::nullopt);
}

TEST(SettingsKeys, FormatsWhatShutdownWrites) {
    struct Case {
        float left;
        const char* text;
    };
    // Positions print with no exponent, trailing zeros or negative zero. Tiny values of either
    // sign collapse to "0", and 8160.123f, which float cannot hold exactly, still prints as
    // written.
    const Case cases[] = {
        {8160.0f, "8160"},     {8160.5f, "8160.5"},       {8160.123f, "8160.123"}, {-0.0f, "0"},
        {-120.25f, "-120.25"}, {12345678.0f, "12345678"}, {0.00001f, "0"},         {-0.00001f, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatSepLeft(c.left), QLatin1String(c.text));
        EXPECT_TRUE(parseSettingNumber(formatSepLeft(c.left)));
    }
    EXPECT_EQ(formatDiaryMode(true), QStringLiteral("-1"));
    EXPECT_EQ(formatDiaryMode(false), QStringLiteral("0"));
    // The three flags select style 0, 1 or 2, and the first set flag wins: {false, true, true}
    // gives 1. With no flag set the result is 3.
    EXPECT_EQ(formatOutStyle({true, false, false}), QStringLiteral("0"));
    EXPECT_EQ(formatOutStyle({false, true, false}), QStringLiteral("1"));
    EXPECT_EQ(formatOutStyle({false, false, true}), QStringLiteral("2"));
    EXPECT_EQ(formatOutStyle({false, true, true}), QStringLiteral("1"));
    EXPECT_EQ(formatOutStyle({false, false, false}), QStringLiteral("3"));
}
