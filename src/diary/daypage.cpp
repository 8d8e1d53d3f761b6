#include "diary/daypage.h"

#include "base/htmlpage.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kCrLf = u"\r\n";
constexpr QStringView kTableStart =
    u"<TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%\"";

// The pieces of markup the writer puts around a body line.
constexpr QStringView kLineBreak = u"<BR>";
constexpr QStringView kLinkOpen = u"<A HREF=\"";
constexpr QStringView kAddressOpen = u"<A HREF=\"http://";
constexpr QStringView kLinkMiddle = u"\" target=\"_blank\">";
constexpr QStringView kLinkClose = u"</A>";
constexpr QStringView kBaseFontOpen = u"<BASEFONT SIZE=\"";

bool startsWithAt(QStringView text, qsizetype at, QStringView what) {
    return text.size() - at >= what.size() && text.sliced(at, what.size()) == what;
}

// How body text is written, by ASCII code: each character as itself or as its entity, padded
// to eight characters so that one fixed-size copy writes any of them.
struct Escape {
    char16_t text[8];
    qsizetype size;
};
constexpr std::array<Escape, 128> kEscapes = [] {
    std::array<Escape, 128> table{};
    for (char16_t c = 0; c < 128; ++c)
        table[c] = {{c}, 1};
    table[u'<'] = {u"&lt;", 4};
    table[u'>'] = {u"&gt;", 4};
    table[u'&'] = {u"&amp;", 5};
    table[u'"'] = {u"&quot;", 6};
    table[u' '] = {u"&nbsp;", 6};
    return table;
}();

// ---- writer ----------------------------------------------------------------------------

QString headerCells(const DiaryEntry& entry, const PageSettings& settings) {
    const auto size = headerFontSize(settings.baseFontSize);
    if (!size)
        return {};
    const QString hb = ColorToHex(settings.titleBack);
    const QString font = u"<FONT COLOR=\"#"_s + ColorToHex(settings.titleColor) + u"\" SIZE=\""_s +
                         QString::number(*size) + u"\"><B>"_s;
    const auto cell = [&](const QString& text) {
        return u"<TD BGCOLOR=\"#"_s + hb + u"\">"_s + font + text + u"</B></FONT></TD>"_s;
    };
    switch (settings.titleFormat) {
    case 0:
        return cell(entry.date);
    case 1:
        return cell(entry.title) + u"\r\n<TD BGCOLOR=\"#"_s + hb + u"\" ALIGN=\"right\">"_s + font +
               entry.date + u"</B></FONT></TD>"_s;
    case 2:
        return cell(entry.title);
    default:
        return {};
    }
}

QString headerTable(const DiaryEntry& entry, const PageSettings& settings) {
    const QString headerRow = u"<TR>\r\n"_s + headerCells(entry, settings) + u"\r\n</TR>\r\n"_s;
    QString table = kTableStart.toString() + u" > \r\n"_s;
    if (settings.titlePoint)
        table += headerRow;
    if (settings.photoDiary && !entry.photo.isEmpty() && entry.photo != u"False"_s) {
        table += u"<TR>\r\n"_s;
        table += settings.titleFormat == 2
                     ? u"<TD COLSPAN=\"2\" ALIGN=\"center\"><IMG SRC=\"../../"_s
                     : u"<TD ALIGN=\"center\"><IMG SRC=\"../../"_s;
        table +=
            settings.pictureDir + u'/' + LinkFileName(entry.photo) + u"\"></TD>\r\n</TR>\r\n"_s;
    }
    if (!settings.titlePoint)
        table += headerRow;
    table += u"</TABLE>\r\n"_s;
    return table;
}

// Whether `mark` occurs right after one of `before`: "http://" and "https://" share "://",
// so one quick scan for its first character finds both.
bool containsAfter(QStringView text, QStringView mark, std::initializer_list<QStringView> before) {
    for (qsizetype at = text.indexOf(mark[0]); at >= 0; at = text.indexOf(mark[0], at + 1)) {
        if (!startsWithAt(text, at, mark))
            continue;
        for (QStringView prefix : before) {
            if (at >= prefix.size() && text.sliced(at - prefix.size(), prefix.size()) == prefix)
                return true;
        }
    }
    return false;
}

// ---- entities --------------------------------------------------------------------------

// The entity starting at p[0] == '&' with `left` characters from there on: its character and
// length, or length 0 when none starts there.
struct Entity {
    char16_t c;
    qsizetype size;
};
Entity entityAt(const char16_t* p, qsizetype left) {
    const std::u16string_view rest(p + 1, std::min<qsizetype>(left - 1, 5));
    if (rest.starts_with(u"lt;"))
        return {u'<', 4};
    if (rest.starts_with(u"gt;"))
        return {u'>', 4};
    if (rest.starts_with(u"amp;"))
        return {u'&', 5};
    if (rest.starts_with(u"quot;"))
        return {u'"', 6};
    if (rest.starts_with(u"nbsp;"))
        return {u' ', 6};
    return {0, 0};
}

// ---- reading what the writer wrote ------------------------------------------------------
//
// A page written by this program is read back by undoing exactly what the writer did, so a
// saved entry comes back as it was typed, entities, markup and spaces included. Only lines
// the writer cannot have written (pages edited by hand, other programs) are read as markup
// by DecodeMarkup further down.

// The text of the escaped part of a text line: each entity decoded once, left to right.
// Nothing when the part holds something the writer escapes (a bare "&", ">", quote or space).
std::optional<QString> unescapeOnce(QStringView escaped) {
    QString out;
    out.reserve(escaped.size());
    const char16_t* p = escaped.utf16();
    const qsizetype n = escaped.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = p[i];
        if (c == u'&') {
            const Entity e = entityAt(p + i, n - i);
            if (!e.size)
                return std::nullopt;
            out += QChar(e.c);
            i += e.size;
            continue;
        }
        if (c == u'>' || c == u'"' || c == u' ')
            return std::nullopt;
        out += QChar(c);
        ++i;
    }
    return out;
}

// The line that a link "<A HREF="L" target="_blank">L</A>" was made of.
std::optional<QString> linkLine(QStringView html) {
    const QStringView inner =
        html.sliced(kLinkOpen.size(), html.size() - kLinkOpen.size() - kLinkClose.size());
    const qsizetype rest = inner.size() - kLinkMiddle.size();
    if (rest < 0 || rest % 2 != 0)
        return std::nullopt;
    const qsizetype half = rest / 2;
    if (inner.sliced(half, kLinkMiddle.size()) != kLinkMiddle ||
        inner.first(half) != inner.sliced(half + kLinkMiddle.size()))
        return std::nullopt;
    return inner.first(half).toString();
}

// The line that an address "<A HREF="http://L" target="_blank">trimmed L</A>" was made of.
// L is spaces, the shown text T, spaces; the middle piece may also stand inside T, so each
// place it stands is tried, with a check in constant time: T must end right before the spaces
// that precede the middle piece and fill what follows it.
std::optional<QString> addressLine(QStringView html) {
    const QStringView inner =
        html.sliced(kAddressOpen.size(), html.size() - kAddressOpen.size() - kLinkClose.size());
    qsizetype lead = 0;
    while (lead < inner.size() && inner[lead] == u' ')
        ++lead;
    for (qsizetype at = inner.indexOf(kLinkMiddle); at >= 0;
         at = inner.indexOf(kLinkMiddle, at + 1)) {
        qsizetype textEnd = at;
        while (textEnd > lead && inner[textEnd - 1] == u' ')
            --textEnd;
        const qsizetype shown = inner.size() - at - kLinkMiddle.size();
        if (textEnd - lead == shown && shown > 0 &&
            inner.sliced(lead, shown) == inner.sliced(at + kLinkMiddle.size()))
            return inner.first(at).toString();
    }
    return std::nullopt;
}

// The body line the writer turned into `html` (a stored line less its "<BR>"), or nothing
// when no line gives exactly this markup. Each form is undone on the raw markup, then checked
// by writing the line again, so a line only passes when it is the writer's own.
std::optional<QString> writtenBodyLine(QStringView html) {
    std::optional<QString> line;
    if (html.startsWith(kLinkOpen) && html.endsWith(kLinkClose)) {
        line = linkLine(html);
        if (!line && html.startsWith(kAddressOpen))
            line = addressLine(html);
    } else {
        // Escaped text up to the first "<", which starts the image or link tag kept as is.
        qsizetype tag = html.indexOf(u'<');
        if (tag < 0)
            tag = html.size();
        line = unescapeOnce(html.first(tag));
        if (line)
            *line += html.sliced(tag);
    }
    if (line && BodyLineToHtml(*line) == html)
        return line;
    return std::nullopt;
}

// A stored body line of the writer: its markup followed by "<BR>".
std::optional<QString> writtenBodyLineWithBreak(QStringView stored) {
    if (!stored.endsWith(kLineBreak))
        return std::nullopt;
    return writtenBodyLine(stored.chopped(kLineBreak.size()));
}

// The title line exactly as written: the title sits between the two tags whatever it holds,
// "<" and "</TITLE>" included.
bool isWrittenTitle(QStringView line) {
    return line.size() >= 15 && line.startsWith(u"<TITLE>") && line.endsWith(u"</TITLE>");
}

// What follows the writer's BASEFONT tag on the line after the body tag; nothing when the line
// does not start with it. A size holding "\">" cannot be told from the tag's end.
std::optional<QStringView> afterWrittenBaseFont(QStringView line) {
    if (!line.startsWith(kBaseFontOpen))
        return std::nullopt;
    const qsizetype close = line.indexOf(u"\">", kBaseFontOpen.size());
    if (close < 0)
        return std::nullopt;
    return line.sliced(close + 2);
}

bool isTableFrame(QStringView line) {
    return line == u"<TR>" || line == u"</TR>" || line == u"</TABLE>";
}

// The photo of the writer's photo cell: the name after the last "/", since the picture folder
// may hold a "/" and a file name cannot.
std::optional<QString> writtenPhoto(QStringView line) {
    constexpr QStringView kOpen = u"<TD ALIGN=\"center\"><IMG SRC=\"../../";
    constexpr QStringView kWideOpen = u"<TD COLSPAN=\"2\" ALIGN=\"center\"><IMG SRC=\"../../";
    constexpr QStringView kClose = u"\"></TD>";
    QStringView link;
    if (line.startsWith(kOpen))
        link = line.sliced(kOpen.size());
    else if (line.startsWith(kWideOpen))
        link = line.sliced(kWideOpen.size());
    else
        return std::nullopt;
    if (!link.endsWith(kClose))
        return std::nullopt;
    link.chop(kClose.size());
    const qsizetype slash = link.lastIndexOf(u'/');
    if (slash < 0 || slash + 1 == link.size())
        return std::nullopt;
    return FileNameOfLink(link.sliced(slash + 1));
}

// The header table as the writer lays it out from the line at `start` on: one or two rows of
// one or two lines each between "<TR>" and "</TR>", then "</TABLE>". The title in a header
// cell may hold anything but a line break, but a cell line is never one of these frame lines,
// so a title holding "</TABLE>" or "IMG SRC=" ends nothing early. Returns the index of the
// "</TABLE>" line, or nothing for any other layout.
std::optional<qsizetype> readWrittenTable(const QStringList& lines, qsizetype start,
                                          std::optional<QString>& photo) {
    const qsizetype last = lines.size() - 1;
    std::optional<QString> found;
    qsizetype i = start + 1;
    for (int row = 0; row < 2 && i <= last && lines[i] == u"<TR>"; ++row) {
        qsizetype close = i + 1;
        while (close <= last && close <= i + 3 && !isTableFrame(lines[close]))
            ++close;
        const qsizetype cells = close - i - 1;
        if (close > last || lines[close] != u"</TR>" || cells < 1 || cells > 2)
            return std::nullopt;
        if (cells == 1) {
            if (auto name = writtenPhoto(lines[i + 1]))
                found = std::move(name);
        }
        i = close + 1;
    }
    if (i == start + 1 || i > last || lines[i] != u"</TABLE>")
        return std::nullopt;
    if (found)
        photo = std::move(found);
    return i;
}

// ---- reading other pages -----------------------------------------------------------------

// Trims spaces (code 32) only: tabs and full-width spaces belong to the text.
QStringView trimSpaces(QStringView text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

// The photo link of the header table: the name after the third "/" from "IMG SRC=".
void findPhoto(const QString& line, std::optional<QString>& photo) {
    const qsizetype src = line.indexOf(u"IMG SRC=");
    if (src < 0)
        return;
    qsizetype slash = src - 1;
    for (int i = 0; i < 3; ++i) {
        slash = line.indexOf(u'/', slash + 1);
        if (slash < 0)
            return;
    }
    const qsizetype quote = line.indexOf(u'"', slash + 1);
    if (quote < 0)
        return;
    photo = FileNameOfLink(QStringView(line).sliced(slash + 1, quote - slash - 1));
}

// The character of an entity of a hand-written line starting at p[0] == '&': the writer's
// five, "&apos;", and numeric references to any character but NUL and surrogates. Length 0
// when none starts there.
struct HandEntity {
    char32_t c;
    qsizetype size;
};
HandEntity handEntityAt(QStringView text, qsizetype at) {
    const QStringView rest = text.sliced(at);
    if (const Entity e = entityAt(rest.utf16(), rest.size()); e.size)
        return {e.c, e.size};
    if (rest.startsWith(u"&apos;"))
        return {U'\'', 6};
    if (!rest.startsWith(u"&#"))
        return {0, 0};
    const bool hex = rest.size() > 2 && (rest[2] == u'x' || rest[2] == u'X');
    qsizetype i = hex ? 3 : 2;
    char32_t value = 0;
    const qsizetype digits = i;
    for (; i < rest.size() && i < digits + 8; ++i) {
        const char16_t c = rest[i].unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0)
            break;
        value = value * (hex ? 16 : 10) + char32_t(d);
    }
    if (i == digits || i >= rest.size() || rest[i] != u';' || value == 0 || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF))
        return {0, 0};
    return {value, i + 1};
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Tags that end a paragraph or a block: each starts a new line, as "<br>" does.
bool isBlockTag(QStringView name) {
    static constexpr std::array<QStringView, 18> kBlocks = {
        u"p",  u"div", u"li", u"ul", u"ol", u"dl", u"dt", u"dd",  u"tr",
        u"h1", u"h2",  u"h3", u"h4", u"h5", u"h6", u"hr", u"pre", u"blockquote"};
    return std::find(kBlocks.begin(), kBlocks.end(), name) != kBlocks.end();
}

bool isBodyEnd(QStringView line) {
    const QStringView t = trimSpaces(line);
    return t.compare(u"</BODY>", Qt::CaseInsensitive) == 0 ||
           t.compare(u"</HTML>", Qt::CaseInsensitive) == 0;
}

} // namespace

namespace {

// The address of a link tag "<a … href=…>", entities decoded; empty when it has none.
QString hrefOf(QStringView tag) {
    for (qsizetype at = tag.indexOf(u"href", 0, Qt::CaseInsensitive); at >= 0;
         at = tag.indexOf(u"href", at + 4, Qt::CaseInsensitive)) {
        const QChar before = tag[at - 1];
        if (!before.isSpace())
            continue;
        qsizetype i = at + 4;
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        if (i == tag.size() || tag[i] != u'=')
            continue;
        ++i;
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        QStringView value;
        if (i < tag.size() && (tag[i] == u'"' || tag[i] == u'\'')) {
            const qsizetype close = tag.indexOf(tag[i], i + 1);
            if (close < 0)
                return {};
            value = tag.sliced(i + 1, close - i - 1);
        } else {
            qsizetype e = i;
            while (e < tag.size() && !tag[e].isSpace() && tag[e] != u'>')
                ++e;
            value = tag.sliced(i, e - i);
        }
        return AttributeText(value).trimmed();
    }
    return {};
}

} // namespace

std::optional<QString> DecodeMarkup(QStringView line) {
    MarkupState state;
    return DecodeMarkup(line, state);
}

std::optional<QString> DecodeMarkup(QStringView line, MarkupState& state) {
    const QStringView t = line;
    QStringList pieces{QString()};
    QList<bool> blockBreak; // for each break between pieces: made by a block tag
    bool content = false;   // a character or a "<br>": the line is more than markup
    // Spaces typed at either end of a piece are layout, not text; a "&nbsp;" stays.
    qsizetype typedSpaces = 0; // at the end of the piece
    // Addresses of the links on the shown line, each given a line of its own after it, and
    // the link being read: its address and where its words start.
    QStringList addresses;
    QString openAddress;
    qsizetype linkPiece = -1, linkFrom = 0;
    const auto endLink = [&] {
        if (linkPiece < 0)
            return;
        QString words;
        for (qsizetype k = linkPiece; k < pieces.size(); ++k)
            words +=
                k == linkPiece ? pieces[k].sliced(std::min(linkFrom, pieces[k].size())) : pieces[k];
        if (words.trimmed() != openAddress)
            addresses.append(openAddress);
        linkPiece = -1;
    };
    const auto endPiece = [&] {
        pieces.last().chop(typedSpaces);
        typedSpaces = 0;
    };
    const auto giveAddresses = [&] {
        for (const QString& address : std::as_const(addresses)) {
            pieces.append(address);
            blockBreak.append(false);
            content = true;
        }
        addresses.clear();
    };
    const auto lineBreak = [&](bool block) {
        endPiece();
        endLink(); // a link whose words go on past the break ends with its line
        giveAddresses();
        pieces.append(QString());
        blockBreak.append(block);
        content = content || !block;
    };
    // Skips what is being skipped from `from` on: to the end of its closing marker, or to the
    // end of the line, where it goes on into the next.
    const auto skip = [&](qsizetype from) {
        const qsizetype end = t.indexOf(state.skipTo, from, Qt::CaseInsensitive);
        if (end < 0)
            return t.size();
        qsizetype after = end + state.skipTo.size();
        if (state.skipTo != u"-->") { // "</script", "</style": to the end of the tag
            const qsizetype close = t.indexOf(u'>', after);
            after = close < 0 ? t.size() : close + 1;
        }
        state.skipTo.clear();
        return after;
    };
    // The next ">" and "<" from where the scan stands, each looked for once: linear time.
    constexpr qsizetype none = std::numeric_limits<qsizetype>::max();
    qsizetype close = -1, nextOpen = -1;
    for (qsizetype i = state.skipTo.isEmpty() ? 0 : skip(0); i < t.size();) {
        const QChar c = t[i];
        if (c == u'&') {
            if (const HandEntity e = handEntityAt(t, i); e.size) {
                pieces.last() += QString::fromUcs4(&e.c, 1);
                typedSpaces = 0;
                content = true;
                i += e.size;
                continue;
            }
        } else if (c == u'<' && i + 1 < t.size() &&
                   (isAsciiLetter(t[i + 1]) || t[i + 1] == u'/' || t[i + 1] == u'!')) {
            if (t.sliced(i).startsWith(u"<!--")) { // a comment, also over lines
                state.skipTo = u"-->"_s;
                i = skip(i + 4);
                continue;
            }
            // A tag ends at its ">"; a "<" before that is text, as in "a<b".
            const auto ahead = [&](qsizetype& at, QChar what) {
                if (at <= i) {
                    const qsizetype found = t.indexOf(what, i + 1);
                    at = found < 0 ? none : found;
                }
            };
            ahead(close, u'>');
            ahead(nextOpen, u'<');
            if (close != none && nextOpen > close) {
                const bool closing = t[i + 1] == u'/';
                const qsizetype nameStart = i + (closing ? 2 : 1);
                qsizetype nameEnd = nameStart;
                while (nameEnd < close && t[nameEnd].isLetterOrNumber())
                    ++nameEnd;
                const QString name = t.sliced(nameStart, nameEnd - nameStart).toString().toLower();
                const QStringView tag = t.sliced(i, close + 1 - i);
                i = close + 1;
                if (name == u"img" && !closing) { // the editor holds pictures as their tags
                    pieces.last() += tag;
                    typedSpaces = 0;
                    content = true;
                } else if (name == u"br") {
                    lineBreak(false);
                } else if (isBlockTag(name) &&
                           !(blockBreak.size() > 0 && trimSpaces(pieces.last()).isEmpty())) {
                    lineBreak(true); // "</p><p>" is one break
                } else if ((name == u"script" || name == u"style") && !closing &&
                           !tag.endsWith(u"/>")) { // code, not text
                    state.skipTo = u"</"_s + name;
                    i = skip(i);
                } else if (name == u"a") {
                    endLink();
                    if (!closing) {
                        openAddress = hrefOf(tag);
                        if (!openAddress.isEmpty()) {
                            linkPiece = pieces.size() - 1;
                            linkFrom = pieces.last().size();
                        }
                    }
                }
                continue;
            }
        } else if (c == u' ') {
            if (!pieces.last().isEmpty()) {
                pieces.last() += c;
                ++typedSpaces;
            }
            ++i;
            continue;
        }
        pieces.last() += c;
        typedSpaces = 0;
        content = true;
        ++i;
    }
    endPiece();
    endLink();
    giveAddresses();
    if (!content)
        return std::nullopt;
    // Breaks at the edges of the line: the line itself is one. A block tag opening the line
    // adds nothing, nor one closing it; a last "<br>" ends the line rather than adding one.
    while (pieces.size() > 1 && pieces.first().isEmpty() && blockBreak.first()) {
        pieces.removeFirst();
        blockBreak.removeFirst();
    }
    bool lastBreakTaken = false;
    while (pieces.size() > 1 && trimSpaces(pieces.last()).isEmpty() &&
           (blockBreak.last() || !lastBreakTaken)) {
        lastBreakTaken = lastBreakTaken || !blockBreak.last();
        pieces.removeLast();
        blockBreak.removeLast();
    }
    return pieces.join(kCrLf);
}

namespace {

// Where a hand-written line ends the body: before "</body" in any case. Nothing when it does
// not.
std::optional<qsizetype> bodyEndIn(QStringView line) {
    const qsizetype at = line.indexOf(u"</body", 0, Qt::CaseInsensitive);
    return at < 0 ? std::nullopt : std::optional<qsizetype>(at);
}

} // namespace

std::optional<int> headerFontSize(const QString& baseFontSize) {
    bool ok = false;
    const double value = baseFontSize.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    if (whole < -32768.0 || whole + 1.0 > 32767.0)
        return std::nullopt;
    return static_cast<int>(whole) + 1;
}

QStringList WeatherNames() {
    return {QStringLiteral("晴れ"),         QStringLiteral("曇り"),
            QStringLiteral("晴れ時々曇り"), QStringLiteral("雨"),
            QStringLiteral("曇り時々雨"),   QStringLiteral("雨のち晴れ"),
            QStringLiteral("晴れのち雨"),   QStringLiteral("雪")};
}

QString ColorToHex(quint32 color) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    QString hex(6, Qt::Uninitialized);
    for (int i = 0; i < 3; ++i) {
        const quint32 byte = (color >> (8 * i)) & 0xFF;
        hex[2 * i] = QChar(kDigits[byte >> 4]);
        hex[2 * i + 1] = QChar(kDigits[byte & 0xF]);
    }
    return hex;
}

QString BodyLineToHtml(const QString& line) {
    if (containsAfter(line, u"://", {u"http", u"https"}))
        return u"<A HREF=\""_s + line + u"\" target=\"_blank\">"_s + line + u"</A>"_s;
    if (containsAfter(line, u".", {u"www"}))
        return u"<A HREF=\"http://"_s + line + u"\" target=\"_blank\">"_s +
               trimSpaces(line).toString() + u"</A>"_s;

    // An image or link tag from the image command stays as it is, with all after it.
    qsizetype stop = line.indexOf(u'<');
    while (stop >= 0 && !startsWithAt(line, stop + 1, u"img") &&
           !startsWithAt(line, stop + 1, u"href"))
        stop = line.indexOf(u'<', stop + 1);
    if (stop < 0)
        stop = line.size();

    // Measure first, then fill: one allocation however much the line grows.
    const char16_t* in = reinterpret_cast<const char16_t*>(line.constData());
    qsizetype size = line.size();
    for (qsizetype i = 0; i < stop; ++i)
        size += in[i] < 128 ? kEscapes[in[i]].size - 1 : 0;
    if (size == line.size())
        return line;
    QString out(size + 8, Qt::Uninitialized); // room for the last fixed-size copy
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < stop; ++i) {
        const char16_t c = in[i];
        if (c < 128) {
            std::memcpy(d, kEscapes[c].text, sizeof kEscapes[c].text);
            d += kEscapes[c].size;
        } else {
            *d++ = c;
        }
    }
    std::copy(in + stop, in + line.size(), d);
    out.truncate(size);
    return out;
}

QString DayPageWriter(const DiaryEntry& entry, const PageSettings& settings) {
    QString page;
    page.reserve(400 + entry.title.size() * 3 + entry.body.size() * 2);
    page += u"<HTML>\r\n<HEAD>\r\n"_s;
    page += CharsetDeclaration;
    page += u"\r\n<TITLE>"_s;
    page += entry.title + u"</TITLE>\r\n<!--"_s + entry.weather + u"-->\r\n</HEAD>\r\n"_s;
    page += u"<BODY BGCOLOR=\"#"_s + ColorToHex(settings.backColor) + u"\" TEXT=\"#"_s +
            ColorToHex(settings.textColor) + u"\">\r\n"_s;
    page += u"<BASEFONT SIZE=\""_s + settings.baseFontSize + u"\">"_s;
    if (settings.titleDraw)
        page += headerTable(entry, settings);

    // Lines end at CR LF or a lone CR; a lone LF stays in its line. The text after the last
    // break is a line even when empty.
    const QStringView body(entry.body);
    qsizetype start = 0;
    for (qsizetype i = 0;; ++i) {
        if (i == body.size() || body[i] == u'\r') {
            page += BodyLineToHtml(body.sliced(start, i - start).toString());
            page += u"<BR>\r\n";
            if (i == body.size())
                break;
            if (i + 1 < body.size() && body[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    page += u"</BODY>\r\n</HTML>\r\n";
    return page;
}

DayPageContent DayPageReader(const QStringList& lines) {
    DayPageContent page;
    const qsizetype n = lines.size();
    bool inBody = false;
    int taken = 0;             // body lines taken
    bool tableRead = false;    // the header table has been passed
    bool writtenTaken = false; // a line in the writer's form has been taken
    const auto takeWritten = [&](QString line) {
        if (page.body.isEmpty() && !writtenTaken) {
            page.body = std::move(line);
        } else {
            page.body += kCrLf;
            page.body += line;
        }
        writtenTaken = true;
        ++taken;
    };
    // A line the writer did not write, read as markup. Empty lines at the start of the body
    // are dropped.
    MarkupState markup;
    const auto takeMarkup = [&](QStringView line) {
        ++taken;
        const auto text = DecodeMarkup(line, markup);
        if (!text)
            return;
        if (page.body.isEmpty() && !writtenTaken) {
            QStringView rest(*text);
            while (rest.startsWith(kCrLf))
                rest = rest.sliced(kCrLf.size());
            page.body = rest.toString();
        } else {
            page.body += kCrLf;
            page.body += *text;
        }
    };
    // The same, up to an end tag of the body within the line: true when the body ends there.
    const auto takeMarkupToEnd = [&](QStringView line) {
        const auto end = bodyEndIn(line);
        if (!end) {
            takeMarkup(line);
            return false;
        }
        if (!trimSpaces(line.first(*end)).isEmpty())
            takeMarkup(line.first(*end));
        return true;
    };
    // Where the body starts: after the body tag, on its line or the next. True when the page
    // ends there too.
    const auto startBody = [&](QStringView line, qsizetype tag) {
        inBody = true;
        // A page edited by hand may go on after the tag on the same line.
        const qsizetype close = line.indexOf(u'>', tag);
        const QStringView rest = close < 0 ? QStringView() : line.sliced(close + 1);
        return !trimSpaces(rest).isEmpty() && takeMarkupToEnd(rest);
    };
    bool ended = false;
    for (qsizetype i = 0; i < n && !ended; ++i) {
        const QString& line = lines[i];
        if (!inBody) {
            if (isWrittenTitle(line)) {
                page.title = line.sliced(7, line.size() - 15);
                continue;
            }
            QStringView rest(line);
            qsizetype bodyTag = rest.indexOf(u"<BODY", 0, Qt::CaseInsensitive);
            // A title written by hand: anywhere in its line before the body tag, in any case.
            if (const qsizetype open = rest.indexOf(u"<TITLE", 0, Qt::CaseInsensitive);
                open >= 0 && (bodyTag < 0 || open < bodyTag) && open + 6 < rest.size() &&
                (rest[open + 6] == u'>' || rest[open + 6].isSpace())) {
                const qsizetype from = rest.indexOf(u'>', open);
                if (from >= 0) {
                    const qsizetype endTag = rest.indexOf(u"</TITLE", from, Qt::CaseInsensitive);
                    const qsizetype end = endTag >= 0 ? endTag : rest.indexOf(u'<', from);
                    if (end >= 0) {
                        page.title = rest.sliced(from + 1, end - from - 1).toString();
                        rest = rest.sliced(end);
                        bodyTag = rest.indexOf(u"<BODY", 0, Qt::CaseInsensitive);
                    }
                }
            } else if (trimSpaces(rest).startsWith(u"<!--")) {
                const QStringView comment = trimSpaces(rest).sliced(4);
                const qsizetype dash = comment.indexOf(u'-');
                page.weather = dash < 0 ? QString() : comment.first(dash).toString();
                // A body tag inside the comment is none: the body starts after it, if at all.
                const qsizetype close = rest.indexOf(u"-->", rest.indexOf(u"<!--") + 4);
                bodyTag = close < 0 ? -1 : rest.indexOf(u"<BODY", close + 3, Qt::CaseInsensitive);
            }
            if (bodyTag >= 0)
                ended = startBody(rest, bodyTag);
            continue;
        }
        if (!markup.skipTo.isEmpty()) { // inside a script, a style or a comment
            ended = takeMarkupToEnd(line);
            continue;
        }
        if (isBodyEnd(line))
            break;
        if (taken == 0 && !tableRead) {
            // The line after the body tag: the BASEFONT tag, then the header table or the first
            // body line.
            if (const auto rest = afterWrittenBaseFont(line)) {
                if (*rest == kTableStart.toString() + u" > "_s) {
                    if (const auto end = readWrittenTable(lines, i, page.photo)) {
                        i = *end;
                        tableRead = true;
                        continue;
                    }
                } else if (auto written = writtenBodyLineWithBreak(*rest)) {
                    takeWritten(std::move(*written));
                    continue;
                }
            }
            if (line.contains(kTableStart)) {
                // A page may end inside the table or right after it. The photo may stand on
                // any line of the table, the one that closes it too.
                while (i < n) {
                    findPhoto(lines[i], page.photo);
                    if (lines[i].contains(u"</TABLE>"))
                        break;
                    ++i;
                }
                tableRead = true;
                // Text after the table on its closing line (a page edited by hand) is the
                // first body line; else the line after the table is.
                if (i < n) {
                    const QStringView after =
                        QStringView(lines[i]).sliced(lines[i].indexOf(u"</TABLE>") + 8);
                    if (!trimSpaces(after).isEmpty() && takeMarkupToEnd(after))
                        break;
                }
                continue;
            }
        } else if (auto written = writtenBodyLineWithBreak(line)) {
            takeWritten(std::move(*written));
            continue;
        }
        if (takeMarkupToEnd(line))
            break;
    }
    // A character reference may give a CR. The body is lines joined by CR LF, and a lone CR
    // would start another line at the next save, so none is kept.
    if (page.body.contains(u'\r')) {
        qsizetype to = 0;
        for (qsizetype from = 0; from < page.body.size(); ++from) {
            const QChar c = page.body[from];
            if (c != u'\r' || (from + 1 < page.body.size() && page.body[from + 1] == u'\n'))
                page.body[to++] = c;
        }
        page.body.truncate(to);
    }
    return page;
}

namespace {
const QString& linkSpecials() {
    static const QString special = QStringLiteral(" \"#%<>?\\^`{|}");
    return special;
}
} // namespace

QString AttributeText(QStringView value) {
    QString text;
    for (qsizetype k = 0; k < value.size();) {
        if (value[k] == u'&') {
            if (const HandEntity e = handEntityAt(value, k); e.size) {
                text += QString::fromUcs4(&e.c, 1);
                k += e.size;
                continue;
            }
        }
        text += value[k++];
    }
    return text;
}

QString FileNameOfLink(QStringView link) {
    QString out;
    out.reserve(link.size());
    for (qsizetype i = 0; i < link.size(); ++i) {
        const auto hex = [&link](qsizetype at) {
            const char16_t c = link[at].unicode();
            return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
        };
        if (link[i] == u'%' && i + 2 < link.size() && hex(i + 1) && hex(i + 2)) {
            const int code = link.sliced(i + 1, 2).toInt(nullptr, 16);
            if (code < 0x20 || code == 0x7F || linkSpecials().contains(QChar(code))) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += link[i];
    }
    return out;
}

QString LinkFileName(const QString& name) {
    const QString& special = linkSpecials();
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || special.contains(c)) {
            for (const char byte : QString(c).toUtf8())
                out += u'%' + QString::number(quint8(byte), 16).toUpper().rightJustified(2, u'0');
        } else {
            out += c;
        }
    }
    return out;
}
