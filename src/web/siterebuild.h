#pragma once

#include "settings/settings.h"
#include "web/monthsheet.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// サイトを作り直す: the published pages made again from the day pages on disk, after pages came
// from elsewhere (a version put back, a backup, another editor, a sync). Every month that has
// day pages gets its calendar page (separate pages) or its month sheet (single sheet) exactly
// as a save in that month writes it; only files whose bytes change are written, and a sheet
// replaced is kept in the history first. The frame page and the top page are made where they
// are missing. Nothing else is touched: pages written by hand stay as they are.

struct SiteRebuild {
    QString programDir;      // the history of replaced sheets
    QString diaryDir;        // the frame page, the top page and the month sheets
    QString root, extension; // the day pages and calendar pages, as DayPageRoot gives them
    bool singleSheet = false;
    quint32 backColor = 0xFFFFFF; // of the calendar pages
    SheetSettings sheet;
    QString frameName, frameTitle;
    // The published site's address: its feed (atom.xml) is written too. Empty: no feed.
    QString siteAddress;
    int utcOffset = 0; // seconds east of UTC, for the feed's dates
    // Only these months ("2002_06") are made again, when given; the frame and top pages as
    // ever, the feed whole.
    std::optional<QSet<QString>> onlyMonths;
    // The frame and top pages made again even where they are there (a copy of one came from
    // a sync): only when their bytes change.
    bool frameAndTopAgain = false;
    // Called before each month: months done, months in all, the month ("2002/06").
    std::function<void(int done, int total, const QString& month)> progress;
    // Asked before each file: a stop leaves every file whole, written or as it was.
    std::function<bool()> cancelled;
};

struct SiteRebuildResult {
    bool ok = false;
    QString error; // what could not be written, and why; nothing after it was written
    int months = 0;
    int changed = 0;   // files written: made or replaced
    int unchanged = 0; // files whose bytes were right already
    QStringList written;
    // Why no feed was made although a public address is set; empty otherwise.
    QString noFeed;
    bool cancelled = false; // stopped between two files
};

// Why the public address makes no feed, in words for the user: a space in it, no https://
// before it, no server name; empty when it makes one, or when it is empty (no feed asked for).
QString FeedAddressProblem(const QString& address);

SiteRebuildResult RebuildSite(const SiteRebuild& job);
// The feed of the site as the day pages stand (see atomfeed.h).
QByteArray FeedOf(const SiteRebuild& job);

// What the settings file says the month sheets are written with, as the settings panel reads
// it (its defaults where a key is missing or refused).
SheetSettings SheetSettingsOf(const Settings& settings);
// The rebuild the settings file of a program folder asks for.
SiteRebuild SiteRebuildOf(const Settings& settings, const QString& programDir);
