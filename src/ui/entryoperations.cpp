#include "ui/mainwindow.h"

#include "base/fileinfo.h"
#include "base/textfile.h"
#include "platform/prompts.h"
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
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The operations on the entry being edited and the pages published from it.

namespace {

const QString overwriteQuestion = QStringLiteral("ファイルを上書きします。よろしいですか？");
const QString clearQuestion = QStringLiteral("記述されている日記はクリアーされちゃうけどいい？");

} // namespace

bool MainWindow::writePage(const QString& path, const QString& text) {
    QString error;
    if (textfile::writeText(path, text, &error))
        return true;
    m_prompts.stop(QStringLiteral("ファイルを書き込めませんでした。\n") +
                       QDir::toNativeSeparators(path) + QStringLiteral("\n") + error,
                   QStringLiteral("注意！！"));
    return false;
}

void MainWindow::DiarySave() {
    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    const DateKey key = DateKeyFromSelectedDate(m_selectedDate);

    // The "Diary" folder too, should it have gone since start-up.
    const QString monthFolder = MonthFolderPath(root, key);
    if (!folderExists(monthFolder))
        QDir().mkpath(monthFolder);

    const DiaryEntry current = entry();
    if (current.title.isEmpty() && current.body.isEmpty()) {
        m_prompts.stop(QStringLiteral("日記が入力されていません。\n日記入力後、保存してください。"),
                       QStringLiteral("注意！！"));
        return;
    }

    const QString page = DayPagePath(root, key, ext);
    bool placeholder = false;
    if (fileExists(page)) {
        if (!m_prompts.ask(m_selectedDate +
                               QStringLiteral(" の日記は既に存在します。\n上書きしますか？"),
                           QStringLiteral("上書きの確認")))
            return;
    } else if (m_prompts.ask(QStringLiteral("カレンダーを出力しますか?"), QStringLiteral("質問"))) {
        // The new day must already count as existing when its calendar page is written.
        QFile empty(page);
        placeholder = empty.open(QIODevice::WriteOnly);
        empty.close();
        MakeCa(m_shownMonth.left(4), m_shownMonth.right(2));
    }

    if (!writePage(page, DayPageWriter(current, pageSettings()))) {
        // Leave no empty page behind that would pass for an entry.
        if (placeholder)
            QFile::remove(page);
        m_saveFailed = true;
    }
    updateEntryStatus(m_selectedDate);
}

void MainWindow::ReadDiary() {
    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    const DateKey key = DateKeyFromSelectedDate(m_selectedDate);

    // Unsaved text is emptied only when the user agrees; the photo and the weather go with
    // the text, never before it.
    auto mayClear = [this](bool withTitle) {
        const bool hasText = !m_editor->bodyEmpty() || (withTitle && !m_editor->title().isEmpty());
        return !(m_entryDirty && hasText) || m_prompts.ask(clearQuestion, QStringLiteral("確認"));
    };
    auto forgetPhotoAndWeather = [this] {
        setPhotoName(QStringLiteral("False"));
        m_editor->clearPhoto();
        m_weather->clearPicture();
    };

    if (!folderExists(MonthFolderPath(root, key))) {
        m_prompts.stop(QStringLiteral("指定月の日記はないよ？"), QStringLiteral("警告"));
        if (mayClear(false)) {
            forgetPhotoAndWeather();
            m_editor->clearBody();
        }
        return;
    }
    const QString page = DayPagePath(root, key, ext);
    if (!fileExists(page)) {
        m_prompts.stop(QStringLiteral("指定日の日記はないよ？"), QStringLiteral("警告"));
        if (mayClear(true)) {
            forgetPhotoAndWeather();
            m_editor->clearBody();
            m_editor->clearTitle();
        }
        return;
    }

    if ((!m_editor->title().isEmpty() || !m_editor->bodyEmpty()) && m_entryDirty &&
        !m_prompts.ask(clearQuestion, QStringLiteral("確認")))
        return;

    forgetPhotoAndWeather();
    m_editor->clearBody();
    const auto lines = textfile::readLines(page);
    if (lines) {
        const DayPageContent content = DayPageReader(*lines);
        if (content.title)
            m_editor->setTitle(*content.title);
        if (content.weather && m_weather->showWeather(*content.weather))
            setWeatherName(*content.weather);
        if (content.photo) {
            setPhotoName(*content.photo);
            m_editor->showPhoto(m_diaryDir + u'/' + m_settingsPanel->pictureDir() + u'/' +
                                *content.photo);
        }
        m_editor->setBody(content.body);
    }
    m_entryDirty = false;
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
    m_frameTitle = title;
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
    m_saveFailed = false;
    if (index == OutputPanel::Diary) {
        DiarySave();
    } else if (index == OutputPanel::Calendar) {
        MakeCa(m_shownMonth.left(4), m_shownMonth.right(2));
    } else if (index == OutputPanel::Frame) {
        const QString title =
            m_prompts.input(QStringLiteral("フレームのタイトルを入力してください"),
                            QStringLiteral("フレーム名"), m_frameTitle);
        if (!title.isEmpty()) {
            m_frameTitle = title;
            MakeFm(m_frameTitle, m_shownMonth.left(4), m_shownMonth.right(2),
                   m_settingsPanel->frameName());
        }
    }
    // An entry whose page could not be written stays unsaved.
    if (!m_saveFailed)
        m_entryDirty = false;
}

bool MainWindow::MakeMonthSheet() {
    const QString year = m_shownMonth.left(4);
    const QString month = m_shownMonth.right(2);
    const QString ext = pageExtension();
    const QString folder = MonthFolderPath(dayPageRoot(), DateKey{year, month, QString()});
    const QStringList pages =
        dayPagesForSheet(QDir(folder).entryList(QDir::Files, QDir::Name), year, month, ext);

    SheetProgress progress(int(pages.size()), MonthSheetName(year, month, ext), this);
    progress.show();
    QList<SheetDay> days;
    for (int k = 0; k < pages.size(); ++k) {
        progress.showPage(k, pages[k]);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // A page that cannot be read has nothing to show.
        if (const auto lines = textfile::readLines(folder + u'/' + pages[k]))
            days.append({pages[k], DayPageReader(*lines)});
    }
    const QString text = MonthSheetWriter(year, month, days, m_settingsPanel->sheetSettings());
    progress.close();
    return writePage(MonthSheetPath(m_diaryDir, year, month, ext), text);
}

// ---- pictures -----------------------------------------------------------------------------

void MainWindow::PictTagSet() {
    const QString folder = m_diaryDir + u'/' + m_settingsPanel->pictureDir();
    if (!folderExists(folder)) {
        m_prompts.exclamation(QStringLiteral("画像用ディレクトリが存在しません。"),
                              QStringLiteral("注意"));
        if (!m_prompts.ask(QStringLiteral("ディレクトリを作成しますか?"), QStringLiteral("確認")))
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
    } else {
        // Always a new last line, never at the caret; the link leads from the day page's
        // folder to the picture folder.
        m_editor->setBody(m_editor->body() + QStringLiteral("\r\n<img border=\"0\" src=\"../../") +
                          m_settingsPanel->pictureDir() + u'/' + name + QStringLiteral("\">"));
    }
}
