#pragma once

#include "diary/conflictcopies.h"
#include "diary/pagehistory.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// A merge put on disk. Order matters, so that nothing is lost whatever fails: every version
// the merge replaces or takes in (the day page as it stands, each copy) is kept in the
// History first, byte for byte; then the merged page is written by the one writer; only then
// do the copies leave the month folder (their bytes being in the History, they are moved, not
// lost). A failure at any step leaves the month folder as it was before that step.
struct MergeOnDisk {
    DateKey date;
    QString pagePath;     // the day page
    QStringList copies;   // the conflict copies taken in or replaced; they leave the folder
    QByteArray pageBytes; // the merged page as written (CP932, CR LF at the end)
    QString extension;    // of the versions kept in the History
};

struct MergeOnDiskResult {
    bool ok = false;
    QString error;       // in Japanese, for the user; what was done before it stays done
    QStringList kept;    // the History files written, one per version
    QStringList removed; // the copies that left the month folder
};

MergeOnDiskResult ApplyMerge(const PageHistory& history, const MergeOnDisk& merge,
                             const QDateTime& when = QDateTime::currentDateTime());
