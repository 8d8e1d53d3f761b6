#include "diary/daypage.h"

#include "diary/decodereference.h"

#include <array>
#include <gtest/gtest.h>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Pieces that make and break markers, including across each other.
const std::array<QString, 30> kPieces = {
    u"&"_s,      u"lt;"_s,     u"gt;"_s,  u"amp;"_s, u"quot;"_s, u"nbsp;"_s,
    u"<P>"_s,    u"<A HREF"_s, u">"_s,    u"x"_s,    u"<"_s,     u"P"_s,
    u"A"_s,      u" "_s,       u"HREF"_s, u"&lt;"_s, u"&gt;"_s,  u"&amp;"_s,
    u"&nbsp;"_s, u"&quot;"_s,  u"<A"_s,   u"P>"_s,   u";"_s,     u"lt"_s,
    u"A HREF"_s, u"\""_s,      u"あ"_s,   u"<BR>"_s, u"l"_s,     u"t"_s};

QString randomLine(std::mt19937& rng, int maxPieces) {
    std::uniform_int_distribution<int> count(0, maxPieces);
    std::uniform_int_distribution<size_t> piece(0, kPieces.size() - 1);
    QString line;
    for (int i = count(rng); i > 0; --i)
        line += kPieces[piece(rng)];
    return line;
}

} // namespace

TEST(DecodeMarkup, Examples) {
    struct Case {
        const char* name;
        QString in, out;
    };
    const Case cases[] = {
        {"plain", u"abc あ"_s, u"abc あ"_s},
        {"entities", u"a&lt;b&gt;c&amp;d&quot;e&nbsp;f"_s, u"a<b>c&d\"e f"_s},
        {"escaped entity decodes twice", u"&amp;lt;"_s, u"<"_s},
        {"escaped ampersand chain", u"&amp;amp;amp;"_s, u"&"_s},
        {"paragraph splits", u"a<P>b"_s, u"a\r\nb"_s},
        {"paragraph made by decoding", u"&lt;P&gt;x"_s, u"\r\nx"_s},
        {"paragraph made by the last entity", u"<P&amp;gt;x"_s, u"\r\nx"_s},
        {"writer's link line", u"<A HREF=\"http://a&b\" target=\"_blank\">http://a&b</A><BR>"_s,
         u"http://a&b</A>"_s},
        {"link start without >", u"ab<A HREF=\"x"_s, QString()},
        {"link part shorter than four", u"<A HREF>ab"_s, QString()},
        {"link made by a space", u"x>y<A&nbsp;HREF=q>abcdefghijk"_s, u"abc"_s},
        {"link made by a less-than", u"a>b&amp;lt;A HREF>wxyz12345678"_s, u"wxyz"_s},
        {"first marker of the list wins", u"&gt;&lt;"_s, u"><"_s},
        {"long run of entities", QString(u"&lt;"_s).repeated(20000),
         QString(u"<"_s).repeated(20000)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeMarkup(c.in), c.out) << c.name;
        EXPECT_EQ(literalDecodeMarkup(c.in), c.out) << "reference, " << c.name;
    }
}

TEST(DecodeMarkup, MatchesTheLiteralRuleOnGeneratedLines) {
    std::mt19937 rng(20020614);
    for (int i = 0; i < 200000; ++i) {
        const QString line = randomLine(rng, 12);
        ASSERT_EQ(DecodeMarkup(line), literalDecodeMarkup(line)) << "line: " << line.toStdString();
    }
    for (int i = 0; i < 3000; ++i) {
        const QString line = randomLine(rng, 150);
        ASSERT_EQ(DecodeMarkup(line), literalDecodeMarkup(line)) << "line: " << line.toStdString();
    }
}
