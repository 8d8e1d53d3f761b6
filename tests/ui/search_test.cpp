/*
 * Drives the diary window's search dialog end to end. writeDay puts day pages straight into a
 * diary folder, the dialog is opened with Ctrl+F or the toolbar label, and each test waits for the
 * dialog's resultsShown signal before it reads the result model. The tests check the count label
 * and each row's date and heading roles. They check that Down and Enter open a result's day in the
 * main window, going through the unsaved-text prompt first. They also check that every new search
 * rescans the pages written, removed or moved by a mode switch since the last one.
 */
#include "ui/searchdialog.h"
#include "ui/windowfixture.h"

#include "diary/daypage.h"
#include <QLabel>

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest/QTest>

using Button = Prompts::Button;

namespace {

// Builds the page path from a date in YYYY/MM/DD form. For 2001/04/01, left(4) gives 2001,
// mid(5,2) gives 04 and right(2) gives 01, so the page lands at Diary/2001_04/04_01.html under the
// given folder. The month folder is made before the write, so a month never seen before needs no
// setup.
void writeDay(const QString& diaryDir, const QString& date, const QString& title,
              const QString& body) {
    const QString path = diaryDir + QStringLiteral("/Diary/") + date.left(4) + u'_' +
                         date.mid(5, 2) + u'/' + date.mid(5, 2) + u'_' + date.right(2) +
                         QStringLiteral(".html");
    QDir().mkpath(QFileInfo(path).absolutePath());
    // ASSERT_TRUE inside a void helper returns only from the helper, so a failed write is reported
    // but the calling test goes on.
    ASSERT_TRUE(textfile::writeText(path, DayPageWriter({date, title, body, {}, {}}, {})));
}

} // namespace

class SearchWindowTest : public StartedWindowTest {
protected:
    // The window is shown, made active and its body editor focused, so the Ctrl+F key click goes
    // to a focused widget of the window as a real key press would. EXPECT_NE lets a null dialog be
    // returned, so every caller asserts on the result again.
    SearchDialog* open() {
        window->show();
        QApplication::setActiveWindow(window.get());
        control("Text1")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        SearchDialog* dialog = window->searchDialog();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // Types as an input method does: a preedit, then the committed text.
    static void compose(QLineEdit* field, const QString& reading, const QString& text) {
        // The first event carries only the reading as preedit text. The second carries an empty
        // preedit plus the commit string, so the field ends holding the committed text alone, as
        // after a real conversion.
        QInputMethodEvent preedit(reading, {});
        QCoreApplication::sendEvent(field, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(field, &commit);
    }
    static bool waitForResults(SearchDialog* dialog) {
        // The spy exists only from here on, so a resultsShown emitted before this call is missed.
        // Callers therefore wait right after changing the text or calling searchNow. The result is
        // false after five seconds with no signal.
        QSignalSpy shown(dialog, &SearchDialog::resultsShown);
        return shown.wait(5000);
    }
    QString body() const { return control<QPlainTextEdit>("Text1")->toPlainText(); }
};

TEST_F(SearchWindowTest, CtrlFTypedWordsAndASecondResultReadThatDay) {
    // Three pages: half-width katakana, hiragana on the second of two CR LF lines, and one without
    // the word. The full-width katakana word is expected to find exactly the first two, so the
    // search matches across these kana forms.
    writeDay(diaryDir, QStringLiteral("2001/04/01"), QStringLiteral("入学"),
             QStringLiteral("ｶﾞｯｺｳが始まった。"));
    writeDay(diaryDir, QStringLiteral("2002/05/20"), QStringLiteral("運動会"),
             QStringLiteral("学校で運動会。\r\nがっこうは楽しい。"));
    writeDay(diaryDir, QStringLiteral("2002/06/01"), QStringLiteral("休み"),
             QStringLiteral("何もない日"));
    SearchDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("日記を検索"));
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("SearchText"));
    EXPECT_EQ(dialog->focusWidget(), field); // ready for typing

    compose(field, QStringLiteral("がっこう"), QStringLiteral("ガッコウ"));
    ASSERT_TRUE(waitForResults(dialog));
    EXPECT_EQ(dialog->results().rowCount(), 2);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("SearchCount"))->text(),
              QStringLiteral("2日見つかりました。"));
    // Row 1 holds the 2001 day, which puts the 2002 day first: results run from the newest date
    // down.
    const QModelIndex second = dialog->results().index(1);
    EXPECT_EQ(second.data(SearchResultModel::DateRole).toString(), QStringLiteral("2001/04/01"));
    // The heading joins the date, its weekday, the title and the number of matches on that day.
    // startsWith leaves whatever follows unchecked.
    EXPECT_TRUE(second.data(SearchResultModel::HeadingRole)
                    .toString()
                    .startsWith(QStringLiteral("2001/04/01 (日)  入学  — 1件")));

    // Down to the second day, Enter: that day is selected, its month shown, its text read.
    auto* list = dialog->findChild<QListView*>(QStringLiteral("SearchResults"));
    // Down is typed into the search field, not the list, and still moves the list's current row:
    // the field hands arrow keys to the results.
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 1);
    // Enter in the field opens the list's current row, not a fresh search.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(window->selectedDate(), QStringLiteral("2001/04/01"));
    EXPECT_EQ(window->shownMonth(), QStringLiteral("2001/04"));
    EXPECT_EQ(body(), QStringLiteral("ｶﾞｯｺｳが始まった。"));
    EXPECT_TRUE(dialog->isVisible()); // it stays open for the next day
    EXPECT_TRUE(prompts.boxes().isEmpty());

    // Unsaved text asks first; kept, it stays with its own day.
    control<QPlainTextEdit>("Text1")->setPlainText(QStringLiteral("書きかけ"));
    // The prompt fake answers No to the next box. The expected outcome is that the written text
    // stays and the selected day does not change.
    prompts.answer(Button::No);
    list->setCurrentIndex(dialog->results().index(0));
    // This time Enter goes to the list itself, and it asks about the unsaved text before anything
    // is opened.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text,
              QStringLiteral("記述されている日記はクリアーされちゃうけどいい？"));
    EXPECT_EQ(window->selectedDate(), QStringLiteral("2001/04/01"));
    EXPECT_EQ(body(), QStringLiteral("書きかけ"));

    // Escape in the field hides the dialog; the window still owns it.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SearchWindowTest, TheToolbarCommandOpensItAndASaveIsFoundAtOnce) {
    // Label21_5 acts as the toolbar's search command. A search with no match still emits
    // resultsShown and sets the not-found text.
    QTest::mouseClick(control("Label21_5"), Qt::LeftButton, {}, QPoint(5, 5));
    SearchDialog* dialog = window->searchDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("SearchText"));
    field->setText(QStringLiteral("ぶどう"));
    ASSERT_TRUE(waitForResults(dialog));
    EXPECT_EQ(dialog->results().rowCount(), 0);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("SearchCount"))->text(),
              QStringLiteral("見つかりませんでした。"));

    control<QPlainTextEdit>("Text1")->setPlainText(QStringLiteral("ブドウ狩り"));
    prompts.answer(Button::No); // no calendar page
    // The saved day is 2002/06/14, and the next search finds it, since ぶどう matches the katakana
    // ブドウ in the saved text.
    ASSERT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
    // searchNow starts the scan at once instead of after the typing pause.
    dialog->searchNow();
    ASSERT_TRUE(waitForResults(dialog));
    ASSERT_EQ(dialog->results().rowCount(), 1);
    EXPECT_EQ(dialog->results().index(0).data(SearchResultModel::DateRole).toString(),
              QStringLiteral("2002/06/14"));

    // Pages written and removed elsewhere while the window is open, in a month folder new
    // and old: the next search knows.
    writeDay(diaryDir, QStringLiteral("1999/12/31"), QStringLiteral("大晦日"),
             QStringLiteral("ぶどうジュース"));
    dialog->searchNow();
    ASSERT_TRUE(waitForResults(dialog));
    EXPECT_EQ(dialog->results().rowCount(), 2);
    // The 1999_12 month folder already exists now. So this page goes into a known folder while the
    // 2002_06 page is deleted, and the next scan must both add one day and drop one.
    writeDay(diaryDir, QStringLiteral("1999/12/30"), QStringLiteral("前日"),
             QStringLiteral("ぶどう"));
    ASSERT_TRUE(QFile::remove(diaryDir + QStringLiteral("/Diary/2002_06/06_14.html")));
    dialog->searchNow();
    ASSERT_TRUE(waitForResults(dialog));
    ASSERT_EQ(dialog->results().rowCount(), 2);
    EXPECT_EQ(dialog->results().index(0).data(SearchResultModel::DateRole).toString(),
              QStringLiteral("1999/12/31"));
    EXPECT_EQ(dialog->results().index(1).data(SearchResultModel::DateRole).toString(),
              QStringLiteral("1999/12/30"));
}

TEST_F(SearchWindowTest, ASwitchOfTheOutputModeWhileOpenSearchesThePagesWhereTheyWent) {
    writeDay(diaryDir, QStringLiteral("2002/05/20"), QStringLiteral("運動会"),
             QStringLiteral("りんご"));
    SearchDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("SearchText"));
    field->setText(QStringLiteral("りんご"));
    ASSERT_TRUE(waitForResults(dialog));
    ASSERT_EQ(dialog->results().rowCount(), 1);

    // 一枚型: the day pages are looked for beside the program (the test's shell moves no
    // folder, so only the page written there is found).
    settingsControl<QRadioButton>("Option1_0")->click();
    // Written under programDir after the switch, where day pages are now looked for.
    writeDay(programDir, QStringLiteral("2002/05/21"), QStringLiteral("翌日"),
             QStringLiteral("りんごの続き"));
    dialog->searchNow();
    ASSERT_TRUE(waitForResults(dialog));
    ASSERT_EQ(dialog->results().rowCount(), 1);
    EXPECT_EQ(dialog->results().index(0).data(SearchResultModel::DateRole).toString(),
              QStringLiteral("2002/05/21"));
}

TEST_F(SearchWindowTest, WordsTypedWhileASearchRunsAreSearchedAndAnEarlyEnterOpensTheirDay) {
    writeDay(diaryDir, QStringLiteral("2001/04/01"), QStringLiteral("入学"),
             QStringLiteral("桜が咲いた。"));
    writeDay(diaryDir, QStringLiteral("2002/05/20"), QStringLiteral("運動会"),
             QStringLiteral("学校で運動会。"));
    SearchDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("SearchText"));

    // A second word while the first is searched: the second's days are what is shown.
    field->setText(QStringLiteral("運動会"));
    // searching() is asserted before the second word is given, so the second searchNow really
    // overlaps a running scan. Only one resultsShown is awaited, and it must carry the second
    // word's single day.
    dialog->searchNow();
    ASSERT_TRUE(dialog->searching());
    field->setText(QStringLiteral("桜"));
    dialog->searchNow();
    ASSERT_TRUE(waitForResults(dialog));
    ASSERT_EQ(dialog->results().rowCount(), 1);
    EXPECT_EQ(dialog->results().index(0).data(SearchResultModel::DateRole).toString(),
              QStringLiteral("2001/04/01"));

    // New words and Enter at once, within the pause: the day opened is the new words' one,
    // not the one shown for the old.
    field->setText(QStringLiteral("学校"));
    // Enter comes before the pause that would start the new search, so the list still shows the
    // old word's day. The test expects Enter to wait for the new results and open their first row.
    QTest::keyClick(field, Qt::Key_Return);
    // Straight after the key click, the old word's day must not have been opened.
    EXPECT_NE(window->selectedDate(), QStringLiteral("2001/04/01"));
    ASSERT_TRUE(waitForResults(dialog));
    EXPECT_EQ(window->selectedDate(), QStringLiteral("2002/05/20"));
    EXPECT_EQ(body(), QStringLiteral("学校で運動会。"));
}
