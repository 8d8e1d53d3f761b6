/*
 * Builds the site's frame page as lines joined by CR LF. It is a frameset whose narrow left frame
 * loads one month's calendar page from Diary and whose right frame, named header2, loads
 * Diary_Top.
 */
#include "web/framepage.h"

#include "base/htmlpage.h"

#include <QStringList>

QString FramePageWriter(const QString& title, const QString& year, const QString& month,
                        const QString& pageExtension) {
    // The calendar page is named by the year's last two digits ("m_02_06").
    const QString yy = year.mid(2, 2);
    // The calendar frame's target is main, but the calendar page's own base target sends its links
    // to header2.
    const QStringList lines = {
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        CharsetDeclaration.toString(),
        QStringLiteral("<title>") + title + QStringLiteral("</title>"),
        QStringLiteral("</head>"),
        QStringLiteral(R"(<frameset rows="59" framespacing="1" border="0" frameborder="0">)"),
        QStringLiteral(R"(<frameset cols="197,99%">)"),
        QStringLiteral(
            R"(<frame name="header" scrolling="no" noresize target="main" src="Diary/m_)") +
            yy + u'_' + month + pageExtension + QStringLiteral(R"(">)"),
        QStringLiteral(R"(<frame name="header2" src="Diary/Diary_Top)") + pageExtension +
            QStringLiteral(R"(" scrolling="auto">)"),
        QStringLiteral("</frameset>"),
        QStringLiteral("</frameset>"),
        QStringLiteral("</html>"),
        QString(),
    };
    return lines.join(QStringLiteral("\r\n"));
}
