#include "ui/windowfixture.h"

#include "base/stopsignals.h"
#include "diary/daypage.h"
#include "fakes/filebytes.h"
#include "search/sitecommand.h"
#include "settings/settings.h"
#include "ui/bookdialog.h"
#include "ui/outputpanel.h"
#include "ui/sitecheckwindow.h"
#include "web/sitecheck.h"
#include "web/siterebuild.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QtTest/QTest>
#include <csignal>
#include <cstdio>

using Button = Prompts::Button;
using namespace Qt::StringLiterals;

// The site made again after pages came from elsewhere: exactly the files a save would now
// write differently are written, byte for byte as a save writes them, and a second rebuild
// writes nothing.
class SiteRebuildTest : public WindowTest {
protected:
    // Saves a day through the window; in separate pages with its month's calendar page.
    void saveDay(const QString& date, const QString& title, const QString& body) {
        window->setShownMonth(date.left(7));
        window->setSelectedDate(date);
        control<QLineEdit>("Text2")->setText(title);
        control<QPlainTextEdit>("Text1")->setPlainText(body);
        const bool calendarThere = QFile::exists(diaryDir + u"/Diary/m_"_s + date.mid(2, 2) + u'_' +
                                                 date.mid(5, 2) + u".html"_s) ||
                                   QFile::exists(programDir + u"/Diary/m_"_s + date.mid(2, 2) +
                                                 u'_' + date.mid(5, 2) + u".html"_s);
        prompts.answer(Button::Yes); // the calendar page
        if (calendarThere)
            prompts.answer(Button::Yes); // written over
        ASSERT_EQ(window->DiarySave(), MainWindow::SaveOutcome::Saved);
        if (window->diaryMode() == DiaryMode::SingleSheet) {
            ASSERT_TRUE(window->MakeMonthSheet(date.left(4), date.mid(5, 2)));
        }
        ASSERT_TRUE(prompts.scriptUsedUp());
    }
    static QString pagePath(const QString& root, const QString& date) {
        return root + u"/Diary/"_s + date.left(4) + u'_' + date.mid(5, 2) + u'/' + date.mid(5, 2) +
               u'_' + date.right(2) + u".html"_s;
    }
    // Pages from elsewhere: one added by hand, one removed, one put back into a month that
    // had none, and a page of the user's own beside them.
    void changeFromElsewhere(const QString& root) {
        putBytes(pagePath(root, u"2002/06/20"_s), fileBytes(pagePath(root, u"2002/06/14"_s)));
        ASSERT_TRUE(QFile::remove(pagePath(root, u"2002/06/01"_s)));
        QDir().mkpath(root + u"/Diary/2002_08"_s);
        putBytes(pagePath(root, u"2002/08/10"_s), fileBytes(pagePath(root, u"2002/06/14"_s)));
        putBytes(diaryDir + u"/Diary/about.html"_s, "<HTML>mine</HTML>");
    }
    static QStringList changedBetween(const QMap<QString, QByteArray>& before,
                                      const QMap<QString, QByteArray>& after) {
        QStringList changed;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key()) != it.value())
                changed.append(it.key());
        return changed;
    }
};

TEST_F(SiteRebuildTest, SeparatePagesGetExactlyTheCalendarsThatDifferAsASaveWritesThem) {
    writeSettingsWith({u"BackColor=&HC0E0FF"_s});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    saveDay(u"2002/05/03"_s, u"五月"_s, u"連休"_s);
    saveDay(u"2002/06/01"_s, u"六月"_s, u"衣替え"_s);
    saveDay(u"2002/06/14"_s, u"金曜"_s, u"雨"_s);
    changeFromElsewhere(diaryDir);
    const auto before = treeSnapshot(diaryDir);

    SiteRebuild job = window->siteRebuildJob();
    QStringList shown;
    job.progress = [&shown](int done, int total, const QString& month) {
        shown << u"%1/%2 %3"_s.arg(done).arg(total).arg(month);
    };
    const SiteRebuildResult result = RebuildSite(job);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const auto after = treeSnapshot(diaryDir);
    // May's calendar now leads on to June's; June's has the 20th and not the 1st; August's is
    // new; the site had no frame page or top page yet.
    EXPECT_EQ(changedBetween(before, after),
              (QStringList{u"Diary/Diary_Top.html"_s, u"Diary/m_02_05.html"_s,
                           u"Diary/m_02_06.html"_s, u"Diary/m_02_08.html"_s, u"index.html"_s}));
    EXPECT_EQ(result.months, 3);
    EXPECT_EQ(result.changed, 5);
    EXPECT_EQ(result.unchanged, 0);
    EXPECT_EQ(shown,
              (QStringList{u"0/3 2002/05"_s, u"1/3 2002/06"_s, u"2/3 2002/08"_s, u"3/3 "_s}));
    EXPECT_EQ(after.value(u"Diary/about.html"_s), "<HTML>mine</HTML>");
    EXPECT_TRUE(after.value(u"Diary/m_02_06.html"_s).contains("<a href=\"2002_06/06_20.html\">"));
    EXPECT_FALSE(after.value(u"Diary/m_02_06.html"_s).contains("06_01.html"));
    EXPECT_TRUE(after.value(u"Diary/m_02_05.html"_s).contains("m_02_06.html"));

    // What a save writes for each month now is what the rebuild wrote.
    for (const QString& month : {u"05"_s, u"06"_s, u"08"_s}) {
        prompts.answer(Button::Yes);
        window->MakeCa(u"2002"_s, month);
    }
    EXPECT_EQ(treeSnapshot(diaryDir), after);

    // Nothing to change: nothing written.
    const SiteRebuildResult again = RebuildSite(window->siteRebuildJob());
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.changed, 0);
    EXPECT_EQ(again.unchanged, 3);
    EXPECT_EQ(treeSnapshot(diaryDir), after);

    // From the window: the figures are said.
    prompts.clear();
    ASSERT_TRUE(window->rebuildSite());
    ASSERT_EQ(prompts.boxes().size(), 1);
    EXPECT_EQ(prompts.boxes()[0].text,
              u"3か月分を作り直しました。\n変わったファイル: 0\nそのままのファイル: 3"_s);
}

TEST_F(SiteRebuildTest, AStopEndsTheRebuildBetweenTwoFilesEachWhole) {
    writeSettingsWith({});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    saveDay(u"2002/05/03"_s, u"五月"_s, u"連休"_s);
    saveDay(u"2002/06/01"_s, u"六月"_s, u"衣替え"_s);
    saveDay(u"2002/06/14"_s, u"金曜"_s, u"雨"_s);
    changeFromElsewhere(diaryDir);
    const auto before = treeSnapshot(diaryDir);
    SiteRebuild job = window->siteRebuildJob();
    int asked = 0;
    job.cancelled = [&asked] { return ++asked > 1; };
    const SiteRebuildResult stopped = RebuildSite(job);
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.cancelled);
    // May's calendar is written whole; June's is as it was, August's not made.
    EXPECT_EQ(stopped.written, QStringList{diaryDir + u"/Diary/m_02_05.html"_s});
    const auto after = treeSnapshot(diaryDir);
    EXPECT_EQ(changedBetween(before, after), QStringList{u"Diary/m_02_05.html"_s});

    // From the command line, a stop signal: what a shell says of it, and nothing more written.
    stopsignals::catchStopSignals();
    ::raise(SIGTERM);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunRebuildSiteCommand({programDir, {}}, out, err), 143);
    stopsignals::resetForTesting();
    EXPECT_EQ(treeSnapshot(diaryDir), after);
    std::rewind(err);
    char said[256] = {};
    std::fread(said, 1, sizeof said - 1, err);
    EXPECT_EQ(QString::fromUtf8(said), u"zeruriru4: 中断しました（SIGTERM）。\n"_s);
    std::fclose(out);
    std::fclose(err);
    // Not stopped, the rest is made.
    EXPECT_TRUE(RebuildSite(window->siteRebuildJob()).ok);
    EXPECT_TRUE(QFile::exists(diaryDir + u"/Diary/m_02_08.html"_s));
}

TEST_F(SiteRebuildTest, ASingleSheetDiaryGetsItsSheetsAgainAndTheReplacedOnesAreKept) {
    writeSettingsWith({u"DiaryMode=0"_s, u"OutStyle=1"_s, u"LabelFormat=1"_s});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    saveDay(u"2002/05/03"_s, u"五月"_s, u"連休"_s);
    saveDay(u"2002/06/01"_s, u"六月"_s, u"衣替え"_s);
    saveDay(u"2002/06/14"_s, u"金曜"_s, u"雨"_s);
    changeFromElsewhere(programDir);
    const auto before = treeSnapshot(diaryDir);
    const auto junesKept = [this] {
        return treeSnapshot(programDir + u"/History"_s).keys().filter(u"2002_06"_s).size();
    };
    const qsizetype keptBefore = junesKept();
    const SiteRebuildResult result = RebuildSite(window->siteRebuildJob());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const auto after = treeSnapshot(diaryDir);
    EXPECT_EQ(changedBetween(before, after),
              (QStringList{u"Diary/2002_06.html"_s, u"Diary/2002_08.html"_s}));
    EXPECT_EQ(junesKept(), keptBefore + 1); // the June sheet replaced
    EXPECT_EQ(result.months, 3);
    EXPECT_EQ(result.changed, 2);
    EXPECT_EQ(result.unchanged, 1);
    for (const QString& month : {u"05"_s, u"06"_s, u"08"_s})
        ASSERT_TRUE(window->MakeMonthSheet(u"2002"_s, month));
    EXPECT_EQ(treeSnapshot(diaryDir), after);
    EXPECT_EQ(RebuildSite(window->siteRebuildJob()).changed, 0);

    // A sheet whose old version cannot be kept is not written over: it may hold what no day
    // page holds any more.
    ASSERT_TRUE(QFile::remove(pagePath(programDir, u"2002/06/20"_s)));
    ASSERT_TRUE(QDir(programDir + u"/History"_s).removeRecursively());
    putBytes(programDir + u"/History"_s, "a file where the history's folder would be");
    const SiteRebuildResult refused = RebuildSite(window->siteRebuildJob());
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.startsWith(u"以前の版を保管できないため"_s))
        << refused.error.toStdString();
    EXPECT_EQ(treeSnapshot(diaryDir), after);
}

TEST_F(SiteRebuildTest, TheCommandLineRebuildsWithWhatTheSettingsFileSays) {
    // The settings file read without the window gives what the window's settings give.
    writeSettingsWith({u"DiaryMode=0"_s, u"OutStyle=2"_s, u"LabelFormat=3"_s, u"TitlePoint=1"_s,
                       u"PhotoDiary=1"_s, u"PictureDir=photos"_s, u"BaseFontSize=5"_s,
                       u"BackColor=&H00FF00"_s, u"TitleBack=&H112233"_s, u"TextColor=&H445566"_s,
                       u"TitleColor=&H778899"_s, u"FrameName=top.htm"_s,
                       u"SiteAddress= https://example.jp/ "_s});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    const SiteRebuild fromFile = SiteRebuildOf(ReadSettingsFile(settingsPath()), programDir);
    const SiteRebuild fromWindow = window->siteRebuildJob();
    EXPECT_EQ(fromFile.root, fromWindow.root);
    EXPECT_EQ(fromFile.extension, fromWindow.extension);
    EXPECT_EQ(fromFile.singleSheet, fromWindow.singleSheet);
    EXPECT_EQ(fromFile.backColor, fromWindow.backColor);
    EXPECT_EQ(fromFile.frameName, fromWindow.frameName);
    EXPECT_EQ(fromFile.siteAddress, u"https://example.jp/"_s);
    EXPECT_EQ(fromFile.siteAddress, fromWindow.siteAddress);
    const SheetSettings a = fromFile.sheet, b = fromWindow.sheet;
    EXPECT_EQ(std::tie(a.backColor, a.textColor, a.titleBack, a.titleColor, a.baseFontSize,
                       a.pictureDir, a.photoDiary, a.titlePoint, a.outStyle, a.labelFormat),
              std::tie(b.backColor, b.textColor, b.titleBack, b.titleColor, b.baseFontSize,
                       b.pictureDir, b.photoDiary, b.titlePoint, b.outStyle, b.labelFormat));
    // A bare file gives the window's defaults too.
    window.reset();
    writeSettingsWith({});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    const SheetSettings c = SiteRebuildOf(ReadSettingsFile(settingsPath()), programDir).sheet;
    const SheetSettings d = window->siteRebuildJob().sheet;
    EXPECT_EQ(std::tie(c.baseFontSize, c.outStyle, c.labelFormat, c.photoDiary),
              std::tie(d.baseFontSize, d.outStyle, d.labelFormat, d.photoDiary));
}

TEST_F(SiteRebuildTest, TheCheckListsWhatLeadsNowhereAndADoubleClickOpensTheDay) {
    writeSettingsWith({});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    saveDay(u"2002/06/14"_s, u"金曜"_s, u"雨"_s);
    // A day written by another editor, with a picture that is not there.
    QDir().mkpath(diaryDir + u"/Diary/2002_05"_s);
    putBytes(
        pagePath(diaryDir, u"2002/05/03"_s),
        textfile::encode(u"<HTML>\r\n<HEAD>\r\n<TITLE>五月</TITLE>\r\n</HEAD>\r\n<BODY>\r\n"
                         "<img src=\"../../pict/ない.jpg\">連休<BR>\r\n</BODY>\r\n</HTML>\r\n"_s));
    window->checkSite();
    SiteCheckWindow* check = window->siteCheckWindow();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isVisible());
    QTableWidget* rows = check->table();
    // May has no calendar page yet: its day is listed too.
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->item(0, 0)->text(), u"Diary/2002_05/05_03.html"_s);
    EXPECT_EQ(rows->item(0, 1)->text(), u"../../pict/ない.jpg"_s);
    EXPECT_EQ(rows->item(0, 2)->text(), sitecheck::Missing);
    EXPECT_EQ(rows->item(1, 0)->text(), u"Diary/m_02_05.html"_s);
    EXPECT_EQ(rows->item(1, 1)->text(), u"2002_05/05_03.html"_s);
    EXPECT_EQ(rows->item(1, 2)->text(), sitecheck::DayNotLinked);
    EXPECT_TRUE(check->heading()->text().contains(u"開けないリンク: 2 個"_s));
    emit rows->cellDoubleClicked(0, 1);
    EXPECT_EQ(window->selectedDate(), u"2002/05/03"_s);
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), u"五月"_s);
    // Only a day page opens a day.
    EXPECT_EQ(SiteCheckWindow::dayOfPage(u"Diary/m_02_06.html"_s), QString());
    EXPECT_EQ(SiteCheckWindow::dayOfPage(u"Diary/2002_06/07_14.html"_s), QString());
    EXPECT_EQ(SiteCheckWindow::dayOfPage(u"Diary/2002_02/02_30.html"_s), QString());
}

TEST_F(SiteRebuildTest, WithAPublicAddressEachSaveAndEachRebuildWritesTheFeed) {
    writeSettingsWith({u"SiteAddress=https://example.jp/diary/"_s});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    EXPECT_EQ(settingsControl<QLineEdit>("SiteAddress")->text(), u"https://example.jp/diary/"_s);
    saveDay(u"2002/06/14"_s, u"金曜"_s, u"雨"_s);
    const QString feed = diaryDir + u"/atom.xml"_s;
    EXPECT_TRUE(bytes(feed).contains("<id>tag:example.jp,2002-06-14:/diary/</id>"));
    saveDay(u"2002/06/15"_s, u"土曜"_s, u"晴れ"_s);
    EXPECT_TRUE(bytes(feed).contains("<title>土曜</title>"));
    EXPECT_LT(bytes(feed).indexOf("土曜"), bytes(feed).indexOf("金曜")); // newest first

    // A rebuild writes it when it is not right.
    QFile::remove(feed);
    const SiteRebuildResult result = RebuildSite(window->siteRebuildJob());
    EXPECT_TRUE(result.written.contains(feed));
    EXPECT_TRUE(bytes(feed).contains("<title>金曜</title>"));

    // The address typed in the settings is kept in the settings file.
    auto* address = settingsControl<QLineEdit>("SiteAddress");
    address->setText(u"https://diary.example.jp/"_s);
    window->close();
    EXPECT_TRUE(bytes(settingsPath()).contains("\r\nSiteAddress=https://diary.example.jp/\r\n"));
}

TEST_F(SiteRebuildTest, WithoutAPublicAddressThereIsNoFeed) {
    writeSettingsWith({});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    saveDay(u"2002/06/14"_s, u"金曜"_s, u"雨"_s);
    EXPECT_TRUE(RebuildSite(window->siteRebuildJob()).ok);
    EXPECT_FALSE(QFile::exists(diaryDir + u"/atom.xml"_s));
}

// A public address that makes no feed is said under its field as it is typed, with what is
// wrong, and the rebuild says that no feed was made and why.
TEST_F(SiteRebuildTest, AnAddressThatMakesNoFeedIsSaidAsItIsTypedAndByTheRebuild) {
    writeSettingsWith({});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    saveDay(u"2002/06/14"_s, u"金曜"_s, u"雨"_s);
    openSettings();
    auto* address = control<QLineEdit>("SiteAddress");
    auto* problem = control<QLabel>("SiteAddressProblem");
    const struct {
        const char* typed;
        QString said; // empty: a feed is made, or none is asked for
    } cases[] = {
        {"example.jp/diary/", u"公開アドレスは https:// で始めてください。"_s},
        {"https://example.jp/my diary/", u"公開アドレスに空白が入っています。"_s},
        {"ftp://example.jp/", u"公開アドレスは https:// で始めてください。"_s},
        {"https://", u"公開アドレスにサーバーの名前がありません。"_s},
        {"https:///diary/", u"公開アドレスにサーバーの名前がありません。"_s},
        {"https://example.jp/diary/", QString()},
        {"", QString()},
    };
    const QString feed = diaryDir + u"/atom.xml"_s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        address->clear();
        QTest::keyClicks(address, QString::fromLatin1(c.typed));
        EXPECT_EQ(address->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(problem->text(), c.said);
        EXPECT_EQ(FeedAddressProblem(QString::fromLatin1(c.typed)), c.said);
        QFile::remove(feed);
        prompts.clear();
        ASSERT_TRUE(window->rebuildSite());
        ASSERT_EQ(prompts.boxes().size(), 1);
        const QString told = prompts.boxes()[0].text;
        if (c.said.isEmpty()) {
            EXPECT_FALSE(told.contains(u"フィード"_s)) << told.toStdString();
            EXPECT_EQ(QFile::exists(feed), *c.typed != '\0');
        } else {
            EXPECT_TRUE(told.endsWith(u"\n\nフィード（atom.xml）は作りませんでした。\n"_s + c.said +
                                      u"\n設定の「公開アドレス」を直してください。"_s))
                << told.toStdString();
            EXPECT_FALSE(QFile::exists(feed));
        }
    }
}

// 日記の題 in the settings is the frame title: the frame page, the feed and the book take it,
// the frame page's own question changes it, and the settings file keeps it in its own key.
TEST_F(SiteRebuildTest, TheDiaryTitleInTheSettingsNamesTheFrameTheFeedAndTheBook) {
    writeSettingsWith({u"SiteAddress=https://example.jp/diary/"_s});
    ASSERT_EQ(start(), DiaryProgram::StartResult::Ready);
    openSettings();
    auto* title = control<QLineEdit>("FrameTitle");
    EXPECT_EQ(title->text(), u"Kovrane"_s); // a settings file without the key
    EXPECT_EQ(labelText("FrameTitleLabel"), u"日記の題"_s);
    // Typed as a Japanese user types: a conversion committed.
    title->selectAll();
    QInputMethodEvent typed;
    typed.setCommitString(u"ぜるりる日記"_s);
    QCoreApplication::sendEvent(title, &typed);
    EXPECT_EQ(window->frameTitle(), u"ぜるりる日記"_s);

    saveDay(u"2002/06/14"_s, u"金曜"_s, u"雨"_s);
    EXPECT_TRUE(bytes(diaryDir + u"/atom.xml"_s).contains("<title>ぜるりる日記</title>"));
    ASSERT_TRUE(window->rebuildSite()); // the frame page, missing, is made
    EXPECT_TRUE(textfile::readText(diaryDir + u"/index.html"_s)->contains(u"ぜるりる日記"_s));
    EXPECT_EQ(labelText("StatusBar1_Panel3"), u"ぜるりる日記"_s);
    window->showBook();
    ASSERT_NE(window->bookDialog(), nullptr);
    EXPECT_EQ(window->bookDialog()->findChild<QLineEdit*>(u"BookTitle"_s)->text(),
              u"ぜるりる日記"_s);
    window->bookDialog()->close();

    // The frame page's question offers it and changes it.
    prompts.clear();
    prompts.answerInput(u"新しい題"_s);
    prompts.answer(Button::Yes); // the frame page is there: written over
    window->outputTileClicked(OutputPanel::Frame);
    EXPECT_EQ(prompts.boxes().first().preset, u"ぜるりる日記"_s);
    EXPECT_EQ(title->text(), u"新しい題"_s);

    window->close();
    const QString settingsText = *textfile::readText(settingsPath());
    EXPECT_TRUE(settingsText.contains(u"\r\nFrameTitle=新しい題\r\n"_s));
    EXPECT_EQ(settingsText.count(u"FrameTitle="_s), 1);
}
