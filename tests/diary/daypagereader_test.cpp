/*
 * Tests DayPageReader, which turns the lines of a saved day page back into its title, weather,
 * photo name and body text. Many pages come from DayPageWriter and are split again by
 * textfile::splitLines, so writing and then reading must round-trip. Others are hand-made line
 * lists in the older layout, pages cut short at every line, or raw bytes split by PageLines as the
 * window reads a file. The cases fix the head rules, the header table that may hold the title and
 * photo, and how each body line's markup, entities, breaks and links become CR LF separated text.
 */
#include "diary/daypage.h"

#include "base/textfile.h"
#include "diary/pagetext.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Lines of a page as the file layer reads them back from what the writer gave.
QStringList fileLines(const QString& page) {
    // The writer's text gets a closing CR LF so its last line is ended as in a saved file.
    return textfile::splitLines(page + u"\r\n"_s);
}

// A page in the older layout (no charset line) whose body lines, as stored, are `body`; the
// first of them shares its line with the BASEFONT tag.
QStringList oldPage(QStringList body) {
    // Indexes 0 to 5 are the head and the body tag, so the body starts at index 6.
    QStringList lines = {u"<HTML>"_s,           u"<HEAD>"_s,
                         u"<TITLE>T</TITLE>"_s, u"<!--晴れ-->"_s,
                         u"</HEAD>"_s,          u"<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">"_s};
    // In this layout the first body line carries the BASEFONT tag in front of its text, and the
    // reader has to get past that tag.
    body[0].prepend(u"<BASEFONT SIZE=\"3\">"_s);
    lines += body;
    // The trailing empty string is what splitting gives after the page's final line break.
    lines += {u"</BODY>"_s, u"</HTML>"_s, QString()};
    return lines;
}

} // namespace

TEST(DayPageReader, ReadsTheExamplePageOldAndNew) {
    // Fields are date, title, body, weather and photo. With default settings, "False" in the photo
    // field reads back as no photo.
    const DiaryEntry entry{u"2002/06/14"_s, u"T"_s, u"a<b\r\n"_s, u"晴れ"_s, u"False"_s};
    const QStringList written = fileLines(DayPageWriter(entry, PageSettings{}));
    QStringList old = written;
    // Index 2 is the charset META line, after <HTML> and <HEAD>. Without it the page has the older
    // layout, and both layouts must read the same.
    old.removeAt(2); // pages from before the charset line
    for (const QStringList& lines : {written, old}) {
        const DayPageContent page = DayPageReader(lines);
        EXPECT_EQ(page.title, u"T"_s);
        EXPECT_EQ(page.weather, u"晴れ"_s);
        EXPECT_EQ(page.photo, std::nullopt);
        // The body returns exactly as given, with its "<" and its trailing CR LF, so the writer's
        // escaping is undone one for one.
        EXPECT_EQ(page.body, u"a<b\r\n"_s);
    }
}

TEST(DayPageReader, ReadsHeaderTableWithPhoto) {
    PageSettings s;
    s.titleDraw = true;
    s.photoDiary = true;
    // Each title format, including -1, lays out the header table in its own way, yet all must give
    // back the same four fields.
    for (int format : {0, 1, 2, -1}) {
        s.titleFormat = format;
        const DiaryEntry entry{u"2002/06/14"_s, u"T"_s, u"a\r\nb"_s, u"曇り"_s, u"x.jpg"_s};
        const QStringList lines = fileLines(DayPageWriter(entry, s));
        // The photo cell must hold the "../../pict/" path before reading is checked, since the
        // reader takes the name from that path.
        ASSERT_TRUE(lines.join(u'\n').contains(u"<IMG SRC=\"../../pict/x.jpg\">"_s));
        const DayPageContent page = DayPageReader(lines);
        EXPECT_EQ(page.title, u"T"_s) << format;
        EXPECT_EQ(page.body, u"a\r\nb"_s) << format;
        EXPECT_EQ(page.weather, u"曇り"_s) << format;
        EXPECT_EQ(page.photo, u"x.jpg"_s) << format;
    }
}

TEST(DayPageReader, BodyLineRules) {
    struct Case {
        const char* name;
        QStringList stored; // body lines as the page holds them
        QString body;
    };
    // A link as the writer stores it: the address in HREF, the same address as the link's words,
    // and a target. It must read back as the address once.
    const QString link =
        u"<A HREF=\"http://x.jp/?q=1&r=2\" target=\"_blank\">http://x.jp/?q=1&r=2</A><BR>"_s;
    // &nbsp; is a typed space kept at any place in a line, and <BR>, <P> and </P> end lines in
    // either case. A hand-made link gives its words and then its address, while the writer's own
    // link gives the address once. Stored &amp; is decoded once, so typed entities and markup come
    // back as typed. Only plain spaces are trimmed from a stored line's ends, so a tab stays.
    const Case cases[] = {
        {"leading empty line kept", {u"<BR>"_s, u"c<BR>"_s}, u"\r\nc"_s},
        {"later line keeps its spaces", {u"a<BR>"_s, u"&nbsp;&nbsp;x&nbsp;<BR>"_s}, u"a\r\n  x "_s},
        {"hand-written later line: its entities are its spaces, the break its end",
         {u"a<BR>"_s, u"&nbsp;&nbsp;x&nbsp;<br>"_s},
         u"a\r\n  x "_s},
        {"first line keeps its spaces", {u"&nbsp;&nbsp;x&nbsp;<BR>"_s}, u"  x "_s},
        {"<BR> line is an empty line", {u"a<BR>"_s, u"<BR>"_s, u"b<BR>"_s}, u"a\r\n\r\nb"_s},
        {"link line later", {u"a<BR>"_s, link}, u"a\r\nhttp://x.jp/?q=1&r=2"_s},
        {"link line first", {link}, u"http://x.jp/?q=1&r=2"_s},
        {"address line keeps its spaces",
         {u"<A HREF=\"http:// www.x.jp \" target=\"_blank\">www.x.jp</A><BR>"_s, link},
         u" www.x.jp \r\nhttp://x.jp/?q=1&r=2"_s},
        {"hand-made link: its words, then its address as the editor holds links",
         {u"a<BR>"_s, u"<A HREF=\"http://y.jp\">here</A><BR>"_s},
         u"a\r\nhere\r\nhttp://y.jp"_s},
        {"<P> splits a later line", {u"a<BR>"_s, u"b<P>c</P>"_s}, u"a\r\nb\r\nc"_s},
        {"<P> splits the first line", {u"b<P>c<BR>"_s}, u"b\r\nc"_s},
        {"lower-case end markers", {u"a</p>"_s, u"b</a>"_s, u"c<br>"_s}, u"a\r\nb\r\nc"_s},
        {"first line keeps every word", {u"a&lt;b&nbsp;&gt;&nbsp;c</P>d<BR>"_s}, u"a<b > c\r\nd"_s},
        {"first line break inside", {u"a<BR>b<BR>&nbsp;"_s}, u"a\r\nb"_s},
        {"first line ending after a break", {u"x<BR>y"_s}, u"x\r\ny"_s},
        {"short later line kept", {u"x<BR>"_s, u"&lt;&gt;"_s, u"はい"_s}, u"x\r\n<>\r\nはい"_s},
        {"later line trimmed of spaces only", {u"x<BR>"_s, u" \t a<BR> "_s}, u"x\r\n\t a"_s},
        {"image tag kept",
         {u"<img border=\"0\" src=\"../../pict/a.jpg\"><BR>"_s, u"a&nbsp;<img src=\"b\"><BR>"_s},
         u"<img border=\"0\" src=\"../../pict/a.jpg\">\r\na <img src=\"b\">"_s},
        {"typed entity comes back as typed",
         {u"x<BR>"_s, u"&amp;lt;&amp;amp;&amp;#12354;<BR>"_s},
         u"x\r\n&lt;&amp;&#12354;"_s},
        {"typed markup comes back as typed",
         {u"&lt;P&gt;&lt;A&nbsp;HREF&lt;/A&gt;&lt;BR&gt;<BR>"_s},
         u"<P><A HREF</A><BR>"_s},
        {"hand-made link around a paragraph break",
         {u"a<BR>"_s, u"<A HREF>abcdef<P>xyz"_s, u"b<BR>"_s},
         u"a\r\nabcdef\r\nxyz\r\nb"_s},
        {"hand-written entities decoded once",
         {u"x<BR>"_s, u"&amp;lt;&amp;amp;&#12354;&#x3042;&apos;&#0;&bogus;</P>"_s},
         u"x\r\n&lt;&amp;ああ'&#0;&bogus;"_s},
        {"lines of markup only add nothing, a lone break adds an empty line",
         {u"a<BR>"_s, u"<p>"_s, u"</div>"_s, u"<br>"_s, u"<p><br></p>"_s, u"b</p><br>"_s},
         u"a\r\n\r\n\r\nb"_s},
        {"lower-case markup, any tag dropped, pictures kept",
         {u"<p>一行目<br>二行目</p>"_s,
          u"  <p>&quot;<b>太字</b>&quot; <a href=\"http://x/\">リンク</a>"
          u" <img src=\"../../pict/a.jpg\"> <!-- note --></p>"_s},
         u"一行目\r\n二行目\r\n\"太字\" リンク <img src=\"../../pict/a.jpg\">\r\nhttp://x/"_s},
        {"text after the body's end tag on its line is not read",
         {u"a<br>"_s, u"b</Body>c"_s},
         u"a\r\nb"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DayPageReader(oldPage(c.stored)).body, c.body) << c.name;
}

TEST(DayPageReader, HeadLines) {
    struct Case {
        const char* name;
        QStringList head;
        std::optional<QString> title, weather;
    };
    // The title is the text after <TITLE> up to the last </TITLE> on the line, in any case. With
    // no end tag it runs up to the first "<", and with neither there is no title. Weather comes
    // only from a line starting with "<!--" and runs up to the first "-", or is empty without one.
    // Lines from <BODY on are not read as head.
    const Case cases[] = {
        {"title with <", {u"<TITLE>a<b></TITLE>"_s}, u"a<b>"_s, std::nullopt},
        {"title holding the body tag and the end tag",
         {u"<TITLE><body a=\"1\"></TITLE></TITLE>"_s, u"<!--雨-->"_s},
         u"<body a=\"1\"></TITLE>"_s,
         u"雨"_s},
        {"any case", {u"<title>x</Title>"_s, u"<!--霧-->"_s}, u"x"_s, u"霧"_s},
        {"lower-case end tag after <", {u"<title>a<b</title>"_s}, u"a<b"_s, std::nullopt},
        {"hand-written line with text after the end tag",
         {u"<TITLE>a</TITLE> <!-- x -->"_s},
         u"a"_s,
         std::nullopt},
        {"no end tag: up to <", {u"<TITLE>a<b"_s}, u"a"_s, std::nullopt},
        {"no < at all: no title", {u"<TITLE>abc"_s}, std::nullopt, std::nullopt},
        {"empty weather comment", {u"<TITLE></TITLE>"_s, u"<!---->"_s}, QString(), QString()},
        {"weather up to the first dash", {u"<!--晴れ-のち"_s}, std::nullopt, u"晴れ"_s},
        {"weather without a dash is empty", {u"<!--晴れ"_s}, std::nullopt, QString()},
        {"only before <BODY",
         {u"<BODY><TITLE>x</TITLE>"_s, u"<TITLE>y</TITLE>"_s},
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        QStringList lines = c.head;
        // Each head gets a body tag and an end after it, so only the head lines differ between
        // cases.
        lines += {u"<body>"_s, u"</BODY>"_s, QString()};
        const DayPageContent page = DayPageReader(lines);
        EXPECT_EQ(page.title, c.title) << c.name;
        EXPECT_EQ(page.weather, c.weather) << c.name;
    }
}

TEST(DayPageReader, TheLastLineIsReadToo) {
    // The last line is read even without an empty line after it, as a title here and as a body
    // line in the third check. An empty list gives an empty body.
    EXPECT_EQ(DayPageReader({u"<TITLE>x</TITLE>"_s}).title, u"x"_s);
    EXPECT_EQ(DayPageReader({u"<TITLE>x</TITLE>"_s, QString()}).title, u"x"_s);
    EXPECT_EQ(DayPageReader({u"<BODY>"_s, u"a<BR>"_s, u"b<BR>"_s}).body, u"a\r\nb"_s);
    EXPECT_EQ(DayPageReader({}).body, QString());
}

TEST(DayPageReader, PageEndingInsideTheHeaderTable) {
    PageSettings s;
    s.titleDraw = true;
    s.photoDiary = true;
    s.pictureDir = u"my pict"_s;
    const QStringList full =
        fileLines(DayPageWriter({u"2002/06/14"_s, u"T"_s, u"a"_s, u"雨"_s, u"写真 1.jpg"_s}, s));
    const qsizetype tableEnd = full.indexOf(u"</TABLE>"_s);
    ASSERT_GT(tableEnd, 0);
    // Cut at every line up to and just after the end of the table: reading stops at the end.
    for (qsizetype n = 7; n <= tableEnd + 1; ++n) {
        const DayPageContent page = DayPageReader(full.mid(0, n));
        EXPECT_EQ(page.title, u"T"_s);
        EXPECT_EQ(page.body, QString()) << n;
    }
    // One more line brings in the first body line.
    EXPECT_EQ(DayPageReader(full.mid(0, tableEnd + 2)).body, u"a"_s);
    // Cut just before </TABLE>, the photo row has already been read. The folder and the photo
    // name, both with spaces, still give the bare name.
    EXPECT_EQ(DayPageReader(full.mid(0, tableEnd)).photo, u"写真 1.jpg"_s);
    EXPECT_EQ(DayPageReader(full).body, u"a"_s);
}

// The same, with a title that holds "</TABLE>" itself, in every header layout that writes the
// title into the table: the table still ends at its own end, and the body is the body.
TEST(DayPageReader, PageCutShortAfterTheHeaderTableWithTheTableEndInItsTitle) {
    PageSettings s;
    s.titleDraw = true;
    for (const bool photo : {false, true}) {
        s.photoDiary = photo;
        for (int format : {0, 1, 2}) {
            s.titleFormat = format;
            SCOPED_TRACE(format);
            SCOPED_TRACE(photo);
            const QString title = u"表</TABLE>の後"_s;
            const QStringList full = fileLines(DayPageWriter(
                {u"2002/06/14"_s, title, u"本文\r\n二行目"_s, u"雨"_s, u"a.jpg"_s}, s));
            // lastIndexOf finds the line that is exactly "</TABLE>", which is the table's real
            // end.
            const qsizetype tableEnd = full.lastIndexOf(u"</TABLE>"_s);
            ASSERT_GT(tableEnd, 0);
            // Just after the table: no body yet.
            DayPageContent page = DayPageReader(full.mid(0, tableEnd + 1));
            EXPECT_EQ(page.title, title);
            EXPECT_EQ(page.body, QString());
            // One body line in: that line, and nothing of the table.
            page = DayPageReader(full.mid(0, tableEnd + 2));
            EXPECT_EQ(page.title, title);
            EXPECT_EQ(page.body, u"本文"_s);
            EXPECT_EQ(DayPageReader(full).body, u"本文\r\n二行目"_s);
        }
    }
}

TEST(DayPageReader, PhotoNameAfterTheThirdSlash) {
    const auto photoOf = [](const QString& row) {
        return DayPageReader(
                   {u"<BODY>"_s,
                    u"<TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%\" > "_s,
                    row, u"</TABLE>"_s, u"x<BR>"_s, u"</BODY>"_s, QString()})
            .photo;
    };
    // The name is what follows the third "/" of the SRC value, up to the closing quote.
    // "../..//x.jpg" has an empty folder and gives x.jpg, and a deeper path keeps the rest as
    // b/x.jpg.
    EXPECT_EQ(photoOf(u"<TD><IMG SRC=\"../../pict/x.jpg\"></TD>"_s), u"x.jpg"_s);
    EXPECT_EQ(photoOf(u"<TD><IMG SRC=\"../..//x.jpg\"></TD>"_s), u"x.jpg"_s);
    EXPECT_EQ(photoOf(u"<TD><IMG SRC=\"../../a/b/x.jpg\"></TD>"_s), u"b/x.jpg"_s);
    // Fewer than three slashes give no photo.
    EXPECT_EQ(photoOf(u"<TD><IMG SRC=\"pict/x.jpg\"></TD>"_s), std::nullopt);
    // A value with no closing quote gives no photo.
    EXPECT_EQ(photoOf(u"<TD><IMG SRC=\"../../pict/x.jpg></TD>"_s), std::nullopt);
    // The match is case sensitive, so a lower-case img tag gives no photo.
    EXPECT_EQ(photoOf(u"<TD><img src=\"../../pict/x.jpg\"></TD>"_s), std::nullopt);
}

TEST(DayPageReader, FirstLineWithAnUnclosedBaseFontTagIsKept) {
    QStringList lines = oldPage({u"x<BR>"_s});
    // The tag at index 6, the first body line, lacks its ">", so it cannot be stripped and stays
    // in the text up to the break.
    lines[6] = u"<BASEFONT SIZE=\"3\"x<BR>"_s;
    EXPECT_EQ(DayPageReader(lines).body, u"<BASEFONT SIZE=\"3\"x"_s);
}

TEST(DayPageReader, FirstBodyLineAfterTheBaseFontTag) {
    struct Case {
        const char* name;
        QString line; // the line after the body tag
        QString body;
    };
    const QString table =
        u"<TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%\""_s;
    // A BASEFONT tag in either case, with quoted or bare attributes, is stripped before the rest
    // is read as a body line. A link whose address holds the header table's opening must not be
    // taken for the table, so no photo appears either.
    const Case cases[] = {
        {"written: spaces kept", u"<BASEFONT SIZE=\"3\">&nbsp;a&nbsp;<BR>"_s, u" a "_s},
        {"written: empty line", u"<BASEFONT SIZE=\"3\"><BR>"_s, QString()},
        {"written: markup typed", u"<BASEFONT SIZE=\"2.5\">&lt;P&gt;x<BR>"_s, u"<P>x"_s},
        {"written: link holding the table start",
         u"<BASEFONT SIZE=\"3\"><A HREF=\"http://a"_s + table + u"\" target=\"_blank\">http://a"_s +
             table + u"</A><BR>"_s,
         u"http://a"_s + table},
        {"hand-written lower-case tag", u"<basefont size=\"3\">x<BR>"_s, u"x"_s},
        {"hand-written tag, markup dropped", u"<BASEFONT SIZE=3>a</P><BR>"_s, u"a"_s},
    };
    for (const Case& c : cases) {
        const DayPageContent page =
            DayPageReader({u"<BODY>"_s, c.line, u"</BODY>"_s, u"</HTML>"_s, QString()});
        EXPECT_EQ(page.body, c.body) << c.name;
        EXPECT_EQ(page.photo, std::nullopt) << c.name;
    }
}

TEST(DayPageReader, BodyEndsAtEitherEndTag) {
    // The body ends at the first line that is </BODY> or </HTML>, with spaces around it allowed.
    // The z line after it is never read.
    for (const QString& end : {u"</BODY>"_s, u"</HTML>"_s, u" </HTML> "_s}) {
        const QStringList lines = {
            u"<BODY>"_s, u"<BASEFONT SIZE=\"3\">x<BR>"_s, u"y<BR>"_s, end, u"z<BR>"_s, QString()};
        EXPECT_EQ(DayPageReader(lines).body, u"x\r\ny"_s) << end.toStdString();
    }
}

TEST(DayPageReader, WrittenHeaderTableHoldingItsOwnMarkers) {
    // The title stands in a header cell and the picture folder in the photo row: neither ends
    // the table early nor names another photo.
    PageSettings s;
    s.titleDraw = true;
    s.photoDiary = true;
    // Both the picture folder and the title hold text that looks like the table's end or a picture
    // tag. The fields come back as given, so only the real photo cell names the photo.
    s.pictureDir = u"写真/2024 </TABLE>"_s;
    for (int format : {1, 2}) {
        s.titleFormat = format;
        const DiaryEntry entry{u"2024/01/02"_s, u"IMG SRC=\"a/b/c\"</TABLE>"_s, u"x"_s, u"雪"_s,
                               u"p q.jpg"_s};
        const DayPageContent page = DayPageReader(fileLines(DayPageWriter(entry, s)));
        EXPECT_EQ(page.title, entry.title) << format;
        EXPECT_EQ(page.photo, u"p q.jpg"_s) << format;
        EXPECT_EQ(page.body, u"x"_s) << format;
    }
}

TEST(DayPageReader, PagesEditedByHandReadWhole) {
    // The bytes of a page as another editor leaves it, through the same reading as the window.
    const auto sjis = [](const QString& text) { return textfile::encode(text); };
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QString> title;
        QString body;
    };
    const QString ours =
        u"<HTML>\r\n<HEAD>\r\n<META http-equiv=\"Content-Type\" content=\"text/html; "
        u"charset=Shift_JIS\">\r\n<TITLE>雨の日</TITLE>\r\n<!--雨-->\r\n</HEAD>\r\n"
        u"<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">\r\n"_s;
    // The cases cover a weather comment holding "<body", mixed, LF-only and lone-CR line endings,
    // a title indented or sharing a line with other tags, pages with no closing tags or on one
    // line, UTF-8 bytes under a Shift_JIS declaration, scripts, styles and comments spread over
    // lines, and the header table on the same line as the text.
    const Case cases[] = {
        {"the weather comment holds \"<body\"",
         sjis(u"<HTML>\r\n<HEAD>\r\n<TITLE>題</TITLE>\r\n<!--雨<body-->\r\n</HEAD>\r\n"
              u"<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">\r\n<BASEFONT SIZE=\"3\"><BR>\r\n"
              u"二行目<BR>\r\n</BODY>\r\n</HTML>\r\n"_s),
         u"題"_s, u"\r\n二行目"_s},
        {"CR LF head, LF-only tail",
         sjis(ours + u"<BASEFONT SIZE=\"3\">一行目<BR>\r\n二行目<br>\n三行目<br>\n</BODY>\n"
                     u"</HTML>\n"_s),
         u"雨の日"_s, u"一行目\r\n二行目\r\n三行目"_s},
        {"lone CR line ends",
         sjis(u"<html>\r<head>\r<title>題</title>\r</head>\r<body>\r一<br>\r二\r</body>\r"_s),
         u"題"_s, u"一\r\n二"_s},
        {"indented title",
         sjis(u"<html>\n<head>\n  <title>字下げ</title>\n</head>\n<body>\n本文\n</body>\n"_s),
         u"字下げ"_s, u"本文"_s},
        {"title on the line of <html><head>",
         sjis(u"<html><head><title>一行の頭</title>\n</head><body>\n本文<br>\n</body></html>\n"_s),
         u"一行の頭"_s, u"本文"_s},
        {"text on the last line, no closing tags", sjis(u"<html><body>\n一行目<br>\n最後の行"_s),
         std::nullopt, u"一行目\r\n最後の行"_s},
        {"a page on one line",
         sjis(u"<html><head><title>一行</title></head><body><p>一</p><p>二</p></body></html>"_s),
         u"一行"_s, u"一\r\n二"_s},
        {"UTF-8 under a Shift_JIS meta",
         (ours + u"<BASEFONT SIZE=\"3\">髙橋さんと①番線で会った～<BR>\r\n</BODY>\r\n</HTML>\r\n"_s)
             .toUtf8(),
         u"雨の日"_s, u"髙橋さんと①番線で会った～"_s},
        {"scripts, styles and comments over lines are no text",
         sjis(u"<html><head><title>t</title><style>\nbody { color: red }\n</style></head>\n"
              u"<body>\n前<br>\n<script type=\"text/javascript\">\nvar a = \"<br>\";\n"
              u"document.write(a);\n</script>\n中<br>\n<!--\nメモ\n-->\n後\n</body></html>\n"_s),
         u"t"_s, u"前\r\n中\r\n後"_s},
        {"the header table and the text on one line, the photo on the table's last line",
         sjis(ours + u"<TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%\">"
                     u"<TR><TD><IMG SRC=\"../../pict/写真.jpg\"></TD></TR></TABLE>"
                     u"<BASEFONT SIZE=\"3\">表の後<BR>\r\n続き<BR>\r\n</BODY>\r\n</HTML>\r\n"_s),
         u"雨の日"_s, u"表の後\r\n続き"_s},
        {"a hand-written link keeps its address",
         sjis(u"<body>\n<a href=\"http://example.jp/a?b=1&amp;c=2\">例のページ</a>を見た<br>\n"
              u"続き<br>\n</body>\n"_s),
         std::nullopt, u"例のページを見た\r\nhttp://example.jp/a?b=1&c=2\r\n続き"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DayPageContent page = DayPageReader(PageLines(c.bytes));
        EXPECT_EQ(page.title, c.title);
        EXPECT_EQ(page.body, c.body);
    }
    // The second-to-last case, whose header table and text share one line, must also give the
    // photo from the table's cell.
    EXPECT_EQ(DayPageReader(PageLines(cases[std::size(cases) - 2].bytes)).photo,
              std::optional<QString>(u"写真.jpg"_s));
    // What the editor then holds saves as a working link.
    const DayPageContent linked = DayPageReader(PageLines(cases[std::size(cases) - 1].bytes));
    // Writing the body read from a hand-made link puts the address back as the writer's own link,
    // with &amp; turned into & and a target added.
    EXPECT_TRUE(DayPageWriter({u"2024/05/06"_s, QString(), linked.body, QString(), QString()},
                              PageSettings{})
                    .contains(u"<A HREF=\"http://example.jp/a?b=1&c=2\" target=\"_blank\">"_s));
}
