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
        // A number of one or two figures upright only when it stands alone; joined to a point,
        // comma, colon, slash, hyphen or a letter it runs sideways whole.
        {u"第3回(12)と100"_s, true,
         u"第<span class=\"tcy\">3</span>回(<span class=\"tcy\">12</span>)と100"_s},
        {u"12.5km 58.2kg 4,800円 7:42 X-T5 F2 3cm"_s, true,
         u"12.5km 58.2kg 4,800円 7:42 X-T5 F2 3cm"_s},
        {u"https://example.com/2026/12/05?a=1"_s, true, u"https://example.com/2026/12/05?a=1"_s},
        {u"1、2"_s, true, u"<span class=\"tcy\">1</span>、<span class=\"tcy\">2</span>"_s},
        // Half-width katakana stand upright in their full-width forms in vertical writing.
        {u"ﾀｶｼｶﾞ｢ﾊﾟﾝ｣ｰ"_s, true, u"タカシガ「パン」ー"_s},
        {u"ﾀｶｼ"_s, false, u"ﾀｶｼ"_s},
        {u"|ﾀｶｼ《ﾀｶｼ》"_s, true, u"<ruby>タカシ<rt>タカシ</rt></ruby>"_s},
        // A doubled dash is one line; a single one stays as it is.
        {u"あ――い——う―え"_s, true,
         u"あ<span class=\"dash\">――</span>い<span class=\"dash\">——</span>う―え"_s},
        {u"――"_s, false, u"<span class=\"dash\">――</span>"_s},
        // Control characters from a page made elsewhere are shown as escapes in a frame.
        {u"a\x1b[1mb\x1a\0c\td"_s, false,
         u"a<span class=\"missing\">\\x1B</span>[1mb<span class=\"missing\">\\x1A</span>"
         "<span class=\"missing\">\\x00</span>c\td"_s},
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
    // Bound on the right: odd pages (Chromium's right pages) have the spine on their right,
    // even pages on their left.
    has(u"size: 105mm 148mm; margin: 12mm 14mm 14mm 10mm;"_s);
    has(u"@page :left { margin-left: 14mm; margin-right: 10mm; }"_s);
    has(u"writing-mode: vertical-rl"_s);
    has(u"Content-Security-Policy\" content=\"default-src 'none';"_s);
    has(u"<h1>私の&lt;日記&gt;</h1>"_s);
    // The running heads are printed apart, laid over the pages once they are known.
    EXPECT_FALSE(html.contains(u"@top-center"_s));
    // The contents lead to the month's heading, not to its section.
    has(u"<section class=\"month\"><h2 id=\"m201905\">令和元年"_s);
    has(u"<a href=\"#m201905\">令和元年<span class=\"tcy\">5</span>月</a>　<span class=\"page\"><span class=\"tcy\">4</span></span>"_s);
    has(u"<div class=\"head\"><h3 id=\"d20190430\">平成<span class=\"tcy\">31</span>年<span "
        u"class=\"tcy\">4</span>月<span class=\"tcy\">30</span>日(火)　平成最後</h3>\n"
        "<p class=\"weather\">天気　晴れ</p>\n</div>"_s);
    has(u".head { break-inside: avoid; break-after: avoid; }"_s);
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
    EXPECT_TRUE(flat.contains(u"@page :left { margin-left: 18mm; margin-right: 27mm; }"_s));
    EXPECT_TRUE(flat.contains(u"<span class=\"page\"></span>"_s)); // first printing: no numbers
    EXPECT_FALSE(flat.contains(u"columns: 2"_s));

    // A4 vertical lines would be too long: two tiers.
    o.vertical = true;
    EXPECT_TRUE(BookHtml(days, o, {}, {}).contains(u".month { columns: 2; column-gap: 8mm; }"_s));
    o.paper = Paper::A5;
    EXPECT_FALSE(BookHtml(days, o, {}, {}).contains(u"columns: 2"_s));
}

TEST(BookDocument, TheRunningHeadIsTheMonthsOnEveryPageOfItButItsFirst) {
    const QList<DiaryDay> days = {{QDate(2019, 4, 29), {}, u"a"_s, {}, {}},
                                  {QDate(2019, 4, 30), {}, u"b"_s, {}, {}},
                                  {QDate(2019, 5, 1), {}, u"c"_s, {}, {}},
                                  {QDate(2019, 7, 1), {}, u"d"_s, {}, {}}};
    BookOptions o;
    o.paper = Paper::Bunko;
    o.eraYears = true;
    // The sheet: each month twice, for an odd page and an even one, with the book's margins.
    const QString sheet = BookHeadsHtml(days, o);
    EXPECT_TRUE(sheet.contains(u"margin: 12mm 14mm 14mm 10mm;"_s));
    EXPECT_TRUE(sheet.contains(u"@page :left { margin-left: 14mm; margin-right: 10mm; }"_s));
    EXPECT_TRUE(sheet.contains(u"@page m201904 { @top-center { content: \"平成31年4月\";"_s));
    EXPECT_TRUE(sheet.contains(u"@page m201905 { @top-center { content: \"令和元年5月\";"_s));
    EXPECT_TRUE(sheet.contains(u"<div style=\"page: m201904\"></div><div style=\"page: m201904\">"
                               "</div><div style=\"page: m201905\"></div><div style=\"page: "
                               "m201905\"></div><div style=\"page: m201907\"></div>"_s));
    EXPECT_FALSE(sheet.contains(u"counter(page"_s));

    // The book's pages: 1-2 title and contents, April 3-5, May 6-9, July 10-11. The sheet's
    // pages: April odd 1, even 2; May 3, 4; July 5, 6.
    const QMap<QString, int> months = {{u"m201904"_s, 3}, {u"m201905"_s, 6}, {u"m201907"_s, 10}};
    EXPECT_EQ(RunningHeadPages(days, months, 11), QList<int>({0, 0, 0, 2, 1, 0, 3, 4, 3, 0, 5}));
    EXPECT_EQ(RunningHeadPages(days, {}, 4), QList<int>({0, 0, 0, 0}));
}

TEST(BookDocument, ATitleNeverSetIsDiaryWithTheRange) {
    for (const QString& unset : {QString(), u"  "_s, u"Kovrane"_s}) {
        BookOptions o;
        o.title = unset;
        o.range = u"2026年1月1日～2026年1月2日"_s;
        const QString html = BookHtml({{QDate(2026, 1, 1), {}, u"本文"_s, {}, {}}}, o, {}, {});
        EXPECT_TRUE(html.contains(u"<title>日記</title>"_s)) << unset.toStdString();
        EXPECT_TRUE(html.contains(
            u"<h1>日記</h1><p class=\"range\">2026年<span class=\"tcy\">1</span>月"_s))
            << unset.toStdString();
        EXPECT_FALSE(html.contains(u"Kovrane"_s));
    }
    EXPECT_EQ(BookTitleText(u"山の日記"_s), u"山の日記"_s);
}

TEST(BookDocument, APictureInTheBodyIsSetAsAPictureNeverAsItsTag) {
    const DiaryDay day{
        QDate(2026, 12, 5),
        {},
        u"朝の写真\r\n<img border=\"0\" src=\"../../pict/a%23b.png\">"
        u"\r\n前<IMG SRC='c.png'>後\r\n"
        u"<img src=\"https://example.com/x.png\"><img src=\"../../pict/a%23b.png\">"_s,
        {},
        {}};
    const QList<BodyPicture> pictures = BodyPictures(day, u"/diary"_s);
    ASSERT_EQ(pictures.size(), 2); // each once; none from the network
    EXPECT_EQ(pictures[0].key, u"body:pict/a#b.png"_s);
    EXPECT_EQ(pictures[0].file, u"/diary/pict/a#b.png"_s);
    EXPECT_EQ(pictures[1].file, u"/diary/Diary/2026_12/c.png"_s);

    BookOptions o;
    const QString html = BookHtml({day}, o, {{pictures[0].key, u"/tmp/fit0.jpg"_s}}, {});
    // The line before a picture keeps to it.
    EXPECT_TRUE(
        html.contains(u"<div class=\"keep\"><p>朝の写真</p>\n<figure class=\"picture\"><img "
                      u"src=\"file:///tmp/fit0.jpg\" alt=\"\"></figure>\n"
                      "</div>\n<div class=\"keep\"><p>前</p>\n<p>後</p>\n"_s));
    EXPECT_FALSE(html.contains(u"&lt;img"_s, Qt::CaseInsensitive)); // no tag printed as text
    EXPECT_FALSE(html.contains(u"example.com"_s));
    EXPECT_EQ(html.count(u"<figure"_s), 2);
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
        // Control characters are listed too (by name: they would act on a terminal), but not
        // line ends and tabs.
        {QDate(2026, 12, 16), u""_s, u"\x1b[31m赤\tい\r\n\x1a"_s, {}, {}},
    };
    const QList<MissingCharacter> missing = MissingCharacters(days, *fonts);
    QStringList said;
    for (const MissingCharacter& m : missing)
        said.append(MissingCharacterText(m));
    EXPECT_EQ(said, (QStringList{u"2026/12/13 \u0BAE (U+0BAE)"_s, u"2026/12/13 😀 (U+1F600)"_s,
                                 u"2026/12/15 😀 (U+1F600)"_s, u"2026/12/16 制御文字 (U+001B)"_s,
                                 u"2026/12/16 制御文字 (U+001A)"_s}));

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
