#pragma once

#include "import/importplan.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct ImportResult {
    bool ok = false;
    bool cancelled = false;
    QString error; // what could not be written, and why; the days before it are written
    int newDays = 0, appendedDays = 0, skippedDays = 0, photosCopied = 0;
    QList<QDate> written;    // the days whose page was made or added to, in order
    QStringList siteWritten; // calendar pages, month sheets and the feed written after them
};

// Writes the plan's days, oldest first, each whole or not at all: its photos copied into the
// picture folder, the page it replaces kept in the history, the page written by the one
// writer. A day whose page changed since the plan was made is planned again from the page as
// it is now, and a day that got a page since it was planned as new is left alone.
// progress(done, total, day) is told before each day; false stops the import there (a
// cancel). Then, once, the calendar pages (or month sheets) of the months written and their
// neighbours and the feed are brought up to date, as a save does.
ImportResult
RunImport(const ImportPlan& plan, const ImportTarget& target,
          const std::function<bool(int done, int total, const QDate& day)>& progress = {});

// "3日を新しく書き、1日に書き足しました。2日はそのままです。写真 4 枚をコピーしました。"
QString ImportSummary(const ImportResult& result);
