/*
 * Tests DecodeMarkup, which turns one line of hand-written HTML into plain text. Entities and
 * numeric references are decoded once, and break, paragraph, block and heading tags become CR LF.
 * Links give their words and then their address, picture tags stay, and other tags, scripts,
 * styles and comments are dropped. A line holding only markup gives nullopt. A second test feeds
 * seeded random lines built from fragments, plus very long repeated lines, to check two invariants
 * and that long input still decodes.
 */
#include "diary/daypage.h"

#include <array>
#include <gtest/gtest.h>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Pieces that make and break markup, including across each other.
const std::array<QString, 32> kPieces = {
    u"&"_s,       u"lt;"_s,  u"gt;"_s,  u"amp;"_s,   u"quot;"_s,  u"nbsp;"_s,  u"<P>"_s,
    u"<A HREF"_s, u">"_s,    u"x"_s,    u"<"_s,      u"P"_s,      u"A"_s,      u" "_s,
    u"HREF"_s,    u"&lt;"_s, u"&gt;"_s, u"&amp;"_s,  u"&nbsp;"_s, u"&quot;"_s, u"<A"_s,
    u"P>"_s,      u";"_s,    u"lt"_s,   u"A HREF"_s, u"\""_s,     u"あ"_s,     u"<BR>"_s,
    u"l"_s,       u"t"_s,    u"&#"_s,   u"<!--"_s};

// Joins 0 to maxPieces fragments, each drawn uniformly from kPieces, so fragments can join into
// entities or tags or cut them apart.
QString randomLine(std::mt19937& rng, int maxPieces) {
    std::uniform_int_distribution<int> count(0, maxPieces);
    std::uniform_int_distribution<size_t> piece(0, kPieces.size() - 1);
    QString line;
    for (int i = count(rng); i > 0; --i)
        line += kPieces[piece(rng)];
    return line;
}

} // namespace

TEST(DecodeMarkup, ReadsHandWrittenMarkupInAnyCase) {
    struct Case {
        const char* name;
        QString in;
        std::optional<QString> out;
    };
    // An empty QString is not nullopt: a line whose only content is a break gives an empty line,
    // while markup only or empty input gives nothing. Named entities match only in their listed
    // case, so &GT; stays as typed. The hex prefix and hex digits take either case. References to
    // 0, a surrogate, a value past the last code point, or a reference without its ";" are left as
    // typed.
    const Case cases[] = {
        {"plain", u"abc あ"_s, u"abc あ"_s},
        {"entities once", u"a&lt;b&GT;c&amp;lt;&quot;&nbsp;&apos;"_s, u"a<b&GT;c&lt;\" '"_s},
        {"numeric references", u"&#12354;&#x3042;&#X3042;&#65;&#x30aB;&#x30Ab;"_s,
         u"あああAカカ"_s},
        {"no such character", u"&#0;&#xD800;&#1114112;&#12354&#;&#x;"_s,
         u"&#0;&#xD800;&#1114112;&#12354&#;&#x;"_s},
        {"breaks in any case", u"a<BR>b<br/>c<Br >d<P>e</p>f"_s, u"a\r\nb\r\nc\r\nd\r\ne\r\nf"_s},
        {"block tags break, once between blocks", u"<div>a</div><DIV class=\"x\">b</DIV>"_s,
         u"a\r\nb"_s},
        {"a break inside a paragraph", u"<p><br></p>"_s, QString()},
        {"a closing break ends the line", u"a<br>"_s, u"a"_s},
        {"two breaks: one empty line", u"a<br><br>"_s, u"a\r\n"_s},
        {"a lone break is an empty line", u"<br>"_s, QString()},
        {"markup only: nothing", u"  <p> </DIV> <!-- x --> "_s, std::nullopt},
        {"nothing at all", u""_s, std::nullopt},
        {"other tags dropped", u"<b>太字</b>と<FONT color=red>赤</FONT>"_s, u"太字と赤"_s},
        {"links give their words, then their address",
         u"<a href=\"http://x/?a=1&amp;b=2\">ここ</a>を見た<br>次"_s,
         u"ここを見た\r\nhttp://x/?a=1&b=2\r\n次"_s},
        {"an address in any quotes or none, after other attributes",
         u"<A target=_blank HREF='../a b.html'>前</A> <a class=x href=http://y/>後</a>"_s,
         u"前 後\r\n../a b.html\r\nhttp://y/"_s},
        {"an address that is the link's words is not given twice",
         u"<a href=\"http://x/\">http://x/</a>"_s, u"http://x/"_s},
        {"a link without an address gives its words", u"<a name=\"top\">上</a>"_s, u"上"_s},
        {"scripts, styles and comments are no text",
         u"a<script>if (x<br) y();</script>b<STYLE type=\"text/css\">p{}</STYLE>c<!--d-->e"_s,
         u"abce"_s},
        {"headings end a line", u"<h1>題</h1>本文<H6>小</H6>"_s, u"題\r\n本文\r\n小"_s},
        {"pictures stay", u"x <IMG src=\"../../pict/a b.jpg\"> y"_s,
         u"x <IMG src=\"../../pict/a b.jpg\"> y"_s},
        {"closing img tag is no picture", u"a</img>b"_s, u"ab"_s},
        {"a < that starts no tag", u"a < b <3 x<y"_s, u"a < b <3 x<y"_s},
        {"a tag that never closes is text", u"a<b c"_s, u"a<b c"_s},
        {"a < before the >", u"<BASEFONT SIZE=\"3\"x<BR>"_s, u"<BASEFONT SIZE=\"3\"x"_s},
        {"comments dropped, also unclosed", u"a<!-- b -->c<!-- d"_s, u"ac"_s},
        {"typed spaces at the ends of pieces dropped, entities kept", u"  a  <br>  b&nbsp;</p>"_s,
         u"a\r\nb "_s},
        {"spaces inside kept", u"a  b"_s, u"a  b"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeMarkup(c.in), c.out) << c.name;
}

TEST(DecodeMarkup, GeneratedLinesShrinkAndBreakWhole) {
    // A fixed seed makes the 50000 lines the same on every run, so a failure can be repeated.
    std::mt19937 rng(20020614);
    for (int i = 0; i < 50000; ++i) {
        const QString line = randomLine(rng, 12);
        const auto text = DecodeMarkup(line);
        if (!text)
            continue;
        // Decoded text is never longer than its source, and every CR belongs to a CR LF pair, so
        // no break is left half written.
        ASSERT_LE(text->size(), line.size()) << line.toStdString();
        ASSERT_EQ(text->count(u'\r'), text->count(u"\r\n"_s)) << line.toStdString();
    }
    // Lines that would make a quadratic scan crawl.
    const QString opens = u"<a"_s.repeated(200000);
    EXPECT_EQ(DecodeMarkup(opens), opens);
    const QString tags = u"<b>x"_s.repeated(200000);
    // Each "<b>" is dropped, which leaves the 200000 x characters.
    EXPECT_EQ(DecodeMarkup(tags)->size(), 200000);
    const QString links = u"<a href=u>w"_s.repeated(100000);
    // All the words come first, 100000 w characters, then each address on its own line as CR LF
    // plus "u", 3 characters per link.
    EXPECT_EQ(DecodeMarkup(links)->size(), 100000 + 3 * 100000);
}
