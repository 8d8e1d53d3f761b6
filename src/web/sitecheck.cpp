/*
 * Checks a published site on disk for broken links and stray files. CheckSite collects every HTML
 * file under the diary folder and notes each month's day pages under Diary. It then reads each
 * page, pulls its href and src values with linksOf, and sorts each local link into absolute,
 * outside, missing, unescaped or sound. Pages taken for calendar pages also have their arrows and
 * day numbers checked against their month, and each day link they make crosses a day page off its
 * month's list. Day pages left on a list, and conflict copies found anywhere, are reported after
 * the page results, each group sorted.
 */
#include "web/sitecheck.h"

#include "base/textfile.h"
#include "diary/conflictcopies.h"
#include "diary/daypage.h"
#include "diary/folderlayout.h"
#include "diary/pagetext.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// A path of a link, percent-decoded as a browser does for a file: the bytes are UTF-8.
QString decodedPath(const QString& path) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(path.toUtf8()));
}

bool insideOf(const QString& folder, const QString& path) {
    // The test on the separator keeps a sibling folder such as /site2 from counting as inside
    // /site.
    return path == folder || path.startsWith(folder + u'/');
}

struct Link {
    QString value;
    QString text; // the words of an <a> up to its </a>, for the calendar's links
};

QList<Link> linksOf(const QString& page) {
    // Matches any tag with an href or src attribute, whether double-quoted, single-quoted or
    // unquoted. Comments are removed first, so links inside them are not checked.
    static const QRegularExpression attribute(
        QStringLiteral(
            "<[A-Za-z][^>]*?\\s(?:href|src)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString text = page;
    text.replace(comment, QString());
    QList<Link> links;
    for (auto it = attribute.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString value =
            m.captured(1) + m.captured(2) + m.captured(3); // only one of them is there
        // The text is kept only when the next tag after the match is </a>. So <a href="x">12</a>
        // gives "12", while <a href="x"><b>12</b></a> gives empty text.
        const qsizetype close =
            text.indexOf(QStringLiteral("</a>"), m.capturedEnd(), Qt::CaseInsensitive);
        const qsizetype next = text.indexOf(u'<', m.capturedEnd());
        links.append(
            {AttributeText(value), close >= 0 && close == next
                                       ? text.sliced(m.capturedEnd(), close - m.capturedEnd())
                                       : QString()});
    }
    return links;
}

} // namespace

QString BrokenLinkLine(const BrokenLink& broken) {
    return broken.page + u'\t' + broken.link + u'\t' + broken.reason;
}

SiteCheckResult CheckSite(const QString& diaryDir, const QString& extension) {
    SiteCheckResult result;
    // Cleaned and absolute, so the prefix tests against the cleaned link targets below compare
    // like with like.
    const QString site = QDir::cleanPath(QFileInfo(diaryDir).absoluteFilePath());
    QStringList pages;
    QDirIterator it(site,
                    {QStringLiteral("*.html"), QStringLiteral("*.htm"), QStringLiteral("*.HTML"),
                     QStringLiteral("*.HTM")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pages.append(it.next());
    pages.sort();
    // The day pages of each month ("2002_06" -> "2002_06/06_14.html"), to be met by their
    // calendar's links.
    QMap<QString, QSet<QString>> unlinkedDays;
    const QString diary = site + QStringLiteral("/Diary/");
    for (const QString& path : std::as_const(pages)) {
        if (!path.startsWith(diary) || !path.endsWith(extension))
            continue;
        const QString relative = path.sliced(diary.size()); // "2002_06/06_14.html"
        const QString month = relative.section(u'/', 0, 0), name = relative.section(u'/', 1);
        // A file counts as a day page only at Diary/YYYY_MM/MM_DD plus the extension, with the
        // name's month equal to the folder's, as in Diary/2002_06/06_14.html. The day digits are
        // not checked against the month's length.
        if (month.size() == 7 && month[4] == u'_' && relative.count(u'/') == 1 &&
            name.size() == 5 + extension.size() && name.first(2) == month.sliced(5) &&
            name[2] == u'_' && name[3].isDigit() && name[4].isDigit())
            unlinkedDays[month].insert(relative);
    }
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    static const QRegularExpression calendarName(QStringLiteral("^m_\\d{2}_\\d{2}$"));
    static const QRegularExpression calendarTitle(
        QStringLiteral("<TITLE>(\\d{1,4})年(\\d{2})月</TITLE>"));
    for (const QString& path : std::as_const(pages)) {
        const auto bytes = textfile::readBytes(path);
        if (!bytes)
            continue;
        ++result.pages;
        const QString name = QDir(site).relativeFilePath(path);
        const QString folder = QFileInfo(path).absolutePath();
        const QString text = PageText(*bytes);
        // A calendar page of ours: its month, for its arrows and day links.
        QDate month;
        // A page is taken for a calendar when its name without the extension matches m_NN_NN and
        // its title gives a year and month. Otherwise month stays invalid and the calendar checks
        // below are skipped.
        if (QFileInfo(path).fileName().endsWith(extension) &&
            calendarName.match(QFileInfo(path).fileName().chopped(extension.size())).hasMatch())
            if (const auto m = calendarTitle.match(text); m.hasMatch())
                month = QDate(m.captured(1).toInt(), m.captured(2).toInt(), 1);
        const auto broken = [&](const QString& link, const QString& reason) {
            result.broken.append({name, link, reason});
        };
        for (const Link& link : linksOf(text)) {
            const QString value = link.value.trimmed();
            // Empty links, links to a fragment only and protocol-relative links are neither
            // counted nor checked.
            if (value.isEmpty() || value.startsWith(u'#') || value.startsWith(QStringLiteral("//")))
                continue;
            // The scheme pattern also matches a drive letter such as C:\, which is excluded here.
            // Of the true schemes, only file: links are counted and reported.
            if (scheme.match(value).hasMatch() && !drive.match(value).hasMatch()) {
                if (value.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
                    ++result.links;
                    broken(link.value, sitecheck::Absolute);
                }
                continue; // the web, mail: not the site's
            }
            ++result.links;
            if (value.startsWith(u'/') || value.startsWith(u'\\') ||
                drive.match(value).hasMatch()) {
                broken(link.value, sitecheck::Absolute);
                continue;
            }
            // The query and fragment are cut off before the path is resolved, as a browser does
            // for a file. If the cut path is missing but the whole value names a file, the name
            // needed escaping.
            const qsizetype cut = value.indexOf(QRegularExpression(QStringLiteral("[#?]")));
            const QString target =
                QDir::cleanPath(folder + u'/' + decodedPath(cut < 0 ? value : value.first(cut)));
            if (!insideOf(site, target)) {
                broken(link.value, sitecheck::Outside);
                continue;
            }
            if (!QFileInfo(target).isFile()) {
                // A name with # or ? in it that the browser cuts short.
                const QString whole = QDir::cleanPath(folder + u'/' + decodedPath(value));
                broken(link.value, cut >= 0 && QFileInfo(whole).isFile() ? sitecheck::Unescaped
                                                                         : sitecheck::Missing);
                continue;
            }
            // A link that resolves but holds a literal space is still reported as unescaped.
            if (value.contains(u' ')) {
                broken(link.value, sitecheck::Unescaped);
                continue;
            }
            if (!month.isValid())
                continue;
            // A link of the calendar to one of its month's days: that day is linked.
            if (const auto days = unlinkedDays.find(month.toString(u"yyyy_MM"_s));
                days != unlinkedDays.end() && target.startsWith(diary))
                days->remove(target.sliced(diary.size()));
            // The calendar's arrows lead to the next and the previous month, its day numbers
            // to their own day's page.
            const QString file = QFileInfo(target).fileName();
            const auto monthName = [&extension](const QDate& d) {
                return CalendarPageName(QString::number(d.year()), d.toString(QStringLiteral("MM")),
                                        extension);
            };
            // For a June 2002 calendar, << must name the May calendar file and >> the July one,
            // compared by file name only. A number must be exactly its day's relative link, such
            // as 2002_06/06_14.html for 14. A number past the month's end gives an invalid date
            // and so WrongDay.
            if (link.text == QLatin1String("&lt;&lt;") && file != monthName(month.addMonths(-1)))
                broken(link.value, sitecheck::WrongMonth);
            else if (link.text == QLatin1String("&gt;&gt;") &&
                     file != monthName(month.addMonths(1)))
                broken(link.value, sitecheck::WrongMonth);
            else if (bool number = false; link.text.toInt(&number), number) {
                const QDate day(month.year(), month.month(), link.text.toInt());
                const DateKey key{QString::number(day.year()).rightJustified(4, u'0'),
                                  day.toString(QStringLiteral("MM")),
                                  day.toString(QStringLiteral("dd"))};
                if (!day.isValid() ||
                    value != MonthFolderName(key) + u'/' + DayPageName(key, extension))
                    broken(link.value, sitecheck::WrongDay);
            }
        }
    }
    // Every day page its calendar does not link: under the calendar page as it is named.
    for (auto it = unlinkedDays.cbegin(); it != unlinkedDays.cend(); ++it) {
        QStringList days(it.value().cbegin(), it.value().cend());
        days.sort();
        const QString calendar =
            u"Diary/"_s + CalendarPageName(it.key().first(4), it.key().sliced(5), extension);
        for (const QString& day : std::as_const(days))
            result.broken.append({calendar, day, sitecheck::DayNotLinked});
    }
    // Conflict copies anywhere under the site, pages or not (a feed's, a picture's).
    QStringList copies;
    QDirIterator all(site, QDir::Files, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString path = all.next();
        // MayBeConflictName is a quick test on the encoded file name before ParseConflictName.
        // Each copy is reported under its own path together with the name it copies.
        if (MayBeConflictName(QFile::encodeName(all.fileName()).constData()))
            if (const auto copy = ParseConflictName(all.fileName()))
                copies.append(QDir(site).relativeFilePath(path) + u'\t' + copy->original);
    }
    copies.sort();
    for (const QString& copy : std::as_const(copies))
        result.broken.append(
            {copy.section(u'\t', 0, 0), copy.section(u'\t', 1), sitecheck::ConflictCopy});
    return result;
}
