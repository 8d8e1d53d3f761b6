/*
 * Makes the published pages again from the day pages on disk, and builds a rebuild job from the
 * settings file. RebuildSite lists the months that have day pages. It writes each month's sheet or
 * calendar page, or only those named in onlyMonths, then the frame and top pages, then the feed.
 * Every write goes through one helper that checks for a stop, skips identical bytes, and for
 * sheets keeps the old version in the history first. The first failure or stop returns with ok
 * false, and files already written stay written. SiteRebuildOf and SheetSettingsOf fill a job with
 * the settings panel's defaults.
 */
#include "web/siterebuild.h"

#include "base/fileinfo.h"
#include "base/textfile.h"
#include "diary/calendarmath.h"
#include "diary/folderlayout.h"
#include "diary/pagehistory.h"
#include "web/atomfeed.h"
#include "web/calendarpage.h"
#include "web/framepage.h"
#include "web/toppage.h"

#include <QDateTime>
#include <QDir>
#include <QSet>

#include <algorithm>

namespace {

struct Month {
    QString year, month; // "2002", "06"
    QStringList pages;   // its day pages, in date order
};

// The months that have day pages, oldest first.
QList<Month> monthsWithPages(const QString& root, const QString& extension) {
    QList<Month> months;
    for (const DateKey& month : DiaryMonthFolders(root))
        if (const QStringList pages = DayPagesOfMonth(root, month, extension); !pages.isEmpty())
            months.append({month.year, month.month, pages});
    return months;
}

// A page as the program writes every page: Shift-JIS, CR LF, one more CR LF at the end.
QByteArray pageBytes(const QString& text) {
    // The page writers' text ends without a line end (TopPageWriter only joins lines with CR LF),
    // so this adds the final one.
    return textfile::encode(text) + "\r\n";
}

} // namespace

SiteRebuildResult RebuildSite(const SiteRebuild& job) {
    SiteRebuildResult result;
    const QList<Month> months = monthsWithPages(job.root, job.extension);
    const PageHistory history(job.programDir);
    // Writes bytes at path unless they are there already; false, with the reason, on failure.
    const auto put = [&](const QString& path, const QByteArray& bytes, bool keepOld) {
        if (job.cancelled && job.cancelled()) {
            result.cancelled = true;
            result.error = QStringLiteral("中断しました。");
            return false;
        }
        // A missing file has no old bytes, so it is written, counted as changed, and nothing is
        // kept.
        const auto old = fileExists(path) ? textfile::readBytes(path) : std::nullopt;
        if (old && *old == bytes) {
            ++result.unchanged;
            return true;
        }
        QString error;
        // The history's year is the base name's first four characters and the month the two from
        // the sixth. If keeping fails, the sheet is left unwritten.
        if (keepOld && old &&
            !history.keepMonthSheet(QFileInfo(path).baseName().left(4),
                                    QFileInfo(path).baseName().mid(5, 2), *old, job.extension,
                                    QDateTime::currentDateTime(), &error)) {
            result.error =
                QStringLiteral("以前の版を保管できないため、月のページを書き直しませんでした。\n") +
                QDir::toNativeSeparators(path) + u'\n' + error;
            return false;
        }
        if (!textfile::writeBytes(path, bytes, &error)) {
            result.error = QStringLiteral("ファイルを書き込めませんでした。\n") +
                           QDir::toNativeSeparators(path) + u'\n' + error;
            return false;
        }
        ++result.changed;
        result.written.append(path);
        return true;
    };

    // Keys pass the year through toInt on both sides, here and in the neighbour lookup, so both
    // spell it alike, e.g. "2002/06". This set holds all months, including those onlyMonths skips.
    QSet<QString> withPages;
    for (const Month& m : months)
        withPages.insert(QString::number(m.year.toInt()) + u'/' + m.month);
    for (qsizetype i = 0; i < months.size(); ++i) {
        const Month& m = months[i];
        // A skipped month is not counted in result.months, yet progress still reports its index
        // against the full total.
        if (job.onlyMonths && !job.onlyMonths->contains(m.year + u'_' + m.month))
            continue;
        if (job.progress)
            job.progress(int(i), int(months.size()), m.year + u'/' + m.month);
        if (job.singleSheet) {
            const QList<SheetDay> days = ReadSheetDays(
                MonthFolderPath(job.root, DateKey{m.year, m.month, QString()}), m.pages);
            if (!put(MonthSheetPath(job.diaryDir, m.year, m.month, job.extension),
                     pageBytes(MonthSheetWriter(m.year, m.month, days, job.sheet)), true))
                return result;
        } else {
            const QSet<QString> pages(m.pages.cbegin(), m.pages.cend());
            const QString text = CalendarPageWriter(
                m.year, m.month, job.extension, job.backColor,
                [&](int day) {
                    // A day counts as having a page when the month's list holds month + "_" +
                    // TwoDigits(day) + extension.
                    return pages.contains(m.month + u'_' + TwoDigits(day) + job.extension);
                },
                // A neighbour has a calendar page once this rebuild is done: made now, or
                // there already.
                [&](const QString& year, const QString& month) {
                    return withPages.contains(QString::number(year.toInt()) + u'/' + month) ||
                           fileExists(CalendarPagePath(job.root, year, month, job.extension));
                });
            // Calendar pages are not kept in the history when replaced.
            if (!put(CalendarPagePath(job.root, m.year, m.month, job.extension), pageBytes(text),
                     false))
                return result;
        }
        ++result.months;
    }
    // Frame and top pages exist only for separate pages and need a newest month; months is oldest
    // first, so last() is the newest.
    if (!job.singleSheet && !months.isEmpty()) {
        // A site without its frame page opens on the newest month.
        const QString frame = FramePagePath(job.diaryDir, job.frameName);
        // They are written only when missing or when frameAndTopAgain is set. Even then, put skips
        // identical bytes.
        if ((job.frameAndTopAgain || !fileExists(frame)) &&
            !put(frame,
                 pageBytes(FramePageWriter(job.frameTitle, months.last().year, months.last().month,
                                           job.extension)),
                 false))
            return result;
        const QString top =
            DiaryFolderPath(job.diaryDir) + QStringLiteral("/Diary_Top") + job.extension;
        if ((job.frameAndTopAgain || !fileExists(top)) &&
            !put(top, pageBytes(TopPageWriter(job.frameTitle)), false))
            return result;
    }
    // The problem is reported even when no feed is written. The feed is written only for an
    // address IsFeedAddress accepts.
    result.noFeed = FeedAddressProblem(job.siteAddress);
    if (IsFeedAddress(job.siteAddress) &&
        !put(job.diaryDir + QStringLiteral("/atom.xml"), FeedOf(job), false))
        return result;
    if (job.progress)
        job.progress(int(months.size()), int(months.size()), QString());
    // The only place ok becomes true: every step passed and nothing stopped.
    result.ok = true;
    return result;
}

QString FeedAddressProblem(const QString& address) {
    const QString text = address.trimmed();
    if (text.isEmpty() || IsFeedAddress(text))
        return QString();
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
        return QStringLiteral("公開アドレスに空白が入っています。");
    const qsizetype slashes = text.indexOf(QLatin1String("://"));
    const QString scheme = text.left(slashes).toLower();
    if (slashes < 0 || (scheme != u"https" && scheme != u"http"))
        return QStringLiteral("公開アドレスは https:// で始めてください。");
    if (slashes + 3 >= text.size() || text.at(slashes + 3) == u'/')
        return QStringLiteral("公開アドレスにサーバーの名前がありません。");
    return QStringLiteral("公開アドレスをアドレスとして読めません。");
}

QByteArray FeedOf(const SiteRebuild& job) {
    return AtomFeed(
        NewestDays(job.root, job.extension),
        {job.siteAddress, job.frameTitle, job.extension, job.singleSheet, job.utcOffset});
}

SheetSettings SheetSettingsOf(const Settings& s) {
    SheetSettings sheet;
    // The settings panel's own defaults, which differ from a bare SheetSettings.
    sheet.baseFontSize = s.baseFontSize.value_or(QStringLiteral("4"));
    // Only -1 to 3 is taken, else -1. For outStyle, only 0 to 2 is taken, else 3. The two flags
    // below are true only for exactly 1.
    sheet.labelFormat =
        s.labelFormat && *s.labelFormat >= -1 && *s.labelFormat < 4 ? *s.labelFormat : -1;
    sheet.outStyle = s.outStyle && *s.outStyle >= 0 && *s.outStyle < 3 ? *s.outStyle : 3;
    sheet.backColor = s.backColor.value_or(0xFFFFFF);
    sheet.textColor = s.textColor.value_or(0);
    sheet.titleBack = s.titleBack.value_or(0xC0FFC0);
    sheet.titleColor = s.titleColor.value_or(0);
    sheet.pictureDir = s.pictureDir.value_or(QStringLiteral("pict"));
    sheet.photoDiary = s.photoDiary && *s.photoDiary == 1;
    sheet.titlePoint = s.titlePoint && *s.titlePoint == 1;
    return sheet;
}

SiteRebuild SiteRebuildOf(const Settings& s, const QString& programDir) {
    SiteRebuild job;
    job.programDir = programDir;
    job.diaryDir = s.diaryDir.value_or(QString());
    // Single sheet only for a diaryMode of exactly 0. A missing key means separate pages.
    job.singleSheet = s.diaryMode && *s.diaryMode == 0;
    job.root = DayPageRoot(job.singleSheet ? DiaryMode::SingleSheet : DiaryMode::SeparatePage,
                           programDir, job.diaryDir);
    job.frameName = s.frameName.value_or(QStringLiteral("index.html"));
    job.extension = PageExtension(job.frameName);
    job.frameTitle = s.frameTitle.value_or(QString());
    job.backColor = s.backColor.value_or(0xFFFFFF);
    job.sheet = SheetSettingsOf(s);
    job.siteAddress = s.siteAddress.value_or(QString()).trimmed();
    // Taken from the local time when the job is made, not per feed entry.
    job.utcOffset = QDateTime::currentDateTime().offsetFromUtc();
    return job;
}
