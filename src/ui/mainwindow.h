#pragma once

#include "diary/daypage.h"
#include "diary/folderlayout.h"

#include <QDate>
#include <QWidget>

struct Settings;
struct TopicModel;
class TopicTree;
class CalendarPanel;
class EntryEditor;
class OutputPanel;
class Prompts;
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
    // The topic tree as it stands, to be written back at shutdown.
    const TopicTree& topicTree() const;
    void setDiaryDir(const QString& dir);
    QString shownDiaryDir() const;
    // The steps after the settings: folder label, fonts, "Diary" folder, dates, calendar,
    // status bar, window height, splitter, panel places, position timer.
    void prepare(const QStringList& fontFamilies);

    // ---- the operations on the entry, the month and the pages ----
    void MenuClick(int command);
    void DiarySave();
    void ReadDiary();
    void MakeCa(const QString& year, const QString& month);
    void MakeFm(const QString& title, const QString& year, const QString& month,
                const QString& fmName);
    void FillCalendar(const QString& year, const QString& month);
    void MoveEffect();
    void PictTagSet();
    // Rebuilds the month sheet of ShownMonth from its day pages, with the progress window;
    // false when the sheet could not be written (the user has been told).
    bool MakeMonthSheet();
    // The settings panel's diary folder button: a new folder, and the diary moved there.
    void chooseDiaryFolder();
    // The output mode switched on the settings panel: after start-up the day pages move
    // to the mode's root.
    void switchDiaryMode(DiaryMode mode);

    void showOutputPanel();
    void outputTileClicked(int index);

    // ---- state ----
    QString programDir() const { return m_programDir; }
    QString diaryDir() const { return m_diaryDir; }
    QString selectedDate() const { return m_selectedDate; }
    void setSelectedDate(const QString& date);
    QString shownMonth() const { return m_shownMonth; }
    void setShownMonth(const QString& month);
    QString todayText() const { return m_todayText; }
    int todayCell() const { return m_todayCell; }
    QString frameTitle() const { return m_frameTitle; }
    bool loadDone() const { return m_loadDone; }
    bool entryDirty() const { return m_entryDirty; }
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
    DiaryEntry entry() const;

signals:
    // The window is closing for good: the settings are to be written.
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void stackControls();
    void connectAreas();
    void updateEntryStatus(const QString& date);
    // The frame title when the frame page exists under root, else that it is missing.
    void updateFrameStatus(const QString& root);
    void hidePanels();
    void recordPosition();
    void minimise();
    void dayClicked(int cell);
    void dayHovered(int cell);
    void changeMonth(int arrow);
    void toolbarHovered(int command);
    void photoBarClicked();
    void photoBarHovered();
    void chooseFromPictures(const QString& folder);
    void saveShortcut();
    bool writePage(const QString& path, const QString& text);
    bool confirmClose();

    QString m_programDir;
    QDate m_today;
    Prompts& m_prompts;
    Shell& m_shell;

    // State of the running program.
    bool m_loadDone = false;
    bool m_entryDirty = false;
    bool m_saveFailed = false; // the last output tile could not write the day page
    int m_lastLeft = 0;
    int m_lastTop = 0;
    int m_todayCell = -1;
    QString m_diaryDir;
    QString m_frameTitle;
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
