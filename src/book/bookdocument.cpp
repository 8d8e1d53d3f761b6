#include "book/bookdocument.h"

#include "diary/daypage.h"
#include "diary/era.h"

#include "diary/folderlayout.h"
#include "settings/settingskeys.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isControl(char32_t c) {
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F);
}

// Escaped, with control characters (a page from outside may hold NUL, ESC or the SUB an
// invalid byte reads as) left out: for the head, where no markup may stand.
QString escaped(QStringView text) {
    QString out = text.toString().toHtmlEscaped();
    out.removeIf([](QChar c) { return isControl(c.unicode()); });
    return out;
}

// Escaped for the page: a control character is shown as its escape in a frame, the frame of
// the characters no font has, never sent to the page raw.
QString visible(QStringView text) {
    QString out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isControl(c))
            continue;
        out += text.sliced(from, i - from).toString().toHtmlEscaped();
        out += QStringLiteral("<span class=\"missing\">\\x") +
               QString::number(c, 16).toUpper().rightJustified(2, u'0') + QStringLiteral("</span>");
        from = i + 1;
    }
    return out + text.sliced(from).toString().toHtmlEscaped();
}

bool isKanji(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x20000 && c <= 0x2FA1F) || (c >= 0xF900 && c <= 0xFAFF) || c == U'々' ||
           c == U'〆' || c == U'ヶ';
}

bool isDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isHalfWidthKana(QChar c) {
    return c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F;
}

bool isDash(QChar c) {
    return c == u'\u2015' || c == u'\u2014';
}

// What joins a number to the text beside it, so that it is read as one piece ("12.5km",
// "4,800", "7:42", "X-T5", "?a=1" in an address) and runs sideways whole.
bool joinsNumber(QChar c) {
    const char16_t u = c.unicode();
    return QStringView(u".,:/-=?&_#%+@~").contains(c) || (u >= u'a' && u <= u'z') ||
           (u >= u'A' && u <= u'Z');
}

// Plain text of a line as set: escaped; a doubled dash one line; in vertical writing a
// number of one or two figures standing alone upright and half-width katakana full-width.
QString setText(QStringView text, bool vertical) {
    QString out;
    qsizetype plain = 0; // start of the text not yet written
    const auto flush = [&](qsizetype to) { out += visible(text.sliced(plain, to - plain)); };
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i + 1;
        if (isDigit(text[i]) && vertical) {
            while (end < text.size() && isDigit(text[end]))
                ++end;
            const bool alone = end - i <= 2 && (i == 0 || !joinsNumber(text[i - 1])) &&
                               (end == text.size() || !joinsNumber(text[end]));
            if (alone) {
                flush(i);
                out += QStringLiteral("<span class=\"tcy\">") + text.sliced(i, end - i).toString() +
                       QStringLiteral("</span>");
                plain = end;
            }
        } else if (isDash(text[i])) {
            while (end < text.size() && isDash(text[end]))
                ++end;
            if (end - i >= 2) {
                flush(i);
                out += QStringLiteral("<span class=\"dash\">") +
                       text.sliced(i, end - i).toString() + QStringLiteral("</span>");
                plain = end;
            }
        } else if (isHalfWidthKana(text[i]) && vertical) {
            while (end < text.size() && isHalfWidthKana(text[end]))
                ++end;
            // Their compatibility forms: ｶﾞ becomes ガ, ｰ becomes ー, ｢ becomes 「.
            flush(i);
            out += text.sliced(i, end - i)
                       .toString()
                       .normalized(QString::NormalizationForm_KC)
                       .toHtmlEscaped();
            plain = end;
        }
        i = end;
    }
    flush(text.size());
    return out;
}

QString monthHeading(const QDate& first, bool era) {
    if (era && EraOf(first))
        return EraYearText(first) + QString::number(first.month()) + u'月';
    return QStringLiteral("%1年%2月").arg(first.year()).arg(first.month());
}

QString dayHeading(const QDate& date, bool era) {
    if (era)
        return EraDateText(date);
    return QStringLiteral("%1月%2日(%3)").arg(date.month()).arg(date.day()).arg(WeekdayName(date));
}

QString cssString(const QString& text) {
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    out.replace(u'\n', u' ');
    return u'"' + out + u'"';
}

} // namespace

PaperSize PaperOf(Paper paper) {
    switch (paper) {
    case Paper::Bunko:
        return {105, 148, 12, 14, 14, 10};
    case Paper::B6:
        return {128, 182, 15, 17, 17, 12};
    case Paper::A4:
        return {210, 297, 22, 25, 27, 18};
    case Paper::A5:
    default:
        return {148, 210, 17, 19, 20, 14};
    }
}

namespace {

struct Extents {
    double inlineExtent, blockExtent, lineLength;
};

// A4 vertical lines would run 58 characters: it is set in two tiers (二段組).
constexpr double kTierGapMm = 8;
bool inTiers(const BookOptions& o) {
    return o.vertical && o.paper == Paper::A4;
}

Extents extentsOf(const BookOptions& o) {
    const PaperSize p = PaperOf(o.paper);
    const double across = p.width - p.binding - p.outer, down = p.height - p.top - p.bottom;
    const double inlineExtent = o.vertical ? down : across;
    return {inlineExtent, o.vertical ? across : down,
            inTiers(o) ? (inlineExtent - kTierGapMm) / 2 : inlineExtent};
}

} // namespace

QSizeF PictureSizeMm(const BookOptions& options) {
    const Extents e = extentsOf(options);
    return options.vertical ? QSizeF(e.blockExtent * 0.6, e.lineLength)
                            : QSizeF(e.lineLength, e.blockExtent * 0.6);
}

QString MonthId(const QDate& date) {
    return QStringLiteral("m%1%2")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'));
}

QString DayId(const QDate& date) {
    return date.toString(QStringLiteral("'d'yyyyMMdd"));
}

QString BookLineHtml(const QString& line, bool vertical) {
    QString out;
    QStringView rest(line);
    for (;;) {
        const qsizetype open = rest.indexOf(u'《');
        const qsizetype close = open < 0 ? -1 : rest.indexOf(u'》', open + 1);
        if (open < 0 || close < 0) {
            out += setText(rest, vertical);
            return out;
        }
        // The base: after a bar, or the kanji right before the reading.
        qsizetype bar = -1;
        for (qsizetype i = open - 1; i >= 0; --i) {
            if (rest[i] == u'|' || rest[i] == u'｜') {
                bar = i;
                break;
            }
        }
        qsizetype baseStart = open;
        if (bar >= 0 && bar + 1 < open) {
            baseStart = bar + 1;
        } else {
            bar = -1;
            while (baseStart > 0) {
                qsizetype at = baseStart - 1;
                char32_t c = rest[at].unicode();
                if (rest[at].isLowSurrogate() && at > 0 && rest[at - 1].isHighSurrogate()) {
                    c = QChar::surrogateToUcs4(rest[at - 1], rest[at]);
                    --at;
                }
                if (!isKanji(c))
                    break;
                baseStart = at;
            }
        }
        const QStringView reading = rest.sliced(open + 1, close - open - 1);
        if (baseStart == open || reading.isEmpty()) { // no base: the marks stay as typed
            out += setText(rest.first(close + 1), vertical);
            rest = rest.sliced(close + 1);
            continue;
        }
        out += setText(rest.first(bar >= 0 ? bar : baseStart), vertical);
        out += QStringLiteral("<ruby>") +
               setText(rest.sliced(baseStart, open - baseStart), vertical) +
               QStringLiteral("<rt>") + setText(reading, vertical) + QStringLiteral("</rt></ruby>");
        rest = rest.sliced(close + 1);
    }
}

QString BookTitleText(const QString& title) {
    const auto stock = std::find_if(SettingsReadOrder.cbegin(), SettingsReadOrder.cend(),
                                    [](const SettingKey& k) { return k.name == "FrameTitle"_L1; });
    if (title.trimmed().isEmpty() ||
        (stock != SettingsReadOrder.cend() && title == stock->defaultValue))
        return QStringLiteral("日記");
    return title;
}

namespace {

// An <img> of a body line: where it stands and its src as a browser reads it.
struct ImgTag {
    qsizetype start, end;
    QString src;
};

QList<ImgTag> imgTags(QStringView line) {
    static const QRegularExpression tag(QStringLiteral("<img\\b[^>]*>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression src(
        QStringLiteral("\\ssrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QList<ImgTag> tags;
    auto it = tag.globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QRegularExpressionMatch s = src.match(m.capturedView());
        QString value;
        for (int n = 1; n <= 3 && s.hasMatch(); ++n)
            if (s.capturedStart(n) >= 0)
                value = AttributeText(s.capturedView(n)).trimmed();
        tags.append({m.capturedStart(), m.capturedEnd(), value});
    }
    return tags;
}

// The picture a src leads to from the day's page: a path under the page root ("pict/a.png"),
// or an absolute one; nothing for an address on the network.
QString picturePath(const QDate& date, const QString& src) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    QString link = src;
    if (link.startsWith("file:"_L1, Qt::CaseInsensitive))
        link = QUrl(link).toLocalFile();
    else if (link.isEmpty() || scheme.match(link).hasMatch())
        return {};
    const qsizetype slash = link.lastIndexOf(u'/');
    // The image command percent-encodes the file name only; the folders stand as written.
    link = link.first(slash + 1) + FileNameOfLink(QStringView(link).sliced(slash + 1));
    if (link.startsWith(u'/'))
        return QDir::cleanPath(link);
    const DateKey month{QString::number(date.year()), TwoDigits(date.month()), {}};
    return QDir::cleanPath(MonthFolderPath(QStringLiteral("."), month) + u'/' + link);
}

QString pictureKey(const QString& path) {
    return path.isEmpty() ? QString() : QStringLiteral("body:") + path;
}

} // namespace

QList<BodyPicture> BodyPictures(const DiaryDay& day, const QString& root) {
    QList<BodyPicture> pictures;
    if (!day.body.contains("<img"_L1, Qt::CaseInsensitive))
        return pictures;
    for (const QString& line : day.body.split(QStringLiteral("\r\n"))) {
        for (const ImgTag& tag : imgTags(line)) {
            const QString path = picturePath(day.date, tag.src);
            if (path.isEmpty() ||
                std::any_of(pictures.cbegin(), pictures.cend(),
                            [&](const BodyPicture& p) { return p.key == pictureKey(path); }))
                continue;
            pictures.append({pictureKey(path), path.startsWith(u'/') ? path : root + u'/' + path});
        }
    }
    return pictures;
}

namespace {

// The characters of the body's text (never of a tag: tags and entities are ASCII, which the
// fonts have) that no font has, each in a frame.
QString markUndrawable(const QString& html, qsizetype from,
                       const std::function<bool(char32_t)>& drawable) {
    QString out = html.first(from);
    bool inTag = false;
    for (qsizetype i = from; i < html.size(); ++i) {
        const QChar c = html[i];
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        char32_t code = c.unicode();
        qsizetype length = 1;
        if (c.isHighSurrogate() && i + 1 < html.size() && html[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, html[i + 1]);
            length = 2;
        }
        if (!inTag && code >= 0x80 && !drawable(code))
            out += QStringLiteral("<span class=\"missing\">") + html.sliced(i, length) +
                   QStringLiteral("</span>");
        else
            out += html.sliced(i, length);
        i += length - 1;
    }
    return out;
}

QString mm(double value) {
    return QString::number(value, 'f', 1) + QStringLiteral("mm");
}

QString imgHtml(const QString& file) {
    return QStringLiteral("<img src=\"") +
           escaped(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)) +
           QStringLiteral("\" alt=\"\">");
}

// A body line: its text as paragraphs, and each picture it holds set as a picture.
QString bodyLineHtml(const DiaryDay& day, const QString& line, bool vertical,
                     const QMap<QString, QString>& files) {
    if (line.isEmpty())
        return QStringLiteral("<p><br></p>\n");
    QString out;
    qsizetype from = 0;
    const auto text = [&](qsizetype to) {
        const QString part = line.sliced(from, to - from);
        if (!part.trimmed().isEmpty())
            out += QStringLiteral("<p>") + BookLineHtml(part, vertical) + QStringLiteral("</p>\n");
    };
    for (const ImgTag& tag : imgTags(line)) {
        text(tag.start);
        from = tag.end;
        const QString file = files.value(pictureKey(picturePath(day.date, tag.src)));
        if (!file.isEmpty())
            out += QStringLiteral("<figure class=\"picture\">") + imgHtml(file) +
                   QStringLiteral("</figure>\n");
    }
    text(line.size());
    return out;
}

// Whether a line holds pictures and nothing else.
bool onlyPictures(const QString& line) {
    const QList<ImgTag> tags = imgTags(line);
    if (tags.isEmpty())
        return false;
    QString rest = line;
    for (auto it = tags.crbegin(); it != tags.crend(); ++it)
        rest.remove(it->start, it->end - it->start);
    return rest.trimmed().isEmpty();
}

double fontPtOf(Paper paper) {
    return paper == Paper::Bunko ? 8.5 : paper == Paper::B6 ? 9 : paper == Paper::A4 ? 11 : 10;
}

// The page's size and margins, with boxes (the folio) in its margin. Printed on both sides,
// the spine alternates: a 縦書き book binds on the right and opens on a left-hand page, so its
// odd pages have the spine on their right; a 横書き book binds on the left. Chromium counts
// the first page as a right page (:right) in a left-to-right document, whichever way the
// lines run.
QString pageCss(const BookOptions& o, const QString& marginBoxes) {
    const PaperSize p = PaperOf(o.paper);
    const double oddLeft = o.vertical ? p.outer : p.binding;
    const double oddRight = o.vertical ? p.binding : p.outer;
    return QStringLiteral("@page { size: %1mm %2mm; margin: %3mm %4mm %5mm %6mm;\n%7}\n")
               .arg(p.width)
               .arg(p.height)
               .arg(p.top)
               .arg(oddRight)
               .arg(p.bottom)
               .arg(oddLeft)
               .arg(marginBoxes) +
           QStringLiteral("@page :left { margin-left: %1mm; margin-right: %2mm; }\n")
               .arg(oddRight)
               .arg(oddLeft);
}

// The first day of each month the days fall in, in order.
QList<QDate> monthsOf(const QList<DiaryDay>& days) {
    QList<QDate> months;
    for (const DiaryDay& d : days) {
        const QDate first(d.date.year(), d.date.month(), 1);
        if (months.isEmpty() || months.last() != first)
            months.append(first);
    }
    return months;
}

} // namespace

QString BookHtml(const QList<DiaryDay>& days, const BookOptions& o,
                 const QMap<QString, QString>& photoFiles, const QMap<QString, int>& monthPages,
                 const std::function<bool(char32_t)>& drawable) {
    const double fontPt = fontPtOf(o.paper);
    const bool tiers = inTiers(o);
    QString css = pageCss(
        o, QStringLiteral("  @bottom-center { content: counter(page); font-family: "
                          "\"IPAMincho\"; font-size: %1pt; writing-mode: horizontal-tb; }\n")
               .arg(fontPt * 0.8));
    css += QStringLiteral("@page title { @bottom-center { content: none; } }\n");
    // A part of a long book counts on from the pages before it.
    if (const int before = o.firstPage - 1 - (o.turnPage ? 1 : 0); before != 0)
        css += QStringLiteral("html { counter-reset: page %1; }\n").arg(before);
    // A percentage of a vertical book's block size would not resolve: the picture's room is
    // given in millimetres.
    const QSizeF picture = PictureSizeMm(o);
    css += QStringLiteral("figure img { max-width: %1; max-height: %2; }\n")
               .arg(mm(picture.width()), mm(picture.height()));
    const QList<QDate> months = monthsOf(days);
    css +=
        QStringLiteral(
            "html { writing-mode: %1; font-family: \"IPAMincho\"; font-size: %2pt;"
            " line-height: 1.75; font-synthesis: none; font-kerning: normal;"
            " font-variant-ligatures: none;"
            " text-orientation: mixed; }\n"
            "body { margin: 0; }\n"
            "h1, h2, h3, .toc { font-family: \"IPAGothic\"; font-weight: normal;"
            " font-style: normal; }\n"
            "h1 { font-size: 2em; margin: 0 0 1em; }\n"
            "h2 { font-size: 1.4em; margin: 0; margin-block-end: 1em; }\n"
            "h3 { font-size: 1.1em; margin: 0; margin-block: 1.5em 0.5em; }\n"
            ".title { page: title; break-after: page; }\n"
            ".title .range { font-size: 1.1em; }\n"
            ".contents { break-after: page; }\n"
            ".contents a { color: inherit; text-decoration: none; }\n"
            ".contents .page { display: inline-block; inline-size: 3em; text-align: end; }\n"
            ".month { break-before: page; }\n"
            "%3"
            // A day's heading never ends a page: it keeps its weather and photo with it, and
            // with them at least two lines of the day's text.
            ".head { break-inside: avoid; break-after: avoid; }\n"
            ".head + p:not(:last-child) { break-after: avoid; }\n"
            ".keep { break-inside: avoid; }\n"
            "%4"
            ".weather { font-size: 0.9em; }\n"
            "p { margin: 0; text-indent: 0; orphans: 2; widows: 2; }\n"
            ".tcy { text-combine-upright: all; }\n"
            // A doubled dash as one line: the dashes' own glyphs leave a gap between them.
            // They stay as text, all but unseen, so a copy of the text keeps them.
            ".dash { color: rgb(0 0 0 / 0.02); text-decoration: line-through 0.06em #000; }\n"
            "rt { font-size: 0.5em; }\n"
            ".missing { outline: 0.6pt solid #c00000; }\n"
            "figure { margin: 0; margin-block: 0.5em; break-inside: avoid; }\n"
            "img { display: block; }\n")
            .arg(o.vertical ? QStringLiteral("vertical-rl") : QStringLiteral("horizontal-tb"))
            .arg(fontPt)
            .arg(tiers
                     ? QStringLiteral(".month { columns: 2; column-gap: %1mm; }\n").arg(kTierGapMm)
                     : QString())
            .arg(o.pagePerDay ? QStringLiteral(".day + .day { break-before: page; }\n")
                              : QStringLiteral(".day + .day { margin-block-start: 2em; }\n"));

    const QString title = BookTitleText(o.title);
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">\n"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                       "style-src 'unsafe-inline'; img-src file:; font-src file:\">\n");
    html += QStringLiteral("<title>") + escaped(title) + QStringLiteral("</title>\n<style>\n") +
            css + QStringLiteral("</style></head><body>\n");
    if (o.turnPage)
        html += QStringLiteral("<div style=\"break-after: page\"></div>\n");
    if (o.front) {
        html += QStringLiteral("<section class=\"title\"><h1>") + setText(title, o.vertical) +
                QStringLiteral("</h1><p class=\"range\">") + setText(o.range, o.vertical) +
                QStringLiteral("</p></section>\n");
        html += QStringLiteral("<nav class=\"contents\"><h2>目次</h2>\n");
        for (const QDate& m : std::as_const(months)) {
            const int page = monthPages.value(MonthId(m), 0);
            // Printed without the days, the contents hold the months' names for their links,
            // which the parts with the months take over when the parts are joined.
            html += QStringLiteral("<p class=\"toc\"") +
                    (o.body ? QString() : QStringLiteral(" id=\"") + MonthId(m) + u'"') +
                    QStringLiteral("><a href=\"#") + MonthId(m) + QStringLiteral("\">") +
                    setText(monthHeading(m, o.eraYears), o.vertical) +
                    QStringLiteral("</a>　<span class=\"page\">") +
                    (page > 0 ? setText(QString::number(page), o.vertical) : QString()) +
                    QStringLiteral("</span></p>\n");
        }
        html += QStringLiteral("</nav>\n");
    }
    QDate open;
    for (const DiaryDay& d : o.body ? days : QList<DiaryDay>()) {
        const QDate first(d.date.year(), d.date.month(), 1);
        if (first != open) {
            if (open.isValid())
                html += QStringLiteral("</section>\n");
            open = first;
            // The contents lead to the heading: in vertical writing a section's own place is
            // where its box ends, the month's last page.
            html += QStringLiteral("<section class=\"month\"><h2 id=\"") + MonthId(first) +
                    QStringLiteral("\">") + setText(monthHeading(first, o.eraYears), o.vertical) +
                    QStringLiteral("</h2>\n");
        }
        html += QStringLiteral("<article class=\"day\"><div class=\"head\"><h3 id=\"") +
                DayId(d.date) + QStringLiteral("\">") +
                setText(dayHeading(d.date, o.eraYears), o.vertical);
        if (!d.title.isEmpty())
            html += QStringLiteral("　") + BookLineHtml(d.title, o.vertical);
        html += QStringLiteral("</h3>\n");
        if (!d.weather.isEmpty())
            html += QStringLiteral("<p class=\"weather\">天気　") + visible(d.weather) +
                    QStringLiteral("</p>\n");
        if (const QString path = photoFiles.value(d.photo); !d.photo.isEmpty() && !path.isEmpty())
            html += QStringLiteral("<figure class=\"photo\">") + imgHtml(path) +
                    QStringLiteral("</figure>\n");
        html += QStringLiteral("</div>\n");
        const QStringList lines = d.body.split(QStringLiteral("\r\n"));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // A line that introduces a picture on the next line keeps to it.
            if (i + 1 < lines.size() && !onlyPictures(lines[i]) && onlyPictures(lines[i + 1])) {
                html += QStringLiteral("<div class=\"keep\">") +
                        bodyLineHtml(d, lines[i], o.vertical, photoFiles) +
                        bodyLineHtml(d, lines[i + 1], o.vertical, photoFiles) +
                        QStringLiteral("</div>\n");
                ++i;
                continue;
            }
            html += bodyLineHtml(d, lines[i], o.vertical, photoFiles);
        }
        html += QStringLiteral("</article>\n");
    }
    if (open.isValid())
        html += QStringLiteral("</section>\n");
    // Chromium names in the PDF only the places a link leads to: unseen links to every month
    // and day, for the contents and the outline of a book joined from parts.
    if (o.body) {
        html += QStringLiteral("<nav class=\"targets\" style=\"display: none\">");
        QDate month;
        for (const DiaryDay& d : days) {
            if (const QDate first(d.date.year(), d.date.month(), 1); first != month) {
                month = first;
                html += QStringLiteral("<a href=\"#") + MonthId(first) + QStringLiteral("\"></a>");
            }
            html += QStringLiteral("<a href=\"#") + DayId(d.date) + QStringLiteral("\"></a>");
        }
        html += QStringLiteral("</nav>\n");
    }
    html += QStringLiteral("</body></html>\n");
    if (drawable)
        return markUndrawable(html, html.indexOf(QStringLiteral("<body>")), drawable);
    return html;
}

QString BookHeadsHtml(const QList<DiaryDay>& days, const BookOptions& o) {
    QString css = pageCss(o, {});
    QString pages;
    for (const QDate& m : monthsOf(days)) {
        css += QStringLiteral("@page %1 { @top-center { content: %2; font-family: \"IPAGothic\";"
                              " font-size: %3pt; writing-mode: horizontal-tb; } }\n")
                   .arg(MonthId(m), cssString(monthHeading(m, o.eraYears)))
                   .arg(fontPtOf(o.paper) * 0.75);
        // Once for a right-hand (odd) page, once for a left-hand one.
        for (int side = 0; side < 2; ++side)
            pages +=
                QStringLiteral("<div style=\"page: ") + MonthId(m) + QStringLiteral("\"></div>");
    }
    // An empty block makes no page of its own: each holds a pixel of height.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">\n"
                          "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
                          "'none'; style-src 'unsafe-inline'; font-src file:\">\n<style>\n") +
           css +
           QStringLiteral("body { margin: 0; }\ndiv { height: 1px; }\n"
                          "div + div { break-before: page; }\n</style></head><body>\n") +
           pages + QStringLiteral("\n</body></html>\n");
}

QList<int> RunningHeadPages(const QList<DiaryDay>& days, const QMap<QString, int>& monthPages,
                            int pages) {
    QList<int> sheet(std::max(0, pages), 0);
    const QList<QDate> months = monthsOf(days);
    for (qsizetype i = 0; i < months.size(); ++i) {
        const int first = monthPages.value(MonthId(months[i]), 0);
        if (first <= 0)
            continue;
        // Up to the next month whose first page is known.
        int end = pages + 1;
        for (qsizetype k = i + 1; k < months.size(); ++k)
            if (const int next = monthPages.value(MonthId(months[k]), 0); next > first) {
                end = next;
                break;
            }
        for (int page = first + 1; page < std::min(end, pages + 1); ++page)
            sheet[page - 1] = int(2 * i) + (page % 2 == 1 ? 1 : 2);
    }
    return sheet;
}
