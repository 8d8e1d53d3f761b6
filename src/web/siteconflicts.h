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
    SiteRebuildResult rebuild; // run only when a copy moved, or when asked to
};

// Called at start and whenever pages arrive while the window is open. copies: as
// FindConflictCopies gives them (day pages among them are passed over). rebuildAnyway: make
// the site again even without a made file's copy (pages arrived from elsewhere).
SiteConflictsResult ResolveMadeFileConflicts(const SiteRebuild& job,
                                             const QList<ConflictCopy>& copies,
                                             bool rebuildAnyway = false);
