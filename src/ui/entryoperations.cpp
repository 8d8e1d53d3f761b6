#include "ui/mainwindow.h"

#include "base/fileinfo.h"
#include "base/textfile.h"
#include "diary/draft.h"
#include "diary/pagetext.h"
#include "platform/prompts.h"
#include "search/sharedindex.h"
#include "ui/entryeditor.h"
#include "ui/imagechooser.h"
#include "ui/outputpanel.h"
#include "ui/settingspanel.h"
#include "ui/sheetprogress.h"
#include "ui/statusbar.h"
#include "ui/weatherpicker.h"
#include "web/calendarpage.h"
#include "web/framepage.h"
#include "web/monthsheet.h"
#include "web/toppage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The operations on the entry being edited and the pages published from it.

namespace {

const QString overwriteQuestion = QStringLiteral("ファイルを上書きします。よろしいですか？");
const QString clearQuestion = QStringLiteral("記述されている日記はクリアーされちゃうけどいい？");

} // namespace

bool MainWindow::writePage(const QString& path, const QString& text) {
    return writeFile(path, textfile::encode(text) + "\r\n");
}

bool MainWindow::writeFile(const QString& path, const QByteArray& bytes) {
    QString error;
    if (textfile::writeBytes(path, bytes, &error))
        return true;
    m_prompts.stop(QStringLiteral("ファイルを書き込めませんでした。\n") +
                       QDir::toNativeSeparators(path) + QStringLiteral("\n") + error,
                   QStringLiteral("注意！！"));
    return false;
}

bool MainWindow::keepOldDay(const DateKey& key, const QByteArray& bytes) {
    QString error;
    if (m_history.keepDay(key, bytes, pageExtension(), QDateTime::currentDateTime(), &error))
        return true;
    m_prompts.stop(QStringLiteral("以前の版を保管できないため、日記を上書きしませんでした。\n") +
                       QDir::toNativeSeparators(m_history.folder()) + QStringLiteral("\n") + error,
                   QStringLiteral("注意！！"));
    return false;
}

MainWindow::SaveOutcome MainWindow::DiarySave() {
    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    const DateKey key = DateKeyFromSelectedDate(m_selectedDate);

    // A diary folder gone since start-up (a drive unplugged) is said, not made again where
    // the drive was: the text stays in the editor and in the draft.
    if (!folderExists(root)) {
        m_prompts.stop(QStringLiteral("日記フォルダが見つからないため、保存しませんでした。\n") +
                           QDir::toNativeSeparators(root) +
                           QStringLiteral("\nドライブやネットワークのフォルダをつないでから、"
                                          "もう一度保存してください。"),
                       QStringLiteral("注意！！"));
        return SaveOutcome::Failed;
    }
    // The "Diary" and month folders inside it, should they have gone since start-up.
    const QString monthFolder = MonthFolderPath(root, key);
    if (!folderExists(monthFolder))
        QDir().mkpath(monthFolder);

    const DiaryEntry current = entry();
    if (current.title.isEmpty() && current.body.isEmpty()) {
        m_prompts.stop(QStringLiteral("日記が入力されていません。\n日記入力後、保存してください。"),
                       QStringLiteral("注意！！"));
        return SaveOutcome::Refused;
    }

    const QString page = DayPagePath(root, key, ext);
    // A merge chosen in the merge window: every version kept, the copies gone after.
    if (m_pendingMerge && m_pendingMerge->date == m_selectedDate)
        return saveMerge(page, current);
    m_pendingMerge.reset();
    // A page that was not there when the editor came to this day came from elsewhere (a sync)
    // while it was written: both are the user's words, so the two are merged, never one
    // written over the other.
    if (fileExists(page) && page != m_knownPagePath && !m_pageAtOpen)
        return mergeArrivedPage(page);
    bool calendar = false;
    if (fileExists(page)) {
        const auto old = textfile::readBytes(page);
        // A page changed since the editor read or wrote it holds someone else's words.
        const bool changedElsewhere = page == m_knownPagePath && (!old || *old != m_knownPageBytes);
        const bool overwrite =
            changedElsewhere
                ? m_prompts.message(
                      QStringLiteral("この日の日記はほかで変更されています。上書きしますか？"),
                      QStringLiteral("上書きの確認"), Prompts::Icon::Exclamation,
                      Prompts::Buttons::YesNo, Prompts::Button::No) == Prompts::Button::Yes
                : m_prompts.ask(m_selectedDate +
                                    QStringLiteral(" の日記は既に存在します。\n上書きしますか？"),
                                QStringLiteral("上書きの確認"));
        if (!overwrite)
            return SaveOutcome::Declined;
        if (!old) {
            m_prompts.stop(QStringLiteral("今の日記を読み込めないため、上書きしませんでした。\n") +
                               QDir::toNativeSeparators(page),
                           QStringLiteral("注意！！"));
            return SaveOutcome::Failed;
        }
        if (!keepOldDay(key, *old))
            return SaveOutcome::Failed;
    } else {
        calendar =
            m_prompts.ask(QStringLiteral("カレンダーを出力しますか?"), QStringLiteral("質問"));
    }

    // The page first: a calendar page then links the new day only once it has its page.
    const QByteArray bytes = textfile::encode(DayPageWriter(current, pageSettings())) + "\r\n";
    if (!writeFile(page, bytes)) {
        updateEntryStatus(m_selectedDate);
        return SaveOutcome::Failed;
    }
    rememberPage(page, bytes, current);
    // This save's own page is no arrival for the watcher.
    m_monthPages.remove(m_selectedDate.left(7));
    watchSyncFolders();
    writeFeed();
    if (m_search)
        m_search->pageChanged(m_selectedDate);
    refreshLookBack();
    if (calendar)
        MakeCa(key.year, key.month);
    updateEntryStatus(m_selectedDate);
    return SaveOutcome::Saved;
}

MainWindow::ReadOutcome MainWindow::ReadDiary() {
    return readDay(m_selectedDate);
}

MainWindow::ReadOutcome MainWindow::readDay(const QString& textDay) {
    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    const DateKey key = DateKeyFromSelectedDate(m_selectedDate);

    // Unsaved text is emptied only when the user agrees; the photo and the weather go with
    // the text, never before it.
    // What the read would lose: whatever of title, body, weather and photo differs from the
    // page and is not empty. Fields emptied by hand lose nothing.
    auto mayClear = [this, &textDay](bool withTitle) {
        const DiaryEntry now = entry();
        const DiaryEntry& page = m_savedEntry;
        auto own = [](const QString& field, const QString& onPage) {
            return !field.isEmpty() && field != onPage;
        };
        const bool losesSomething = (withTitle && own(now.title, page.title)) ||
                                    own(now.body, page.body) || own(now.weather, page.weather) ||
                                    own(PhotoOrNone(now.photo), PhotoOrNone(page.photo));
        if (!losesSomething)
            return true;
        // Enter keeps the text; はい keeps it too, as an unsaved version of its day.
        return m_prompts.message(clearQuestion, QStringLiteral("確認"), Prompts::Icon::Question,
                                 Prompts::Buttons::YesNo,
                                 Prompts::Button::No) == Prompts::Button::Yes &&
               keepUnsavedText(textDay);
    };
    auto forgetPhotoAndWeather = [this] {
        setPhotoName(QStringLiteral("False"));
        m_editor->clearPhoto();
        m_weather->clearPicture();
        setWeatherName(QString());
    };

    if (!folderExists(MonthFolderPath(root, key))) {
        m_prompts.stop(QStringLiteral("指定月の日記はないよ？"), QStringLiteral("警告"));
        if (!mayClear(false))
            return ReadOutcome::Kept;
        forgetPhotoAndWeather();
        m_editor->clearBody();
        forgetPage();
        return ReadOutcome::NoPage;
    }
    const QString page = DayPagePath(root, key, ext);
    if (!fileExists(page)) {
        m_prompts.stop(QStringLiteral("指定日の日記はないよ？"), QStringLiteral("警告"));
        if (!mayClear(true))
            return ReadOutcome::Kept;
        forgetPhotoAndWeather();
        m_editor->clearBody();
        m_editor->clearTitle();
        forgetPage();
        return ReadOutcome::NoPage;
    }

    if (!mayClear(true))
        return ReadOutcome::Kept;

    const auto bytes = textfile::readBytes(page);
    if (!bytes) {
        // The editor keeps what it holds: nothing of this page reached it.
        m_prompts.stop(QStringLiteral("日記を読み込めませんでした。\n") +
                           QDir::toNativeSeparators(page),
                       QStringLiteral("注意！！"));
        return ReadOutcome::Failed;
    }
    const DiaryEntry read = entryOfPage(*bytes, m_selectedDate);
    showEntry(read);
    rememberPage(page, *bytes, read);
    return ReadOutcome::Read;
}

void MainWindow::showEntry(const DiaryEntry& e) {
    m_editor->setTitle(e.title);
    m_editor->setBody(e.body);
    if (!m_weather->showWeather(e.weather))
        m_weather->clearPicture();
    setWeatherName(e.weather);
    setPhotoName(e.photo.isEmpty() ? QStringLiteral("False") : e.photo);
    if (e.photo.isEmpty() || e.photo == QLatin1String("False"))
        m_editor->clearPhoto();
    else
        m_editor->showPhoto(m_diaryDir + u'/' + m_settingsPanel->pictureDir() + u'/' + e.photo);
}

// ---- web output ---------------------------------------------------------------------------

void MainWindow::MakeCa(const QString& year, const QString& month) {
    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    const QString text = CalendarPageWriter(
        year, month, ext, m_settingsPanel->backColor(),
        [&](int day) {
            return fileExists(DayPagePath(root, DateKey{year, month, TwoDigits(day)}, ext));
        },
        [&](const QString& y, const QString& m) {
            return fileExists(CalendarPagePath(root, y, m, ext));
        });
    const QString path = CalendarPagePath(root, year, month, ext);
    if (fileExists(path) && !m_prompts.askOverwrite(overwriteQuestion, QStringLiteral("確認")))
        return;
    writePage(path, text);
}

void MainWindow::MakeFm(const QString& title, const QString& year, const QString& month,
                        const QString& fmName) {
    const QString ext = pageExtension();
    m_settingsPanel->setFrameTitle(title);
    const QString text = FramePageWriter(title, year, month, ext);
    const QString path = FramePagePath(m_diaryDir, fmName);
    if (fileExists(path) && !m_prompts.askOverwrite(overwriteQuestion, QStringLiteral("確認")))
        return;
    // A new site gets a top page for the frame's right side, or a browser shows an error
    // there; one the user has is never touched.
    if (writePage(path, text)) {
        const QString top =
            DiaryFolderPath(m_diaryDir) + QStringLiteral("/Diary_Top") + pageExtension();
        if (!QFileInfo::exists(top))
            writePage(top, TopPageWriter(title));
    }
    updateFrameStatus(m_diaryDir);
}

void MainWindow::outputTileClicked(int index) {
    m_outputPanel->setShown(false);
    if (index == OutputPanel::Diary) {
        DiarySave();
    } else if (index == OutputPanel::Calendar) {
        MakeCa(m_shownMonth.left(4), m_shownMonth.right(2));
    } else if (index == OutputPanel::Frame) {
        const QString title =
            m_prompts.input(QStringLiteral("フレームのタイトルを入力してください"),
                            QStringLiteral("フレーム名"), frameTitle());
        if (!title.isEmpty()) {
            m_settingsPanel->setFrameTitle(title);
            MakeFm(title, m_shownMonth.left(4), m_shownMonth.right(2),
                   m_settingsPanel->frameName());
        }
    }
}

bool MainWindow::MakeMonthSheet(const QString& year, const QString& month) {
    const QString ext = pageExtension();
    const DateKey key{year, month, QString()};
    const QStringList pages = DayPagesOfMonth(dayPageRoot(), key, ext);

    SheetProgress progress(int(pages.size()), MonthSheetName(year, month, ext), this);
    progress.show();
    const QList<SheetDay> days =
        ReadSheetDays(MonthFolderPath(dayPageRoot(), key), pages, [&](int k) {
            progress.showPage(k, pages[k]);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    const QString text = MonthSheetWriter(year, month, days, m_settingsPanel->sheetSettings());
    progress.close();
    // The sheet it replaces is kept first; it may hold what no day page holds any more.
    const QString sheet = MonthSheetPath(m_diaryDir, year, month, ext);
    if (fileExists(sheet)) {
        QString error;
        const auto old = textfile::readBytes(sheet);
        if (!old || !m_history.keepMonthSheet(year, month, *old, ext, QDateTime::currentDateTime(),
                                              &error)) {
            m_prompts.stop(
                QStringLiteral("以前の版を保管できないため、月のページを上書きしませんでした。\n") +
                    QDir::toNativeSeparators(old ? m_history.folder() : sheet) +
                    QStringLiteral("\n") + error,
                QStringLiteral("注意！！"));
            return false;
        }
    }
    return writePage(sheet, text);
}

// ---- pictures -----------------------------------------------------------------------------

void MainWindow::PictTagSet() {
    const QString folder = m_diaryDir + u'/' + m_settingsPanel->pictureDir();
    if (!folderExists(folder)) {
        m_prompts.exclamation(QStringLiteral("画像用ディレクトリが存在しません。"),
                              QStringLiteral("注意"));
        // Named, so that Yes makes a folder the user has seen.
        if (!m_prompts.ask(QDir::toNativeSeparators(folder) +
                               QStringLiteral("\nディレクトリを作成しますか？"),
                           QStringLiteral("確認")))
            return;
        QDir().mkpath(folder);
    }
    if (QDir(folder).entryList(QDir::Files).isEmpty()) {
        m_prompts.stop(QStringLiteral("画像が存在しません"), QStringLiteral("警告"));
        return;
    }
    chooseFromPictures(folder);
}

void MainWindow::chooseFromPictures(const QString& folder) {
    ImageChooser chooser(folder, this);
    chooser.exec();
    const QString name = chooser.chosenFile();
    if (name.isEmpty())
        return;
    if (m_chooserPurpose == ChooserPurpose::PickPhoto) {
        m_editor->showPhoto(folder + u'/' + name);
        setPhotoName(name);
        entryChanged();
    } else {
        // Always a new last line, never at the caret; the link leads from the day page's
        // folder to the picture folder.
        m_editor->setBody(entry().body + QStringLiteral("\r\n<img border=\"0\" src=\"../../") +
                          m_settingsPanel->pictureDir() + u'/' + LinkFileName(name) +
                          QStringLiteral("\">"));
    }
}
