#include "ui/mainwindow.h"

#include "base/backgroundwriter.h"
#include "base/fileinfo.h"
#include "base/textfile.h"
#include "diary/draft.h"
#include "diary/pagetext.h"
#include "platform/prompts.h"
#include "search/sharedindex.h"
#include "ui/calendarpanel.h"
#include "ui/entryeditor.h"
#include "ui/statusbar.h"
#include "ui/versionsdialog.h"
#include "ui/weatherpicker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

// What keeps the user's words when the program, the disk or the user slips: the exact
// unsaved state, the draft beside the program, and the kept versions of replaced pages.

bool MainWindow::entryDirty() const {
    return !SameEntryContent(entry(), m_savedEntry);
}

bool MainWindow::hasUnsavedText() const {
    return entryDirty();
}

DiaryEntry MainWindow::entryOfPage(const QByteArray& bytes, const QString& date) {
    const DayPageContent content = DayPageReader(PageLines(bytes));
    DiaryEntry e{date, content.title.value_or(QString()), content.body, QString(),
                 content.photo.value_or(QStringLiteral("False"))};
    // Only the palette's weathers are shown and saved again.
    if (content.weather && WeatherPicker::weatherNames().contains(*content.weather))
        e.weather = *content.weather;
    return e;
}

void MainWindow::rememberPage(const QString& path, const QByteArray& bytes,
                              const DiaryEntry& saved) {
    m_knownPagePath = path;
    m_knownPageBytes = bytes;
    m_pageAtOpen = true;
    m_savedEntry = saved;
    entryChanged();
}

void MainWindow::forgetPage(const DiaryEntry& saved) {
    m_knownPagePath.clear();
    m_knownPageBytes.clear();
    m_pageAtOpen = false;
    m_savedEntry = saved;
    entryChanged();
}

void MainWindow::takeSavedFromPage(const QString& date) {
    const QString page = DayPagePath(dayPageRoot(), DateKeyFromSelectedDate(date), pageExtension());
    const auto bytes = fileExists(page) ? textfile::readBytes(page) : std::nullopt;
    if (bytes)
        rememberPage(page, *bytes, entryOfPage(*bytes, date));
    else
        forgetPage();
}

void MainWindow::showMonthOf(const QString& date) {
    setShownMonth(date.left(7));
    FillCalendar(date.left(4), date.mid(5, 2));
}

QString MainWindow::draftPath() const {
    return m_draftWriter->path();
}

void MainWindow::useDraftFile(const QString& path) {
    if (m_draftWriter && m_draftWriter->path() == path)
        return;
    m_draftWriter = std::make_unique<BackgroundWriter>(path);
    // Told on the writer's thread; said on the window's.
    m_draftWriter->setDone([this](bool ok, const QString& error) {
        QMetaObject::invokeMethod(
            this, [this, ok, error] { draftWritten(ok, error); }, Qt::QueuedConnection);
    });
}

void MainWindow::draftWritten(bool ok, const QString& error) {
    if (ok) {
        if (m_draftFailing) {
            m_draftFailing = false;
            m_statusBar->setWarning(StatusBar::Warning::Draft, QString());
        }
        return;
    }
    // Said once, when the writes start failing; each change tries again. The user is typing:
    // the notice waits beside the window and the keys go on into the editor.
    if (m_draftFailing)
        return;
    m_draftFailing = true;
    m_statusBar->setWarning(StatusBar::Warning::Draft,
                            QStringLiteral("下書きを保存できません：") + error);
    m_prompts.notify(QStringLiteral("書きかけの日記の下書きを保存できませんでした。\n") +
                         QDir::toNativeSeparators(m_programDir) + QStringLiteral("\n") + error +
                         QStringLiteral("\n空きを作るまで、強制終了やログアウトで書きかけの日記が"
                                        "失われます。下書きは変更のたびに書き直します。"),
                     QStringLiteral("注意！！"), Prompts::Icon::Stop);
}

void MainWindow::topicsWritten(bool ok, const QString& path, const QString& error) {
    if (ok) {
        if (m_topicsFailing) {
            m_topicsFailing = false;
            m_statusBar->setWarning(StatusBar::Warning::Topics, QString());
        }
        return;
    }
    if (m_topicsFailing)
        return;
    m_topicsFailing = true;
    m_statusBar->setWarning(StatusBar::Warning::Topics,
                            QStringLiteral("小ネタを保存できません：") + error);
    m_prompts.notify(QStringLiteral("小ネタを保存できませんでした。\n") +
                         QDir::toNativeSeparators(path) + QStringLiteral("\n") + error +
                         QStringLiteral("\n以前のファイルはそのまま残しています。空きを作るまで、"
                                        "小ネタの変更は保存されません。変更のたびに書き直します。"),
                     QStringLiteral("注意！！"), Prompts::Icon::Stop);
}

void MainWindow::setEnding() {
    m_ending = true;
}

void MainWindow::entryChanged() {
    // Off the typing path: at most a second behind the last change.
    if (!m_draftTimer->isActive())
        m_draftTimer->start();
    if (!m_countTimer->isActive())
        m_countTimer->start();
}

void MainWindow::writeDraft(const DiaryEntry& current) {
    // An emptied entry holds nothing to keep: its page still has it all.
    const bool holdsSomething = !SameEntryContent(current, DiaryEntry{});
    if (holdsSomething && !SameEntryContent(current, m_savedEntry)) {
        m_draftWriter->write(textfile::encode(DraftText(current)) + "\r\n");
        m_draftOnDisk = true;
    } else if (m_draftOnDisk) {
        m_draftWriter->remove();
        m_draftOnDisk = false;
    }
}

bool MainWindow::keepDraftNow() {
    m_draftTimer->stop();
    writeDraft(entry());
    return m_draftWriter->wait();
}

void MainWindow::dropDraft() {
    m_draftTimer->stop();
    m_draftWriter->remove();
    m_draftWriter->wait();
    m_draftOnDisk = false;
}

void MainWindow::offerDraft() {
    const QStringList names =
        QDir(m_programDir)
            .entryList({QLatin1String(DraftFileName), QStringLiteral("draft-*.sav")}, QDir::Files,
                       QDir::Name);
    for (const QString& name : names) {
        const QString path = m_programDir + u'/' + name;
        const DraftOffer offer = offerDraftFile(path);
        if (m_ending)
            return; // the program ends: every draft stays for the next start
        if (offer == DraftOffer::Restored) {
            useDraftFile(path);
            return;
        }
    }
    // A draft kept where it was stays until it is put somewhere: new drafts go beside it.
    QString path = draftPath();
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = m_programDir + QStringLiteral("/draft-%1.sav").arg(n);
    useDraftFile(path);
}

MainWindow::DraftOffer MainWindow::offerDraftFile(const QString& path) {
    const auto lines = textfile::readLines(path);
    const auto draft = lines ? ParseDraft(*lines) : std::nullopt;
    // A file that is no draft of ours is left alone.
    if (!draft)
        return DraftOffer::Kept;
    const DateKey key = DateKeyFromSelectedDate(draft->date);
    const QString page = DayPagePath(dayPageRoot(), key, pageExtension());
    const auto pageBytes = fileExists(page) ? textfile::readBytes(page) : std::nullopt;
    const DiaryEntry saved = pageBytes ? entryOfPage(*pageBytes, draft->date) : DiaryEntry{};
    if (SameEntryContent(*draft, saved)) {
        QFile::remove(path);
        return DraftOffer::Gone;
    }
    const bool restore =
        m_prompts.message(QStringLiteral("保存されていない日記が残っています。復元しますか？"),
                          QStringLiteral("確認"), Prompts::Icon::Question, Prompts::Buttons::YesNo,
                          Prompts::Button::Yes) == Prompts::Button::Yes;
    // A quit signal closed the question: that is no answer.
    if (m_ending)
        return DraftOffer::Kept;
    if (restore) {
        setSelectedDate(draft->date);
        showMonthOf(draft->date);
        takeSavedFromPage(draft->date);
        showEntry(*draft);
        updateEntryStatus(draft->date);
        m_draftOnDisk = true;
        return DraftOffer::Restored;
    }
    // Not wanted now, but never thrown away: it joins the day's earlier versions.
    QString error;
    const QByteArray asPage = textfile::encode(DayPageWriter(*draft, pageSettings())) + "\r\n";
    if (m_history.keepUnsavedDay(key, asPage, pageExtension(), QDateTime::currentDateTime(),
                                 &error)) {
        QFile::remove(path);
        return DraftOffer::Gone;
    }
    m_prompts.stop(QStringLiteral("下書きを以前の版に移せなかったため、そのまま残します。\n") +
                       QDir::toNativeSeparators(path) + QStringLiteral("\n") +
                       QDir::toNativeSeparators(m_history.folder()) + QStringLiteral("\n") + error,
                   QStringLiteral("注意！！"));
    return DraftOffer::Kept;
}

bool MainWindow::keepUnsavedText(const QString& date) {
    DiaryEntry current = entry();
    // Nothing typed, or nothing the page does not hold: nothing is lost.
    if (SameEntryContent(current, DiaryEntry{}) || SameEntryContent(current, m_savedEntry))
        return true;
    current.date = date;
    // The photo goes with the text, whatever the photo diary mode: it is kept in the header
    // table, as a photo diary writes it.
    PageSettings settings = pageSettings();
    if (!current.photo.isEmpty() && current.photo != QLatin1String("False")) {
        settings.photoDiary = true;
        settings.titleDraw = true;
    }
    const QByteArray bytes = textfile::encode(DayPageWriter(current, settings)) + "\r\n";
    QString error;
    if (m_history.keepUnsavedDay(DateKeyFromSelectedDate(date), bytes, pageExtension(),
                                 QDateTime::currentDateTime(), &error))
        return true;
    m_prompts.stop(QStringLiteral("書いていた日記を以前の版に残せないため、消さずにおきます。\n") +
                       QDir::toNativeSeparators(m_history.folder()) + QStringLiteral("\n") + error,
                   QStringLiteral("注意！！"));
    return false;
}

void MainWindow::showVersions(const QString& date) {
    // The dialog takes the focus: a conversion still open belongs to the text shown now.
    m_editor->commitPendingInput();
    QList<VersionsDialog::Version> versions;
    for (const PageHistory::Version& v : m_history.dayVersions(DateKeyFromSelectedDate(date))) {
        if (const auto bytes = textfile::readBytes(v.path))
            versions.append({v.time, entryOfPage(*bytes, date), *bytes, v.unsaved});
    }
    VersionsDialog dialog(date, versions, this);
    dialog.exec();
    const int chosen = dialog.chosen();
    if (chosen < 0 || chosen >= versions.size())
        return;
    if (hasUnsavedText() &&
        (m_prompts.message(QStringLiteral("記述されている日記はクリアーされちゃうけどいい？"),
                           QStringLiteral("確認"), Prompts::Icon::Question, Prompts::Buttons::YesNo,
                           Prompts::Button::No) != Prompts::Button::Yes ||
         !keepUnsavedText(m_selectedDate)))
        return;
    if (dialog.choice() == VersionsDialog::Choice::Restore) {
        restoreVersion(date, versions[chosen].bytes);
        return;
    }
    // The version goes into the editor as unsaved text of its day.
    setSelectedDate(date);
    showMonthOf(date);
    takeSavedFromPage(date);
    showEntry(versions[chosen].entry);
    updateEntryStatus(date);
    entryChanged();
}

bool MainWindow::restoreVersion(const QString& date, const QByteArray& bytes) {
    const DateKey key = DateKeyFromSelectedDate(date);
    const QString page = DayPagePath(dayPageRoot(), key, pageExtension());
    if (fileExists(page)) {
        const auto old = textfile::readBytes(page);
        if (!old) {
            m_prompts.stop(
                QStringLiteral("今の日記を読み込めないため、以前の版に戻しませんでした。\n") +
                    QDir::toNativeSeparators(page),
                QStringLiteral("注意！！"));
            return false;
        }
        // The page as it is now becomes a version itself, unless it is this one already.
        if (*old != bytes && !keepOldDay(key, *old))
            return false;
    } else if (const QString folder = MonthFolderPath(dayPageRoot(), key); !folderExists(folder)) {
        QDir().mkpath(folder);
    }
    if (!writeFile(page, bytes))
        return false;
    setSelectedDate(date);
    showMonthOf(date);
    const DiaryEntry read = entryOfPage(bytes, date);
    showEntry(read);
    rememberPage(page, bytes, read);
    if (m_search)
        m_search->pageChanged(date);
    refreshLookBack();
    updateEntryStatus(date);
    return true;
}
