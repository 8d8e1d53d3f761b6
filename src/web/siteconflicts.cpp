/*
 * Moves conflict copies of made files out of the published folder and makes the affected pages
 * again. ResolveMadeFileConflicts first collects the arrived months with their neighbours. It then
 * reads each copy that is not a day page, keeps its bytes in the page history under the original
 * file's name, deletes it, and marks which months, or the frame and top pages, need making again.
 * A failure to read, keep or delete stops the call at once with the reason, and copies already
 * moved stay moved. One RebuildSite run limited to the collected months then does all the writing.
 */
#include "web/siteconflicts.h"

#include "base/textfile.h"
#include "diary/folderlayout.h"
#include "diary/pagehistory.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace {

// "yyyy_MM" gives keys like "2002_06", the form RebuildSite checks onlyMonths against.
QString monthName(const QDate& month) {
    return month.toString(QStringLiteral("yyyy_MM"));
}

// A month and its neighbours, whose calendars' arrows may change with it.
void addWithNeighbours(QSet<QString>& months, int year, int month) {
    // Text that toInt cannot read gives 0, so the date is invalid and nothing is inserted. A valid
    // month adds three keys across year ends: 2002/01 gives 2001_12, 2002_01 and 2002_02.
    const QDate date(year, month, 1);
    if (!date.isValid())
        return;
    for (int step = -1; step <= 1; ++step)
        months.insert(monthName(date.addMonths(step)));
}

} // namespace

SiteConflictsResult ResolveMadeFileConflicts(const SiteRebuild& job,
                                             const QList<ConflictCopy>& copies,
                                             const QList<DateKey>& arrivedMonths) {
    SiteConflictsResult result;
    const PageHistory history(job.programDir);
    const QDateTime now = QDateTime::currentDateTime();
    QSet<QString> months;
    // anyMonth decides whether a rebuild runs at all. Any arrived month or any moved copy sets it,
    // even a feed's copy that adds no month.
    bool frameAndTop = false, anyMonth = false;
    for (const DateKey& month : arrivedMonths) {
        addWithNeighbours(months, month.year.toInt(), month.month.toInt());
        anyMonth = true;
    }
    // Listed once for the calendar-page case, whose copy carries only two digits of the year.
    const QList<DateKey> folders = DiaryMonthFolders(job.root);
    for (const ConflictCopy& copy : copies) {
        // Day pages' copies are not read, kept or deleted here.
        if (copy.kind == ConflictKind::DayPage)
            continue;
        const auto bytes = textfile::readBytes(copy.path);
        if (!bytes) {
            // A copy that vanished since it was found is skipped. Any other read failure ends the
            // whole call.
            if (!QFile::exists(copy.path))
                continue; // gone meanwhile: nothing to keep
            result.ok = false;
            result.error = QStringLiteral("競合したコピーを読めませんでした。\n") +
                           QDir::toNativeSeparators(copy.path);
            return result;
        }
        // The history key is the original's last path part. The extension runs from its last dot,
        // dot included, so "m_02_06.html" gives ".html"; a name without a dot gives an empty
        // extension.
        const QString name = copy.original.section(u'/', -1);
        const qsizetype dot = name.lastIndexOf(u'.');
        QString why;
        if (!history.keepSiteFile(name, *bytes, dot < 0 ? QString() : name.sliced(dot), now,
                                  &why)) {
            result.ok = false;
            result.error = QStringLiteral("競合したコピーを以前の版に保管できませんでした。\n") +
                           QDir::toNativeSeparators(copy.path) + u'\n' + why;
            return result;
        }
        // In the History now, byte for byte: it leaves the published folder.
        if (::unlink(QFile::encodeName(copy.path).constData()) != 0 && errno != ENOENT) {
            result.ok = false;
            result.error = QStringLiteral("競合したコピーを移せませんでした。\n") +
                           QDir::toNativeSeparators(copy.path) + u'\n' + textfile::reasonFor(errno);
            return result;
        }
        result.moved.append(copy.path);
        anyMonth = true;
        switch (copy.kind) {
        case ConflictKind::MonthSheet:
            addWithNeighbours(months, copy.date.year.toInt(), copy.date.month.toInt());
            break;
        case ConflictKind::CalendarPage:
            // Its name holds two digits of the year: every month folder that fits.
            for (const DateKey& folder : folders)
                if (folder.year.right(2) == copy.date.year && folder.month == copy.date.month)
                    addWithNeighbours(months, folder.year.toInt(), folder.month.toInt());
            break;
        case ConflictKind::FramePage:
        case ConflictKind::TopPage:
            frameAndTop = true;
            break;
        default:
            break; // the feed is made whole by every rebuild
        }
    }
    // Nothing arrived and nothing moved: ok stays true, and rebuild keeps its defaults (ok false,
    // nothing written).
    if (!anyMonth)
        return result;
    SiteRebuild rebuild = job;
    // Only frame, top or feed copies moved: the set is empty, so every month is skipped. The
    // frame, top and feed steps still run.
    rebuild.onlyMonths = months;
    rebuild.frameAndTopAgain = frameAndTop;
    result.rebuild = RebuildSite(rebuild);
    if (!result.rebuild.ok) {
        result.ok = false;
        result.error = result.rebuild.error;
    }
    return result;
}
