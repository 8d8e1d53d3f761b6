#pragma once

#include "diary/daypage.h"
#include "diary/folderlayout.h"
#include "web/monthsheet.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <array>
#include <functional>

struct Settings;
class Shell;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabBar;
class QWidget;

// The settings panel with its two pages, general and HTML output. Its controls are made
// when it is first shown: until then it keeps the values they are to show, and from then
// on the controls hold them.
class SettingsPanel : public QObject {
    Q_OBJECT
public:
    // Colours are chosen through the shell's colour dialog, owned by window.
    SettingsPanel(QWidget* window, Shell& shell);

    bool isShown() const;
    void setShown(bool shown);
    // Null until the panel is first shown.
    QFrame* panel() const { return m_panel; }
    void setToolTip(const QString& text);

    // The values of its controls that the settings file keeps.
    void applySettings(const Settings& settings);
    void fillSettings(Settings& settings) const;

    void showDiaryDir(const QString& dir);
    QString shownDiaryDir() const;
    // The body font the general page shows, and the installed families it offers.
    void showFont(const QFont& font);
    // Asked for the families when the panel is made.
    void offerFonts(std::function<QStringList()> families);
    QString fontName() const;

    QString frameName() const;
    QString pictureDir() const;
    // The published site's address, for its feed; empty when not set.
    QString siteAddress() const;
    // 日記の題: the title of the frame page, the feed and the book.
    QString frameTitle() const;
    void setFrameTitle(const QString& title);
    bool clickRead() const;
    // Dates shown with era years (令和8年12月13日(日)).
    bool eraDates() const;
    bool photoDiary() const;
    DiaryMode diaryMode() const;
    // Shows the mode with its enabled states, as a click would, but without saying so.
    void showDiaryMode(DiaryMode mode);
    QString fontSizeText() const;
    quint32 backColor() const;
    PageSettings pageSettings() const;
    SheetSettings sheetSettings() const;

signals:
    // The era-year box was ticked or cleared.
    void eraDatesChanged(bool on);
    void photoDiaryTurnedOff();
    // The user switched to the mode that was not on (start-up applying the setting too).
    void diaryModeChosen(DiaryMode mode);
    void diaryFolderButtonClicked();
    // A font name was chosen from the list; typing alone says nothing.
    void bodyFontChosen(const QString& family);
    void bodyFontSizeChanged(double points);
    // 日記の題 was typed into.
    void frameTitleEdited(const QString& title);
    void pointerMoved();

private:
    // What the controls show, as the settings file and the pages take it.
    struct Values {
        QString diaryDir;
        QString fontName;
        QString fontNameTip;
        QString fontSize;
        QString fontSizeTip;
        QString frameName = QStringLiteral("index.html");
        QString pictureDir = QStringLiteral("pict");
        QString siteAddress;
        QString frameTitle;
        QString backMusic;
        QString baseFontSize = QStringLiteral("4");
        quint32 backColor = 0xFFFFFF;
        quint32 textColor = 0;
        quint32 titleBack = 0xC0FFC0; // the header's and the sheet's alike
        quint32 titleColor = 0;
        Qt::CheckState clickRead = Qt::Unchecked;
        Qt::CheckState titleDraw = Qt::Unchecked;
        Qt::CheckState photoDiary = Qt::Unchecked;
        Qt::CheckState titlePoint = Qt::Unchecked;
        Qt::CheckState eraDates = Qt::Unchecked;
        int titleFormat = -1;
        int labelFormat = -1;
        int modeIndex = 1; // the Option1 that is checked
        int outStyle = 3;  // the Option2 that is checked; 3 for none
    };

    // The values, read from the controls once they are made.
    const Values& values() const;
    Values& valuesToChange();
    void build();
    // Puts the values into the controls made.
    void showValues();
    void buildGeneralPage();
    void buildOutputPage();
    // The sheet's controls and Check1 follow the output mode; the header options and Check4
    // follow their boxes and the mode.
    void showModeStates();
    void updateDependentStates();
    void onPhotoDiaryClicked();
    void onDiaryModeClicked(int index);
    void setModeControls(int index);
    void stepFontSize(int step);
    // What is wrong with the public address as it stands, said under it as it is typed.
    void checkSiteAddress();
    // The colour dialog on the first swatch's colour; a chosen colour goes to every swatch.
    void chooseColour(std::initializer_list<QLabel*> swatches);

    QWidget* m_window;
    Shell& m_shell;
    mutable Values m_values;
    std::function<QStringList()> m_fontFamilies;
    QString m_toolTip;
    int m_modeIndex = 1;               // the Option1 that is on
    QFrame* m_panel = nullptr;         // Picture2
    QTabBar* m_tabs = nullptr;         // TabStrip1
    QFrame* m_generalPage = nullptr;   // Picture5
    QFrame* m_outputPage = nullptr;    // Picture6
    QLabel* m_diaryDirLabel = nullptr; // Label10
    QCheckBox* m_clickRead = nullptr;  // Check2
    QCheckBox* m_eraDates = nullptr;
    QComboBox* m_fontBox = nullptr;        // Combo1
    QLabel* m_fontSizeLabel = nullptr;     // Label14
    QComboBox* m_frameNameBox = nullptr;   // Combo2
    QLineEdit* m_pictureDirEdit = nullptr; // Text3
    QLineEdit* m_siteAddressEdit = nullptr;
    QLabel* m_siteAddressProblem = nullptr;
    QLineEdit* m_frameTitleEdit = nullptr;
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
};
