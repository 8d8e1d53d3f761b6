#include "ui/mainwindow.h"

#include "base/backgroundwriter.h"
#include "base/fileinfo.h"
#include "base/textfile.h"
#include "diary/draft.h"
#include "diary/pagetext.h"
#include "platform/prompts.h"
#include "ui/calendarpanel.h"
#include "ui/entryeditor.h"
#include "ui/versionsdialog.h"
#include "ui/weatherpicker.h"

#include <QDir>
#include <QFile>
#include <QTimer>

// What keeps the user's words when the program, the disk or the user slips: the exact
// unsaved state, the draft beside the program, and the kept versions of replaced pages.

bool MainWindow::entryDirty() const {
    return !SameEntryContent(entry(), m_savedEntry);
}

bool MainWindow::hasUnsavedText() const {
    return entryDirty() && !(m_editor->title().isEmpty() && m_editor->bodyEmpty());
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
    m_savedEntry = saved;
    entryChanged();
}

void MainWindow::forgetPage(const DiaryEntry& saved) {
    m_knownPagePath.clear();
    m_knownPageBytes.clear();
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
    return m_programDir + u'/' + QLatin1String(DraftFileName);
}

void MainWindow::entryChanged() {
    // Off the typing path: at most a second behind the last change.
    if (!m_draftTimer->isActive())
        m_draftTimer->start();
}

void MainWindow::writeDraft() {
    if (hasUnsavedText()) {
        m_draftWriter->write(textfile::encode(DraftText(entry())) + "\r\n");
        m_draftOnDisk = true;
    } else if (m_draftOnDisk) {
        m_draftWriter->remove();
        m_draftOnDisk = false;
    }
}

bool MainWindow::keepDraftNow() {
    m_draftTimer->stop();
    writeDraft();
    return m_draftWriter->wait();
}

void MainWindow::dropDraft() {
    m_draftTimer->stop();
    m_draftWriter->remove();
    m_draftWriter->wait();
    m_draftOnDisk = false;
}

void MainWindow::offerDraft() {
    const QString path = draftPath();
    if (!fileExists(path))
        return;
    const auto lines = textfile::readLines(path);
    const auto draft = lines ? ParseDraft(*lines) : std::nullopt;
    // A file that is no draft of ours is left alone.
    if (!draft)
        return;
    const DateKey key = DateKeyFromSelectedDate(draft->date);
    const QString page = DayPagePath(dayPageRoot(), key, pageExtension());
    const auto pageBytes = fileExists(page) ? textfile::readBytes(page) : std::nullopt;
    const DiaryEntry saved = pageBytes ? entryOfPage(*pageBytes, draft->date) : DiaryEntry{};
    if (SameEntryContent(*draft, saved)) {
        QFile::remove(path);
        return;
    }
    const bool restore =
        m_prompts.message(QStringLiteral("保存されていない日記が残っています。復元しますか？"),
                          QStringLiteral("確認"), Prompts::Icon::Question, Prompts::Buttons::YesNo,
                          Prompts::Button::Yes) == Prompts::Button::Yes;
    if (restore) {
        setSelectedDate(draft->date);
        showMonthOf(draft->date);
        takeSavedFromPage(draft->date);
        showEntry(*draft);
        updateEntryStatus(draft->date);
        m_draftOnDisk = true;
        return;
    }
    // Not wanted now, but never thrown away: it joins the day's earlier versions.
    QString error;
    const QByteArray asPage = textfile::encode(DayPageWriter(*draft, pageSettings())) + "\r\n";
    if (m_history.keepDay(key, asPage, pageExtension(), QDateTime::currentDateTime(), &error)) {
        QFile::remove(path);
    } else {
        m_prompts.stop(QStringLiteral("下書きを以前の版に移せなかったため、そのまま残します。\n") +
                           QDir::toNativeSeparators(m_history.folder()) + QStringLiteral("\n") +
                           error,
                       QStringLiteral("注意！！"));
    }
}

void MainWindow::showVersions(const QString& date) {
    QList<VersionsDialog::Version> versions;
    for (const PageHistory::Version& v : m_history.dayVersions(DateKeyFromSelectedDate(date))) {
        if (const auto bytes = textfile::readBytes(v.path))
            versions.append({v.time, entryOfPage(*bytes, date)});
    }
    VersionsDialog dialog(date, versions, this);
    dialog.exec();
    const int chosen = dialog.chosen();
    if (chosen < 0 || chosen >= versions.size())
        return;
    if (hasUnsavedText() &&
        !m_prompts.ask(QStringLiteral("記述されている日記はクリアーされちゃうけどいい？"),
                       QStringLiteral("確認")))
        return;
    // The version goes into the editor as unsaved text of its day.
    setSelectedDate(date);
    showMonthOf(date);
    takeSavedFromPage(date);
    showEntry(versions[chosen].entry);
    updateEntryStatus(date);
    entryChanged();
}
