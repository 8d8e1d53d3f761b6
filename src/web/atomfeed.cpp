/*
 * Builds an Atom feed from diary days. NewestDays walks the month folders backwards from the last
 * one, reading each month's day pages in reverse, until count days are gathered; AtomFeed writes
 * the feed's head and then one entry per day in the list's order, linking each to a month sheet or
 * a day page as site.singleSheet says. All text goes through xmlText, summaries are cut by
 * firstCharacters, and times are written by rfc3339 as midnight at the site's UTC offset; the
 * result is UTF-8.
 */
#include "web/atomfeed.h"

#include "diary/folderlayout.h"
#include "web/monthsheet.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace {

// Text as XML holds it: the five marks escaped, and what XML 1.0 cannot hold (controls but
// tab and line feed) left out.
QString xmlText(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        default:
            // Carriage return falls under this rule too, so a stray "\r" in a title is dropped.
            // The apostrophe is left as it is, since element text and double-quoted attributes can
            // hold it.
            if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0xFFFE ||
                c.unicode() == 0xFFFF)
                break;
            out += c;
        }
    }
    return out;
}

// The first n characters (a character outside the BMP is one).
QString firstCharacters(const QString& text, int n) {
    qsizetype at = 0;
    // A surrogate pair advances two units but counts once: "a😀b" with n = 2 gives at = 3, which is
    // "a😀". A lone high surrogate counts as one character.
    for (int count = 0; at < text.size() && count < n; ++count)
        at += text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()
                  ? 2
                  : 1;
    return text.first(at);
}

QString rfc3339(const QDate& date, int offset) {
    // The offset is in seconds: 32400 gives 540 minutes and "+09:00", -16200 gives "-04:30", and 0
    // gives "Z".
    const int minutes = std::abs(offset) / 60;
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00") +
           (offset == 0 ? QStringLiteral("Z")
                        : QStringLiteral("%1%2:%3")
                              .arg(offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                              .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                              .arg(minutes % 60, 2, 10, QLatin1Char('0')));
}

} // namespace

QList<FeedDay> NewestDays(const QString& root, const QString& extension, int count) {
    QList<FeedDay> days;
    QList<DateKey> months = DiaryMonthFolders(root);
    std::reverse(months.begin(), months.end());
    for (const DateKey& month : std::as_const(months)) {
        // The loop stops once count days are gathered; a count of 0 or less returns an empty list
        // at once.
        if (days.size() >= count)
            break;
        QStringList pages = DayPagesOfMonth(root, month, extension);
        std::reverse(pages.begin(), pages.end());
        // Only as many pages as are still needed are read from each month.
        for (const SheetDay& day :
             ReadSheetDays(MonthFolderPath(root, month), pages.mid(0, count - days.size())))
            days.append(
                {QDate(month.year.toInt(), month.month.toInt(), day.fileName.mid(3, 2).toInt()),
                 day.content.title.value_or(QString()), day.content.body});
    }
    return days;
}

bool IsFeedAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    // StrictMode rejects malformed text; only http or https with a host passes, so a file: address
    // does not.
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
           !url.host().isEmpty();
}

QByteArray AtomFeed(const QList<FeedDay>& days, const FeedSite& site) {
    QString address = site.address.trimmed();
    // With the trailing slash, page paths and "atom.xml" can be appended directly.
    if (!address.endsWith(u'/'))
        address += u'/';
    const QUrl url(address);
    // Each entry's id takes the form "tag:" host "," yyyy-MM-dd ":" path; an empty path becomes
    // "/".
    const QString tagBase = QStringLiteral("tag:") + url.host(QUrl::FullyEncoded) + u',';
    const QString tagPath =
        url.path(QUrl::FullyEncoded).isEmpty() ? QStringLiteral("/") : url.path(QUrl::FullyEncoded);
    QString feed = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                  "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n");
    // A diary whose title was left empty is still named: a feed reader lists it by this.
    const QString title =
        site.title.trimmed().isEmpty() ? QStringLiteral("日記") : site.title.trimmed();
    feed += QStringLiteral("  <title>") + xmlText(title) + QStringLiteral("</title>\n");
    feed += QStringLiteral("  <link rel=\"alternate\" href=\"") + xmlText(address) +
            QStringLiteral("\"/>\n");
    feed += QStringLiteral("  <link rel=\"self\" href=\"") + xmlText(address) +
            QStringLiteral("atom.xml\"/>\n");
    feed += QStringLiteral("  <id>") + xmlText(address) + QStringLiteral("</id>\n");
    // A feed without days is as old as can be said: the epoch.
    feed += QStringLiteral("  <updated>") +
            (days.isEmpty() ? QStringLiteral("1970-01-01T00:00:00Z")
                            : rfc3339(days.first().date, site.utcOffset)) +
            QStringLiteral("</updated>\n");
    feed +=
        QStringLiteral("  <author><name>") + xmlText(title) + QStringLiteral("</name></author>\n");
    for (const FeedDay& day : days) {
        const QString year = day.date.toString(QStringLiteral("yyyy"));
        const QString month = day.date.toString(QStringLiteral("MM"));
        const DateKey key{year, month, day.date.toString(QStringLiteral("dd"))};
        // A single sheet links to "Diary/yyyy_MM" plus the extension; otherwise it links to the
        // day page inside its month folder.
        const QString page = site.singleSheet
                                 ? QStringLiteral("Diary/") + year + u'_' + month + site.extension
                                 : QStringLiteral("Diary/") + MonthFolderName(key) + u'/' +
                                       DayPageName(key, site.extension);
        QString body = day.body;
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // A picture the image command put in the body is named, not shown as its tag.
        static const QRegularExpression picture(QStringLiteral("<img\\b[^>]*>"),
                                                QRegularExpression::CaseInsensitiveOption);
        body.replace(picture, QStringLiteral("〔画像〕"));
        feed += QStringLiteral("  <entry>\n");
        // An untitled day is named by its date, yyyy/MM/dd.
        feed += QStringLiteral("    <title>") +
                xmlText(day.title.isEmpty() ? day.date.toString(QStringLiteral("yyyy/MM/dd"))
                                            : day.title) +
                QStringLiteral("</title>\n");
        feed += QStringLiteral("    <link rel=\"alternate\" href=\"") + xmlText(address + page) +
                QStringLiteral("\"/>\n");
        feed += QStringLiteral("    <id>") + tagBase +
                day.date.toString(QStringLiteral("yyyy-MM-dd")) + u':' + xmlText(tagPath) +
                QStringLiteral("</id>\n");
        feed += QStringLiteral("    <updated>") + rfc3339(day.date, site.utcOffset) +
                QStringLiteral("</updated>\n");
        // The body is trimmed and cut before escaping, so entities do not count against
        // FeedSummaryLength.
        feed += QStringLiteral("    <summary>") +
                xmlText(firstCharacters(body.trimmed(), FeedSummaryLength)) +
                QStringLiteral("</summary>\n");
        feed += QStringLiteral("  </entry>\n");
    }
    feed += QStringLiteral("</feed>\n");
    // The bytes match the UTF-8 named in the XML declaration.
    return feed.toUtf8();
}
