#pragma once

#include "diary/conflictcopies.h"
#include "diary/daypage.h"
#include "diary/folderlayout.h"
#include "diary/pagehistory.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QWidget>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>

class BackgroundWriter;
class SameDayWindow;
class BookDialog;
class ImportDialog;
class SiteCheckWindow;
struct SiteRebuild;
class SearchDialog;
class YearWindow;
struct LookBackSource;
class SharedSearchIndex;
struct Settings;
struct TopicModel;
class TopicTree;
class CalendarPanel;
class EntryEditor;
class OutputPanel;
class Prompts;
class QFileSystemWatcher;
class QTimer;
class SettingsPanel;
class Shell;
class SidePanel;
class StatusBar;
class TitleArea;
class Toolbar;
class WeatherPicker;

// The diary's one window. It keeps the state of the running program and the operations
// that span its areas; each area owns its controls and says what the user did.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // What a photo or image chosen in the image chooser is for.
    enum class ChooserPurpose { PickPhoto, InsertLink };
    // What a save did: wrote the page, was declined at a question, was refused (nothing to
    // save), or failed to write (the user has been told why).
    enum class SaveOutcome { Saved, Declined, Refused, Failed };
    // What a read did: filled the editor from the page, kept the user's text at the
    // question, found no page (the editor emptied), or could not read the page (told).
    enum class ReadOutcome { Read, Kept, NoPage, Failed };

    MainWindow(const QString& programDir, const QDate& today, Prompts& prompts, Shell& shell,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // ---- start-up and shutdown, in the order the program runs them ----
    void removeTitleBar();
    // Every setting as the controls and the state hold it now.
    Settings settings() const;
    // Puts read settings into the controls; values a control refuses are passed over.
    void applySettings(const Settings& settings);
    // The topics read from the topic file, shown in the side panel.
    void setTopics(TopicModel&& model);
    // The groups of the topic file alone, shown until anything wants the rest.
    void setTopicGroups(TopicModel&& groups);
    // Until setTopics, the topic editor, the tabs and a group opened first call finish to
    // have the topics read.
    void setTopicsPending(std::function<void()> finish);
    // The topic tree as it stands, to be written back at shutdown.
    const TopicTree& topicTree() const;
    void setDiaryDir(const QString& dir);
    QString shownDiaryDir() const;
    // The steps after the settings: folder label, fonts, "Diary" folder, dates, calendar,
    // status bar, window height, splitter, panel places, position timer. The installed
    // font families are asked for when the settings panel is first shown.
    void prepare(std::function<QStringList()> fontFamilies);

    // ---- the operations on the entry, the month and the pages ----
    void MenuClick(int command);
    SaveOutcome DiarySave();
    ReadOutcome ReadDiary();
    // "日記を検索" (the 検索 command, Ctrl+F): shown, its field ready for typing.
    void showSearch();
    SearchDialog* searchDialog() const { return m_searchDialog; }
    // "連用日記" (Ctrl+D): the day's month and day in every year, following the selected day.
    void showSameDay(const QString& date);
    SameDayWindow* sameDayWindow() const { return m_sameDay; }
    // "一年を見る" (Ctrl+Shift+D): the year of the day, shaded by what was written.
    void showYear(const QString& date);
    YearWindow* yearWindow() const { return m_yearWindow; }
    // "日記を本にする" (Ctrl+P): a month, a year, a period or the days a search found, as a
    // book or as plain text.
    void showBook();
    // ほかの日記を読み込む.
    void showImport();
    // "サイトを作り直す" (Ctrl+Shift+R): every month's calendar page or month sheet made again
    // from the day pages on disk; the figures are said at the end. False when a file could
    // not be written (the user has been told).
    bool rebuildSite();
    // The rebuild the window's settings ask for.
    SiteRebuild siteRebuildJob() const;
    // The site's feed (atom.xml) as the day pages stand, when its public address is set;
    // false when it could not be written (the user has been told).
    bool writeFeed();
    // "サイトを確かめる": the site's links that lead nowhere, in a window of their own.
    void checkSite();
    SiteCheckWindow* siteCheckWindow() const { return m_siteCheck; }
    BookDialog* bookDialog() const { return m_bookDialog; }
    ImportDialog* importDialog() const { return m_importDialog; }
    void MakeCa(const QString& year, const QString& month);
    void MakeFm(const QString& title, const QString& year, const QString& month,
                const QString& fmName);
    void FillCalendar(const QString& year, const QString& month);
    void MoveEffect();
    void PictTagSet();
    // Rebuilds the month sheet of a month from its day pages, with the progress window;
    // false when the sheet could not be written (the user has been told).
    bool MakeMonthSheet(const QString& year, const QString& month);
    // The settings panel's diary folder button: a new folder, and the diary moved there.
    void chooseDiaryFolder();
    // The output mode switched on the settings panel: after start-up the day pages move
    // to the mode's root.
    void switchDiaryMode(DiaryMode mode);

    void showOutputPanel();
    void outputTileClicked(int index);

    // ---- nothing typed is lost ----
    // At start-up: a draft left by a program that did not end normally is offered back.
    void offerDraft();
    // Writes the draft of unsaved text now, or removes a draft that is no longer needed,
    // and waits until that is on disk; for a program that is about to end.
    bool keepDraftNow();
    // The file the drafts of this run go to: "draft.sav", or one beside it while a draft
    // the user declined stays there.
    QString draftPath() const;
    // A quit signal came: a question open now is no answer, and nothing is put away.
    void setEnding();
    // What a write of the topic file while the program runs did: a failure is said when it
    // starts, as a draft's is (the status bar's warning that stays and a notice that leaves
    // the keyboard alone), and the warning ends with the first write that works.
    void topicsWritten(bool ok, const QString& path, const QString& error);
    const PageHistory& history() const { return m_history; }
    // The kept versions of a day ("以前の版"), one of which may go into the editor, or be put
    // back as the page.
    void showVersions(const QString& date);
    // Puts a kept file back as the day's page, byte for byte, the page it replaces kept first,
    // and reads it into the editor. False, said, when it could not.
    bool restoreVersion(const QString& date, const QByteArray& bytes);

    // ---- a synced diary folder ----
    // After start-up: another computer's fresh note is said (the diary open there too), this
    // computer's note is written and kept fresh, conflict copies are found and marked, the
    // copies of made files go to the History and the files are made again, and the folders
    // shown are watched for what a sync engine brings.
    void startSync();
    // The window is closing: the note goes.
    void stopSync();
    // What the watcher runs a moment after the last change it saw (tests call it directly):
    // the calendar's marks, the conflict copies, made files made again for months whose pages
    // came or went, and the open day read again (or, with unsaved text, a note that it
    // changed elsewhere).
    void syncFolderChanged();
    // The days with a conflict copy (or a page holding git's merge markers), oldest first.
    QStringList conflictDays() const;
    // "版をまとめる…": the day's page and its conflict copy side by side; the result is saved
    // through DiarySave, every version kept in the History first and the copy gone only
    // once the merged page is on disk.
    SaveOutcome mergeDay(const QString& date);

    // ---- state ----
    QString programDir() const { return m_programDir; }
    QString diaryDir() const { return m_diaryDir; }
    QString selectedDate() const { return m_selectedDate; }
    void setSelectedDate(const QString& date);
    QString shownMonth() const { return m_shownMonth; }
    void setShownMonth(const QString& month);
    QString todayText() const { return m_todayText; }
    int todayCell() const { return m_todayCell; }
    // 日記の題: the frame page's title, the feed's and the book's; the settings panel holds it.
    QString frameTitle() const;
    bool loadDone() const { return m_loadDone; }
    // Whether title, body, weather or photo differ from what was last read from or written
    // to a page (nothing, for a day without one).
    bool entryDirty() const;
    // What closing would lose: the same as entryDirty.
    bool hasUnsavedText() const;
    QString weatherName() const { return m_weatherName; }
    void setWeatherName(const QString& name);
    QString photoName() const { return m_photoName; }
    void setPhotoName(const QString& name);
    ChooserPurpose chooserPurpose() const { return m_chooserPurpose; }
    int lastLeft() const { return m_lastLeft; }
    int lastTop() const { return m_lastTop; }
    DiaryMode diaryMode() const;
    QString dayPageRoot() const;
    QString pageExtension() const;
    PageSettings pageSettings() const;
    // The entry as the operations take it: a conversion still in preedit is committed into
    // its field first.
    DiaryEntry entry() const;

signals:
    // The window is closing for good: the settings are to be written.
    void closing();
    // The topics changed: the topic file is to follow.
    void topicsChanged();
    // The diary folder or the output mode changed: the settings are to be written now.
    void settingsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void stackControls();
    void connectAreas();
    void updateEntryStatus(const QString& date);
    // The conflict copies as the folders hold them now, and their marks everywhere shown.
    void refreshConflicts();
    void showConflictMarks();
    // The month folders and diary folders the watcher looks at, with what their pages were.
    void watchSyncFolders();
    QStringList watchedMonths() const;
    // The merge of the editor's text with a page that came from elsewhere while it was
    // written; Saved/Declined/Failed as DiarySave.
    SaveOutcome mergeArrivedPage(const QString& page);
    // Puts a merge chosen in the merge window on disk (DiarySave's part for a merge).
    SaveOutcome saveMerge(const QString& page, const DiaryEntry& current);
    void writePresenceNote();
    // The frame title when the frame page exists under root, else that it is missing.
    void updateFrameStatus(const QString& root);
    void hidePanels();
    // Moves the "Diary" folder from into toDir, after removing one already there; false
    // (the user told, with what stays unchanged) when the pages did not all move.
    bool moveDiaryFolder(const QString& from, const QString& toDir, const QString& unchanged);
    // The diary folder button's move, with its refusals and notices; true when it moved.
    bool moveDiaryTo(const QString& oldDir, const QString& newDir);
    void recordPosition();
    void minimise();
    void dayClicked(int cell);
    void dayHovered(int cell);
    void changeMonth(int arrow);
    // The menu of a day cell: its earlier versions.
    void dayMenu(int cell, const QPoint& globalPos);
    void toolbarHovered(int command);
    // The toolbar's 回顧: 連用日記 and 一年を見る, in a menu below the square.
    void lookBackMenu(QWidget* under);
    void photoBarClicked();
    void photoBarHovered();
    void chooseFromPictures(const QString& folder);
    void saveShortcut();
    bool writePage(const QString& path, const QString& text);
    bool writeFile(const QString& path, const QByteArray& bytes);
    // Copies the old bytes of a page into the history before it is replaced; false (the
    // user told) when they could not be kept.
    bool keepOldDay(const DateKey& key, const QByteArray& bytes);
    bool confirmClose();
    void showEntry(const DiaryEntry& entry);
    // The page of the selected day as the editor last read or wrote it.
    void rememberPage(const QString& path, const QByteArray& bytes, const DiaryEntry& entry);
    void forgetPage(const DiaryEntry& saved = {});
    // What the day's page holds now becomes what the editor is compared with.
    void takeSavedFromPage(const QString& date);
    static DiaryEntry entryOfPage(const QByteArray& bytes, const QString& date);
    // ReadDiary for text typed for textDay: what its question discards is kept as that day's.
    ReadOutcome readDay(const QString& textDay);
    // What a question's はい is about to discard (title, body, weather, photo) kept first as an
    // unsaved version of the day; false, said, when it could not be kept, and then nothing is
    // to be discarded.
    bool keepUnsavedText(const QString& date);
    void dropDraft();
    enum class DraftOffer { Restored, Gone, Kept };
    DraftOffer offerDraftFile(const QString& path);
    void useDraftFile(const QString& path);
    // What the draft writer did, on the window's thread.
    void draftWritten(bool ok, const QString& error);
    void entryChanged();
    // The entry as the fields show it, a conversion in preedit left alone: what the draft
    // written while the user types holds.
    DiaryEntry typedEntry() const;
    void writeDraft(const DiaryEntry& current);
    void showMonthOf(const QString& date);
    // Selects the day, shows its month and reads it; kept text keeps its own day.
    void openFoundDay(const QString& date);
    // What the look-back windows read: the index where the pages are now, and the pages.
    LookBackSource lookBackSource();
    // A window of its own put beside this one, on the screen.
    void placeBeside(QWidget* window) const;
    // The look-back windows that are open show the diary as it is now.
    void refreshLookBack();
    // Dates with era years, or without, wherever the window shows one.
    void showEraYears(bool on);
    // Where the search looks: the day pages of the mode in use.
    void updateSearchPlace(bool wait);

    QString m_programDir;
    QDate m_today;
    Prompts& m_prompts;
    Shell& m_shell;

    // State of the running program.
    bool m_loadDone = false;
    // What the selected day's page held when last read or written (empty for no page),
    // the page's path and its bytes then; an entry differing from it is unsaved.
    DiaryEntry m_savedEntry;
    QString m_knownPagePath;
    // Whether the selected day had a page when the editor came to it: a page there now that
    // was not then came from elsewhere while the day was being written.
    bool m_pageAtOpen = false;
    // A merge chosen in the merge window, waiting for DiarySave.
    struct PendingMerge {
        QString date;
        QStringList copies; // taken in; they leave the month folder after the save
    };
    std::optional<PendingMerge> m_pendingMerge;
    QList<ConflictCopy> m_conflicts; // of day pages; the made files' are resolved
    QSet<QString> m_conflictDays;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_watchTimer = nullptr;
    QTimer* m_presenceTimer = nullptr;
    QString m_computer;
    bool m_noteWritten = false;
    QHash<QString, std::bitset<32>> m_monthPages; // "2002/06": the days with pages, last seen
    QByteArray m_saidChangedBytes; // the page's bytes last said to have changed elsewhere
    QByteArray m_knownPageBytes;
    PageHistory m_history;
    std::unique_ptr<BackgroundWriter> m_draftWriter;
    std::shared_ptr<SharedSearchIndex> m_search;
    SearchDialog* m_searchDialog = nullptr;
    SameDayWindow* m_sameDay = nullptr;
    YearWindow* m_yearWindow = nullptr;
    BookDialog* m_bookDialog = nullptr;
    ImportDialog* m_importDialog = nullptr;
    SiteCheckWindow* m_siteCheck = nullptr;
    QTimer* m_draftTimer;
    QTimer* m_countTimer; // the 文字数 in the status bar, a moment after typing
    bool m_draftOnDisk = false;
    bool m_draftFailing = false;
    bool m_topicsFailing = false;
    bool m_ending = false;
    int m_lastLeft = 0;
    int m_lastTop = 0;
    int m_todayCell = -1;
    QString m_diaryDir;
    QString m_todayText;
    QString m_selectedDate;
    QString m_shownMonth = QStringLiteral("XXXX/XX");
    QString m_weatherName;
    QString m_photoName;
    ChooserPurpose m_chooserPurpose = ChooserPurpose::InsertLink;

    // The areas of the window.
    Toolbar* m_toolbar;
    TitleArea* m_titleArea;
    CalendarPanel* m_calendar;
    EntryEditor* m_editor;
    WeatherPicker* m_weather;
    SidePanel* m_sidePanel;
    SettingsPanel* m_settingsPanel;
    OutputPanel* m_outputPanel;
    StatusBar* m_statusBar;
    QTimer* m_positionTimer; // Timer1
};
