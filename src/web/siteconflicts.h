#pragma once

#include "diary/conflictcopies.h"
#include "web/siterebuild.h"

#include <QList>
#include <QStringList>

// Made files (calendar pages, month sheets, the frame and top pages, the feed) are made from
// the day pages, so their conflict copies need no question: each copy goes to the History
// (History/site/<the file's name>/<time>.ext, byte for byte) and leaves the folder, and the
// site is made again from the day pages by the rebuild's own rule (only files whose bytes
// change are written). Day pages' copies are left alone: they are the user's words.
struct SiteConflictsResult {
    bool ok = true;
    QString error;             // what could not be kept or written, and why
    QStringList moved;         // the copies now in the History and gone from the folder
    SiteRebuildResult rebuild; // run only when a copy moved or a month's pages arrived
};

// Called at start and whenever pages arrive while the window is open. copies: as
// FindConflictCopies gives them (day pages among them are passed over). arrivedMonths: months
// ("2002", "06") whose day pages came or went from elsewhere; their calendars (or sheets) and
// their neighbours' are made again, and the feed. A month's calendar copy makes that month
// again; a frame or top page's copy makes both again; a feed's copy the feed.
SiteConflictsResult ResolveMadeFileConflicts(const SiteRebuild& job,
                                             const QList<ConflictCopy>& copies,
                                             const QList<DateKey>& arrivedMonths = {});
