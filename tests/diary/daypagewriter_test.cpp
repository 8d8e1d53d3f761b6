/*
 * Tests the day page writer by comparing the HTML text it builds for a diary entry and page
 * settings against exact expected text. The tests cover the whole example page and its stored
 * bytes, the header table in each layout, the header font size taken from the base size, body line
 * breaks, the line rules of BodyLineToHtml, the colour conversion of ColorToHex, and the photo
 * link read back through DayPageReader. headerEntry and headerSettings give one fixed page, and
 * tablePart cuts its header table out so each layout can be compared on its own.
 */
#include "diary/daypage.h"

#include "base/textfile.h"
#include "diary/pagetext.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The start every page shares up to its TITLE tag, declaring Shift_JIS as the page's charset.
const QString kHead =
    u"<HTML>\r\n<HEAD>\r\n"
    u"<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"_s;
// The opening tag of the header table as the writer emits it, including the space before CR LF, so
// comparisons must keep it exactly.
const QString kTable =
    u"<TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%\" > \r\n"_s;

// The page of the day 2002/06/14 whose title is "T<&" and body "b", with header colours that
// are not symmetric, so a swapped byte order shows.
DiaryEntry headerEntry() {
    // The photo name is neither empty nor "False", so a photo row appears whenever the settings
    // turn on both the table and the photo row.
    return {u"2002/06/14"_s, u"T<&"_s, u"b"_s, u"晴れ"_s, u"a.jpg"_s};
}

// ColorToHex writes the low byte first, so titleBack 0x123456 shows as #563412 and titleColor
// 0x0A0B0C as #0C0B0A; titleDraw turns the header table on.
PageSettings headerSettings() {
    PageSettings s;
    s.titleBack = 0x123456;
    s.titleColor = 0x0A0B0C;
    s.titleDraw = true;
    return s;
}

// What a page with the header table holds between its BASEFONT tag and its body.
QString tablePart(const QString& page) {
    const QString start = u"<BASEFONT SIZE=\"3\">"_s;
    // The cut runs from just after the BASEFONT tag up to "b<BR>\r\n", the only body line of
    // headerEntry, so it holds the table through "</TABLE>\r\n".
    const qsizetype from = page.indexOf(start) + start.size();
    return page.mid(from, page.indexOf(u"b<BR>\r\n"_s) - from);
}

} // namespace

TEST(DayPageWriter, WritesTheExamplePage) {
    const DiaryEntry entry{u"2002/06/14"_s, u"T"_s, u"a<b\r\n"_s, u"晴れ"_s, u"False"_s};
    const QString page = DayPageWriter(entry, PageSettings{});
    // Default settings give a white background, black text, base size 3 and no header table; the
    // body "a<b\r\n" is two lines, "a&lt;b" and an empty one, each ending in <BR>.
    EXPECT_EQ(page, kHead + u"<TITLE>T</TITLE>\r\n"
                            u"<!--晴れ-->\r\n"
                            u"</HEAD>\r\n"
                            u"<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">\r\n"
                            u"<BASEFONT SIZE=\"3\">a&lt;b<BR>\r\n"
                            u"<BR>\r\n"
                            u"</BODY>\r\n"
                            u"</HTML>\r\n"_s);
    // As the file layer stores it: Shift-JIS, and one more CR LF, so the file ends in an
    // empty line.
    const QByteArray file = textfile::encode(page + u"\r\n"_s);
    EXPECT_TRUE(file.contains("<!--\x90\xB0\x82\xEA-->\r\n</HEAD>"));
    EXPECT_TRUE(file.endsWith("<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n"));
}

// With titlePoint left false, the photo row comes before the header row; format 1 gives a title
// cell and a right-aligned date cell, and base size 3 gives header size 4.
TEST(DayPageWriter, HeaderTableWithPhotoBeforeTheTwoCellRow) {
    PageSettings s = headerSettings();
    s.titleFormat = 1;
    s.photoDiary = true;
    const QString page = DayPageWriter(headerEntry(), s);
    EXPECT_EQ(page, kHead +
                        u"<TITLE>T<&</TITLE>\r\n<!--晴れ-->\r\n</HEAD>\r\n"
                        u"<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">\r\n"
                        u"<BASEFONT SIZE=\"3\">"_s +
                        kTable +
                        u"<TR>\r\n"
                        u"<TD ALIGN=\"center\"><IMG SRC=\"../../pict/a.jpg\"></TD>\r\n"
                        u"</TR>\r\n"
                        u"<TR>\r\n"
                        u"<TD BGCOLOR=\"#563412\"><FONT COLOR=\"#0C0B0A\" SIZE=\"4\"><B>T<&</B>"
                        u"</FONT></TD>\r\n"
                        u"<TD BGCOLOR=\"#563412\" ALIGN=\"right\"><FONT COLOR=\"#0C0B0A\" "
                        u"SIZE=\"4\"><B>2002/06/14</B></FONT></TD>\r\n"
                        u"</TR>\r\n"
                        u"</TABLE>\r\n"
                        u"b<BR>\r\n"
                        u"</BODY>\r\n"
                        u"</HTML>\r\n"_s);
}

// Formats: 0 shows the date cell alone, 1 the title and a right-aligned date, 2 the title alone
// with a photo cell spanning two columns, and -1 an empty row.
TEST(DayPageWriter, HeaderTableInEveryLayout) {
    const QString font = u"<FONT COLOR=\"#0C0B0A\" SIZE=\"4\"><B>"_s;
    const QString dateCell = u"<TD BGCOLOR=\"#563412\">"_s + font + u"2002/06/14</B></FONT></TD>"_s;
    const QString titleCell = u"<TD BGCOLOR=\"#563412\">"_s + font + u"T<&</B></FONT></TD>"_s;
    const QString rightDateCell =
        u"<TD BGCOLOR=\"#563412\" ALIGN=\"right\">"_s + font + u"2002/06/14</B></FONT></TD>"_s;
    const QString photoRow = u"<TR>\r\n<TD ALIGN=\"center\"><IMG SRC=\"../../pict/a.jpg\"></TD>\r\n"
                             u"</TR>\r\n"_s;
    const QString widePhotoRow = u"<TR>\r\n<TD COLSPAN=\"2\" ALIGN=\"center\">"
                                 u"<IMG SRC=\"../../pict/a.jpg\"></TD>\r\n</TR>\r\n"_s;
    struct Layout {
        int format;
        QString headerRow, photoRow;
    };
    const Layout layouts[] = {
        {0, u"<TR>\r\n"_s + dateCell + u"\r\n</TR>\r\n"_s, photoRow},
        {1, u"<TR>\r\n"_s + titleCell + u"\r\n"_s + rightDateCell + u"\r\n</TR>\r\n"_s, photoRow},
        {2, u"<TR>\r\n"_s + titleCell + u"\r\n</TR>\r\n"_s, widePhotoRow},
        {-1, u"<TR>\r\n\r\n</TR>\r\n"_s, photoRow},
    };
    for (const Layout& layout : layouts) {
        for (bool titlePoint : {false, true}) {
            for (bool photo : {false, true}) {
                PageSettings s = headerSettings();
                s.titleFormat = layout.format;
                s.titlePoint = titlePoint;
                s.photoDiary = photo;
                // titlePoint puts the header row above the photo row; without it the photo row
                // comes first.
                const QString rows = titlePoint
                                         ? layout.headerRow + (photo ? layout.photoRow : QString())
                                         : (photo ? layout.photoRow : QString()) + layout.headerRow;
                EXPECT_EQ(tablePart(DayPageWriter(headerEntry(), s)),
                          kTable + rows + u"</TABLE>\r\n"_s)
                    << "format " << layout.format << ", title above " << titlePoint << ", photo "
                    << photo;
            }
        }
    }
}

// The photo row needs titleDraw, photoDiary and a name that is neither empty nor "False"; without
// titleDraw there is no table at all, and the body follows the BASEFONT tag directly.
TEST(DayPageWriter, PhotoRowOnlyWithTableOptionAndName) {
    PageSettings s = headerSettings();
    s.photoDiary = true;
    for (const QString& none : {u"False"_s, QString()}) {
        DiaryEntry entry = headerEntry();
        entry.photo = none;
        EXPECT_FALSE(DayPageWriter(entry, s).contains(u"IMG SRC"_s)) << none.toStdString();
    }
    s.titleDraw = false;
    const QString page = DayPageWriter(headerEntry(), s);
    EXPECT_FALSE(page.contains(u"IMG SRC"_s));
    EXPECT_TRUE(page.contains(u"<BASEFONT SIZE=\"3\">b<BR>\r\n</BODY>"_s));
}

// The base size is rounded half to even and then one is added: "2.5" rounds to 2 and gives 3,
// "3.5" rounds to 4 and gives 5. A result outside the 16-bit range leaves the cells empty: "32767"
// would give 32768, and "-32768.6" rounds to -32769.
TEST(DayPageWriter, HeaderFontSizeFromTheBaseSize) {
    struct Case {
        QString base, headerSize; // empty: the header cells stay empty
    };
    const Case cases[] = {
        {u"3"_s, u"4"_s},
        {u"2.5"_s, u"3"_s},
        {u"3.5"_s, u"5"_s},
        {u"0.5"_s, u"1"_s},
        {u"-0.5"_s, u"1"_s},
        {u"2.6"_s, u"4"_s},
        {u" 3 "_s, u"4"_s},
        {u"abc"_s, {}},
        {QString(), {}},
        {u"3x"_s, {}},
        {u"1e400"_s, {}},
        // Numbers too large for a font size are no size either.
        {u"-1e20"_s, {}},
        {u"1e15"_s, {}},
        {u"32766"_s, u"32767"_s},
        {u"32767"_s, {}},
        {u"-32768"_s, u"-32767"_s},
        {u"-32768.6"_s, {}},
    };
    for (const Case& c : cases) {
        PageSettings s = headerSettings();
        s.baseFontSize = c.base;
        const QString page = DayPageWriter(headerEntry(), s);
        // The base size is written as it stands, even when it is no number, such as "abc".
        EXPECT_TRUE(page.contains(u"<BASEFONT SIZE=\""_s + c.base + u"\">"_s + kTable))
            << c.base.toStdString();
        // headerSettings leaves the default format, so when there is a size the row holds only the
        // date cell.
        const QString row =
            c.headerSize.isEmpty()
                ? u"<TR>\r\n\r\n</TR>\r\n"_s
                : u"<TR>\r\n<TD BGCOLOR=\"#563412\"><FONT COLOR=\"#0C0B0A\" SIZE=\""_s +
                      c.headerSize + u"\"><B>2002/06/14</B></FONT></TD>\r\n</TR>\r\n"_s;
        EXPECT_TRUE(page.contains(row + u"</TABLE>"_s)) << c.base.toStdString();
    }
}

// Lines end at CR LF or at a lone CR, while a lone LF stays inside its line; each line gets
// "<BR>\r\n", so an empty body still gives one <BR>.
TEST(DayPageWriter, BodyLinesAndTheirBreaks) {
    struct Case {
        const char* name;
        QString body, lines; // lines: what follows the BASEFONT tag up to "</BODY>"
    };
    const Case cases[] = {
        {"empty body", QString(), u"<BR>\r\n"_s},
        {"trailing break", u"a\r\n"_s, u"a<BR>\r\n<BR>\r\n"_s},
        {"lone CR breaks, lone LF stays", u"a\rb\nc\r\n\r\nd"_s,
         u"a<BR>\r\nb\nc<BR>\r\n<BR>\r\nd<BR>\r\n"_s},
        {"each line converted", u"x y\r\nhttp://q"_s,
         u"x&nbsp;y<BR>\r\n<A HREF=\"http://q\" target=\"_blank\">http://q</A><BR>\r\n"_s},
    };
    for (const Case& c : cases) {
        const QString page = DayPageWriter({u"2002/06/14"_s, u"t"_s, c.body, {}, {}}, {});
        EXPECT_TRUE(
            page.endsWith(u"<BASEFONT SIZE=\"3\">"_s + c.lines + u"</BODY>\r\n</HTML>\r\n"_s))
            << c.name;
    }
}

TEST(BodyLineToHtml, LineRules) {
    struct Case {
        const char* name;
        QString in, out;
    };
    const Case cases[] = {
        {"http anywhere, nothing escaped", u"see http://x.jp/?a=1&b=\"2\""_s,
         u"<A HREF=\"see http://x.jp/?a=1&b=\"2\"\" target=\"_blank\">see http://x.jp/?a=1&b=\"2\"</A>"_s},
        {"https is a web address", u"https://www.x.jp/"_s,
         u"<A HREF=\"https://www.x.jp/\" target=\"_blank\">https://www.x.jp/</A>"_s},
        {"www. with spaces", u"  www.x.jp  "_s,
         u"<A HREF=\"http://  www.x.jp  \" target=\"_blank\">www.x.jp</A>"_s},
        {"image tag at the start", u"<img border=\"0\" src=\"../../pict/a.jpg\">"_s,
         u"<img border=\"0\" src=\"../../pict/a.jpg\">"_s},
        {"image tag after text", u"a b<img src=\"x.jpg\"> c&d"_s,
         u"a&nbsp;b<img src=\"x.jpg\"> c&d"_s},
        {"link tag kept", u"<href x> y"_s, u"<href x> y"_s},
        {"upper-case image tag escaped", u"<IMG SRC=\"a.jpg\">"_s,
         u"&lt;IMG&nbsp;SRC=&quot;a.jpg&quot;&gt;"_s},
        {"cut-off tag escaped", u"a<im"_s, u"a&lt;im"_s},
        {"many less-thans", u"<<<<"_s, u"&lt;&lt;&lt;&lt;"_s},
        {"ampersand and spaces", u"a & b"_s, u"a&nbsp;&amp;&nbsp;b"_s},
        {"tabs and full-width spaces stay", u"\tあ　い"_s, u"\tあ　い"_s},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BodyLineToHtml(c.in), c.out) << c.name;
}

// The value is read as 0xBBGGRR and written as RRGGBB: 0x0080FF gives FF8000.
TEST(ColorToHex, RedGreenBlueInUpperCase) {
    EXPECT_EQ(ColorToHex(0x0080FF), u"FF8000"_s);
    EXPECT_EQ(ColorToHex(0x0A0B0C), u"0C0B0A"_s);
    EXPECT_EQ(ColorToHex(0), u"000000"_s);
    EXPECT_EQ(ColorToHex(0xFFFFFF), u"FFFFFF"_s);
    EXPECT_EQ(ColorToHex(0x0000FF), u"FF0000"_s);
    EXPECT_EQ(ColorToHex(0x7F123456), u"563412"_s); // only the three colour bytes count
}

// The photo source is "../../", then the picture folder, "/" and the name.
TEST(DayPageWriter, PhotoLinkUsesThePictureFolder) {
    PageSettings s = headerSettings();
    s.photoDiary = true;
    s.pictureDir = u"my dir"_s;
    EXPECT_TRUE(DayPageWriter(headerEntry(), s)
                    .contains(u"<TD ALIGN=\"center\"><IMG SRC=\"../../my dir/a.jpg\"></TD>\r\n"_s));
    // A photo's name is written as a link must have it, as 画像 writes it, and read back whole;
    // a name an older page wrote raw reads as it stands.
    DiaryEntry named = headerEntry();
    named.photo = u"a#b 100%?.jpg"_s;
    const QString page = DayPageWriter(named, s);
    // In the name, # becomes %23, the space %20, % becomes %25 and ? becomes %3F, and the reader
    // turns these back into the stored name.
    EXPECT_TRUE(page.contains(u"<IMG SRC=\"../../my dir/a%23b%20100%25%3F.jpg\">"_s));
    EXPECT_EQ(DayPageReader(PageLines(textfile::encode(page))).photo, named.photo);
    // The reader returns this raw name unchanged, so "%41" stays three characters.
    const QString raw = QString(page).replace(u"a%23b%20100%25%3F.jpg"_s, u"a#b%41 100%.jpg"_s);
    EXPECT_EQ(DayPageReader(PageLines(textfile::encode(raw))).photo, u"a#b%41 100%.jpg"_s);
}
