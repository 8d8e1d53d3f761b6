#pragma once

#include "diary/folderlayout.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Conflict copies of a synced diary folder. No sync engine merges a page: when the same file
// changed on two computers before they met, each keeps one version under the name and renames
// the other into a copy beside it. A copy's name carries the device and time of the sync, not
// of the words' author, so versions are told apart by their content and file times only.

enum class SyncEngine { Syncthing, Nextcloud, NextcloudOld, Dropbox, Git };

// What a file name says about itself when it is a conflict copy.
struct ConflictName {
    QString original; // the name the copy stands for: "06_14.html"
    SyncEngine engine;
    friend bool operator==(const ConflictName&, const ConflictName&) = default;
};

// The copy's original name and engine, or nothing when the name is no conflict copy:
//   06_14.sync-conflict-20261214-101112-ABCDEF7.html       Syncthing
//   06_14 (conflicted copy 2026-12-14 101112).html         Nextcloud / ownCloud
//   06_14 (taro's conflicted copy 2026-12-14 101112).html  the same with a user name
//   06_14_conflict-20261214-101112.html                    older ownCloud
//   06_14 (Host's conflicted copy 2026-12-14).html         Dropbox, also "… (1).html"
// A name that only looks alike ("06_14 (conflict resolution notes).html") is none.
std::optional<ConflictName> ParseConflictName(QStringView fileName);

// A cheap first look at raw directory bytes: false for every name ParseConflictName refuses
// for sure (it holds no "conflict" in any case), so a walk parses only the few that may be.
bool MayBeConflictName(const char* fileName);

// A page that holds git's merge markers ("<<<<<<<", "=======", ">>>>>>>" at line starts)
// after a `git pull`: its two sides, each the whole page with the other side's lines left
// out, as bytes of the page (CP932, CR LF kept as they were). Nothing when the page holds no
// complete marker set. A diff3 base section ("|||||||" … "=======") belongs to neither side.
struct GitSides {
    QByteArray ours, theirs;
};
std::optional<GitSides> GitConflictSides(const QByteArray& pageBytes);
// Whether a page's bytes hold a line starting with "<<<<<<< " followed later by "=======" and
// ">>>>>>>" lines: cheaper than GitConflictSides, for a look over many pages.
bool HasGitConflictMarkers(QByteArrayView pageBytes);

// What a conflict copy is a copy of.
enum class ConflictKind {
    DayPage,      // Diary/2002_06/06_14.html
    CalendarPage, // Diary/m_02_06.html
    MonthSheet,   // Diary/2002_06.html (single sheet)
    FramePage,    // index.html
    TopPage,      // Diary/Diary_Top.html
    Feed,         // atom.xml
};

struct ConflictCopy {
    ConflictKind kind = ConflictKind::DayPage;
    SyncEngine engine = SyncEngine::Syncthing;
    QString path;     // the copy (for a page with git markers: the page itself)
    QString original; // the file it is a copy of
    // A day page's day; a sheet's year and month; a calendar page's two-digit year and month
    // as its name has them ("02", "06"); day "" for both.
    DateKey date;
    friend bool operator==(const ConflictCopy&, const ConflictCopy&) = default;
};

// Where a diary's files are, as SiteRebuild has them.
struct DiaryFiles {
    QString root;      // the day pages: root/Diary/YYYY_MM/MM_DD.ext (DayPageRoot)
    QString diaryDir;  // the published folder: frame page, atom.xml, Diary/ (top, sheets)
    QString extension; // ".html", as the frame name gives it
    QString frameName; // "index.html"
};

// Every conflict copy of the diary's day pages and made files, found by name: one read of
// each month folder's names, no look into any file. Day pages first in date order, then the
// made files by path. Pages holding git markers are not found here (their names are right):
// see GitConflictPages.
QList<ConflictCopy> FindConflictCopies(const DiaryFiles& files);
// The made files' copies only: no month folder is read.
QList<ConflictCopy> FindMadeFileConflictCopies(const DiaryFiles& files);
// The conflict copies among the names of one month folder "YYYY_MM" (as the search's walk
// reads them): its day pages' copies, in name order.
QList<ConflictCopy> DayPageCopiesIn(const QString& monthFolderPath, const DateKey& month,
                                    const QStringList& fileNames, const QString& extension);

// Day pages whose bytes hold git's merge markers, as ConflictCopy entries of engine Git whose
// path and original are the page itself.
QList<ConflictCopy> GitConflictPages(const QStringList& pagePaths, const QString& extension);

// "2002/06/14" for a day page's copy, "2002/06" for a month sheet, the original's file name
// for the others ("m_02_06.html": its name holds two digits of the year only).
QString ConflictCopyLabel(const ConflictCopy& copy);
