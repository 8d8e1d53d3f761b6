#include "import/importwriter.h"

#include "base/fileinfo.h"
#include "base/textfile.h"
#include "diary/folderlayout.h"
#include "diary/pagehistory.h"
#include "web/atomfeed.h"
#include "web/calendarpage.h"
#include "web/monthsheet.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

QByteArray pageBytes(const QString& text) {
    return textfile::encode(text) + "\r\n";
}

// Puts on the disk everything written to the file system of folder so far; false, with the
// reason, when it could not.
bool syncFolder(const QString& folder, QString* error) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::syncfs(fd) == 0;
    const int why = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        *error = QStringLiteral("書いたファイルをディスクに書き込めませんでした: ") +
                 QDir::toNativeSeparators(folder) + u'\n' + textfile::reasonFor(why);
    return synced;
}

// New pages and photos are written whole (a temporary file renamed), and put on the disk
// together every so many days and at the end, rather than one sync each: thousands of days
// come in within seconds. A page that replaces one is synced on its own, its old version
// kept in the history first.
constexpr int daysPerSync = 256;

// The calendar pages (or month sheets) of the months the import wrote, and the calendar
// pages of their neighbours whose arrows now lead to them; then the feed. Only files whose
// bytes change are written; a sheet replaced is kept in the history first.
bool updateSite(const SiteRebuild& job, const std::map<QDate, bool>& months, ImportResult* result) {
    const PageHistory history(job.programDir);
    const auto put = [&](const QString& path, const QByteArray& bytes, bool keepOld,
                         const QDate& month) {
        const auto old = fileExists(path) ? textfile::readBytes(path) : std::nullopt;
        if (old && *old == bytes)
            return true;
        QString error;
        if (keepOld && old &&
            !history.keepMonthSheet(month.toString(QStringLiteral("yyyy")),
                                    month.toString(QStringLiteral("MM")), *old, job.extension,
                                    QDateTime::currentDateTime(), &error)) {
            result->error =
                QStringLiteral("以前の版を保管できないため、月のページを書き直しませんでした。\n") +
                QDir::toNativeSeparators(path) + u'\n' + error;
            return false;
        }
        // Calendar pages, sheets and the feed are made from the day pages again at any time:
        // written whole, and put on the disk together at the end.
        if (!textfile::writeBytes(path, bytes, &error, textfile::Durability::Cache)) {
            result->error = QStringLiteral("ファイルを書き込めませんでした。\n") +
                            QDir::toNativeSeparators(path) + u'\n' + error;
            return false;
        }
        result->siteWritten.append(path);
        return true;
    };
    const auto yearOf = [](const QDate& m) { return m.toString(QStringLiteral("yyyy")); };
    const auto monthOf = [](const QDate& m) { return m.toString(QStringLiteral("MM")); };
    std::map<QDate, bool> todo = months; // month → made by the import (true) or a neighbour
    if (!job.singleSheet)
        for (const auto& [month, own] : months)
            for (const QDate& near : {month.addMonths(-1), month.addMonths(1)})
                if (!todo.count(near) && fileExists(CalendarPagePath(job.root, yearOf(near),
                                                                     monthOf(near), job.extension)))
                    todo.emplace(near, false);
    for (const auto& [month, own] : todo) {
        const QString year = yearOf(month), mm = monthOf(month);
        const DateKey key{year, mm, QString()};
        const QStringList pages = DayPagesOfMonth(job.root, key, job.extension);
        if (job.singleSheet) {
            const QList<SheetDay> days = ReadSheetDays(MonthFolderPath(job.root, key), pages);
            if (!put(MonthSheetPath(job.diaryDir, year, mm, job.extension),
                     pageBytes(MonthSheetWriter(year, mm, days, job.sheet)), true, month))
                return false;
            continue;
        }
        const QSet<QString> names(pages.cbegin(), pages.cend());
        const QString text = CalendarPageWriter(
            year, mm, job.extension, job.backColor,
            [&](int day) { return names.contains(mm + u'_' + TwoDigits(day) + job.extension); },
            [&](const QString& y, const QString& m) {
                const QDate other(y.toInt(), m.toInt(), 1);
                return (todo.count(other) && todo.at(other)) ||
                       fileExists(CalendarPagePath(job.root, y, m, job.extension));
            });
        if (!put(CalendarPagePath(job.root, year, mm, job.extension), pageBytes(text), false,
                 month))
            return false;
    }
    if (IsFeedAddress(job.siteAddress)) {
        const QString path = job.diaryDir + QStringLiteral("/atom.xml");
        if (!put(path, FeedOf(job), false, QDate()))
            return false;
    }
    QString error;
    if (!result->siteWritten.isEmpty() && !syncFolder(job.diaryDir, &error)) {
        result->error = error;
        return false;
    }
    return true;
}

} // namespace

ImportResult RunImport(const ImportPlan& plan, const ImportTarget& target,
                       const std::function<bool(int, int, const QDate&)>& progress) {
    ImportResult result;
    const PageHistory history(target.site.programDir);
    PhotoNames names(target.site.diaryDir + u'/' + target.page.pictureDir);
    const QString pictureFolder = target.site.diaryDir + u'/' + target.page.pictureDir;
    const QDateTime now = QDateTime::currentDateTime();
    std::map<QDate, bool> months;
    QList<QDate> pending; // written, not yet known to be on the disk
    int unsynced = 0;
    const int total = int(plan.days.size());
    bool failed = false;
    for (int i = 0; i < total; ++i) {
        const DayPlan& day = plan.days[i];
        if (progress && !progress(i, total, day.date)) {
            result.cancelled = true;
            break;
        }
        if (day.action == DayAction::Skip) {
            ++result.skippedDays;
            continue;
        }
        const DateKey key = DateKeyFromSelectedDate(DateText(day.date));
        const QString path = DayPagePath(target.site.root, key, target.site.extension);
        QByteArray old;
        const bool exists = fileExists(path);
        std::optional<DayPageContent> page;
        if (exists) {
            page = ReadDayPage(target, day.date, &old);
            if (!page) {
                result.error =
                    QStringLiteral("今の日記を読み込めないため、書き足しませんでした。\n") +
                    QDir::toNativeSeparators(path);
                failed = true;
                break;
            }
        }
        // A page that came since the plan is someone's own: it is not added to unasked.
        if (exists && day.action == DayAction::New) {
            ++result.skippedDays;
            continue;
        }
        QList<std::pair<QString, QString>> copies;
        const std::optional<DiaryEntry> entry =
            ImportedPage(day, plan.kind, page, target, names, true, &copies);
        if (!entry) {
            ++result.skippedDays;
            continue;
        }
        QString error;
        if (!copies.isEmpty() && !QDir().mkpath(pictureFolder)) {
            result.error = QStringLiteral("写真のフォルダを作れません: ") +
                           QDir::toNativeSeparators(pictureFolder);
            failed = true;
            break;
        }
        for (const auto& [source, name] : copies) {
            const auto bytes = textfile::readBytes(source);
            if (!bytes) {
                result.error =
                    QStringLiteral("写真を読めません: ") + QDir::toNativeSeparators(source);
                failed = true;
                break;
            }
            if (!textfile::writeBytes(pictureFolder + u'/' + name, *bytes, &error,
                                      textfile::Durability::Cache)) {
                result.error = QStringLiteral("写真をコピーできませんでした。\n") +
                               QDir::toNativeSeparators(pictureFolder + u'/' + name) + u'\n' +
                               error;
                failed = true;
                break;
            }
            ++result.photosCopied;
        }
        if (failed)
            break;
        if (exists && !history.keepDay(key, old, target.site.extension, now, &error)) {
            result.error =
                QStringLiteral("以前の版を保管できないため、日記に書き足しませんでした。\n") +
                QDir::toNativeSeparators(history.folder()) + u'\n' + error;
            failed = true;
            break;
        }
        QDir().mkpath(MonthFolderPath(target.site.root, key));
        if (!textfile::writeBytes(path, pageBytes(DayPageWriter(*entry, target.page)), &error,
                                  exists ? textfile::Durability::Synced
                                         : textfile::Durability::Cache)) {
            result.error = QStringLiteral("ファイルを書き込めませんでした。\n") +
                           QDir::toNativeSeparators(path) + u'\n' + error;
            failed = true;
            break;
        }
        exists ? ++result.appendedDays : ++result.newDays;
        months[QDate(day.date.year(), day.date.month(), 1)] = true;
        pending.append(day.date);
        if (++unsynced >= daysPerSync) {
            if (!syncFolder(target.site.root, &error)) {
                result.error = error;
                failed = true;
                break;
            }
            result.written.append(pending);
            pending.clear();
            unsynced = 0;
        }
    }
    // A day is said written once it is on the disk.
    if (unsynced > 0 || !pending.isEmpty()) {
        QString error;
        const bool synced =
            syncFolder(target.site.root, &error) &&
            (target.site.diaryDir == target.site.root || syncFolder(target.site.diaryDir, &error));
        if (synced) {
            result.written.append(pending);
        } else if (!failed) {
            result.error = error;
            failed = true;
        }
    }
    if (progress && !result.cancelled && !failed)
        progress(total, total, QDate());
    // The pages written are whole; the calendars follow them even after a cancel or failure.
    if (!months.empty()) {
        ImportResult site;
        if (!updateSite(target.site, months, &site) && !failed) {
            result.error = site.error;
            failed = true;
        }
        result.siteWritten = site.siteWritten;
    }
    result.ok = !failed;
    return result;
}

QString ImportSummary(const ImportResult& result) {
    return QStringLiteral("%1日を新しく書き、%2日に書き足しました。%3日はそのままです。"
                          "写真 %4 枚をコピーしました。")
        .arg(result.newDays)
        .arg(result.appendedDays)
        .arg(result.skippedDays)
        .arg(result.photosCopied);
}
