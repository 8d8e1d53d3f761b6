#pragma once

#include "diary/daypage.h"
#include "diary/folderlayout.h"

#include <QDate>
#include <QWidget>
#include <array>
#include <memory>

class ClickLabel;
class InstanceGuard;
class Prompts;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabBar;
class QTimer;
class QTreeWidget;
class Shell;

// The diary's one window: it owns every control, every setting (each held by the
// control that shows it) and the state of the running program.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    enum class StartResult { Ready, AlreadyRunning, FirstRunCancelled, NoDiaryDir };

    MainWindow(const QString& programDir, const QDate& today, Prompts& prompts, Shell& shell,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Prepares the window from the settings file; anything but Ready means the
    // program ends without showing the window.
    StartResult startUp();
    // Writes every setting back. Runs when the window closes; asks nothing.
    void shutDown();

    // Window operations on the entry of SelectedDate and the month of ShownMonth.
    void DiarySave();
    void ReadDiary();
    void MakeCa(const QString& year, const QString& month);
    void MakeFm(const QString& title, const QString& year, const QString& month,
                const QString& fmName);
    void FillCalendar(const QString& year, const QString& month);

    // The output panel with its three tiles (diary, calendar, frame).
    void showOutputPanel();
    void outputTileClicked(int index);

    // State that other parts of the program read.
    QString programDir() const { return m_programDir; }
    QString diaryDir() const { return m_diaryDir; }
    QString selectedDate() const;
    void setSelectedDate(const QString& date);
    QString shownMonth() const;
    void setShownMonth(const QString& month);
    QString todayText() const { return m_todayText; }
    QString frameTitle() const { return m_frameTitle; }
    bool loadDone() const { return m_loadDone; }
    bool entryDirty() const { return m_entryDirty; }
    QString weatherName() const { return m_weatherName; }
    void setWeatherName(const QString& name);
    QString photoName() const { return m_photoName; }
    void setPhotoName(const QString& name);
    DiaryMode diaryMode() const;
    QString dayPageRoot() const;
    QString pageExtension() const;
    PageSettings pageSettings() const;
    DiaryEntry entry() const;

    static QStringList weatherNames();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void buildSettingsPanel();
    void buildOutputPanel();
    void readSettings();
    void applySetting(int row, const QString& value);
    QList<QPair<QString, QString>> settingsToWrite() const;
    QString settingsPath() const;
    void applySplitterPosition();
    bool splitterPositionAllowed(double left) const;
    void updateEntryStatus(const QString& date);
    void updateFrameStatus(const QString& root);
    void hidePanels();
    void recordPosition();
    void onTitleDrawClicked();
    void onPhotoDiaryClicked();
    void onDiaryModeClicked(int index);
    void closePhotoPanel();
    void clearBody();
    void showWeather(const QString& name);
    void showPhoto(const QString& path);
    void resetHover();

    QString m_programDir;
    QDate m_today;
    Prompts& m_prompts;
    Shell& m_shell;
    std::unique_ptr<InstanceGuard> m_guard;

    // State of the running program.
    bool m_loadDone = false;
    bool m_entryDirty = false;
    int m_lastLeft = 0;
    int m_lastTop = 0;
    int m_lastIconIndex = 0;
    int m_todayCell = -1;
    double m_splitterLeft = 8160; // twips, as SepLeft stores it
    QString m_diaryDir;
    QString m_frameTitle;
    QString m_todayText;
    QString m_weatherName;
    QString m_photoName;

    // Title area and toolbar.
    ClickLabel* m_dateLabel = nullptr;           // Label2
    ClickLabel* m_closeBox = nullptr;            // Label18
    ClickLabel* m_minimiseBox = nullptr;         // Label23
    ClickLabel* m_titleSkin = nullptr;           // Image4
    ClickLabel* m_edgeSkin = nullptr;            // Image3
    ClickLabel* m_emblem = nullptr;              // Image5
    ClickLabel* m_toolbarStrip = nullptr;        // Label19
    ClickLabel* m_toolbarShadow = nullptr;       // Label6
    std::array<ClickLabel*, 5> m_toolCaptions{}; // Label21
    std::array<ClickLabel*, 5> m_toolIcons{};    // Image1
    std::array<ClickLabel*, 5> m_toolSquares{};  // Label5

    // Calendar.
    ClickLabel* m_calendarFrame = nullptr;       // Label20
    QFrame* m_calendarPanel = nullptr;           // Picture1
    std::array<ClickLabel*, 2> m_monthArrows{};  // Label1
    ClickLabel* m_monthLabel = nullptr;          // Label3
    std::array<ClickLabel*, 7> m_weekdayHeads{}; // Label4
    std::array<ClickLabel*, 42> m_dayCells{};    // Label11

    // Editor.
    ClickLabel* m_editorBack = nullptr;            // Label7
    ClickLabel* m_photoBar = nullptr;              // Image6
    ClickLabel* m_titleHeading = nullptr;          // Label15
    QLineEdit* m_titleEdit = nullptr;              // Text2
    ClickLabel* m_bodyHeading = nullptr;           // Label8
    QPlainTextEdit* m_bodyEdit = nullptr;          // Text1
    ClickLabel* m_splitter = nullptr;              // Label24
    ClickLabel* m_weatherHeading = nullptr;        // Label32
    QFrame* m_weatherPanel = nullptr;              // Picture9
    ClickLabel* m_weatherImage = nullptr;          // Image10
    QFrame* m_weatherPalette = nullptr;            // Picture8
    std::array<ClickLabel*, 8> m_weatherChoices{}; // Image9
    QFrame* m_photoPanel = nullptr;                // Picture7
    QLabel* m_photoImage = nullptr;

    // Side panel.
    QPushButton* m_newButton = nullptr;    // Command2
    QPushButton* m_changeButton = nullptr; // Command4
    QPushButton* m_addButton = nullptr;    // Command5
    QPushButton* m_deleteButton = nullptr; // Command3
    ClickLabel* m_sideTitle = nullptr;     // Label16
    std::array<QTreeWidget*, 3> m_trees{}; // TreeView1..3
    QTabBar* m_treeTabs = nullptr;         // TabStrip2
    QFrame* m_iconCanvas = nullptr;        // Picture4

    // Settings panel (Picture2) and its two pages.
    QFrame* m_settingsPanel = nullptr;           // Picture2
    QTabBar* m_settingsTabs = nullptr;           // TabStrip1
    QFrame* m_generalPage = nullptr;             // Picture5
    QFrame* m_outputPage = nullptr;              // Picture6
    QLabel* m_diaryDirLabel = nullptr;           // Label10
    QPushButton* m_diaryDirButton = nullptr;     // Command1
    QCheckBox* m_clickRead = nullptr;            // Check2
    QComboBox* m_fontBox = nullptr;              // Combo1
    QLabel* m_fontSizeLabel = nullptr;           // Label14
    QWidget* m_fontSizeArrows = nullptr;         // UpDown1
    QComboBox* m_frameNameBox = nullptr;         // Combo2
    QLineEdit* m_pictureDirEdit = nullptr;       // Text3
    QLineEdit* m_musicEdit = nullptr;            // Text4
    QLabel* m_backColorSwatch = nullptr;         // Label25
    QLabel* m_textColorSwatch = nullptr;         // Label26
    QLineEdit* m_baseFontSizeEdit = nullptr;     // Text5
    QCheckBox* m_photoDiary = nullptr;           // Check3
    QCheckBox* m_titlePoint = nullptr;           // Check4
    std::array<QRadioButton*, 2> m_diaryModes{}; // Option1
    QCheckBox* m_titleDraw = nullptr;            // Check1
    QComboBox* m_titleFormatBox = nullptr;       // Combo3
    QLabel* m_titleBackSwatch = nullptr;         // Label28
    QLabel* m_titleColorSwatch = nullptr;        // Label29
    std::array<QRadioButton*, 3> m_outStyles{};  // Option2
    QComboBox* m_labelFormatBox = nullptr;       // Combo4
    QLabel* m_sheetTitleBackSwatch = nullptr;    // Label31
    QLabel* m_sheetTitleColorSwatch = nullptr;   // Label30
    QList<QWidget*> m_headerControls;            // enabled with Check1
    QList<QWidget*> m_sheetControls;             // enabled in single-sheet mode

    // Output panel (Picture3).
    QFrame* m_outputPanel = nullptr;
    std::array<ClickLabel*, 3> m_outputTiles{};    // Label17
    std::array<ClickLabel*, 3> m_outputIcons{};    // Image2
    std::array<ClickLabel*, 3> m_outputCaptions{}; // Label22

    QStatusBar* m_statusBar = nullptr; // StatusBar1
    std::array<QLabel*, 3> m_statusPanels{};
    QTimer* m_positionTimer = nullptr; // Timer1
};
