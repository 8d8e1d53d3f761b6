#include "book/bookdocument.h"
#include "book/bookprinter.h"
#include "book/fontcheck.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(BookDocument, ALineIsSetAsTextWithRubyAndUprightNumbers) {
    const struct {
        QString line;
        bool vertical;
        QString html;
    } rows[] = {
        {u"|漢字《かんじ》を書く"_s, true, u"<ruby>漢字<rt>かんじ</rt></ruby>を書く"_s},
        {u"｜東京タワー《とうきょうタワー》"_s, true,
         u"<ruby>東京タワー<rt>とうきょうタワー</rt></ruby>"_s},
        {u"今日は薔薇《ばら》が咲いた"_s, true, u"今日は<ruby>薔薇<rt>ばら</rt></ruby>が咲いた"_s},
        {u"ひらがな《かな》"_s, true, u"ひらがな《かな》"_s}, // no kanji: the marks stay
        {u"12月3日、2026年"_s, true,
         u"<span class=\"tcy\">12</span>月<span class=\"tcy\">3</span>日、2026年"_s},
        {u"12月3日"_s, false, u"12月3日"_s}, // upright only in vertical writing
        {u"<script>alert(1)</script> & \"x\""_s, true,
         u"&lt;script&gt;alert(<span class=\"tcy\">1</span>)&lt;/script&gt; &amp; &quot;x&quot;"_s},
        {u"|<b>《<i>》"_s, false, u"<ruby>&lt;b&gt;<rt>&lt;i&gt;</rt></ruby>"_s},
        {u"𠮷野《よしの》家"_s, false, u"<ruby>𠮷野<rt>よしの</rt></ruby>家"_s},
        {u"閉じない《かっこ"_s, false, u"閉じない《かっこ"_s},
    };
    for (const auto& row : rows)
        EXPECT_EQ(BookLineHtml(row.line, row.vertical), row.html) << row.line.toStdString();
}

TEST(BookDocument, TheBookHasItsPaperTitleContentsMonthsAndDays) {
    const QList<DiaryDay> days = {
        {QDate(2019, 4, 30), u"平成最後"_s, u"一行目\r\n\r\n|令和《れいわ》へ"_s, u"晴れ"_s, {}},
        {QDate(2019, 5, 1), u""_s, u"<script>x</script>"_s, {}, {}},
    };
    BookOptions o;
    o.paper = Paper::Bunko;
    o.eraYears = true;
    o.title = u"私の<日記>"_s;
    o.range = u"2019年4月30日～2019年5月1日"_s;
    const QString html = BookHtml(days, o, {}, {{u"m201904"_s, 3}, {u"m201905"_s, 4}});
    const auto has = [&](const QString& part) {
        EXPECT_TRUE(html.contains(part)) << part.toStdString();
    };
    has(u"size: 105mm 148mm; margin: 12mm 14mm 14mm 10mm;"_s); // the wider margin on the right
    has(u"writing-mode: vertical-rl"_s);
    has(u"Content-Security-Policy\" content=\"default-src 'none';"_s);
    has(u"<h1>私の&lt;日記&gt;</h1>"_s);
    has(u"@page m201904 { @top-center { content: \"平成31年4月\";"_s);
    has(u"<a href=\"#m201905\">令和元年<span class=\"tcy\">5</span>月</a>　<span class=\"page\"><span class=\"tcy\">4</span></span>"_s);
    has(u"<h3 id=\"d20190430\">平成<span class=\"tcy\">31</span>年<span class=\"tcy\">4</span>月<span class=\"tcy\">30</span>日(火)　平成最後</h3>"_s);
    has(u"<p class=\"weather\">天気　晴れ</p>"_s);
    has(u"<p>一行目</p>\n<p><br></p>\n<p><ruby>令和<rt>れいわ</rt></ruby>へ</p>"_s);
    has(u"<p>&lt;script&gt;x&lt;/script&gt;</p>"_s);
    EXPECT_FALSE(html.contains(u"<script"_s));
    has(u".day + .day { margin-block-start: 2em; }"_s);

    o.vertical = false;
    o.pagePerDay = true;
    o.paper = Paper::A4;
    const QString flat = BookHtml(days, o, {}, {});
    EXPECT_TRUE(flat.contains(u"size: 210mm 297mm; margin: 22mm 18mm 25mm 27mm;"_s)); // left wider
    EXPECT_TRUE(flat.contains(u"writing-mode: horizontal-tb; font-family"_s));
    EXPECT_TRUE(flat.contains(u".day + .day { break-before: page; }"_s));
    EXPECT_TRUE(flat.contains(u"<span class=\"page\"></span>"_s)); // first printing: no numbers
}

TEST(BookFonts, CharactersNoFontOfTheBookHasAreListedByDayAndMarked) {
    QString error;
    const std::optional<FontCoverage> fonts = FontCoverage::load(BookFontFamilies(), &error);
    ASSERT_TRUE(fonts.has_value()) << error.toStdString();
    for (const char32_t c : {U'あ', U'漢', U'髙', U'①', U'～', U'A'})
        EXPECT_TRUE(fonts->covers(c)) << quint32(c);
    EXPECT_FALSE(fonts->covers(U'\u0BAE')); // Tamil
    EXPECT_FALSE(fonts->covers(U'\U0001F600'));

    const QList<DiaryDay> days = {
        {QDate(2026, 12, 13), u"題\u0BAE"_s, u"😀と😀\r\n\u0BAE"_s, {}, {}},
        {QDate(2026, 12, 14), u"全部ある"_s, u"漢字とかな"_s, {}, {}},
        {QDate(2026, 12, 15), u""_s, u"😀"_s, {}, {}},
    };
    const QList<MissingCharacter> missing = MissingCharacters(days, *fonts);
    QStringList said;
    for (const MissingCharacter& m : missing)
        said.append(MissingCharacterText(m));
    EXPECT_EQ(said, (QStringList{u"2026/12/13 \u0BAE (U+0BAE)"_s, u"2026/12/13 😀 (U+1F600)"_s,
                                 u"2026/12/15 😀 (U+1F600)"_s}));

    BookOptions o;
    o.title = u"😀の本"_s;
    const QString html =
        BookHtml(days, o, {}, {}, [&fonts](char32_t c) { return fonts->covers(c); });
    EXPECT_TRUE(
        html.contains(u"<span class=\"missing\">😀</span>と<span class=\"missing\">😀</span>"_s));
    EXPECT_TRUE(html.contains(u"<title>😀の本</title>"_s)); // the head is left as it is
    EXPECT_TRUE(html.contains(u"<h1><span class=\"missing\">😀</span>の本</h1>"_s));

    EXPECT_FALSE(FontCoverage::load({u"No Such Family Anywhere"_s}, &error).has_value());
    EXPECT_TRUE(error.startsWith(u"フォント No Such Family Anywhere がありません。"_s))
        << error.toStdString();
}
