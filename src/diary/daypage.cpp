#include "diary/daypage.h"

#include "base/htmlpage.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kCrLf = u"\r\n";
constexpr QStringView kTableStart =
    u"<TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%\"";
constexpr std::array<QStringView, 6> kEndMarkers = {u"<BR>", u"</P>", u"</A>",
                                                    u"<br>", u"</p>", u"</a>"};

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
        table += settings.pictureDir + u'/' + entry.photo + u"\"></TD>\r\n</TR>\r\n"_s;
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

// ---- DecodeMarkup --------------------------------------------------------------------
//
// Decoding one marker at a time, always rescanning from the start, costs time quadratic in
// the line. The passes below give the same result in linear time. They rely on which
// markers a change can bring into being:
//   "&lt;" -> "<"     can complete "<P>" or "<A HREF" to its right, never another "&lt;";
//   "<P>"  -> CR LF   completes nothing;
//   link rewrite      keeps a piece of the line, so completes nothing;
//   "&gt;" -> ">"     can complete a "<P>" to its left;
//   "&amp;" -> "&"    can start any entity with the text to its right;
//   "&quot;" -> '"'   completes nothing;
//   "&nbsp;" -> " "   can complete "<A HREF" around it.
// So the markers can be cleared by kind in priority order, each pass handling at once the
// markers of higher priority that its own changes complete.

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

// Each entity of the line decoded once, left to right. When the result holds no marker, no
// decoding completed another marker, and this is the full result: a marker made along the
// way would still stand in it.
QString decodeEntitiesOnce(const QString& line) {
    const char16_t* in = reinterpret_cast<const char16_t*>(line.constData());
    const qsizetype n = line.size();
    QString out(n, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < n;) {
        const Entity e = in[i] == u'&' ? entityAt(in + i, n - i) : Entity{0, 0};
        *d++ = e.size ? e.c : in[i];
        i += e.size ? e.size : 1;
    }
    out.truncate(d - reinterpret_cast<char16_t*>(out.data()));
    return out;
}

bool holdsMarker(const QString& text) {
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == u'&' && entityAt(p + i, n - i).size)
            return true;
        if (p[i] == u'<') {
            const std::u16string_view rest(p + i + 1, std::min<qsizetype>(n - i - 1, 6));
            if (rest.starts_with(u"P>") || rest.starts_with(u"A HREF"))
                return true;
        }
    }
    return false;
}

QString replaceAll(const QString& text, QStringView marker, QStringView by) {
    qsizetype at = text.indexOf(marker);
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (at >= 0) {
        out += QStringView(text).sliced(from, at - from);
        out += by;
        from = at + marker.size();
        at = text.indexOf(marker, from);
    }
    out += QStringView(text).sliced(from);
    return out;
}

// Repeats the link rewrite on a whole line while it holds "<A HREF".
QString applyLinkRule(const QString& text) {
    constexpr QStringView kLink = u"<A HREF";
    qsizetype link = text.indexOf(kLink);
    if (link < 0)
        return text;
    qsizetype begin = 0, end = text.size();
    qsizetype gt = -1;
    while (link >= 0 && link + kLink.size() <= end) {
        if (gt < begin)
            gt = text.indexOf(u'>', begin);
        begin = (gt >= 0 && gt < end) ? gt + 1 : end;
        end = std::max(begin, end - 4);
        if (link < begin)
            link = text.indexOf(kLink, begin);
    }
    return text.sliced(begin, end - begin);
}

// A line under decoding, split into the decoded part out[outBegin..] and the part still to
// be read, in[inPos..inEnd).
class DecodeStream {
public:
    explicit DecodeStream(QStringView in)
        : m_in(in)
        , m_inEnd(in.size()) {
        m_out.reserve(in.size());
    }

    bool next(QStringView marker) const {
        return m_inEnd - m_inPos >= marker.size() && m_in.sliced(m_inPos, marker.size()) == marker;
    }
    bool outEndsWith(QStringView text) const {
        return m_out.size() - m_outBegin >= text.size() && QStringView(m_out).endsWith(text);
    }
    void skip(qsizetype count) { m_inPos += count; }
    // Copies the text up to the next `marker` of the unread part and stands on it; returns
    // false, having copied everything, when there is none.
    bool copyTo(QStringView marker) {
        const qsizetype at = m_in.indexOf(marker, m_inPos);
        const bool found = at >= 0 && at + marker.size() <= m_inEnd;
        const qsizetype to = found ? at : m_inEnd;
        m_out += m_in.sliced(m_inPos, to - m_inPos);
        m_inPos = to;
        return found;
    }
    void put(QChar c) { m_out += c; }
    void put(QStringView text) { m_out += text; }
    // ">" completes a "<P>" that is then replaced at once.
    void putGreater() {
        if (outEndsWith(u"<P")) {
            m_out.chop(2);
            m_out += kCrLf;
        } else {
            m_out += u'>';
        }
    }
    // The link rewrite, repeated while "<A HREF" is still in the line. A link start can only
    // stand across the boundary: it begins at out[markerAt] and needs `need` characters of the
    // unread part.
    void linkRule(qsizetype markerAt, qsizetype need) {
        for (;;) {
            // Each search starts where the line now begins, so no character is scanned twice.
            const qsizetype gt = m_out.indexOf(u'>', m_outBegin);
            if (gt >= 0) {
                m_outBegin = gt + 1;
            } else {
                m_outBegin = m_out.size();
                if (m_inGt < m_inPos) {
                    m_inGt = m_in.indexOf(u'>', m_inPos);
                    if (m_inGt < 0)
                        m_inGt = m_in.size();
                }
                m_inPos = std::min(m_inGt + 1, m_inEnd);
            }
            // While the decoded part is kept, the unread part still holds the link start's tail
            // (four characters or more), so the last four characters are always unread ones.
            m_inEnd = std::max(m_inPos, m_inEnd - 4);
            if (gt < 0 || m_outBegin > markerAt || m_inEnd - m_inPos < need)
                return;
        }
    }
    QString result() const {
        QString text = QStringView(m_out).sliced(m_outBegin).toString();
        text += m_in.sliced(m_inPos, m_inEnd - m_inPos);
        return text;
    }
    qsizetype outSize() const { return m_out.size(); }

private:
    QStringView m_in;
    qsizetype m_inPos = 0, m_inEnd;
    qsizetype m_inGt = -1; // first ">" of the unread part at or after some earlier position
    QString m_out;
    qsizetype m_outBegin = 0;
};

QString decodeGreater(const QString& text) {
    if (!text.contains(u"&gt;"))
        return text;
    DecodeStream s(text);
    while (s.copyTo(u"&gt;")) {
        s.skip(4);
        s.putGreater();
    }
    return s.result();
}

QString decodeAmpersand(const QString& text) {
    if (!text.contains(u"&amp;"))
        return text;
    DecodeStream s(text);
    while (s.copyTo(u"&amp;")) {
        s.skip(5);
        // The "&" just made starts a new marker with what follows it.
        while (s.next(u"amp;"))
            s.skip(4);
        if (s.next(u"lt;")) {
            s.skip(3);
            if (s.next(u"P>")) {
                s.skip(2);
                s.put(kCrLf);
            } else {
                s.put(u'<');
                if (s.next(u"A HREF"))
                    s.linkRule(s.outSize() - 1, 6);
            }
        } else if (s.next(u"gt;")) {
            s.skip(3);
            s.putGreater();
        } else {
            s.put(u'&');
        }
    }
    return s.result();
}

QString decodeSpace(const QString& text) {
    if (!text.contains(u"&nbsp;"))
        return text;
    DecodeStream s(text);
    while (s.copyTo(u"&nbsp;")) {
        s.skip(6);
        const bool link = s.outEndsWith(u"<A") && s.next(u"HREF");
        s.put(u' ');
        if (link)
            s.linkRule(s.outSize() - 3, 4);
    }
    return s.result();
}

// ---- reading what the writer wrote ------------------------------------------------------
//
// A page written by this program is read back by undoing exactly what the writer did, so a
// saved entry comes back as it was typed, entities, markup and spaces included. Only lines
// the writer cannot have written (pages edited by hand, other programs) go through the older
// rules further down, which guess at markup.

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
    return link.sliced(slash + 1).toString();
}

// The header table as the writer lays it out from the line at `start` on: one or two rows of
// one or two lines each between "<TR>" and "</TR>", then "</TABLE>". The title in a header
// cell may hold anything but a line break, but a cell line is never one of these frame lines,
// so a title holding "</TABLE>" or "IMG SRC=" ends nothing early. Returns the index of the
// "</TABLE>" line, before the last line of the page, or nothing for any other layout.
std::optional<qsizetype> readWrittenTable(const QStringList& lines, qsizetype start,
                                          std::optional<QString>& photo) {
    const qsizetype last = lines.size() - 2; // the last line is never handled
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

bool isPageEnd(QStringView line) {
    const QStringView t = trimSpaces(line);
    return t == u"</BODY>" || t == u"</HTML>";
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
    photo = line.sliced(slash + 1, quote - slash - 1);
}

// The first body line of a page. The writer puts it right after the BASEFONT tag; that tag
// is dropped, and the line is cut only at markup that ends it, so a "<" the user typed and
// an inserted image tag stay.
QString firstBodyLine(QString line, bool skipBaseFont) {
    if (skipBaseFont && line.startsWith(u"<BASEFONT", Qt::CaseInsensitive)) {
        constexpr QStringView kSized = u"<BASEFONT SIZE=\"";
        const qsizetype close =
            line.startsWith(kSized) ? line.indexOf(u"\">", kSized.size()) + 1 : line.indexOf(u'>');
        // A tag that never closes is no tag of ours: the line stays as it is.
        if (close > 0)
            line = line.sliced(close + 1);
    }
    if (line.contains(u"<BR>")) {
        // Decoding once is enough: line breaks put in below complete no marker.
        line = DecodeMarkup(line);
        qsizetype lastText = line.size() - 1;
        while (lastText >= 0 && line[lastText] == u' ')
            --lastText;
        QString out;
        qsizetype from = 0;
        for (qsizetype br = line.indexOf(u"<BR>"); br >= 0; br = line.indexOf(u"<BR>", from)) {
            out += QStringView(line).sliced(from, br - from);
            from = br + 4;
            if (from > lastText) // nothing but spaces follows: the line ends here
                break;
            out += kCrLf;
        }
        if (from <= lastText)
            out += QStringView(line).sliced(from);
        line = out;
    }
    qsizetype cut = -1;
    for (QStringView marker : kEndMarkers) {
        const qsizetype at = line.indexOf(marker);
        if (at >= 0 && (cut < 0 || at < cut))
            cut = at;
    }
    if (cut >= 0)
        line.truncate(cut);
    return line;
}

void appendBodyLine(const QString& line, QString& body) {
    const QString decoded = DecodeMarkup(line);
    body += kCrLf;
    if (decoded.size() <= 4)
        return;
    QStringView t = trimSpaces(decoded);
    for (QStringView marker : kEndMarkers) {
        if (t.endsWith(marker)) {
            t.chop(4);
            break;
        }
    }
    body += t;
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

QString DecodeMarkup(const QString& line) {
    // Every marker starts with "&" or "<".
    if (!line.contains(u'&') && !line.contains(u'<'))
        return line;
    // The common line: decoding each entity once leaves no marker, so no change made another.
    QString once = decodeEntitiesOnce(line);
    if (!holdsMarker(once))
        return once;
    QString text = replaceAll(line, u"&lt;", u"<");
    text = replaceAll(text, u"<P>", kCrLf);
    text = applyLinkRule(text);
    text = decodeGreater(text);
    text = decodeAmpersand(text);
    text = replaceAll(text, u"&quot;", u"\"");
    return decodeSpace(text);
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
    // The last line is never handled.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QString& line = lines[i];
        if (!inBody) {
            if (isWrittenTitle(line)) {
                page.title = line.sliced(7, line.size() - 15);
            } else if (line.contains(u"<BODY", Qt::CaseInsensitive)) {
                inBody = true;
            } else if (line.startsWith(u"<TITLE>", Qt::CaseInsensitive)) {
                qsizetype end = line.indexOf(u"</TITLE>", 7, Qt::CaseInsensitive);
                if (end < 0)
                    end = line.indexOf(u'<', 7);
                if (end >= 0)
                    page.title = line.sliced(7, end - 7);
            } else if (line.startsWith(u"<!--")) {
                const qsizetype dash = line.indexOf(u'-', 4);
                page.weather = dash < 0 ? QString() : line.sliced(4, dash - 4);
            }
            continue;
        }
        if (isPageEnd(line))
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
                // A page may end inside the table or right after it.
                while (i + 1 < n && !lines[i].contains(u"</TABLE>")) {
                    findPhoto(lines[i], page.photo);
                    ++i;
                }
                tableRead = true;
                continue; // the line after the table is the first body line
            }
        } else if (auto written = writtenBodyLineWithBreak(line)) {
            takeWritten(std::move(*written));
            continue;
        }
        if (page.body.isEmpty() && !writtenTaken)
            page.body = firstBodyLine(line, taken == 0);
        else
            appendBodyLine(line, page.body);
        ++taken;
    }
    // The older rules can cut a line break in half: the link rule drops the last four
    // characters, which may end in a "<P>" already made into CR LF. The body is lines joined by
    // CR LF, and a lone CR would start another line at the next save, so none is kept.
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

QString LinkFileName(const QString& name) {
    static const QString special = QStringLiteral(" \"#%<>?\\^`{|}");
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
