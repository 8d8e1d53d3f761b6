#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// One diary entry as the editor holds it.
struct DiaryEntry {
    QString date;    // "YYYY/MM/DD"
    QString title;   // one line, written unescaped
    QString body;    // lines joined by "\r\n"
    QString weather; // a weather name or empty
    QString photo;   // file name in the picture folder; "False" or empty for none
};

// The weathers a day can have, in the order the weather palette shows them; a page's weather
// comment is taken only when it names one of them.
QStringList WeatherNames();

// The settings a day page is written with, read from the controls at the moment of writing.
struct PageSettings {
    quint32 backColor = 0xFFFFFF, textColor = 0, titleBack = 0xC0FFC0, titleColor = 0; // 0x00BBGGRR
    QString baseFontSize = QStringLiteral("3"), pictureDir = QStringLiteral("pict");
    bool titleDraw = false, titlePoint = false, photoDiary = false;
    int titleFormat = 0; // -1 when nothing is selected
};

// A colour 0x00BBGGRR as the six upper-case hex digits RRGGBB written after "#".
QString ColorToHex(quint32 color);

// One body line as page markup, without its trailing "<BR>".
QString BodyLineToHtml(const QString& line);

// The font size of the header cells: BaseFontSize read as a number, rounded half to even,
// plus one. Nothing when the text is no number or the size would not fit a 16-bit font size;
// the cells then stay empty. The month sheet uses the same rule.
std::optional<int> headerFontSize(const QString& baseFontSize);

// The whole day page, without the final CR LF that the file layer adds.
QString DayPageWriter(const DiaryEntry& entry, const PageSettings& settings);

// The text of one page line the writer did not write (a page edited by hand, another
// program's), read as markup in any case: "<br>" and block tags ("<p>", "</p>", "<div>" …)
// break the line, an "<img …>" tag stays as the editor holds pictures, comments and every
// other tag are dropped, and entities (the five the writer uses, "&apos;", numeric ones) are
// decoded once. A break at either end of the line is the line's own and adds nothing; spaces
// at its ends are dropped. Nothing when the line holds only markup that makes no text or
// break (a lone "<p>" or "</div>"); a lone "<br>" is one empty line.
// Comments and the contents of "<script>" and "<style>" are no text. A link "<a href=…>"
// gives its words where they stand and its address on a line of its own after the shown
// line, the form in which the editor holds a link; an address that is the link's words
// themselves is not given twice.
std::optional<QString> DecodeMarkup(QStringView line);

// What one hand-written line leaves open for the next: a comment, a script or a style,
// whose end is then looked for before anything else.
struct MarkupState {
    QString skipTo; // the marker that ends what is skipped ("-->", "</script" …); empty: none
};
// The same for a line of a page, read in turn with the lines before it.
std::optional<QString> DecodeMarkup(QStringView line, MarkupState& state);

// What a day page gives back. A field left empty (nullopt) was not found in the page.
struct DayPageContent {
    std::optional<QString> title, weather, photo;
    QString body; // lines joined by "\r\n"
};

// Parses a day page given as its lines (a final line break adds no empty line), the last one
// included: a page edited by hand may end in text without closing tags. The weather is
// returned as written; an empty comment gives an empty name. The title may stand anywhere in
// its line, and the head and body may share lines, as in a page written on one line.
// A page this program wrote reads back exactly as it was saved: the title line, the header
// table and each body line in the writer's form are undone as the writer made them, so typed
// entities and markup, empty lines and spaces at the ends of lines come back. Any other line
// is read by DecodeMarkup, and the body ends at "</body>" or "</html>" in any case.
DayPageContent DayPageReader(const QStringList& lines);

// A file name as a link's path needs it: the characters a URL gives another meaning to
// ('#', '?', '%', quotes, spaces, controls …) percent-encoded as UTF-8; everything else,
// Japanese included, stays as typed. Percent-decoding gives the name back.
QString LinkFileName(const QString& name);
// An attribute's value as a browser reads it: the writer's entities, "&apos;" and numeric
// references decoded.
QString AttributeText(QStringView value);
// The file name of a link's path as LinkFileName wrote it. Only what LinkFileName encodes is
// decoded, so a name written raw by older pages ("a#b.jpg", "100%.jpg") reads as it stands.
QString FileNameOfLink(QStringView link);
