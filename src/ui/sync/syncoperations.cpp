/*
 * Carries out MainWindow's sync handling. startSync warns about other open computers, writes the
 * presence note and keeps it fresh with a timer, settles conflict copies of made files, marks
 * conflicted days and starts a folder watcher; stopSync stops the timer, cuts the watcher's
 * connections and removes the note. Watcher events are gathered by a single-shot timer into
 * syncFolderChanged, which compares each watched month's page list with m_monthPages, rebuilds
 * made files, refreshes the marks and reloads or flags the open day. mergeDay and mergeArrivedPage
 * each build two MergeDialog versions. saveMerge writes the result with ApplyMerge, using the copy
 * paths mergeDay leaves in m_pendingMerge.
 */
#include "ui/mainwindow.h"

#include "base/fileinfo.h"
#include "base/textfile.h"
#include "diary/calendarmath.h"
#include "diary/conflictmerge.h"
#include "diary/monthpages.h"
#include "diary/presencenote.h"
#include "platform/prompts.h"
#include "search/sharedindex.h"
#include "ui/calendarpanel.h"
#include "ui/entryeditor.h"
#include "ui/lookback.h"
#include "ui/searchdialog.h"
#include "ui/settingspanel.h"
#include "ui/statusbar.h"
#include "ui/sync/mergedialog.h"
#include "web/monthsheet.h"
#include "web/siteconflicts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

// The window's part in keeping one diary on several computers through a sync engine: the
// note that the diary is open here, the conflict copies marked and merged, and what the engine
// brings while the window is open.

namespace {

// Shown when the open day's page changes on disk while the editor holds unsaved text.
const QString changedElsewhereNote =
    QStringLiteral("この日の日記がほかで変更されました。保存するときに確かめます。");

// Gives the slash form of a date that m_conflictDays holds and that showConflictMarks looks up.
QString dateOf(const DateKey& key) {
    return key.year + u'/' + key.month + u'/' + key.day;
}

// A file that does not exist gives an invalid time, which the merge dialog shows without a time.
QDateTime fileTime(const QString& path) {
    return QFileInfo(path).lastModified();
}

} // namespace

// ---- the note that the diary is open here ---------------------------------------------------

void MainWindow::startSync() {
    m_computer = presence::computerName();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A warning, not a refusal: the user may well have left the other window open at home.
    const auto others =
        presence::otherOpenComputers(m_diaryDir, m_computer, now, presence::freshSeconds);
    // Only the first other computer is named, even when several are found.
    if (!others.isEmpty()) {
        const auto& other = others.first();
        m_prompts.message(
            QStringLiteral("この日記は %1 でも開かれています。").arg(other.name) +
                QStringLiteral("\n（%1 に確かめました）\n同じ日を両方で書くと、競合した版が"
                               "できます。そのときは「版をまとめる…」でまとめられます。")
                    .arg(other.lastSeen.toString(QStringLiteral("yyyy/MM/dd HH:mm"))),
            QStringLiteral("確認"), Prompts::Icon::Exclamation, Prompts::Buttons::Ok,
            Prompts::Button::Ok);
    }
    // The note is written before the timer starts, so it is present from the start and not only
    // after the first interval.
    writePresenceNote();
    // The timer is made only once, so a later startSync restarts the same timer instead of adding
    // another one.
    if (!m_presenceTimer) {
        m_presenceTimer = new QTimer(this);
        m_presenceTimer->setInterval(presence::refreshSeconds * 1000);
        connect(m_presenceTimer, &QTimer::timeout, this, &MainWindow::writePresenceNote);
    }
    m_presenceTimer->start();

    // Copies of made files need no question: into the History, and the files made again.
    DiaryFiles files{dayPageRoot(), m_diaryDir, pageExtension(), m_settingsPanel->frameName()};
    // Copies of every kind but day pages are settled here without asking; a failure only leaves a
    // status warning.
    const QList<ConflictCopy> copies = FindConflictCopies(files);
    if (std::any_of(copies.begin(), copies.end(),
                    [](const ConflictCopy& c) { return c.kind != ConflictKind::DayPage; })) {
        const SiteConflictsResult resolved = ResolveMadeFileConflicts(siteRebuildJob(), copies);
        if (!resolved.ok)
            m_statusBar->setWarning(StatusBar::Warning::Sync, resolved.error);
    }
    // Day-page copies and git markers are marked on the calendar, and they wait for the user to
    // merge them.
    refreshConflicts();

    // The watcher and its timer are made only once, together, and their connections are made only
    // then.
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        m_watchTimer = new QTimer(this);
        m_watchTimer->setSingleShot(true);
        // An engine writes a file as a temporary one and renames it: one look after the
        // burst, not one per event.
        m_watchTimer->setInterval(300);
        connect(m_watchTimer, &QTimer::timeout, this, &MainWindow::syncFolderChanged);
        // Starting a running single-shot timer restarts it, so syncFolderChanged runs 300 ms after
        // the last event of a burst.
        auto changed = [this] { m_watchTimer->start(); };
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, changed);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, changed);
    }
    watchSyncFolders();
}

void MainWindow::writePresenceNote() {
    // Nothing is written without a computer name or an existing diary folder.
    if (m_computer.isEmpty() || m_diaryDir.isEmpty() || !folderExists(m_diaryDir))
        return;
    // The note is only a courtesy to the other computer: a failure to write it says nothing.
    m_noteWritten = presence::writeNote(m_diaryDir, m_computer, QDateTime::currentDateTimeUtc()) ||
                    m_noteWritten;
}

void MainWindow::stopSync() {
    if (m_presenceTimer)
        m_presenceTimer->stop();
    if (m_watcher)
        m_watcher->disconnect(this);
    // The note is removed only if this window wrote it, so a note from another computer is left
    // alone.
    if (m_noteWritten)
        presence::removeNote(m_diaryDir, m_computer);
    m_noteWritten = false;
}

// ---- conflict copies, found and marked ------------------------------------------------------

void MainWindow::refreshConflicts() {
    // Both lists are rebuilt from scratch: m_conflicts holds each day-page copy and each page with
    // git markers, and m_conflictDays holds each of their dates once.
    m_conflicts.clear();
    m_conflictDays.clear();
    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    const QList<ConflictCopy> copies =
        FindConflictCopies({root, m_diaryDir, ext, m_settingsPanel->frameName()});
    for (const ConflictCopy& c : copies)
        if (c.kind == ConflictKind::DayPage)
            m_conflicts.append(c);
    // Git's markers are inside pages: only the months the window shows are looked into.
    for (const QString& month : watchedMonths()) {
        // A watched month is "yyyy/MM": the first four characters are the year and the last two
        // the month, with no day.
        const DateKey key{month.left(4), month.right(2), QString()};
        QStringList paths;
        for (const QString& name : DayPagesOfMonth(root, key, ext))
            paths.append(MonthFolderPath(root, key) + u'/' + name);
        m_conflicts.append(GitConflictPages(paths, ext));
    }
    for (const ConflictCopy& c : std::as_const(m_conflicts))
        m_conflictDays.insert(dateOf(c.date));
    showConflictMarks();
}

void MainWindow::showConflictMarks() {
    // The marks start false, and cells whose dayAt is 0 hold no day, so they stay unmarked.
    std::array<bool, CalendarPanel::cellCount> marks{};
    for (int i = 0; i < CalendarPanel::cellCount; ++i)
        if (const int day = m_calendar->dayAt(i))
            marks[i] = m_conflictDays.contains(m_shownMonth + u'/' + TwoDigits(day));
    m_calendar->setConflicts(marks);
    // The status bar counts conflicted days, not copies: a day with two copies counts once.
    m_statusBar->setConflictCount(int(m_conflictDays.size()));
    // The search dialog and the same-day view are told only when they exist.
    if (m_searchDialog)
        m_searchDialog->setConflictDays(m_conflictDays);
    if (m_sameDay)
        m_sameDay->setConflictDays(m_conflictDays);
}

// Sorting the date strings puts the days in date order, because every part has a fixed width.
QStringList MainWindow::conflictDays() const {
    QStringList days(m_conflictDays.begin(), m_conflictDays.end());
    days.sort();
    return days;
}

// ---- what the engine brings while the window is open -----------------------------------------

QStringList MainWindow::watchedMonths() const {
    // The shown month, the selected day's month and today's month, with empty ones and duplicates
    // removed; when all three fall in one month, only that month is watched.
    QStringList months{m_shownMonth, m_selectedDate.left(7), m_todayText.left(7)};
    months.removeAll(QString());
    months.removeDuplicates();
    return months;
}

void MainWindow::watchSyncFolders() {
    // Does nothing until startSync has made the watcher.
    if (!m_watcher)
        return;
    const QString root = dayPageRoot();
    QStringList folders{m_diaryDir, DiaryFolderPath(m_diaryDir), DiaryFolderPath(root)};
    for (const QString& month : watchedMonths()) {
        const DateKey key{month.left(4), month.right(2), QString()};
        folders.append(MonthFolderPath(root, key));
        // A newly watched month gets its page list as a starting point, so the next
        // syncFolderChanged has something to compare with; a month already listed keeps its list.
        if (!m_monthPages.contains(month))
            m_monthPages.insert(month,
                                DaysWithPages(root, key.year, key.month, pageExtension(),
                                              daysInMonth(key.year.toInt(), key.month.toInt())));
    }
    folders.removeDuplicates();
    // gone starts as every watched folder; each folder still wanted is taken out, and whatever is
    // left is dropped at the end. A folder that does not exist yet is tried again on the next
    // call.
    QStringList gone = m_watcher->directories();
    for (const QString& folder : std::as_const(folders)) {
        gone.removeAll(folder);
        if (folderExists(folder) && !m_watcher->directories().contains(folder))
            m_watcher->addPath(folder);
    }
    // The open day's page itself, for a change written in place (an editor, a copy by hand).
    const QString page =
        DayPagePath(root, DateKeyFromSelectedDate(m_selectedDate), pageExtension());
    // Every watched file but the open day's page is dropped, so at most one page file is watched.
    gone += m_watcher->files();
    gone.removeAll(page);
    if (fileExists(page) && !m_watcher->files().contains(page))
        m_watcher->addPath(page);
    if (!gone.isEmpty())
        m_watcher->removePaths(gone);
    // The pages last seen of months no longer watched would be stale when watched again.
    for (auto it = m_monthPages.begin(); it != m_monthPages.end();)
        it = watchedMonths().contains(it.key()) ? std::next(it) : m_monthPages.erase(it);
}

void MainWindow::syncFolderChanged() {
    const QString root = dayPageRoot();
    const QString ext = pageExtension();

    // Months whose pages came or went: their calendars (or sheets) and the feed follow.
    QList<DateKey> arrived;
    for (const QString& month : watchedMonths()) {
        const DateKey key{month.left(4), month.right(2), QString()};
        // A month with no list from before only gets its list stored, and it does not count as
        // changed.
        const auto now = DaysWithPages(root, key.year, key.month, ext,
                                       daysInMonth(key.year.toInt(), key.month.toInt()));
        const auto known = m_monthPages.constFind(month);
        if (known != m_monthPages.constEnd() && *known != now)
            arrived.append(key);
        m_monthPages.insert(month, now);
    }
    const QList<ConflictCopy> copies =
        FindConflictCopies({root, m_diaryDir, ext, m_settingsPanel->frameName()});
    const bool madeCopies = std::any_of(copies.begin(), copies.end(), [](const ConflictCopy& c) {
        return c.kind != ConflictKind::DayPage;
    });
    // Made files are rebuilt only when copies of them exist or a month's pages came or went, and
    // the frame status is updated only then.
    if (madeCopies || !arrived.isEmpty()) {
        const SiteConflictsResult resolved =
            ResolveMadeFileConflicts(siteRebuildJob(), copies, arrived);
        if (!resolved.ok)
            m_statusBar->setWarning(StatusBar::Warning::Sync, resolved.error);
        updateFrameStatus(m_diaryDir);
    }
    FillCalendar(m_shownMonth.left(4), m_shownMonth.right(2));
    refreshConflicts();

    // The day in the editor: read again when nothing typed would be lost, else said.
    const QString page = DayPagePath(root, DateKeyFromSelectedDate(m_selectedDate), ext);
    // A page that is missing or cannot be read gives no bytes.
    const auto bytes = fileExists(page) ? textfile::readBytes(page) : std::nullopt;
    const bool known = page == m_knownPagePath;
    // With bytes, the page is unchanged only if it is the remembered page and its bytes are the
    // remembered ones. Without bytes, it is unchanged only if no page at this path was remembered;
    // a remembered page that vanished counts as a change.
    const bool same = bytes ? known && *bytes == m_knownPageBytes : !known;
    if (!same) {
        // With nothing unsaved, the editor follows the disk: it reads the page again, or forgets a
        // page that is gone.
        if (!entryDirty()) {
            if (bytes) {
                const DiaryEntry read = entryOfPage(*bytes, m_selectedDate);
                showEntry(read);
                rememberPage(page, *bytes, read);
            } else {
                // The page went elsewhere: what the editor shows stays, now as unsaved text.
                forgetPage();
            }
            m_saidChangedBytes.clear();
        } else if (bytes.value_or(QByteArray("-")) != m_saidChangedBytes) {
            m_saidChangedBytes = bytes.value_or(QByteArray("-"));
            m_statusBar->setWarning(StatusBar::Warning::Sync, changedElsewhereNote);
        }
        // The search index hears of the change whether or not the editor read the page again.
        if (m_search)
            m_search->pageChanged(m_selectedDate);
    }
    updateEntryStatus(m_selectedDate);
    refreshLookBack();
    // Watching again picks up a page or month folder that may have just appeared.
    watchSyncFolders();
}

// ---- the merge ---------------------------------------------------------------------------------

MainWindow::SaveOutcome MainWindow::mergeDay(const QString& date) {
    // Typing still pending is committed first, so hasUnsavedText below sees it.
    m_editor->commitPendingInput();
    refreshConflicts();
    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    const DateKey key = DateKeyFromSelectedDate(date);
    const QString page = DayPagePath(root, key, ext);

    QList<ConflictCopy> ofDay;
    for (const ConflictCopy& c : std::as_const(m_conflicts))
        if (c.date == key)
            ofDay.append(c);
    // Git markers are searched only in watched months, so a page in another month is checked here
    // directly.
    if (ofDay.isEmpty()) {
        // Git's markers in a page of a month not shown.
        if (const auto bytes = textfile::readBytes(page); bytes && HasGitConflictMarkers(*bytes))
            ofDay = GitConflictPages({page}, ext);
    }
    if (ofDay.isEmpty()) {
        m_prompts.message(QStringLiteral("%1 の日記に、まとめる版はありません。").arg(date),
                          QStringLiteral("版をまとめる"), Prompts::Icon::Information,
                          Prompts::Buttons::Ok, Prompts::Button::Ok);
        return SaveOutcome::Refused;
    }
    // One copy at a time; a day with more keeps its mark until each is merged.
    const ConflictCopy copy = ofDay.first();

    MergeDialog::Version first, second;
    // Both git sides come from one page and share its file time, so neither heading is tagged
    // newer or older.
    if (copy.engine == SyncEngine::Git) {
        const auto bytes = textfile::readBytes(page);
        const auto sides = bytes ? GitConflictSides(*bytes) : std::nullopt;
        // Without readable sides the marks are refreshed to match the page as it reads now, and
        // the merge fails without a message.
        if (!sides) {
            refreshConflicts();
            return SaveOutcome::Failed;
        }
        first = {entryOfPage(sides->ours, date), QStringLiteral("git の手元の版（<<<<<<< の側）"),
                 fileTime(page)};
        second = {entryOfPage(sides->theirs, date),
                  QStringLiteral("git で取り込んだ版（>>>>>>> の側）"), fileTime(page)};
    } else {
        const auto copyBytes = textfile::readBytes(copy.path);
        if (!copyBytes) {
            m_prompts.stop(QStringLiteral("競合したコピーを読み込めませんでした。\n") +
                               QDir::toNativeSeparators(copy.path),
                           QStringLiteral("注意！！"));
            return SaveOutcome::Failed;
        }
        // A missing dated page becomes an empty entry with no photo and no time, so the copy's
        // lines all show as its own.
        if (const auto pageBytes = fileExists(page) ? textfile::readBytes(page) : std::nullopt)
            first = {entryOfPage(*pageBytes, date), QStringLiteral("日付の名前のページ"),
                     fileTime(page)};
        else
            first = {DiaryEntry{date, {}, {}, {}, QStringLiteral("False")},
                     QStringLiteral("日付の名前のページ（ありません）"),
                     {}};
        second = {entryOfPage(*copyBytes, date), QStringLiteral("競合したコピー"),
                  fileTime(copy.path)};
    }

    // The merged text replaces the editor's: unsaved text is never dropped unasked.
    if (hasUnsavedText() &&
        !m_prompts.ask(QStringLiteral("記述されている日記はクリアーされちゃうけどいい？"),
                       QStringLiteral("確認")))
        return SaveOutcome::Declined;

    MergeDialog dialog(date, first, second, this);
    if (dialog.exec() != QDialog::Accepted)
        return SaveOutcome::Declined;

    // The merged entry goes into the editor for that day, then the normal save runs with the copy
    // paths in m_pendingMerge. For git there is no copy to remove, since the page itself is
    // overwritten.
    setSelectedDate(date);
    showMonthOf(date);
    takeSavedFromPage(date);
    showEntry(dialog.result());
    m_pendingMerge =
        PendingMerge{date, copy.engine == SyncEngine::Git ? QStringList() : QStringList{copy.path}};
    const SaveOutcome outcome = DiarySave();
    // Cleared whether or not the save used it, so no later save removes these copies.
    m_pendingMerge.reset();
    return outcome;
}

// The typed text is version 1, so its lines come first and its title, weather and photo win each
// conflict until the user picks otherwise. An unreadable page writes nothing.
MainWindow::SaveOutcome MainWindow::mergeArrivedPage(const QString& page) {
    const auto bytes = textfile::readBytes(page);
    if (!bytes) {
        m_prompts.stop(QStringLiteral("今の日記を読み込めないため、上書きしませんでした。\n") +
                           QDir::toNativeSeparators(page),
                       QStringLiteral("注意！！"));
        return SaveOutcome::Failed;
    }
    const MergeDialog::Version typed{entry(), QStringLiteral("編集中の日記（保存していない）"), {}};
    const MergeDialog::Version arrived{entryOfPage(*bytes, m_selectedDate),
                                       QStringLiteral("書いている間に届いたページ"),
                                       fileTime(page)};
    MergeDialog dialog(m_selectedDate, typed, arrived, this);
    if (dialog.exec() != QDialog::Accepted)
        return SaveOutcome::Declined;
    showEntry(dialog.result());
    // What is saved is the entry as the editor holds it after showing the result.
    return saveMerge(page, entry());
}

MainWindow::SaveOutcome MainWindow::saveMerge(const QString& page, const DiaryEntry& current) {
    const DateKey key = DateKeyFromSelectedDate(m_selectedDate);
    MergeOnDisk merge;
    merge.date = key;
    merge.pagePath = page;
    // Only a merge started by mergeDay has copies to remove; otherwise only the page is written.
    merge.copies = m_pendingMerge ? m_pendingMerge->copies : QStringList();
    // The page bytes end with "\r\n" after the written text.
    merge.pageBytes = textfile::encode(DayPageWriter(current, pageSettings())) + "\r\n";
    merge.extension = pageExtension();
    // Cleared before writing, so a failed merge does not carry its copies into a later save.
    m_pendingMerge.reset();
    const MergeOnDiskResult result = ApplyMerge(m_history, merge);
    if (!result.ok) {
        m_prompts.stop(result.error, QStringLiteral("注意！！"));
        refreshConflicts();
        updateEntryStatus(m_selectedDate);
        return SaveOutcome::Failed;
    }
    // Remembering the written bytes lets the next syncFolderChanged treat this write as unchanged.
    rememberPage(page, merge.pageBytes, current);
    m_saidChangedBytes.clear();
    m_statusBar->setWarning(StatusBar::Warning::Sync, QString());
    // The month's calendar (or sheet) and the feed as the pages now stand; only what
    // changes is written.
    const SiteConflictsResult made =
        ResolveMadeFileConflicts(siteRebuildJob(), {}, {DateKey{key.year, key.month, {}}});
    // A failed rebuild of made files is shown, but the page is saved and the outcome is still
    // Saved.
    if (!made.ok)
        m_prompts.stop(made.error, QStringLiteral("注意！！"));
    // Dropping the month's list makes watchSyncFolders store a fresh one, so this window's own
    // write does not count as pages arriving.
    m_monthPages.remove(m_selectedDate.left(7));
    if (m_search)
        m_search->pageChanged(m_selectedDate);
    refreshLookBack();
    FillCalendar(m_shownMonth.left(4), m_shownMonth.right(2));
    refreshConflicts();
    watchSyncFolders();
    updateEntryStatus(m_selectedDate);
    return SaveOutcome::Saved;
}
