/*
 * Builds the default right-frame page's text: an HTML page with the escaped title as both title
 * and heading, plus a line pointing at the calendar.
 */
#include "web/toppage.h"

#include "base/htmlpage.h"

#include <QStringList>

QString TopPageWriter(const QString& title) {
    const QString shown = title.toHtmlEscaped();
    const QStringList lines = {
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD>"),
        CharsetDeclaration.toString(),
        QStringLiteral("<TITLE>") + shown + QStringLiteral("</TITLE>"),
        QStringLiteral("</HEAD>"),
        QStringLiteral("<BODY>"),
        QStringLiteral("<H1>") + shown + QStringLiteral("</H1>"),
        QStringLiteral("<P>左のカレンダーから日付を選んでください。</P>"),
        QStringLiteral("</BODY>"),
        QStringLiteral("</HTML>"),
    };
    // CR LF goes only between lines; RebuildSite's pageBytes adds the final one.
    return lines.join(QStringLiteral("\r\n"));
}
