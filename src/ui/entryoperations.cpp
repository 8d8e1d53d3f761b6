#include "ui/mainwindow.h"

#include "base/fileinfo.h"
#include "base/textfile.h"
#include "platform/prompts.h"
#include "ui/artwork.h"
#include "ui/clicklabel.h"
#include "ui/controlvalues.h"
#include "web/calendarpage.h"
#include "web/framepage.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>

// The operations on the entry being edited and the pages published from it.

using namespace controlvalues;

namespace {

const QString overwriteQuestion = QStringLiteral("ファイルを上書きします。よろしいですか？");
const QString clearQuestion = QStringLiteral("記述されている日記はクリアーされちゃうけどいい？");

} // namespace

void MainWindow::DiarySave() {
    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    const DateKey key = DateKeyFromSelectedDate(selectedDate());

    const QString monthFolder = MonthFolderPath(root, key);
    if (!folderExists(monthFolder))
        QDir().mkdir(monthFolder);

    const DiaryEntry current = entry();
    if (current.title.isEmpty() && current.body.isEmpty()) {
        m_prompts.stop(QStringLiteral("日記が入力されていません。\n日記入力後、保存してください。"),
                       QStringLiteral("注意！！"));
        return;
    }

    const QString page = DayPagePath(root, key, ext);
    bool placeholder = false;
    if (fileExists(page)) {
        if (!m_prompts.ask(selectedDate() +
                               QStringLiteral(" の日記は既に存在します。\n上書きしますか？"),
                           QStringLiteral("上書きの確認")))
            return;
    } else if (m_prompts.ask(QStringLiteral("カレンダーを出力しますか?"), QStringLiteral("質問"))) {
        // The new day must already count as existing when its calendar page is written.
        QFile empty(page);
        placeholder = empty.open(QIODevice::WriteOnly);
        empty.close();
        const QString month = shownMonth();
        MakeCa(month.left(4), month.right(2));
    }

    if (!textfile::writeText(page, DayPageWriter(current, pageSettings())) && placeholder) {
        // Leave no empty page behind that would pass for an entry.
        QFile::remove(page);
    }
    updateEntryStatus(selectedDate());
}

void MainWindow::ReadDiary() {
    setPhotoName(QStringLiteral("False"));
    m_weatherImage->setPixmap({});

    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    const DateKey key = DateKeyFromSelectedDate(selectedDate());

    // Unsaved text is emptied only when the user agrees.
    auto mayClear = [this](bool withTitle) {
        const bool hasText =
            !m_bodyEdit->toPlainText().isEmpty() || (withTitle && !m_titleEdit->text().isEmpty());
        return !(m_entryDirty && hasText) || m_prompts.ask(clearQuestion, QStringLiteral("確認"));
    };

    if (!folderExists(MonthFolderPath(root, key))) {
        m_prompts.stop(QStringLiteral("指定月の日記はないよ？"), QStringLiteral("警告"));
        if (mayClear(false))
            clearBody();
        return;
    }
    const QString page = DayPagePath(root, key, ext);
    if (!fileExists(page)) {
        m_prompts.stop(QStringLiteral("指定日の日記はないよ？"), QStringLiteral("警告"));
        if (mayClear(true)) {
            clearBody();
            m_titleEdit->clear();
        }
        return;
    }

    m_photoImage->clear();
    if ((!m_titleEdit->text().isEmpty() || !m_bodyEdit->toPlainText().isEmpty()) && m_entryDirty &&
        !m_prompts.ask(clearQuestion, QStringLiteral("確認")))
        return;

    clearBody();
    const auto lines = textfile::readLines(page);
    if (lines) {
        const DayPageContent content = DayPageReader(*lines);
        if (content.title)
            m_titleEdit->setText(*content.title);
        if (content.weather)
            showWeather(*content.weather);
        if (content.photo) {
            setPhotoName(*content.photo);
            showPhoto(m_diaryDir + u'/' + m_pictureDirEdit->text() + u'/' + *content.photo);
        }
        m_bodyEdit->setPlainText(entryToEditor(content.body));
    }
    m_entryDirty = false;
}

void MainWindow::clearBody() {
    // Emptying an empty body is no change of the entry.
    if (!m_bodyEdit->document()->isEmpty())
        m_bodyEdit->clear();
}

void MainWindow::showWeather(const QString& name) {
    const int index = weatherNames().indexOf(name);
    if (index >= 0) {
        m_weatherImage->setPixmap(artwork::weatherIcon(index, m_weatherImage->size()));
        setWeatherName(name);
    }
    m_weatherImage->move(m_weatherPanel->width() / 2 - m_weatherImage->width() / 2,
                         m_weatherImage->y());
}

void MainWindow::showPhoto(const QString& path) {
    const QPixmap photo(path);
    m_photoImage->setPixmap(photo.isNull() ? QPixmap()
                                           : photo.scaled(m_photoImage->size(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
}

// ---- web output ---------------------------------------------------------------------------

void MainWindow::MakeCa(const QString& year, const QString& month) {
    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    const QString text = CalendarPageWriter(
        year, month, ext, swatchValue(m_backColorSwatch),
        [&](int day) {
            return fileExists(DayPagePath(root, DateKey{year, month, TwoDigits(day)}, ext));
        },
        [&](const QString& y, const QString& m) {
            return fileExists(CalendarPagePath(root, y, m, ext));
        });
    const QString path = CalendarPagePath(root, year, month, ext);
    if (fileExists(path) && !m_prompts.askOverwrite(overwriteQuestion, QStringLiteral("確認")))
        return;
    textfile::writeText(path, text);
}

void MainWindow::MakeFm(const QString& title, const QString& year, const QString& month,
                        const QString& fmName) {
    const QString ext = pageExtension();
    m_frameTitle = title;
    const QString text = FramePageWriter(title, year, month, ext);
    const QString path = FramePagePath(m_diaryDir, fmName);
    if (fileExists(path) && !m_prompts.askOverwrite(overwriteQuestion, QStringLiteral("確認")))
        return;
    textfile::writeText(path, text);
    updateFrameStatus(m_diaryDir);
}

void MainWindow::showOutputPanel() {
    m_outputPanel->show();
    m_outputPanel->raise();
}

void MainWindow::outputTileClicked(int index) {
    m_outputPanel->hide();
    const QString month = shownMonth();
    if (index == 0) {
        DiarySave();
    } else if (index == 1) {
        MakeCa(month.left(4), month.right(2));
    } else if (index == 2) {
        const QString title =
            m_prompts.input(QStringLiteral("フレームのタイトルを入力してください"),
                            QStringLiteral("フレーム名"), m_frameTitle);
        if (!title.isEmpty()) {
            m_frameTitle = title;
            MakeFm(m_frameTitle, month.left(4), month.right(2), m_frameNameBox->currentText());
        }
    }
    m_entryDirty = false;
}
