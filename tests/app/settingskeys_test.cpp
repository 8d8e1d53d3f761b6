/*
 * Checks the table of settings keys and the helpers that parse and format setting values. It
 * covers the order in which keys are read and written, the default each missing key falls back to,
 * and how text becomes a number under each of four ranges. It also covers the text that shutdown
 * writes for a few values. The parse test runs every row through all four parsers, so each row
 * shows how one text fares in each range.
 */
#include "app/settingskeys.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(SettingsKeys, WriteOrderIsReadOrderWithTitlePointBeforeOutStyle) {
    QStringList read, written;
    for (const auto& key : SettingsReadOrder)
        read.append(key.name);
    for (const auto& key : SettingsWriteOrder)
        written.append(key);
    // 23 distinct names also shows that no key is listed twice in the read order.
    EXPECT_EQ(QSet<QString>(read.begin(), read.end()).size(), 23);
    // OutStyle is read directly before TitlePoint. Swapping that one pair in the read list must
    // give exactly the write list, so the two orders differ only there.
    EXPECT_EQ(read.indexOf(QStringLiteral("OutStyle")) + 1,
              read.indexOf(QStringLiteral("TitlePoint")));
    read.swapItemsAt(read.indexOf(QStringLiteral("OutStyle")),
                     read.indexOf(QStringLiteral("TitlePoint")));
    EXPECT_EQ(written, read);
    EXPECT_EQ(written.first(), QStringLiteral("DiaryDir"));
    EXPECT_EQ(written.last(), QStringLiteral("BaseFontSize"));
}

TEST(SettingsKeys, DefaultsForMissingKeys) {
    // An unknown name returns a marker rather than an empty string. A misspelt key then fails even
    // the DiaryDir check instead of matching its empty default.
    const auto defaultOf = [](const char* name) {
        for (const auto& key : SettingsReadOrder) {
            if (key.name == QLatin1String(name))
                return QString(key.defaultValue);
        }
        return QStringLiteral("<no such key>");
    };
    EXPECT_EQ(defaultOf("DiaryDir"), QString());
    EXPECT_EQ(defaultOf("FontName"), QStringLiteral("MS UI Gothic"));
    EXPECT_EQ(defaultOf("FrameTitle"), QStringLiteral("Kovrane"));
    EXPECT_EQ(defaultOf("TitleBack"), QStringLiteral("12648384"));
    EXPECT_EQ(defaultOf("DiaryMode"), QStringLiteral("1"));
    EXPECT_EQ(defaultOf("TitleFormat"), QStringLiteral("0"));
    EXPECT_EQ(defaultOf("BaseFontSize"), QStringLiteral("3"));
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
    // The whole-number parsers round halves to even: 8160.5 gives 8160, 8161.5 gives 8162 and .5
    // gives 0. Their ranges are -32768..32767 for qint16, up to 2147483647 for qint32, and
    // 0..16777215 for the colour, which takes "-0" as 0 but no other negative. Only an optional
    // sign, digits and one point are accepted, so blanks, exponents, separators, "&H" and
    // full-width digits all give no value.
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
    // Four hundred nines lies beyond the largest double, about 1.8e308, so no value comes back.
    EXPECT_EQ(parseSettingNumber(QString(400, u'9')), std::nullopt);
}

TEST(SettingsKeys, FormatsWhatShutdownWrites) {
    struct Case {
        float left;
        const char* text;
    };
    // A float prints at the precision it was written with, so 8160.123f gives "8160.123". Minus
    // zero and values too small to show print "0", never "-0", and each printed text must parse
    // back as a number.
    const Case cases[] = {
        {8160.0f, "8160"},     {8160.5f, "8160.5"},       {8160.123f, "8160.123"}, {-0.0f, "0"},
        {-120.25f, "-120.25"}, {12345678.0f, "12345678"}, {0.00001f, "0"},         {-0.00001f, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatSepLeft(c.left), QLatin1String(c.text));
        EXPECT_TRUE(parseSettingNumber(formatSepLeft(c.left)));
    }
    // True is written as -1, not 1.
    EXPECT_EQ(formatDiaryMode(true), QStringLiteral("-1"));
    EXPECT_EQ(formatDiaryMode(false), QStringLiteral("0"));
    // OutStyle writes the index of the first checked option, so {false, true, true} gives 1 and
    // none checked gives 3.
    EXPECT_EQ(formatOutStyle({true, false, false}), QStringLiteral("0"));
    EXPECT_EQ(formatOutStyle({false, true, false}), QStringLiteral("1"));
    EXPECT_EQ(formatOutStyle({false, false, true}), QStringLiteral("2"));
    EXPECT_EQ(formatOutStyle({false, true, true}), QStringLiteral("1"));
    EXPECT_EQ(formatOutStyle({false, false, false}), QStringLiteral("3"));
}
