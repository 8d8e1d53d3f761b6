/*
 * Writes the month sheet and gathers what it shows. dayPagesForSheet filters a folder listing down
 * to the month's day pages, and DayPagesOfMonth applies it to a month folder on disk.
 * ReadSheetDays reads those pages through DayPageReader. MonthSheetWriter hands the result to
 * SheetBuilder, which works out the date prefix, colours and header cell tags once. It then
 * appends the head, one block per day and the foot to a single string. The output style picks the
 * block layout and the label format picks the header cells.
 */
#include "web/monthsheet.h"

#include "base/htmlpage.h"
#include "base/textfile.h"
#include "diary/calendarmath.h"
#include "diary/folderlayout.h"
#include "diary/pagetext.h"

#include <QDir>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kCrLf = u"\r\n";

// The first table line of the line and title layouts: 65 characters, with a space before the
// closing ">" and one after it.
constexpr QStringView kPlainTableStart =
    u"<TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%\" > ";

// None is what every outStyle other than 0 to 2 maps to, and it writes the body only.
enum class Layout { Line, Table, Title, None };

Layout layoutOf(int outStyle) {
    switch (outStyle) {
    case 0:
        return Layout::Line;
    case 1:
        return Layout::Table;
    case 2:
        return Layout::Title;
    default:
        return Layout::None;
    }
}

// The parts of a sheet that are the same for every day, worked out once.
class SheetBuilder {
public:
    SheetBuilder(const QString& year, const QString& month, const SheetSettings& settings)
        : m_settings(settings)
        , m_layout(layoutOf(settings.outStyle))
        , m_datePrefix(year + u'/' + month + u'/')
        , m_titleBack(ColorToHex(settings.titleBack)) {
        // When headerFontSize gives no size, no cell tags are made and m_haveCells stays false, so
        // each header row is an empty <TR> pair.
        const auto size = headerFontSize(settings.baseFontSize);
        if (!size)
            return;
        m_haveCells = true;
        const QString font = u"<FONT SIZE=\""_s + QString::number(*size) + u"\"><B>"_s;
        // The line layout's cells carry only the font. The table and title layouts add the title
        // background and colour, which needs one more </FONT> in the close.
        if (m_layout == Layout::Line) {
            m_leftOpen = u"<TD>"_s + font;
            m_rightOpen = u"<TD ALIGN=\"right\">"_s + font;
            m_cellClose = u"</B></FONT></TD>"_s;
        } else {
            const QString colour =
                u"<FONT COLOR=\"#"_s + ColorToHex(settings.titleColor) + u"\">"_s;
            m_leftOpen = u"<TD BGCOLOR=\"#"_s + m_titleBack + u"\">"_s + colour + font;
            m_rightOpen =
                u"<TD BGCOLOR=\"#"_s + m_titleBack + u"\" ALIGN=\"right\">"_s + colour + font;
            m_cellClose = u"</B></FONT></FONT></TD>"_s;
        }
    }

    void appendHead(QString& sheet, const QString& year, const QString& month) const {
        sheet += u"<HTML>\r\n<HEAD>\r\n"_s;
        sheet += CharsetDeclaration;
        sheet += u"\r\n<TITLE>"_s + year + u'/' + month + u"</TITLE>\r\n</HEAD>\r\n"_s;
        sheet += u"<BODY BGCOLOR=\"#"_s + ColorToHex(m_settings.backColor) + u"\" TEXT=\"#"_s +
                 ColorToHex(m_settings.textColor) + u"\">\r\n"_s;
        sheet += u"<BASEFONT SIZE=\""_s + m_settings.baseFontSize + u"\">\r\n"_s;
    }

    // first keeps the <HR> off the first day, so line-layout blocks are separated by rules, not
    // preceded by one.
    void appendDay(QString& sheet, const SheetDay& day, bool first) const {
        if (m_layout == Layout::Line && !first)
            sheet += u"<HR>\r\n"_s;
        switch (m_layout) {
        case Layout::Line:
            sheet += kPlainTableStart;
            sheet += kCrLf;
            appendRows(sheet, day);
            sheet += u"</TABLE>\r\n<P>\r\n"_s;
            appendBody(sheet, day.content.body);
            sheet += u"</P>\r\n"_s;
            break;
        case Layout::Table:
            // The body cell spans two columns only for label format 1.
            sheet += u"<TABLE BGCOLOR=\"#"_s + m_titleBack + u"\" WIDTH=\"100%\" > \r\n"_s;
            appendRows(sheet, day);
            sheet += m_settings.labelFormat == 1
                         ? u"<TR>\r\n<TD BGCOLOR=\"#FFFFFF\" width=\"100%\" COLSPAN = \"2\">\r\n"_s
                         : u"<TR>\r\n<TD BGCOLOR=\"#FFFFFF\" width=\"100%\">\r\n"_s;
            appendBody(sheet, day.content.body);
            sheet += u"</TD>\r\n</TR>\r\n</TABLE>\r\n</P>\r\n"_s;
            break;
        case Layout::Title:
            sheet += kPlainTableStart;
            sheet += kCrLf;
            appendRows(sheet, day);
            sheet += u"</TABLE>\r\n"_s;
            appendBody(sheet, day.content.body);
            sheet += u"</P>\r\n"_s;
            break;
        case Layout::None:
            appendBody(sheet, day.content.body);
            break;
        }
    }

private:
    // The header row and the picture row, in the order TitlePoint asks for.
    void appendRows(QString& sheet, const SheetDay& day) const {
        // With titlePoint true the header row comes before the picture row, otherwise after it.
        // Exactly one of the two calls runs.
        if (m_settings.titlePoint)
            appendHeaderRow(sheet, day);
        const std::optional<QString>& picture = day.content.photo;
        // A picture row is written only when photo diary is on and the value is present, non-empty
        // and not the text False. Its src goes up one folder from the sheet into pictureDir.
        if (m_settings.photoDiary && picture && !picture->isEmpty() && *picture != u"False"_s) {
            // The wide cell goes with title only, the same choice the day page makes.
            sheet += m_settings.labelFormat == 2
                         ? u"<TR>\r\n<TD COLSPAN=\"2\" ALIGN=\"center\"><IMG SRC=\"../"_s
                         : u"<TR>\r\n<TD ALIGN=\"center\"><IMG SRC=\"../"_s;
            sheet +=
                m_settings.pictureDir + u'/' + LinkFileName(*picture) + u"\"></TD>\r\n</TR>\r\n"_s;
        }
        if (!m_settings.titlePoint)
            appendHeaderRow(sheet, day);
    }

    void appendHeaderRow(QString& sheet, const SheetDay& day) const {
        sheet += u"<TR>\r\n"_s;
        if (m_haveCells) {
            // mid(3, 2) takes the day from "06_14.html", so with year 2002 and month 06 the date
            // reads 2002/06/14.
            const QString date = m_datePrefix + day.fileName.mid(3, 2);
            const QString title = day.content.title.value_or(QString());
            // Formats 1 and 3 give two cells with the second right-aligned, and 0 and 2 give one
            // cell. Any other value leaves the row without cells.
            switch (m_settings.labelFormat) {
            case 0:
                appendCell(sheet, m_leftOpen, date);
                break;
            case 1:
                appendCell(sheet, m_leftOpen, title);
                sheet += kCrLf;
                appendCell(sheet, m_rightOpen, date);
                break;
            case 2:
                appendCell(sheet, m_leftOpen, title);
                break;
            case 3:
                appendCell(sheet, m_leftOpen, date);
                sheet += kCrLf;
                appendCell(sheet, m_rightOpen, title);
                break;
            default:
                break;
            }
        }
        sheet += u"\r\n</TR>\r\n"_s;
    }

    void appendCell(QString& sheet, const QString& open, const QString& text) const {
        sheet += open;
        sheet += text;
        sheet += m_cellClose;
    }

    // The image command's line leads from a day page's month folder up to the diary folder;
    // the sheet lies one folder higher, in "Diary". The day page keeps the line as written.
    static QString fromSheetFolder(const QString& line) {
        // For example, a line starting <img border="0" src="../../pict/a.jpg" becomes
        // src="../pict/a.jpg". Only lines that start with exactly this lowercase text are changed.
        static const QString fromDayPage = u"<img border=\"0\" src=\"../../"_s;
        if (!line.startsWith(fromDayPage))
            return line;
        return u"<img border=\"0\" src=\"../"_s + line.mid(fromDayPage.size());
    }

    // The body cut into lines as files are read: a line ends at CR LF or a lone CR, and the
    // text after the last break is a line even when empty, so a body ending in a break has one
    // empty line more and an empty body is one empty line.
    static void appendBody(QString& sheet, const QString& body) {
        sheet += u"<DL>\r\n<DD>\r\n"_s;
        // Each line is first passed through fromSheetFolder and then BodyLineToHtml, and gets its
        // own <BR>, so even an empty line gives a break.
        const QStringList lines = textfile::splitLines(body + u"\r\n"_s);
        for (const QString& line : lines) {
            sheet += BodyLineToHtml(fromSheetFolder(line));
            sheet += u"<BR>\r\n"_s;
        }
        sheet += u"</DD>\r\n</DL>\r\n"_s;
    }

    // A reference: the builder must not outlive the settings it was made with, which holds for the
    // local builder in MonthSheetWriter.
    const SheetSettings& m_settings;
    Layout m_layout;
    QString m_datePrefix;
    QString m_titleBack;
    bool m_haveCells = false;
    QString m_leftOpen, m_rightOpen, m_cellClose;
};

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

QString MonthSheetWriter(const QString& year, const QString& month, const QList<SheetDay>& days,
                         const SheetSettings& settings) {
    const SheetBuilder builder(year, month, settings);
    // An estimate for the reserve only: 400 for head and foot, plus for each day 600 and twice its
    // title and body lengths. A low guess only costs reallocations.
    qsizetype size = 400;
    for (const SheetDay& day : days)
        size +=
            600 + day.content.title.value_or(QString()).size() * 2 + day.content.body.size() * 2;
    QString sheet;
    sheet.reserve(size);
    builder.appendHead(sheet, year, month);
    for (qsizetype k = 0; k < days.size(); ++k)
        builder.appendDay(sheet, days[k], k == 0);
    sheet += u"</BASEFONT>\r\n</BODY>\r\n</HTML>\r\n"_s;
    return sheet;
}

QStringList dayPagesForSheet(const QStringList& fileNames, const QString& year,
                             const QString& month, const QString& pageExtension) {
    // For month "06" and ".html", a name must be 3 + 2 + 5 = 10 characters long, start with "06_"
    // and end with ".html".
    const QString prefix = month + u'_';
    const qsizetype nameLength = prefix.size() + 2 + pageExtension.size();
    const int lastDay = daysInMonth(year.toInt(), month.toInt());
    QStringList pages;
    for (const QString& name : fileNames) {
        if (name.size() != nameLength || !name.startsWith(prefix) || !name.endsWith(pageExtension))
            continue;
        const QChar tens = name[prefix.size()], ones = name[prefix.size() + 1];
        if (!isDigit(tens) || !isDigit(ones))
            continue;
        // The day is checked against the month's real length, so 02_30 in February and 06_00 are
        // passed over.
        const int day = (tens.unicode() - u'0') * 10 + (ones.unicode() - u'0');
        if (day >= 1 && day <= lastDay)
            pages << name;
    }
    // One prefix and one extension: name order is date order.
    pages.sort();
    return pages;
}

QStringList DayPagesOfMonth(const QString& root, const DateKey& month,
                            const QString& pageExtension) {
    // The listing asks for plain files only, so subfolders never count as pages.
    return dayPagesForSheet(QDir(MonthFolderPath(root, month)).entryList(QDir::Files, QDir::Name),
                            month.year, month.month, pageExtension);
}

QList<SheetDay> ReadSheetDays(const QString& folder, const QStringList& pages,
                              const std::function<void(int)>& before) {
    QList<SheetDay> days;
    // before(k) is called even for a page that then fails to read, so k counts pages tried. Unread
    // pages are left out, so the result can be shorter than pages.
    for (int k = 0; k < pages.size(); ++k) {
        if (before)
            before(k);
        if (const auto bytes = textfile::readBytes(folder + u'/' + pages[k]))
            days.append({pages[k], DayPageReader(PageLines(*bytes))});
    }
    return days;
}
