#include "book/bookdocument.h"

#include "diary/daypage.h"
#include "diary/era.h"

#include <QFileInfo>
#include <QUrl>

namespace {

QString escaped(QStringView text) {
    return text.toString().toHtmlEscaped();
}

bool isKanji(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x20000 && c <= 0x2FA1F) || (c >= 0xF900 && c <= 0xFAFF) || c == U'々' ||
           c == U'〆' || c == U'ヶ';
}

// Plain text of a line as set: escaped, and in vertical writing each number of one or two
// figures upright.
QString setText(QStringView text, bool vertical) {
    if (!vertical)
        return escaped(text);
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
            qsizetype end = i;
            while (end < text.size() && text[end].unicode() >= u'0' && text[end].unicode() <= u'9')
                ++end;
            const QStringView digits = text.sliced(i, end - i);
            out += digits.size() <= 2 ? QStringLiteral("<span class=\"tcy\">") + digits.toString() +
                                            QStringLiteral("</span>")
                                      : digits.toString();
            i = end;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !(text[end].unicode() >= u'0' && text[end].unicode() <= u'9'))
            ++end;
        out += escaped(text.sliced(i, end - i));
        i = end;
    }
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
        out += QStringLiteral("<ruby>") + escaped(rest.sliced(baseStart, open - baseStart)) +
               QStringLiteral("<rt>") + escaped(reading) + QStringLiteral("</rt></ruby>");
        rest = rest.sliced(close + 1);
    }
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

} // namespace

QString BookHtml(const QList<DiaryDay>& days, const BookOptions& o,
                 const QMap<QString, QString>& photoFiles, const QMap<QString, int>& monthPages,
                 const std::function<bool(char32_t)>& drawable) {
    const PaperSize p = PaperOf(o.paper);
    const double left = o.vertical ? p.outer : p.binding;
    const double right = o.vertical ? p.binding : p.outer;
    const double fontPt = o.paper == Paper::Bunko ? 8.5
                          : o.paper == Paper::B6  ? 9
                          : o.paper == Paper::A4  ? 11
                                                  : 10;
    QString css;
    css += QStringLiteral("@page { size: %1mm %2mm; margin: %3mm %4mm %5mm %6mm;\n"
                          "  @bottom-center { content: counter(page); font-family: \"IPAMincho\";"
                          " font-size: %7pt; writing-mode: horizontal-tb; } }\n")
               .arg(p.width)
               .arg(p.height)
               .arg(p.top)
               .arg(right)
               .arg(p.bottom)
               .arg(left)
               .arg(fontPt * 0.8);
    css += QStringLiteral("@page title { @bottom-center { content: none; } }\n");
    // A part of a long book counts on from the pages before it.
    if (const int before = o.firstPage - 1 - (o.turnPage ? 1 : 0); before != 0)
        css += QStringLiteral("html { counter-reset: page %1; }\n").arg(before);
    // A photo fits inside the page's margins whichever way the text runs (a percentage of a
    // vertical book's block size would not resolve, and the photo would run over pages).
    css += QStringLiteral("img { max-width: %1mm; max-height: %2mm; }\n")
               .arg(p.width - p.binding - p.outer)
               .arg(p.height - p.top - p.bottom);
    // The month as a running head: each month is a named page of its own.
    QList<QDate> months;
    for (const DiaryDay& d : days) {
        const QDate first(d.date.year(), d.date.month(), 1);
        if (months.isEmpty() || months.last() != first)
            months.append(first);
    }
    for (const QDate& m : std::as_const(months))
        css += QStringLiteral("@page %1 { @top-center { content: %2; font-family: \"IPAGothic\";"
                              " font-size: %3pt; writing-mode: horizontal-tb; } }\n")
                   .arg(MonthId(m), cssString(monthHeading(m, o.eraYears)))
                   .arg(fontPt * 0.75);
    css += QStringLiteral(
               "html { writing-mode: %1; font-family: \"IPAMincho\"; font-size: %2pt;"
               " line-height: 1.75; font-synthesis: none; font-kerning: normal;"
               " font-variant-ligatures: none;"
               " text-orientation: mixed; }\n"
               "body { margin: 0; }\n"
               "h1, h2, h3, .toc { font-family: \"IPAGothic\"; font-weight: normal;"
               " font-style: normal; }\n"
               "h1 { font-size: 2em; margin: 0 0 1em; }\n"
               "h2 { font-size: 1.4em; margin: 0 0 1em; }\n"
               "h3 { font-size: 1.1em; margin: 1.5em 0 0.5em; }\n"
               ".title { page: title; break-after: page; }\n"
               ".title .range { font-size: 1.1em; }\n"
               ".contents { break-after: page; }\n"
               ".contents a { color: inherit; text-decoration: none; }\n"
               ".contents .page { display: inline-block; inline-size: 3em; text-align: end; }\n"
               ".month { break-before: page; }\n"
               ".day { break-inside: auto; }\n"
               "%3"
               ".weather { font-size: 0.9em; }\n"
               "p { margin: 0; text-indent: 0; }\n"
               ".tcy { text-combine-upright: all; }\n"
               "rt { font-size: 0.5em; }\n"
               ".missing { outline: 0.6pt solid #c00000; }\n"
               "figure { margin: 1em 0; break-inside: avoid; }\n"
               "img { display: block; }\n")
               .arg(o.vertical ? QStringLiteral("vertical-rl") : QStringLiteral("horizontal-tb"))
               .arg(fontPt)
               .arg(o.pagePerDay ? QStringLiteral(".day + .day { break-before: page; }\n")
                                 : QStringLiteral(".day + .day { margin-block-start: 2em; }\n"));

    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">\n"
                       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                       "style-src 'unsafe-inline'; img-src file:; font-src file:\">\n");
    html += QStringLiteral("<title>") + escaped(o.title) + QStringLiteral("</title>\n<style>\n") +
            css + QStringLiteral("</style></head><body>\n");
    if (o.turnPage)
        html += QStringLiteral("<div style=\"break-after: page\"></div>\n");
    if (o.front) {
        html += QStringLiteral("<section class=\"title\"><h1>") + setText(o.title, o.vertical) +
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
            html +=
                QStringLiteral("<section class=\"month\" id=\"") + MonthId(first) +
                QStringLiteral("\" style=\"page: ") + MonthId(first) + QStringLiteral("\"><h2>") +
                setText(monthHeading(first, o.eraYears), o.vertical) + QStringLiteral("</h2>\n");
        }
        html += QStringLiteral("<article class=\"day\"><h3 id=\"") + DayId(d.date) +
                QStringLiteral("\">") + setText(dayHeading(d.date, o.eraYears), o.vertical);
        if (!d.title.isEmpty())
            html += QStringLiteral("　") + BookLineHtml(d.title, o.vertical);
        html += QStringLiteral("</h3>\n");
        if (!d.weather.isEmpty())
            html += QStringLiteral("<p class=\"weather\">天気　") + escaped(d.weather) +
                    QStringLiteral("</p>\n");
        if (const QString path = photoFiles.value(d.photo); !d.photo.isEmpty() && !path.isEmpty())
            html += QStringLiteral("<figure><img src=\"") +
                    escaped(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)) +
                    QStringLiteral("\" alt=\"\"></figure>\n");
        for (const QString& line : d.body.split(QStringLiteral("\r\n")))
            html += line.isEmpty() ? QStringLiteral("<p><br></p>\n")
                                   : QStringLiteral("<p>") + BookLineHtml(line, o.vertical) +
                                         QStringLiteral("</p>\n");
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
