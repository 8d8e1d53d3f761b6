/*
 * Tests the dialog that makes a diary book as a PDF through Chromium or exports the days as
 * Markdown. The fixture writes four day pages, starts the window, opens the dialog with Ctrl+P,
 * and waits for bookFinished to know how a run ended. Through the dialog's named controls the
 * tests check how the month, year, period or search-result choice becomes a BookJob, the options
 * and file name, the overwrite prompt, progress, cancelling, the missing-Chromium case and refusal
 * of targets inside the diary folder. Tests that need Chromium skip where it is absent, and one
 * plain test covers how photos are scaled for print.
 */
#include "ui/bookdialog.h"
#include "ui/mainwindow.h"
#include "ui/searchdialog.h"
#include "ui/windowfixture.h"

#include "diary/daypage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest/QTest>

using Button = Prompts::Button;
using namespace Qt::StringLiterals;

namespace {

// Maps a date to its page path: 2002/06/14 gives Diary/2002_06/06_14.html, with left(4) the year,
// mid(5,2) the month and right(2) the day; folders are created first, and the weather is always
// 晴れ.
void writeDay(const QString& diaryDir, const QString& date, const QString& title,
              const QString& body) {
    const QString path = diaryDir + u"/Diary/"_s + date.left(4) + u'_' + date.mid(5, 2) + u'/' +
                         date.mid(5, 2) + u'_' + date.right(2) + u".html"_s;
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(textfile::writeText(path, DayPageWriter({date, title, body, u"晴れ"_s, {}}, {})));
}

// Chromium where the machine has it; a test that prints is skipped without it.
bool haveChromium() {
    // True when FindChromium finds a browser.
    return FindChromium().has_value();
}

} // namespace

class BookDialogTest : public StartedWindowTest {
protected:
    // Written before the base SetUp, so the days already exist when the window starts; 12/31 and
    // 06/01 both contain 雨, which the search test relies on.
    void SetUp() override {
        writeDay(diaryDir, u"2001/12/31"_s, u"大晦日"_s, u"雨の年越し"_s);
        writeDay(diaryDir, u"2002/06/01"_s, u"六月"_s, u"雨が降った。"_s);
        writeDay(diaryDir, u"2002/06/14"_s, u"今日"_s, u"晴れて、மலை を見た。"_s);
        writeDay(diaryDir, u"2002/07/01"_s, u"七月"_s, u"暑い"_s);
        StartedWindowTest::SetUp();
        window->show();
    }
    // The window is made active and Text1 focused so the Ctrl+P key click reaches the window's
    // shortcut; a missing dialog is only recorded here, so callers assert on the result.
    BookDialog* openWithCtrlP() {
        QApplication::setActiveWindow(window.get());
        control("Text1")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
        BookDialog* book = window->bookDialog();
        EXPECT_NE(book, nullptr);
        return book;
    }
    // Finds a control of the dialog by object name; on failure it records the name and returns
    // null.
    template <class T = QWidget> T* in(BookDialog* book, const char* name) {
        T* w = book->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Waits up to 120 seconds for bookFinished; true only if it came and its first argument equals
    // ok, so a failed run counts as false when success was expected, and the reverse.
    static bool waitDone(BookDialog* book, bool ok) {
        QSignalSpy done(book, &BookDialog::bookFinished);
        if (!done.wait(120000))
            return false;
        return done.first().first().toBool() == ok;
    }
};

TEST_F(BookDialogTest, TheChoicesStandForTheMonthTheYearAPeriodOrTheDaysASearchFound) {
    // The search window shows the two days with 雨.
    window->showSearch();
    SearchDialog* search = window->searchDialog();
    search->findChild<QLineEdit*>(u"SearchText"_s)->setText(u"雨"_s);
    QSignalSpy shown(search, &SearchDialog::resultsShown);
    search->searchNow();
    ASSERT_TRUE(shown.wait(5000));

    BookDialog* book = openWithCtrlP();
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(book->windowTitle(), u"日記を本にする"_s);
    EXPECT_EQ(in<QRadioButton>(book, "BookMonth")->text(), u"この月（2002年6月）"_s);
    EXPECT_EQ(in<QRadioButton>(book, "BookSearchDays")->text(), u"検索結果の日（2日）"_s);
    EXPECT_EQ(in<QLineEdit>(book, "BookTitle")->text(), window->frameTitle());

    // Each radio choice with the range it must put into the job; the search row has no dates but
    // lists the two days found.
    const struct {
        const char* choice;
        QDate from, to;
        QList<QDate> only;
    } rows[] = {
        {"BookMonth", QDate(2002, 6, 1), QDate(2002, 6, 30), {}},
        {"BookYear", QDate(2002, 1, 1), QDate(2002, 12, 31), {}},
        {"BookPeriod", QDate(2001, 12, 30), QDate(2002, 6, 2), {}},
        {"BookSearchDays", {}, {}, {QDate(2001, 12, 31), QDate(2002, 6, 1)}},
    };
    // Set once before the loop, so the BookPeriod row takes these two dates.
    in<QDateEdit>(book, "BookFrom")->setDate(QDate(2001, 12, 30));
    in<QDateEdit>(book, "BookTo")->setDate(QDate(2002, 6, 2));
    for (const auto& row : rows) {
        in<QRadioButton>(book, row.choice)->click();
        const BookJob job = book->job();
        EXPECT_EQ(job.from, row.from) << row.choice;
        EXPECT_EQ(job.to, row.to) << row.choice;
        EXPECT_EQ(job.only, row.only) << row.choice;
        // The date fields can be edited only while the period choice is on.
        EXPECT_EQ(in<QDateEdit>(book, "BookFrom")->isEnabled(),
                  QByteArray(row.choice) == "BookPeriod");
        EXPECT_EQ(job.root, diaryDir);
    }

    // The book as chosen; the file gets its .pdf.
    in<QComboBox>(book, "BookPaper")->setCurrentIndex(0);
    in<QRadioButton>(book, "BookHorizontal")->click();
    in<QRadioButton>(book, "BookPagePerDay")->click();
    in<QCheckBox>(book, "BookEra")->setChecked(true);
    in<QLineEdit>(book, "BookTitle")->setText(u"わたしの日記"_s);
    in<QLineEdit>(book, "BookFile")->setText(programDir + u"/本"_s);
    BookJob job = book->job();
    // Index 0 of the paper list stands for Bunko.
    EXPECT_EQ(job.options.paper, Paper::Bunko);
    EXPECT_FALSE(job.options.vertical);
    EXPECT_TRUE(job.options.pagePerDay);
    EXPECT_TRUE(job.options.eraYears);
    EXPECT_EQ(job.options.title, u"わたしの日記"_s);
    // The typed name 本 has .pdf appended.
    EXPECT_EQ(job.pdfFile, programDir + u"/本.pdf"_s);
    EXPECT_TRUE(job.fitPhoto);
    // 参照… puts the chosen file in the field.
    shell.saveFileAnswer = programDir + u"/選んだ.pdf"_s;
    in<QPushButton>(book, "BookChooseFile")->click();
    EXPECT_EQ(book->job().pdfFile, programDir + u"/選んだ.pdf"_s);

    // A period backwards is said, and nothing starts.
    in<QRadioButton>(book, "BookPeriod")->click();
    // 2002/07/01 is after the 2002/06/02 end, so makeBook refuses and the status says why.
    in<QDateEdit>(book, "BookFrom")->setDate(QDate(2002, 7, 1));
    EXPECT_FALSE(book->makeBook());
    EXPECT_EQ(in<QLabel>(book, "BookStatus")->text(), u"期間の始めの日が終わりの日より後です。"_s);

    // Closed, the search leaves no days to choose: the choice goes back to the month (an
    // empty list of days would be the whole diary). The title typed stays.
    in<QRadioButton>(book, "BookSearchDays")->click();
    // With the search closed, reopening must move the choice off the search days, since an empty
    // list of days would mean the whole diary.
    book->close();
    search->close();
    window->showBook();
    EXPECT_FALSE(in<QRadioButton>(book, "BookSearchDays")->isEnabled());
    EXPECT_TRUE(in<QRadioButton>(book, "BookMonth")->isChecked());
    EXPECT_EQ(book->job().from, QDate(2002, 6, 1));
    EXPECT_EQ(in<QLineEdit>(book, "BookTitle")->text(), u"わたしの日記"_s);

    // The 回顧 square's menu has it too.
    book->close();
    // Label5_6 is the 回顧 square; its menu must offer the same command with Ctrl+P.
    QTest::mouseClick(control("Label5_6"), Qt::LeftButton, {}, QPoint(5, 5));
    auto* menu = window->findChild<QMenu*>(u"LookBackMenu"_s);
    ASSERT_NE(menu, nullptr);
    QAction* make = menu->findChild<QAction*>(u"LookBackBook"_s);
    ASSERT_NE(make, nullptr);
    EXPECT_EQ(make->text(), u"日記を本にする…"_s);
    EXPECT_EQ(make->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    make->trigger();
    EXPECT_TRUE(book->isVisible());
}

TEST_F(BookDialogTest, ABookIsMadeWithItsProgressAndTheCharactersNoFontHasAreListed) {
    if (!haveChromium())
        GTEST_SKIP() << "chromium is not installed";
    BookDialog* book = openWithCtrlP();
    ASSERT_NE(book, nullptr);
    // The June book holds 06/01 and 06/14, so the status begins with 2日.
    const QString pdf = programDir + u"/六月.pdf"_s;
    in<QLineEdit>(book, "BookFile")->setText(pdf);
    // The spy is set up before the run starts, so every progress step is counted; at least three
    // are expected.
    QSignalSpy progress(in<QProgressBar>(book, "BookProgress"), &QProgressBar::valueChanged);
    // Lets the layout settle before the size and button position are recorded.
    QTest::qWait(50);
    const QSize size = book->size();
    const QPoint make = in<QPushButton>(book, "BookMake")->mapTo(book, QPoint());
    in<QPushButton>(book, "BookMake")->click();
    EXPECT_TRUE(book->running());
    EXPECT_FALSE(in<QPushButton>(book, "BookMake")->isEnabled());
    EXPECT_FALSE(in<QPushButton>(book, "BookExportText")->isEnabled());
    EXPECT_TRUE(in<QPushButton>(book, "BookCancel")->isEnabled());
    ASSERT_TRUE(waitDone(book, true)) << in<QLabel>(book, "BookStatus")->text().toStdString();
    EXPECT_GE(progress.count(), 3);
    EXPECT_TRUE(in<QLabel>(book, "BookStatus")->text().startsWith(u"2日、"_s))
        << in<QLabel>(book, "BookStatus")->text().toStdString();
    EXPECT_TRUE(
        in<QLabel>(book, "BookStatus")->text().endsWith(u"ページの本を作りました: "_s + pdf));
    EXPECT_TRUE(bytes(pdf).startsWith("%PDF-"));
    auto* messages = in<QPlainTextEdit>(book, "BookMessages");
    EXPECT_TRUE(messages->isVisible());
    // The Tamil letter in the 06/14 body has no font, so it is listed with its date and code
    // point.
    EXPECT_TRUE(messages->toPlainText().contains(u"2002/06/14 ம (U+0BAE)"_s))
        << messages->toPlainText().toStdString();
    EXPECT_FALSE(in<QProgressBar>(book, "BookProgress")->isVisible());
    EXPECT_TRUE(in<QPushButton>(book, "BookMake")->isEnabled());
    // The messages came into their own area: the dialog and its buttons stayed where they were.
    QTest::qWait(50);
    EXPECT_EQ(book->size(), size);
    EXPECT_EQ(in<QPushButton>(book, "BookMake")->mapTo(book, QPoint()), make);

    // The PDF is there now: replacing it is asked, No first; No leaves it.
    const QByteArray made = bytes(pdf);
    // The No answer is queued before makeBook, which must ask before replacing the existing PDF
    // and leave its bytes as they were.
    prompts.answer(Button::No);
    EXPECT_FALSE(book->makeBook());
    EXPECT_EQ(bytes(pdf), made);
    ASSERT_FALSE(prompts.boxes().isEmpty());
    EXPECT_TRUE(prompts.boxes().last().text.contains(u"はもうあります。置き換えますか？"_s));
    EXPECT_EQ(prompts.boxes().last().defaultButton, Button::No);
}

TEST_F(BookDialogTest, ACancelEndsChromiumAndLeavesNoFile) {
    if (!haveChromium())
        GTEST_SKIP() << "chromium is not installed";
    BookDialog* book = openWithCtrlP();
    ASSERT_NE(book, nullptr);
    // A year's book takes longer, which leaves time to cancel while it is still running.
    in<QRadioButton>(book, "BookYear")->click();
    const QString pdf = programDir + u"/やめた.pdf"_s;
    in<QLineEdit>(book, "BookFile")->setText(pdf);
    auto* progress = in<QProgressBar>(book, "BookProgress");
    ASSERT_TRUE(book->makeBook());
    // Once Chromium prints.
    QElapsedTimer clock;
    clock.start();
    // Polls until progress reaches 2, where Chromium is laying out the pages, giving up after 60
    // seconds or when the run ends on its own.
    while (progress->value() < 2 && book->running() && clock.elapsed() < 60000)
        QTest::qWait(5);
    ASSERT_TRUE(book->running());
    EXPECT_EQ(in<QLabel>(book, "BookStatus")->text(), u"ページを割り付けています…"_s);
    in<QPushButton>(book, "BookCancel")->click();
    ASSERT_TRUE(waitDone(book, false));
    EXPECT_EQ(in<QLabel>(book, "BookStatus")->text(), u"取り消しました。"_s);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    // The hidden flag also finds a leftover partial file that begins with a dot.
    EXPECT_EQ(QDir(programDir).entryList({u"*.part"_s}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(BookDialogTest, WithoutChromiumItSaysWhatToInstallAndStillWritesTheText) {
    // Points CHROMIUM at a path with no browser and unsets it right after opening, so later tests
    // find Chromium again while the dialog keeps the state found at opening.
    qputenv("CHROMIUM", QFile::encodeName(programDir + u"/no-chromium"_s));
    BookDialog* book = openWithCtrlP();
    qunsetenv("CHROMIUM");
    ASSERT_NE(book, nullptr);
    EXPECT_FALSE(in<QPushButton>(book, "BookMake")->isEnabled());
    EXPECT_TRUE(in<QLabel>(book, "BookStatus")
                    ->text()
                    .contains(u"パッケージ chromium をインストールしてください"_s))
        << in<QLabel>(book, "BookStatus")->text().toStdString();

    QTest::qWait(50);
    const QSize size = book->size();
    const QPoint close = in<QPushButton>(book, "BookClose")->mapTo(book, QPoint());

    // 本文を書き出す: the month's days as Markdown into the folder chosen.
    QTemporaryDir out;
    // The fake shell answers the folder dialog with the temporary folder.
    shell.folderAnswer = out.path();
    in<QPushButton>(book, "BookExportText")->click();
    ASSERT_TRUE(waitDone(book, true));
    EXPECT_EQ(in<QLabel>(book, "BookStatus")->text(),
              u"2日を 2 個のファイルに書き出しました: "_s + QDir::toNativeSeparators(out.path()));
    EXPECT_TRUE(
        bytes(out.path() + u"/2002/06/2002-06-14.md"_s).startsWith("# 2002/06/14 (金) 今日\n"));
    // Only the month shown is exported, so July's day gets no folder.
    EXPECT_FALSE(QFileInfo::exists(out.path() + u"/2002/07"_s));
    // A folder inside the diary is refused, in the status line.
    shell.folderAnswer = diaryDir + u"/Diary/copy"_s;
    in<QPushButton>(book, "BookExportText")->click();
    ASSERT_TRUE(waitDone(book, false));
    EXPECT_TRUE(
        in<QLabel>(book, "BookStatus")->text().startsWith(u"書き出し先が日記フォルダの中です。"_s));
    // However long what is said, the dialog keeps its size and its buttons their places.
    QTest::qWait(50);
    EXPECT_EQ(book->size(), size);
    EXPECT_EQ(in<QPushButton>(book, "BookClose")->mapTo(book, QPoint()), close);
}

// The A5 box at 300 dpi is 1346x2055. A 3000x2000 photo is scaled to width 1346 and height 2000 ×
// 1346 / 3000 ≈ 897. A 1000x4110 photo is scaled to height 2055 and width 500. A photo exactly the
// box size is left alone and gets no copy, so the copy loads as 0x0, as it does for a missing
// source.
TEST(BookPhotos, APhotoLargerThanThePageNeedsIsScaledAndASmallOneIsLeft) {
    QTemporaryDir dir;
    const auto photo = [&dir](const QString& name, QSize size, QImage::Format format) {
        QImage image(size, format);
        image.fill(format == QImage::Format_ARGB32 ? QColor(0, 0, 0, 0) : QColor(Qt::blue));
        EXPECT_TRUE(image.save(dir.filePath(name)));
        return dir.filePath(name);
    };
    const QSize a5 = PhotoBoxAt300Dpi(Paper::A5);
    EXPECT_EQ(a5, QSize(1346, 2055)); // 114 × 174 mm
    const struct {
        QString source;
        bool scaled;
        QSize size;
    } rows[] = {
        {photo(u"wide.jpg"_s, {3000, 2000}, QImage::Format_RGB32), true, {1346, 897}},
        {photo(u"tall.png"_s, {1000, 4110}, QImage::Format_RGB32), true, {500, 2055}},
        {photo(u"small.jpg"_s, {1346, 2055}, QImage::Format_RGB32), false, {0, 0}},
        {photo(u"clear.png"_s, {2692, 100}, QImage::Format_ARGB32), true, {1346, 50}},
        {dir.filePath(u"none.jpg"_s), false, {0, 0}},
    };
    for (const auto& row : rows) {
        const QString target = dir.filePath(u"copy.jpg"_s);
        QFile::remove(target);
        EXPECT_EQ(FitPhotoForPrint(row.source, a5, target), row.scaled) << row.source.toStdString();
        const QImage copy(target);
        EXPECT_EQ(copy.size(), row.size) << row.source.toStdString();
        // The transparent fill must come out near white in the copy.
        if (row.source.endsWith(u"clear.png"_s)) { // a clear photo is set on white, not black
            EXPECT_GT(qGray(copy.pixel(10, 10)), 240);
        }
    }
}

// The book's file is refused inside the diary folder, as the text copy is, before Chromium
// runs; the text copy takes the photos and pictures the pages hold though photo diary mode is
// off, and leaves control characters out.
TEST_F(BookDialogTest, TheBookStaysOutOfTheDiaryAndTheTextCopyTakesEveryPicture) {
    // The picture files hold short placeholder bytes; the export copies them byte for byte, which
    // the last two checks compare.
    QDir().mkpath(diaryDir + u"/pict"_s);
    ASSERT_TRUE(textfile::writeBytes(diaryDir + u"/pict/p.jpg"_s, "PHOTO"));
    ASSERT_TRUE(textfile::writeBytes(diaryDir + u"/pict/a b.png"_s, "PICTURE"));
    PageSettings photo;
    photo.photoDiary = true;
    photo.titleDraw = true;
    // The body has an escape character, a bracket, a CRLF and an img tag, and the page names p.jpg
    // as its photo, so each is checked in the Markdown.
    ASSERT_TRUE(textfile::writeText(
        diaryDir + u"/Diary/2002_06/06_20.html"_s,
        DayPageWriter({u"2002/06/20"_s, u"写真"_s,
                       u"色\x1b[31m赤\r\n<img border=\"0\" src=\"../../pict/a%20b.png\">"_s,
                       u"晴れ"_s, u"p.jpg"_s},
                      photo)));
    BookDialog* book = openWithCtrlP();
    ASSERT_NE(book, nullptr);

    // Only checked where Chromium exists, because without it the make button stays disabled.
    if (haveChromium()) {
        for (const QString& inside :
             {diaryDir + u"/本.pdf"_s, diaryDir + u"/Diary/2002_06/本.pdf"_s}) {
            in<QLineEdit>(book, "BookFile")->setText(inside);
            EXPECT_FALSE(book->makeBook());
            EXPECT_EQ(in<QLabel>(book, "BookStatus")->text(),
                      u"書き出し先が日記フォルダの中です。日記フォルダの外を選んでください: "_s +
                          QDir::toNativeSeparators(inside));
            EXPECT_FALSE(QFileInfo::exists(inside));
        }
    }

    QTemporaryDir out;
    shell.folderAnswer = out.path();
    in<QPushButton>(book, "BookExportText")->click();
    ASSERT_TRUE(waitDone(book, true));
    // The escape character becomes U+FFFD, the bracket is escaped with a backslash, CRLF becomes a
    // backslash line break, and the img tag and the page photo become Markdown images.
    EXPECT_EQ(QString::fromUtf8(bytes(out.path() + u"/2002/06/2002-06-20.md"_s)),
              u"# 2002/06/20 (木) 写真\n\n天気: 晴れ\n\n色\uFFFD\\[31m赤\\\n![画像](a%20b.png)\n\n"
              "![写真](p.jpg)\n"_s)
        << bytes(out.path() + u"/2002/06/2002-06-20.md"_s).toStdString();
    // Both pictures are copied beside the Markdown file under the names the links use.
    EXPECT_EQ(bytes(out.path() + u"/2002/06/p.jpg"_s), QByteArray("PHOTO"));
    EXPECT_EQ(bytes(out.path() + u"/2002/06/a b.png"_s), QByteArray("PICTURE"));
}
