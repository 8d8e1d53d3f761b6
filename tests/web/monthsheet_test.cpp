/*
 * Checks the month sheet, one page that gathers a month's day pages. dayPagesForSheet picks a
 * month's day-page names from a folder listing and orders them by date. Each page is read with
 * DayPageReader into a SheetDay, and MonthSheetWriter writes the sheet from those days and
 * SheetSettings: outStyle chooses how each day's header is laid out, and labelFormat chooses which
 * date and title cells it holds. Helpers give the fixed head, the body part and the header cells,
 * and the last test runs the whole path through real files.
 */
#include "web/monthsheet.h"

#include "base/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Expected sheets are spelled out line by line from the sheet format, independent of the
// writer.

const QString kTable65 =
    u"<TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%\" > "_s;

// Returns the seven fixed opening lines: white background, black text and base font 3 unless a
// test passes its own body or font tag. Because there are always seven, a day's first table line
// has index 7 and its rows start at index 8.
QStringList head(const QString& bodyTag = u"<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">"_s,
                 const QString& baseFont = u"<BASEFONT SIZE=\"3\">"_s) {
    return {u"<HTML>"_s,
            u"<HEAD>"_s,
            u"<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"_s,
            u"<TITLE>2002/06</TITLE>"_s,
            u"</HEAD>"_s,
            bodyTag,
            baseFont};
}

// The final empty entry gives the CR LF after </HTML>.
const QStringList foot = {u"</BASEFONT>"_s, u"</BODY>"_s, u"</HTML>"_s, QString()};

// Each body line gets <BR>, and the whole body sits in one DL/DD pair.
QStringList bodyPart(const QStringList& markupLines) {
    QStringList lines = {u"<DL>"_s, u"<DD>"_s};
    for (const QString& line : markupLines)
        lines << line + u"<BR>"_s;
    return lines << u"</DD>"_s << u"</DL>"_s;
}

QString sheetOf(const QStringList& lines) {
    return lines.join(u"\r\n"_s);
}

SheetDay day(const QString& fileName, std::optional<QString> title, const QString& body,
             std::optional<QString> photo = std::nullopt) {
    // The content's second field is left empty; title, picture and body come from the arguments.
    return {fileName, DayPageContent{std::move(title), std::nullopt, std::move(photo), body}};
}

// Only layout and label format are set; every other setting keeps its default.
SheetSettings sheetSettings(int outStyle, int labelFormat) {
    SheetSettings s;
    s.outStyle = outStyle;
    s.labelFormat = labelFormat;
    return s;
}

void expectSheet(const QString& actual, const QStringList& expectedLines) {
    EXPECT_EQ(actual.toStdString(), sheetOf(expectedLines).toStdString());
}

// Header cells of the table and title layouts with the default colours, header size 4.
QString colourLeft(const QString& text) {
    // C0FFC0 and black are what the default settings give for header cells.
    return u"<TD BGCOLOR=\"#C0FFC0\"><FONT COLOR=\"#000000\"><FONT SIZE=\"4\"><B>"_s + text +
           u"</B></FONT></FONT></TD>"_s;
}
QString colourRight(const QString& text) {
    return u"<TD BGCOLOR=\"#C0FFC0\" ALIGN=\"right\"><FONT COLOR=\"#000000\"><FONT SIZE=\"4\"><B>"_s +
           text + u"</B></FONT></FONT></TD>"_s;
}
// Header cells of the line layout, header size 4.
QString plainLeft(const QString& text) {
    return u"<TD><FONT SIZE=\"4\"><B>"_s + text + u"</B></FONT></TD>"_s;
}
QString plainRight(const QString& text) {
    return u"<TD ALIGN=\"right\"><FONT SIZE=\"4\"><B>"_s + text + u"</B></FONT></TD>"_s;
}

} // namespace

TEST(MonthSheet, JuneInTheLineLayoutFromWrittenPages) {
    // Two day pages as the diary writes them, read back as the sheet reads them.
    const auto readBack = [](const DiaryEntry& entry) {
        // Writes a day page with default page settings and reads it back. The added CR LF is the
        // empty last line the file layer leaves, so the reader sees what it would see on disk.
        const QString page = DayPageWriter(entry, PageSettings{});
        return DayPageReader(textfile::splitLines(page + u"\r\n"_s));
    };
    const QList<SheetDay> days = {
        {u"06_01.html"_s, readBack({u"2002/06/01"_s, u"晴れの日"_s, u"a<b & c"_s, u"晴れ"_s, {}})},
        {u"06_14.html"_s, readBack({u"2002/06/14"_s, u"T"_s, u"雨\r\n二行目"_s, {}, {}})},
    };
    SheetSettings settings; // line layout, date cell, header below the picture, no pictures
    // Colours keep red in the low byte: 0x0080FF prints as FF8000, and 0x0A0B0C as 0C0B0A.
    settings.backColor = 0x0080FF;
    settings.textColor = 0x0A0B0C;
    // The table tag, trailing space included, is 65 characters long; the assert checks the literal
    // the expectations rely on.
    ASSERT_EQ(kTable65.size(), 65);

    // The first body shows the escaping: < and & become entities, and each space becomes &nbsp;.
    // The second body splits at its CR LF into two lines. The text 晴れ passed to the first page
    // appears nowhere in this layout, and <HR> separates the two days.
    expectSheet(
        MonthSheetWriter(u"2002"_s, u"06"_s, days, settings),
        QStringList{
            u"<HTML>"_s,
            u"<HEAD>"_s,
            u"<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"_s,
            u"<TITLE>2002/06</TITLE>"_s,
            u"</HEAD>"_s,
            u"<BODY BGCOLOR=\"#FF8000\" TEXT=\"#0C0B0A\">"_s,
            u"<BASEFONT SIZE=\"3\">"_s,
            kTable65,
            u"<TR>"_s,
            u"<TD><FONT SIZE=\"4\"><B>2002/06/01</B></FONT></TD>"_s,
            u"</TR>"_s,
            u"</TABLE>"_s,
            u"<P>"_s,
            u"<DL>"_s,
            u"<DD>"_s,
            u"a&lt;b&nbsp;&amp;&nbsp;c<BR>"_s,
            u"</DD>"_s,
            u"</DL>"_s,
            u"</P>"_s,
            u"<HR>"_s,
            kTable65,
            u"<TR>"_s,
            u"<TD><FONT SIZE=\"4\"><B>2002/06/14</B></FONT></TD>"_s,
            u"</TR>"_s,
            u"</TABLE>"_s,
            u"<P>"_s,
            u"<DL>"_s,
            u"<DD>"_s,
            u"雨<BR>"_s,
            u"二行目<BR>"_s,
            u"</DD>"_s,
            u"</DL>"_s,
            u"</P>"_s,
            u"</BASEFONT>"_s,
            u"</BODY>"_s,
            u"</HTML>"_s,
            QString(),
        });
}

TEST(MonthSheet, DayBlockOfEachLayoutAndLabelFormat) {
    struct Case {
        const char* name;
        int outStyle, labelFormat;
        QStringList block; // of day 14 titled T with the body b
    };
    const QString date = u"2002/06/14"_s;
    const QStringList body = bodyPart({u"b"_s});
    const QString colourTable = u"<TABLE BGCOLOR=\"#C0FFC0\" WIDTH=\"100%\" > "_s;
    const QString wideCell = u"<TD BGCOLOR=\"#FFFFFF\" width=\"100%\" COLSPAN = \"2\">"_s;
    const QString cell = u"<TD BGCOLOR=\"#FFFFFF\" width=\"100%\">"_s;
    const QStringList tableEnd = {u"</TD>"_s, u"</TR>"_s, u"</TABLE>"_s, u"</P>"_s};
    // outStyle 0 is the line layout, 1 the table, 2 the title layout and 3 none; labelFormat 0
    // shows the date, 1 title then date, 2 the title, 3 date then title. A label format outside
    // that list leaves an empty line where the cells would be, and a style outside it writes the
    // body alone. In the table layout the body cell spans two columns for format 1 only, not for
    // 3.
    const Case cases[] = {
        {"line, date", 0, 0,
         QStringList{kTable65, u"<TR>"_s, plainLeft(date), u"</TR>"_s, u"</TABLE>"_s, u"<P>"_s} +
             body + QStringList{u"</P>"_s}},
        {"line, title and date", 0, 1,
         QStringList{kTable65, u"<TR>"_s, plainLeft(u"T"_s), plainRight(date), u"</TR>"_s,
                     u"</TABLE>"_s, u"<P>"_s} +
             body + QStringList{u"</P>"_s}},
        {"line, title", 0, 2,
         QStringList{kTable65, u"<TR>"_s, plainLeft(u"T"_s), u"</TR>"_s, u"</TABLE>"_s, u"<P>"_s} +
             body + QStringList{u"</P>"_s}},
        {"line, date and title", 0, 3,
         QStringList{kTable65, u"<TR>"_s, plainLeft(date), plainRight(u"T"_s), u"</TR>"_s,
                     u"</TABLE>"_s, u"<P>"_s} +
             body + QStringList{u"</P>"_s}},
        {"line, no format", 0, -1,
         QStringList{kTable65, u"<TR>"_s, QString(), u"</TR>"_s, u"</TABLE>"_s, u"<P>"_s} + body +
             QStringList{u"</P>"_s}},
        {"table, date", 1, 0,
         QStringList{colourTable, u"<TR>"_s, colourLeft(date), u"</TR>"_s, u"<TR>"_s, cell} + body +
             tableEnd},
        {"table, title and date: the body cell spans both", 1, 1,
         QStringList{colourTable, u"<TR>"_s, colourLeft(u"T"_s), colourRight(date), u"</TR>"_s,
                     u"<TR>"_s, wideCell} +
             body + tableEnd},
        {"table, title", 1, 2,
         QStringList{colourTable, u"<TR>"_s, colourLeft(u"T"_s), u"</TR>"_s, u"<TR>"_s, cell} +
             body + tableEnd},
        {"table, date and title: two cells, yet a plain body cell", 1, 3,
         QStringList{colourTable, u"<TR>"_s, colourLeft(date), colourRight(u"T"_s), u"</TR>"_s,
                     u"<TR>"_s, cell} +
             body + tableEnd},
        {"table, no format", 1, -1,
         QStringList{colourTable, u"<TR>"_s, QString(), u"</TR>"_s, u"<TR>"_s, cell} + body +
             tableEnd},
        {"title, date", 2, 0,
         QStringList{kTable65, u"<TR>"_s, colourLeft(date), u"</TR>"_s, u"</TABLE>"_s} + body +
             QStringList{u"</P>"_s}},
        {"title, title and date", 2, 1,
         QStringList{kTable65, u"<TR>"_s, colourLeft(u"T"_s), colourRight(date), u"</TR>"_s,
                     u"</TABLE>"_s} +
             body + QStringList{u"</P>"_s}},
        {"title, date and title", 2, 3,
         QStringList{kTable65, u"<TR>"_s, colourLeft(date), colourRight(u"T"_s), u"</TR>"_s,
                     u"</TABLE>"_s} +
             body + QStringList{u"</P>"_s}},
        {"none", 3, 1, body},
        {"a style the controls do not have", 7, 0, body},
        {"a format the list does not have", 0, 4,
         QStringList{kTable65, u"<TR>"_s, QString(), u"</TR>"_s, u"</TABLE>"_s, u"<P>"_s} + body +
             QStringList{u"</P>"_s}},
    };
    // Each case runs with one day and again with the same day twice, to pin down what goes between
    // two blocks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetSettings settings = sheetSettings(c.outStyle, c.labelFormat);
        const SheetDay d = day(u"06_14.html"_s, u"T"_s, u"b"_s);
        expectSheet(MonthSheetWriter(u"2002"_s, u"06"_s, {d}, settings), head() + c.block + foot);
        // Only the line layout draws a rule between two days.
        const QStringList between = c.outStyle == 0 ? QStringList{u"<HR>"_s} : QStringList{};
        expectSheet(MonthSheetWriter(u"2002"_s, u"06"_s, {d, d}, settings),
                    head() + c.block + between + c.block + foot);
    }
}

TEST(MonthSheet, PictureRowAndHeaderRowInBothOrders) {
    struct Case {
        const char* name;
        int outStyle, labelFormat;
        bool titlePoint;
        QStringList rows; // between the table's first line and what follows the rows
    };
    const QString date = u"2002/06/14"_s;
    const QStringList picture = {
        u"<TR>"_s, u"<TD ALIGN=\"center\"><IMG SRC=\"../photos/x.jpg\"></TD>"_s, u"</TR>"_s};
    const QStringList widePicture = {
        u"<TR>"_s, u"<TD COLSPAN=\"2\" ALIGN=\"center\"><IMG SRC=\"../photos/x.jpg\"></TD>"_s,
        u"</TR>"_s};
    // titlePoint true puts the header row above the picture, and false puts it below. The picture
    // spans two columns only in the title layout with one header cell; in the table layout it
    // stays one cell wide even under two header cells.
    const Case cases[] = {
        {"line, header below", 0, 0, false,
         picture + QStringList{u"<TR>"_s, plainLeft(date), u"</TR>"_s}},
        {"line, header above", 0, 0, true,
         QStringList{u"<TR>"_s, plainLeft(date), u"</TR>"_s} + picture},
        {"table, two cells above, picture one cell wide", 1, 1, true,
         QStringList{u"<TR>"_s, colourLeft(u"T"_s), colourRight(date), u"</TR>"_s} + picture},
        {"table, two cells below", 1, 3, false,
         picture + QStringList{u"<TR>"_s, colourLeft(date), colourRight(u"T"_s), u"</TR>"_s}},
        {"title, title only below: the picture spans two", 2, 2, false,
         widePicture + QStringList{u"<TR>"_s, colourLeft(u"T"_s), u"</TR>"_s}},
        {"title, title only above", 2, 2, true,
         QStringList{u"<TR>"_s, colourLeft(u"T"_s), u"</TR>"_s} + widePicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetSettings settings = sheetSettings(c.outStyle, c.labelFormat);
        settings.photoDiary = true;
        settings.titlePoint = c.titlePoint;
        // pictureDir names the folder the picture is taken from, so the source becomes
        // ../photos/x.jpg.
        settings.pictureDir = u"photos"_s;
        const QString sheet = MonthSheetWriter(
            u"2002"_s, u"06"_s, {day(u"06_14.html"_s, u"T"_s, u"b"_s, u"x.jpg"_s)}, settings);
        const QStringList lines = sheet.split(u"\r\n"_s);
        // The rows follow the table's first line at line 8.
        ASSERT_GT(lines.size(), 8 + c.rows.size());
        EXPECT_EQ(lines.mid(8, c.rows.size()), c.rows);
        // After these rows the table layout opens the body's row, while the line and title layouts
        // close the table.
        EXPECT_EQ(lines.mid(8 + c.rows.size(), 1),
                  QStringList{c.outStyle == 1 ? u"<TR>"_s : u"</TABLE>"_s});
    }
    // A name a browser would read otherwise is percent-encoded, as on the day page.
    SheetSettings settings = sheetSettings(1, 1);
    settings.photoDiary = true;
    EXPECT_TRUE(MonthSheetWriter(u"2002"_s, u"06"_s,
                                 {day(u"06_14.html"_s, u"T"_s, u"b"_s, u"a#b c.jpg"_s)}, settings)
                    .contains(u"<IMG SRC=\"../pict/a%23b%20c.jpg\">"_s));
}

TEST(MonthSheet, PictureRowOnlyForADayWithAPicture) {
    // A picture row needs a photo diary and a picture name that is neither empty nor False. The
    // day without a title still gets its title cell, left empty.
    const QList<SheetDay> days = {
        day(u"06_01.html"_s, u"A"_s, u"a"_s, u"x.jpg"_s),
        day(u"06_02.html"_s, std::nullopt, u"b"_s), // no title, no picture
        day(u"06_03.html"_s, u"C"_s, u"c"_s, u"False"_s),
        day(u"06_04.html"_s, u"D"_s, u"d"_s, u""_s), // a link without a name
    };
    // One day's block in the line layout; `cells` holds two cells joined by CR LF, which the
    // sheet's own CR LF join makes into two lines.
    const auto block = [](const QString& cells, const QString& body, bool picture) {
        QStringList lines = {kTable65};
        if (picture)
            lines << u"<TR>"_s << u"<TD ALIGN=\"center\"><IMG SRC=\"../pict/x.jpg\"></TD>"_s
                  << u"</TR>"_s;
        lines << u"<TR>"_s << cells << u"</TR>"_s << u"</TABLE>"_s << u"<P>"_s;
        return lines + bodyPart({body}) + QStringList{u"</P>"_s};
    };
    for (bool photoDiary : {true, false}) {
        SCOPED_TRACE(photoDiary ? "photo diary" : "no photo diary");
        SheetSettings settings = sheetSettings(0, 1);
        settings.photoDiary = photoDiary;
        const QString cellsB = plainLeft(QString()) + u"\r\n"_s + plainRight(u"2002/06/02"_s);
        expectSheet(
            MonthSheetWriter(u"2002"_s, u"06"_s, days, settings),
            head() +
                block(plainLeft(u"A"_s) + u"\r\n"_s + plainRight(u"2002/06/01"_s), u"a"_s,
                      photoDiary) +
                QStringList{u"<HR>"_s} + block(cellsB, u"b"_s, false) + QStringList{u"<HR>"_s} +
                block(plainLeft(u"C"_s) + u"\r\n"_s + plainRight(u"2002/06/03"_s), u"c"_s, false) +
                QStringList{u"<HR>"_s} +
                block(plainLeft(u"D"_s) + u"\r\n"_s + plainRight(u"2002/06/04"_s), u"d"_s, false) +
                foot);
    }
}

TEST(MonthSheet, BodyLines) {
    struct Case {
        const char* name;
        QString body;
        QStringList markup; // each line of the body part without its <BR>
    };
    const Case cases[] = {
        {"ends in a line break: one more line", u"a\r\nb\r\n"_s, {u"a"_s, u"b"_s, QString()}},
        {"empty: one empty line", QString(), {QString()}},
        {"lone CR ends a line, lone LF stays", u"a\rb\nc"_s, {u"a"_s, u"b\nc"_s}},
        {"a web address becomes one link, unescaped",
         u"see http://x.jp/?a=1&b=2"_s,
         {u"<A HREF=\"see http://x.jp/?a=1&b=2\" target=\"_blank\">see http://x.jp/?a=1&b=2</A>"_s}},
        {"www link",
         u" www.x.jp "_s,
         {u"<A HREF=\"http:// www.x.jp \" target=\"_blank\">www.x.jp</A>"_s}},
        {"the image command's line leads from the sheet's folder",
         u"<img border=\"0\" src=\"../../pict/地図.png\">"_s,
         {u"<img border=\"0\" src=\"../pict/地図.png\">"_s}},
        {"other image tags stay as written",
         u"x <img border=\"0\" src=\"../../pict/a.png\">"_s,
         {u"x&nbsp;<img border=\"0\" src=\"../../pict/a.png\">"_s}},
        {"an image tag stays",
         u"a b<img src=\"../pict/y.jpg\"> c"_s,
         {u"a&nbsp;b<img src=\"../pict/y.jpg\"> c"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // outStyle 3 writes no header, so the sheet is head, body part and foot only.
        expectSheet(MonthSheetWriter(u"2002"_s, u"06"_s, {day(u"06_14.html"_s, u"T"_s, c.body)},
                                     sheetSettings(3, 0)),
                    head() + bodyPart(c.markup) + foot);
    }
}

TEST(MonthSheet, HeaderSizeFromBaseFontSize) {
    struct Case {
        QString baseFontSize;
        QString cells; // of the line layout, date only
    };
    const auto cell = [](const char* size) {
        return u"<TD><FONT SIZE=\""_s + QString::fromUtf8(size) +
               u"\"><B>2002/06/14</B></FONT></TD>"_s;
    };
    // The header size is the base font size plus one: " 4 " is trimmed and gives 5, "+1" gives 2
    // and "-2" gives -1. Halves round to the even number first, so 2.5 gives 2 + 1 = 3 and 3.5
    // gives 4 + 1 = 5. A size that does not parse, or none at all, leaves the cell line empty,
    // while BASEFONT still carries the text as typed.
    const Case cases[] = {
        {u"3"_s, cell("4")},   {u" 4 "_s, cell("5")}, {u"2.5"_s, cell("3")},  {u"3.5"_s, cell("5")},
        {u"-2"_s, cell("-1")}, {u"big"_s, QString()}, {QString(), QString()}, {u"+1"_s, cell("2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseFontSize.toStdString());
        SheetSettings settings;
        settings.baseFontSize = c.baseFontSize;
        expectSheet(
            MonthSheetWriter(u"2002"_s, u"06"_s, {day(u"06_14.html"_s, u"T"_s, u"b"_s)}, settings),
            head(u"<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">"_s,
                 u"<BASEFONT SIZE=\""_s + c.baseFontSize + u"\">"_s) +
                QStringList{kTable65, u"<TR>"_s, c.cells, u"</TR>"_s, u"</TABLE>"_s, u"<P>"_s} +
                bodyPart({u"b"_s}) + QStringList{u"</P>"_s} + foot);
    }
}

TEST(MonthSheet, EmptyMonthHasHeadAndFootOnly) {
    // With no days, only head and foot remain in every layout. titleBack shows nowhere, and
    // textColor 0xFF0000 prints as 0000FF.
    for (int outStyle : {0, 1, 2, 3}) {
        SCOPED_TRACE(outStyle);
        SheetSettings settings = sheetSettings(outStyle, 1);
        settings.titleBack = 0x123456;
        settings.textColor = 0xFF0000;
        expectSheet(MonthSheetWriter(u"2002"_s, u"06"_s, {}, settings),
                    head(u"<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#0000FF\">"_s) + foot);
    }
}

TEST(MonthSheet, DayPagesAreTheMonthsPagesInDateOrder) {
    struct Case {
        const char* name;
        QString year, month, extension;
        QStringList names, pages;
    };
    // A name is taken only when it is the month, an underscore, a two-digit day and then exactly
    // the extension, so backups, other months and extensions, one-digit days, prefixes and upper
    // case are passed over. Days the month lacks, 00 and 31 in June or 29 in a non-leap February,
    // are dropped, and what remains is sorted by date.
    const Case cases[] = {
        {"stray files are passed over",
         u"2002"_s,
         u"06"_s,
         u".html"_s,
         {u"06_14.html"_s, u"photo.jpg"_s, u"06_01.html"_s, u"06_01.html~"_s, u"06_1x.html"_s,
          u"05_03.html"_s, u"06_30.html"_s, u"06_02.htm"_s, u"06_2.html"_s, u"x06_03.html"_s,
          u"06_05.HTML"_s, u"Thumbs.db"_s},
         {u"06_01.html"_s, u"06_14.html"_s, u"06_30.html"_s}},
        {"days the month does not have",
         u"2002"_s,
         u"06"_s,
         u".html"_s,
         {u"06_31.html"_s, u"06_00.html"_s, u"06_09.html"_s},
         {u"06_09.html"_s}},
        {"leap day",
         u"2004"_s,
         u"02"_s,
         u".htm"_s,
         {u"02_29.htm"_s, u"02_28.htm"_s},
         {u"02_28.htm"_s, u"02_29.htm"_s}},
        {"no leap day",
         u"2003"_s,
         u"02"_s,
         u".htm"_s,
         {u"02_29.htm"_s, u"02_28.htm"_s},
         {u"02_28.htm"_s}},
        {"a frame name without extension",
         u"2002"_s,
         u"12"_s,
         QString(),
         {u"12_24"_s, u"12_24.html"_s, u"12_03"_s},
         {u"12_03"_s, u"12_24"_s}},
        {"empty folder", u"2002"_s, u"06"_s, u".html"_s, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dayPagesForSheet(c.names, c.year, c.month, c.extension), c.pages);
    }
}

// What the window does on a save in single-sheet mode: list the month folder, read its day
// pages, write the sheet.
TEST(MonthSheet, RebuiltFromTheMonthFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(u"2002_06"_s);
    ASSERT_TRUE(QDir().mkpath(folder + u"/06_20.html"_s)); // a folder is no page
    PageSettings pageSettings;
    pageSettings.titleDraw = true;
    pageSettings.photoDiary = true;
    const DiaryEntry june14{u"2002/06/14"_s, u"T"_s, u"a\r\nb"_s, u"曇り"_s, u"x.jpg"_s};
    const DiaryEntry june01{u"2002/06/01"_s, u"S"_s, u"s"_s, QString(), QString()};
    ASSERT_TRUE(
        textfile::writeText(folder + u"/06_14.html"_s, DayPageWriter(june14, pageSettings)));
    ASSERT_TRUE(
        textfile::writeText(folder + u"/06_01.html"_s, DayPageWriter(june01, pageSettings)));
    {
        QFile stray(folder + u"/photo.jpg"_s);
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        // These bytes are not a day page; only its name keeps the file out of the sheet.
        stray.write("\xFF\xD8\xFF\xE0 not a page\r\n</BODY>\r\n");
    }

    SheetSettings settings = sheetSettings(1, 0);
    settings.photoDiary = true;
    const QString sheetPath = dir.filePath(u"2002_06.html"_s);
    const auto build = [&] {
        // Listing files only leaves out the folder named 06_20.html, and dayPagesForSheet drops
        // photo.jpg by name before anything reads it.
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
        QList<SheetDay> days;
        for (const QString& name : dayPagesForSheet(names, u"2002"_s, u"06"_s, u".html"_s)) {
            const auto lines = textfile::readLines(folder + u'/' + name);
            // A page that cannot be read is skipped, and the sheet is written from the rest.
            if (lines)
                days.append({name, DayPageReader(*lines)});
        }
        EXPECT_TRUE(
            textfile::writeText(sheetPath, MonthSheetWriter(u"2002"_s, u"06"_s, days, settings)));
        QFile file(sheetPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The sheet is read back as raw bytes so that repeated builds can be compared byte for
        // byte.
        return file.readAll();
    };

    const QByteArray first = build();
    const QString text = textfile::decode(first);
    const QStringList tableDay = {u"<TABLE BGCOLOR=\"#C0FFC0\" WIDTH=\"100%\" > "_s};
    // chopped(2) removes the CR LF the file layer adds, leaving the writer's own text. 06_01 comes
    // first whatever order the files were written in. Only 06_14 has a picture, placed above its
    // header since titlePoint keeps its default, and its body a CR LF b becomes two lines.
    expectSheet(text.chopped(2),
                head() + tableDay +
                    QStringList{u"<TR>"_s, colourLeft(u"2002/06/01"_s), u"</TR>"_s, u"<TR>"_s,
                                u"<TD BGCOLOR=\"#FFFFFF\" width=\"100%\">"_s} +
                    bodyPart({u"s"_s}) +
                    QStringList{u"</TD>"_s, u"</TR>"_s, u"</TABLE>"_s, u"</P>"_s} + tableDay +
                    QStringList{u"<TR>"_s,
                                u"<TD ALIGN=\"center\"><IMG SRC=\"../pict/x.jpg\"></TD>"_s,
                                u"</TR>"_s, u"<TR>"_s, colourLeft(u"2002/06/14"_s), u"</TR>"_s,
                                u"<TR>"_s, u"<TD BGCOLOR=\"#FFFFFF\" width=\"100%\">"_s} +
                    bodyPart({u"a"_s, u"b"_s}) +
                    QStringList{u"</TD>"_s, u"</TR>"_s, u"</TABLE>"_s, u"</P>"_s} + foot);
    // The writer's final CR LF plus the file layer's one leave an empty last line.
    EXPECT_TRUE(first.endsWith("</HTML>\r\n\r\n"));

    // Building again from the same pages gives the same file; a deleted page leaves the sheet.
    EXPECT_EQ(build(), first);
    // Deleting a page and rebuilding drops that day, while the remaining day stays in the sheet.
    ASSERT_TRUE(QFile::remove(folder + u"/06_01.html"_s));
    const QString after = textfile::decode(build());
    EXPECT_FALSE(after.contains(u"2002/06/01"_s));
    EXPECT_TRUE(after.contains(u"2002/06/14"_s));
}
