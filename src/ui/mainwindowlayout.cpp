// The design places of every control of the main window, its settings panel and its
// output panel, in twips. Behaviour lives in mainwindow.cpp.

#include "base/twips.h"
#include "ui/artwork.h"
#include "ui/clicklabel.h"
#include "ui/colours.h"
#include "ui/mainwindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Default family for designFont, so every font built here uses it unless a call names another
// family; the body editor is the one control given a different family.
const QString uiFontName = QStringLiteral("ＭＳ Ｐゴシック");

// Uses setPointSizeF so sizes such as 9.75, 11.25 and 15.75 keep their fraction; an integer point
// setter would round them.
QFont designFont(double points, bool bold = false, const QString& family = uiFontName) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Object name for one element of a control array: arrayName("Label21", 3) gives "Label21_3".
QString arrayName(const char* name, int index) {
    return QLatin1String(name) + u'_' + QString::number(index);
}

// Every control passes through here. It sets the object name and converts the design rectangle,
// given in twips, to pixel geometry. It returns the same pointer with its concrete type, so
// callers can keep calling QPushButton or QCheckBox methods on the result.
template <class Widget>
Widget* place(Widget* widget, const QString& name, int left, int top, int width, int height) {
    widget->setObjectName(name);
    widget->setGeometry(twips::toPixelRect(left, top, width, height));
    return widget;
}

// The base for the label helpers below; the caption defaults to empty text.
ClickLabel* label(QWidget* parent, const QString& name, int left, int top, int width, int height,
                  const QString& caption = {}) {
    auto* l = place(new ClickLabel(parent), name, left, top, width, height);
    l->setText(caption);
    return l;
}

// A windowless label without a background of its own.
ClickLabel* transparentLabel(QWidget* parent, const QString& name, int left, int top, int width,
                             int height, const QString& caption = {}) {
    auto* l = label(parent, name, left, top, width, height, caption);
    // Both settings are needed so the label paints no fill of its own and whatever lies behind it,
    // such as the title skin under the date label, shows through.
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAutoFillBackground(false);
    return l;
}

// Fills the label with the given colour, so it hides whatever lies behind it, unlike
// transparentLabel.
ClickLabel* opaqueLabel(QWidget* parent, const QString& name, int left, int top, int width,
                        int height, const QColor& back, const QString& caption = {}) {
    auto* l = label(parent, name, left, top, width, height, caption);
    colours::setBack(l, back);
    return l;
}

// setScaledContents stretches the pixmap to the label's rectangle, so artwork of another size
// still fills the design box. Most callers ask for artwork already at the label's pixel size, so
// no stretching is needed there.
ClickLabel* picture(QWidget* parent, const QString& name, int left, int top, int width, int height,
                    const QPixmap& pixmap) {
    auto* l = transparentLabel(parent, name, left, top, width, height);
    l->setPixmap(pixmap);
    l->setScaledContents(true);
    return l;
}

// A one-pixel box outline, used for swatches, the close and minimise boxes, value labels and
// previews.
void setBorder(QFrame* frame) {
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
}

// A colour sample with a fixed 375 × 255 twip box and a border, filled from a numeric colour
// value; callers pass 0xFFFFFF, 0 or 0xC0FFC0 as starting colours.
QLabel* swatch(QWidget* parent, const QString& name, int left, int top, quint32 value) {
    auto* l = place(new QLabel(parent), name, left, top, 375, 255);
    setBorder(l);
    colours::setBack(l, colours::fromValue(value));
    return l;
}

// A fixed 255-twip-high navy caption. Callers keep the returned pointer only when the heading must
// later be enabled, disabled or hidden.
QLabel* heading(QWidget* parent, const QString& name, int left, int top, int width,
                const QString& caption, double points = 9.75) {
    auto* l = place(new QLabel(caption, parent), name, left, top, width, 255);
    l->setFont(designFont(points));
    colours::setText(l, colours::fromValue(colours::navy));
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, int left, int top, int width, int height,
                    const QString& caption) {
    auto* b = place(new QPushButton(caption, parent), name, left, top, width, height);
    b->setFont(designFont(9));
    return b;
}

// The box is 255 twips high; only the width, caption and point size vary between callers.
QCheckBox* checkBox(QWidget* parent, const QString& name, int left, int top, int width,
                    const QString& caption, double points) {
    auto* c = place(new QCheckBox(caption, parent), name, left, top, width, 255);
    c->setLayoutDirection(Qt::RightToLeft); // the box stands to the right of its text
    c->setFont(designFont(points));
    colours::setText(c, colours::fromValue(colours::navy));
    return c;
}

// The container used for every panel and page. With mouse tracking on, it receives mouse-move
// events even when no button is pressed.
QFrame* panel(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    auto* p = place(new QFrame(parent), name, left, top, width, height);
    p->setMouseTracking(true);
    return p;
}

} // namespace

// Builds the whole main window at fixed design places. The order matters. Windowless labels and
// pictures are collected in `windowless` as they are made and are stacked only at the end. The
// settings and output panels are built before the final stacking loop, because that loop raises
// m_outputPanel and m_settingsPanel and they must already exist.
void MainWindow::buildWindow() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Zeruriru4"));
    setWindowIcon(artwork::applicationIcon());
    setFont(designFont(9));
    setMouseTracking(true);
    // 11610 × 7335 twips is the whole window. The window gets a fixed size and cannot be resized,
    // so every place below stays valid.
    const QRect design = twips::toPixelRect(0, 0, 11610, 7335);
    setFixedSize(design.size());

    const QColor face = colours::buttonFace();
    QList<QWidget*> windowless; // in the order of the design: earlier lies in front

    // Toolbar: captions, icons, hover squares, left to right 0, 1, 3, 2, 4.
    const QStringList toolCaptions = {QStringLiteral("保存"), QStringLiteral("読む"),
                                      QStringLiteral("表示"), QStringLiteral("画像"),
                                      QStringLiteral("設定")};
    // The three tables are indexed by control number, not by screen order. For example, control
    // 2's caption sits at 4890, to the right of control 3's caption at 3900.
    const int captionLeft[5] = {1560, 2700, 4890, 3900, 6120};
    const int iconLeft[5] = {1440, 2640, 4800, 3720, 6000};
    const int squareLeft[5] = {1200, 2310, 4530, 3420, 5640};
    // Captions join `windowless` first, so they end up in front of the icons and squares added
    // after them.
    for (int i = 0; i < 5; ++i) {
        auto* c = transparentLabel(this, arrayName("Label21", i), captionLeft[i], 1200, 375, 255,
                                   toolCaptions[i]);
        c->setAlignment(Qt::AlignCenter);
        colours::setText(c, colours::fromValue(colours::navy));
        m_toolCaptions[i] = c;
        windowless << c;
    }
    for (int i = 0; i < 5; ++i) {
        // Icon 1 is 480 twips wide and the others are 495. The artwork is requested at the pixel
        // size of that same width, so scaling does not distort it.
        const int width = i == 1 ? 480 : 495;
        m_toolIcons[i] =
            picture(this, arrayName("Image1", i), iconLeft[i], 600, width, 495,
                    artwork::toolbarIcon(i, twips::toPixelRect(0, 0, width, 495).size()));
        windowless << m_toolIcons[i];
    }
    // Each square is a 1095-twip button-face block. Squares are added after the icons, so they lie
    // behind them.
    for (int i = 0; i < 5; ++i) {
        m_toolSquares[i] =
            opaqueLabel(this, arrayName("Label5", i), squareLeft[i], 360, 1095, 1095, face);
        windowless << m_toolSquares[i];
    }
    // The shadow starts 45 twips right of and below the first square's corner (1200,360 →
    // 1245,405). Added after the squares, it lies behind them, so only its offset edge shows.
    m_toolbarShadow = opaqueLabel(this, QStringLiteral("Label6"), 1245, 405, 5535, 1095,
                                  QApplication::palette().color(QPalette::Dark));
    // The strip is 8295 twips wide and runs along the top of the toolbar, behind the squares and
    // the shadow.
    m_toolbarStrip = opaqueLabel(this, QStringLiteral("Label19"), 1200, 360, 8295, 495, face);
    m_emblem = picture(this, QStringLiteral("Image5"), 120, 360, 960, 960,
                       artwork::emblem(twips::toPixelRect(0, 0, 960, 960).size()));
    windowless << m_toolbarShadow << m_toolbarStrip << m_emblem;

    // Title area.
    m_dateLabel = transparentLabel(this, QStringLiteral("Label2"), -120, 0, 11835, 375);
    m_dateLabel->setAlignment(Qt::AlignCenter);
    m_dateLabel->setFont(designFont(15.75, true));
    // The text uses the button face colour so it stands out against the title skin behind it.
    colours::setText(m_dateLabel, face);
    m_closeBox = opaqueLabel(this, QStringLiteral("Label18"), 11400, 30, 180, 180, Qt::white,
                             QStringLiteral("×"));
    m_minimiseBox = opaqueLabel(this, QStringLiteral("Label23"), 11400, 240, 180, 180,
                                colours::windowBackground(), QStringLiteral("_"));
    // The close and minimise boxes share centring, a bold 8.25-point font and a border; they
    // differ only in background and glyph.
    for (ClickLabel* box : {m_closeBox, m_minimiseBox}) {
        box->setAlignment(Qt::AlignCenter);
        box->setFont(designFont(8.25, true));
        setBorder(box);
    }
    m_titleSkin = picture(this, QStringLiteral("Image4"), 0, 0, 11385, 495,
                          artwork::titleSkin(twips::toPixelRect(0, 0, 11385, 495).size()));
    // The edge skin is 8100 twips tall, more than the 7335-twip window, so its lower part is
    // clipped.
    m_edgeSkin = picture(this, QStringLiteral("Image3"), 11280, 0, 480, 8100,
                         artwork::edgeSkin(twips::toPixelRect(0, 0, 480, 8100).size()));
    // The two boxes lie in front of the date label that spans the whole title area, or
    // the label would take their clicks.
    windowless << m_closeBox << m_minimiseBox << m_dateLabel << m_titleSkin << m_edgeSkin;

    // Calendar.
    m_calendarFrame =
        opaqueLabel(this, QStringLiteral("Label20"), 9300, 120, 2055, 2355, Qt::white);
    windowless << m_calendarFrame;
    // The panel sits 30 twips inside the white frame on every side: 9300 + 30 = 9330 and 2055 - 2
    // × 30 = 1995.
    m_calendarPanel = panel(this, QStringLiteral("Picture1"), 9330, 150, 1995, 2295);
    colours::setBack(m_calendarPanel, Qt::white);
    // The two arrows sit at 120 and 1560 and the month label fills the 1185 twips between them;
    // all three are children of the calendar panel, so their places are relative to it.
    m_monthArrows[0] =
        label(m_calendarPanel, arrayName("Label1", 0), 120, 120, 255, 255, QStringLiteral("▲"));
    m_monthLabel = label(m_calendarPanel, QStringLiteral("Label3"), 375, 120, 1185, 255,
                         QStringLiteral("XXXX/XX"));
    m_monthArrows[1] =
        label(m_calendarPanel, arrayName("Label1", 1), 1560, 120, 255, 255, QStringLiteral("▼"));
    for (ClickLabel* l : {m_monthArrows[0], m_monthLabel, m_monthArrows[1]}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFont(designFont(9, true));
    }
    const QStringList weekdays = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                                  QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                                  QStringLiteral("土")};
    // Heads sit 240 twips apart but are 255 wide, so neighbours overlap by 15 twips. Head 6 starts
    // at 120 + 1440 = 1560 and ends at 1815, inside the 1995-twip panel.
    for (int i = 0; i < 7; ++i) {
        m_weekdayHeads[i] = label(m_calendarPanel, arrayName("Label4", i), 120 + 240 * i, 480, 255,
                                  255, weekdays[i]);
        m_weekdayHeads[i]->setAlignment(Qt::AlignCenter);
        m_weekdayHeads[i]->setFont(designFont(7.5));
    }
    // 42 cells make a grid of 6 rows × 7 columns. Cell i goes to column i % 7 and row i / 7; cell
    // 23, for example, lands at column 2, row 3, that is left 600, top 1440. The last row's top is
    // 720 + 5 × 240 = 1920, ending at 2175, inside the 2295-twip panel.
    for (int i = 0; i < 42; ++i) {
        m_dayCells[i] = label(m_calendarPanel, arrayName("Label11", i), 120 + 240 * (i % 7),
                              720 + 240 * (i / 7), 255, 255);
        m_dayCells[i]->setAlignment(Qt::AlignCenter);
        m_dayCells[i]->setFont(designFont(7.5));
    }

    // Editor.
    m_editorBack = opaqueLabel(this, QStringLiteral("Label7"), 0, 1440, 11340, 5640,
                               colours::fromValue(0xC0C0C0));
    // The editor background is not in `windowless`; it is lowered on its own at the end, so it
    // sits behind everything that stands on it.
    setBorder(m_editorBack);
    m_photoBar = picture(this, QStringLiteral("Image6"), 30, 1470, 9300, 210,
                         artwork::photoBar(false, twips::toPixelRect(0, 0, 9300, 210).size()));
    m_titleHeading = opaqueLabel(this, QStringLiteral("Label15"), 30, 1680, 11250, 255,
                                 colours::fromValue(0xE0E0E0), QStringLiteral("タイトル"));
    m_titleEdit = place(new QLineEdit(this), QStringLiteral("Text2"), 120, 1935, 8220, 270);
    m_bodyHeading = opaqueLabel(this, QStringLiteral("Label8"), 45, 2280, 11250, 255,
                                colours::fromValue(0xE0E0E0), QStringLiteral("本文"));
    for (ClickLabel* l : {m_titleHeading, m_bodyHeading})
        l->setFont(designFont(12, true));
    // The body editor fills the area under its heading, from top 2520 down to 7035, just above the
    // status bar at 7080.
    m_bodyEdit = place(new QPlainTextEdit(this), QStringLiteral("Text1"), 120, 2520, 8115, 4515);
    // With the vertical bar always shown, the text area keeps the same width whether or not the
    // text overflows.
    m_bodyEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_bodyEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodyEdit->setFont(designFont(12, false, QStringLiteral("MS UI Gothic")));
    // The 135-twip splitter strip starts at 8160, over the right edge of the body editor (120 +
    // 8115 = 8235). Its horizontal resize cursor signals that it can be dragged.
    m_splitter = transparentLabel(this, QStringLiteral("Label24"), 8160, 2280, 135, 4815);
    m_splitter->setCursor(Qt::SizeHorCursor);
    m_weatherHeading = transparentLabel(this, QStringLiteral("Label32"), 8400, 1680, 855, 255,
                                        QStringLiteral("天気"));
    m_weatherHeading->setFont(designFont(12, true));
    windowless << m_photoBar << m_titleHeading << m_bodyHeading << m_splitter << m_weatherHeading;

    // The weather panel and palette share the corner 8400,1920. The palette is raised after the
    // panel in the final stacking list, so when shown it covers the panel. Its 4335-twip height
    // holds the eight 540-twip icons (4320) stacked from top 0.
    m_weatherPanel = panel(this, QStringLiteral("Picture9"), 8400, 1920, 915, 585);
    colours::setBack(m_weatherPanel, Qt::white);
    // The weather image starts with an empty pixmap.
    m_weatherImage = picture(m_weatherPanel, QStringLiteral("Image10"), 30, 15, 855, 555, {});
    m_weatherPalette = panel(this, QStringLiteral("Picture8"), 8400, 1920, 1095, 4335);
    colours::setBack(m_weatherPalette, Qt::white);
    // The tooltips are read as names[0] to names[7], so weatherNames() must return at least eight
    // entries.
    const QStringList names = weatherNames();
    for (int i = 0; i < 8; ++i) {
        m_weatherChoices[i] =
            picture(m_weatherPalette, arrayName("Image9", i), 0, 540 * i, 1095, 540,
                    artwork::weatherIcon(i, twips::toPixelRect(0, 0, 1095, 540).size()));
        m_weatherChoices[i]->setToolTip(names[i]);
    }
    m_weatherPalette->hide();

    // Side panel.
    m_newButton =
        button(this, QStringLiteral("Command2"), 8280, 2520, 855, 255, QStringLiteral("新規"));
    m_changeButton =
        button(this, QStringLiteral("Command4"), 9120, 2520, 735, 255, QStringLiteral("変更"));
    m_addButton =
        button(this, QStringLiteral("Command5"), 9840, 2520, 735, 255, QStringLiteral("追加"));
    m_deleteButton =
        button(this, QStringLiteral("Command3"), 10560, 2520, 765, 255, QStringLiteral("削除"));
    // The side title overlaps the button row (2520 to 2775) and is windowless, so the buttons,
    // which are raised later, lie over it.
    m_sideTitle = transparentLabel(this, QStringLiteral("Label16"), 8280, 2640, 3030, 255);
    m_sideTitle->setAlignment(Qt::AlignCenter);
    windowless << m_sideTitle;
    // The three trees share one rectangle and only the first is visible at start. The tab bar at
    // 10920 covers the trees' right 45 twips, since 8280 + 2685 = 10965.
    for (int i = 0; i < 3; ++i) {
        auto* tree = place(new QTreeWidget(this), QStringLiteral("TreeView%1").arg(i + 1), 8280,
                           2760, 2685, 4305);
        tree->setHeaderHidden(true);
        tree->setVisible(i == 0);
        m_trees[i] = tree;
    }
    m_treeTabs = place(new QTabBar(this), QStringLiteral("TabStrip2"), 10920, 2760, 390, 4305);
    // RoundedEast puts the tabs on the right side of the bar, reading vertically, which fits the
    // 390-twip-wide strip.
    m_treeTabs->setShape(QTabBar::RoundedEast);
    m_treeTabs->addTab(QStringLiteral("小ネタ"));
    m_treeTabs->addTab(QStringLiteral("ブックマーク"));
    m_treeTabs->addTab(QStringLiteral("ファイル"));

    // Hidden panels; start-up gives them their places.
    m_photoPanel = panel(this, QStringLiteral("Picture7"), 15, 1440, 9300, 3600);
    m_photoPanel->setFrameShape(QFrame::Panel);
    // The image label takes the panel's rectangle once, here; it does not follow later resizes of
    // the panel by itself.
    m_photoImage = new QLabel(m_photoPanel);
    m_photoImage->setObjectName(QStringLiteral("Picture7Image"));
    m_photoImage->setGeometry(m_photoPanel->rect());
    m_photoImage->setAlignment(Qt::AlignCenter);
    m_photoPanel->hide();
    // Both panels must be built before the stacking loop below raises them.
    buildSettingsPanel();
    buildOutputPanel();
    m_iconCanvas = panel(this, QStringLiteral("Picture4"), 0, 0, 270, 270);
    m_iconCanvas->hide();

    // The bar's top 7080 plus its height 255 equals the 7335-twip design height, so it sits on the
    // bottom edge. The size grip is off because the window has a fixed size.
    m_statusBar = place(new QStatusBar(this), QStringLiteral("StatusBar1"), 0, 7080, 11610, 255);
    m_statusBar->setSizeGripEnabled(false);
    // The status bar gets a single label, added as an ordinary widget.
    m_statusPanels[0] = new QLabel(m_statusBar);
    m_statusPanels[0]->setObjectName(QStringLiteral("StatusBar1_Panel1"));
    m_statusBar->addWidget(m_statusPanels[0]);

    // The timer is given a 100 ms interval but is not started here. Parented to the window, it is
    // destroyed with it.
    m_positionTimer = new QTimer(this);
    m_positionTimer->setObjectName(QStringLiteral("Timer1"));
    m_positionTimer->setInterval(100);

    // Stacking: windowed controls lie in front of every label and picture; among those,
    // the one listed first lies in front. The editor's background lies behind the
    // headings and fields that stand on it.
    for (auto it = windowless.crbegin(); it != windowless.crend(); ++it)
        (*it)->raise();
    // lower() puts the editor background behind every sibling, including the windowless labels
    // just raised.
    m_editorBack->lower();
    // Raising in list order leaves the last-listed widget in front, so the settings panel lies
    // over the output panel, which lies over the photo panel. The weather palette lies over the
    // weather panel for the same reason.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_calendarPanel, m_titleEdit, m_bodyEdit, m_weatherPanel, m_weatherPalette,
             m_newButton, m_changeButton, m_addButton, m_deleteButton, m_trees[0], m_trees[1],
             m_trees[2], m_treeTabs, m_statusBar, m_photoPanel, m_outputPanel, m_settingsPanel})
        w->raise();
}

// Builds the settings panel at the right of the editor: a two-tab bar along its bottom and two
// overlapping pages. The general page stays visible inside the panel, while the output page and
// the panel itself are hidden at the end.
void MainWindow::buildSettingsPanel() {
    m_settingsPanel = panel(this, QStringLiteral("Picture2"), 5640, 1440, 5925, 5010);
    m_settingsPanel->setFrameShape(QFrame::Panel);
    m_settingsPanel->setFrameShadow(QFrame::Raised);
    colours::setBack(m_settingsPanel, colours::buttonFace());
    m_settingsPanel->setFont(designFont(9));
    m_settingsTabs =
        place(new QTabBar(m_settingsPanel), QStringLiteral("TabStrip1"), 120, 4680, 3390, 375);
    m_settingsTabs->addTab(QStringLiteral("Kovraneの設定"));
    m_settingsTabs->addTab(QStringLiteral("HTMLファイルの設定"));

    // General page.
    m_generalPage = panel(m_settingsPanel, QStringLiteral("Picture5"), 0, 0, 5775, 3735);
    QWidget* g = m_generalPage;
    // This heading's pointer is not kept; it is reached only through its object name or not at
    // all.
    heading(g, QStringLiteral("Label9"), 120, 120, 1935, QStringLiteral("日記用ディレクトリ"),
            11.25);
    // The diary directory is shown in a bordered, read-only label, with the button beside it.
    m_diaryDirLabel = place(new QLabel(g), QStringLiteral("Label10"), 240, 480, 4815, 255);
    setBorder(m_diaryDirLabel);
    m_diaryDirLabel->setFont(designFont(9.75));
    m_diaryDirButton =
        button(g, QStringLiteral("Command1"), 5040, 480, 615, 255, QStringLiteral("設定"));
    m_clickRead = checkBox(g, QStringLiteral("Check2"), 105, 840, 3735,
                           QStringLiteral("カレンダーのクリックで日記を読む"), 11.25);
    heading(g, QStringLiteral("Label12"), 120, 1200, 975, QStringLiteral("フォント"), 11.25);
    // The combo is editable and starts with no items.
    m_fontBox = place(new QComboBox(g), QStringLiteral("Combo1"), 2040, 1200, 2175, 300);
    m_fontBox->setEditable(true);
    heading(g, QStringLiteral("Label13"), 4320, 1200, 735, QStringLiteral("サイズ"), 11.25);
    m_fontSizeLabel = place(new QLabel(g), QStringLiteral("Label14"), 5040, 1200, 375, 255);
    setBorder(m_fontSizeLabel);
    m_fontSizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_fontSizeLabel->setFont(designFont(9.75));
    colours::setBack(m_fontSizeLabel, colours::windowBackground());
    // The size arrows are built by hand: a 240 × 255 twip panel holding two tool buttons.
    m_fontSizeArrows = panel(g, QStringLiteral("UpDown1"), 5400, 1200, 240, 255);
    for (int i = 0; i < 2; ++i) {
        auto* arrow = new QToolButton(m_fontSizeArrows);
        arrow->setObjectName(i == 0 ? QStringLiteral("UpDown1Up") : QStringLiteral("UpDown1Down"));
        arrow->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        const QSize size = m_fontSizeArrows->size();
        // Each arrow takes half the panel's pixel height. With integer division an odd height
        // loses one row; a height of 17 gives two 8-pixel buttons at y 0 and y 8, leaving row 16
        // uncovered.
        arrow->setGeometry(0, i * size.height() / 2, size.width(), size.height() / 2);
    }
    // Label99 numbers are shared by both pages: 5 and 6 are used here, 0 to 4 and 7 to 10 on the
    // output page.
    heading(g, arrayName("Label99", 5), 120, 1560, 3135, QStringLiteral("フレームファイル名"),
            11.25);
    m_frameNameBox = place(new QComboBox(g), QStringLiteral("Combo2"), 2040, 1560, 3600, 300);
    m_frameNameBox->setEditable(true);
    // Two file names are offered. The box is editable, so any other name can be typed, and it
    // starts on index.html.
    m_frameNameBox->addItems({QStringLiteral("index.html"), QStringLiteral("Dindex.html")});
    m_frameNameBox->setCurrentText(QStringLiteral("index.html"));
    heading(g, arrayName("Label99", 6), 120, 1920, 2295, QStringLiteral("画像ディレクトリ"), 11.25);
    m_pictureDirEdit = place(new QLineEdit(QStringLiteral("pict"), g), QStringLiteral("Text3"),
                             2040, 1920, 3585, 270);
    // The music heading, field and browse button are created but hidden at once; only the field is
    // kept in a member.
    heading(g, QStringLiteral("Label27"), 120, 2280, 1815, QStringLiteral("バックミュージック"),
            11.25)
        ->hide();
    m_musicEdit = place(new QLineEdit(g), QStringLiteral("Text4"), 2040, 2280, 3345, 270);
    m_musicEdit->hide();
    button(g, QStringLiteral("Command10"), 5400, 2280, 255, 255, QStringLiteral("..."))->hide();

    // HTML output page.
    m_outputPage = panel(m_settingsPanel, QStringLiteral("Picture6"), 45, 15, 5775, 4695);
    QWidget* o = m_outputPage;
    heading(o, arrayName("Label99", 7), 120, 120, 1575, QStringLiteral("日記の背景色"));
    m_backColorSwatch = swatch(o, QStringLiteral("Label25"), 2040, 120, 0xFFFFFF);
    button(o, QStringLiteral("Command6"), 2400, 120, 615, 255, QStringLiteral("選択"));
    heading(o, arrayName("Label99", 8), 3240, 120, 1455, QStringLiteral("日記の文字色"));
    m_textColorSwatch = swatch(o, QStringLiteral("Label26"), 4680, 120, 0);
    button(o, QStringLiteral("Command7"), 5040, 120, 615, 255, QStringLiteral("選択"));
    heading(o, arrayName("Label99", 4), 120, 480, 1575, QStringLiteral("フォントのサイズ"));
    // The base font size starts as the text "4", right-aligned in a narrow field at the page's
    // right edge.
    m_baseFontSizeEdit =
        place(new QLineEdit(QStringLiteral("4"), o), QStringLiteral("Text5"), 5160, 480, 495, 270);
    m_baseFontSizeEdit->setAlignment(Qt::AlignRight);
    m_photoDiary = checkBox(o, QStringLiteral("Check3"), 120, 840, 2415,
                            QStringLiteral("絵(写真)日記にする"), 9.75);
    m_titlePoint = checkBox(o, QStringLiteral("Check4"), 3240, 840, 2415,
                            QStringLiteral("タイトルは画像の上"), 9.75);
    // The check starts disabled.
    m_titlePoint->setEnabled(false);

    // The two mode radio buttons below are children of the page, not of these group boxes. They
    // are placed at the boxes' top edges, 1200 and 2520, so each sits on its box's border.
    auto* frame1 = place(new QGroupBox(o), QStringLiteral("Frame1"), 120, 1200, 5655, 1335);
    auto* frame2 = place(new QGroupBox(o), QStringLiteral("Frame2"), 120, 2520, 5655, 2055);
    // Button ids equal the array index: id 1 is the default mode, placed in Frame1, and id 0 is
    // placed in Frame2.
    auto* modes = new QButtonGroup(this);
    m_diaryModes[1] = place(new QRadioButton(QStringLiteral("独立型(Default)"), o),
                            arrayName("Option1", 1), 240, 1200, 1575, 255);
    m_diaryModes[0] = place(new QRadioButton(QStringLiteral("一枚型"), o), arrayName("Option1", 0),
                            240, 2520, 1575, 255);
    for (int i = 0; i < 2; ++i) {
        modes->addButton(m_diaryModes[i], i);
        m_diaryModes[i]->setFont(designFont(9.75));
        colours::setText(m_diaryModes[i], colours::fromValue(colours::navy));
        colours::setBack(m_diaryModes[i], colours::buttonFace());
        // raise() keeps each radio button above the group box it overlaps.
        m_diaryModes[i]->raise();
    }
    // Mode 1 is checked at start; mode 0 and all style buttons start unchecked.
    m_diaryModes[1]->setChecked(true);

    // The check itself is not in m_headerControls, so it is not disabled below with the header
    // controls.
    m_titleDraw = checkBox(frame1, QStringLiteral("Check1"), 270, 240, 2175,
                           QStringLiteral("本文へのヘッダ出力"), 9.75);
    auto* h0 =
        heading(frame1, arrayName("Label99", 0), 270, 600, 1575, QStringLiteral("ヘッダの書式"));
    m_titleFormatBox = place(new QComboBox(frame1), QStringLiteral("Combo3"), 2190, 600, 3375, 300);
    // The header layouts both modes offer; the month sheet has one more.
    const QStringList headerFormats = {
        QStringLiteral("日付"), QStringLiteral("タイトル　　　　　　　　　　　　　　　　　日付"),
        QStringLiteral("タイトル　　　")};
    // Index -1 leaves the box with no selection at start, though it holds three items.
    m_titleFormatBox->addItems(headerFormats);
    m_titleFormatBox->setCurrentIndex(-1);
    auto* h9 = heading(frame1, arrayName("Label99", 9), 270, 960, 1575,
                       QStringLiteral("タイトルの背景色"));
    m_titleBackSwatch = swatch(frame1, QStringLiteral("Label28"), 1950, 960, 0xC0FFC0);
    auto* c8 =
        button(frame1, QStringLiteral("Command8"), 2310, 960, 615, 255, QStringLiteral("選択"));
    auto* h10 = heading(frame1, arrayName("Label99", 10), 3120, 960, 1455,
                        QStringLiteral("タイトルの文字色"));
    m_titleColorSwatch = swatch(frame1, QStringLiteral("Label29"), 4590, 960, 0);
    auto* c9 =
        button(frame1, QStringLiteral("Command9"), 4920, 960, 615, 255, QStringLiteral("選択"));
    m_headerControls = {h9, h10, h0, m_titleBackSwatch, m_titleColorSwatch, m_titleFormatBox,
                        c8, c9};

    // Style ids 0 to 2 match the m_outStyles index. No style is checked at start.
    auto* styles = new QButtonGroup(this);
    const QStringList styleNames = {QStringLiteral("ライン"), QStringLiteral("テーブル"),
                                    QStringLiteral("タイトル")};
    // Each preview shares its radio button's left edge; the radios' widths differ while every
    // preview is 780 twips square.
    const int styleLeft[3] = {120, 1200, 2280};
    const int styleWidth[3] = {855, 1095, 1095};
    QList<QWidget*> previews;
    for (int i = 0; i < 3; ++i) {
        auto* preview =
            place(new QLabel(frame2), arrayName("Image7", i), styleLeft[i], 240, 780, 780);
        setBorder(preview);
        // place has already sized the label, so the preview artwork is requested at the label's
        // final pixel size.
        preview->setPixmap(artwork::layoutPreview(i, preview->size()));
        preview->setScaledContents(true);
        previews << preview;
        m_outStyles[i] = place(new QRadioButton(styleNames[i], frame2), arrayName("Option2", i),
                               styleLeft[i], 960, styleWidth[i], 300);
        styles->addButton(m_outStyles[i], i);
    }
    auto* h1 =
        heading(frame2, arrayName("Label99", 1), 240, 1320, 1575, QStringLiteral("ヘッダの書式"));
    m_labelFormatBox =
        place(new QComboBox(frame2), QStringLiteral("Combo4"), 2160, 1320, 3375, 300);
    // The sheet's box gets the three shared formats plus a fourth, so index 3 exists only in this
    // box. It also starts with no selection.
    m_labelFormatBox->addItems(headerFormats);
    m_labelFormatBox->addItem(QStringLiteral("日付　　　　　　　　　　　　　　　　　タイトル"));
    m_labelFormatBox->setCurrentIndex(-1);
    auto* h3 = heading(frame2, arrayName("Label99", 3), 240, 1680, 1575,
                       QStringLiteral("タイトルの背景色"));
    m_sheetTitleBackSwatch = swatch(frame2, QStringLiteral("Label31"), 1920, 1680, 0xC0FFC0);
    auto* c12 =
        button(frame2, QStringLiteral("Command12"), 2280, 1680, 615, 255, QStringLiteral("選択"));
    auto* h2 = heading(frame2, arrayName("Label99", 2), 3090, 1680, 1455,
                       QStringLiteral("タイトルの文字色"));
    m_sheetTitleColorSwatch = swatch(frame2, QStringLiteral("Label30"), 4560, 1680, 0);
    auto* c11 =
        button(frame2, QStringLiteral("Command11"), 4890, 1680, 615, 255, QStringLiteral("選択"));
    // The sheet group starts from the three previews, then adds the style buttons, headings,
    // swatches, buttons and format box; every one of them is disabled below.
    m_sheetControls = previews;
    m_sheetControls << m_outStyles[0] << m_outStyles[1] << m_outStyles[2] << h1 << h2 << h3
                    << m_sheetTitleColorSwatch << m_sheetTitleBackSwatch << c11 << c12
                    << m_labelFormatBox;
    // std::as_const keeps the range-for from detaching the member lists. Both groups start
    // disabled, while the mode radio buttons, which are in neither list, stay enabled.
    for (QWidget* w : std::as_const(m_headerControls))
        w->setEnabled(false);
    for (QWidget* w : std::as_const(m_sheetControls))
        w->setEnabled(false);
    // Hiding the output page leaves the general page showing whenever the panel is shown.
    m_outputPage->hide();
    m_settingsPanel->hide();
}

// Builds the output chooser: three tiles side by side, each with an icon and caption on top. Tile
// i sits at 1080 × i and is 1095 wide, so neighbours overlap by 15 twips, and the last ends at
// 2160 + 1095 = 3255, the panel's width.
void MainWindow::buildOutputPanel() {
    m_outputPanel = panel(this, QStringLiteral("Picture3"), 1200, 1440, 3255, 975);
    m_outputPanel->setFrameShape(QFrame::Panel);
    m_outputPanel->setFrameShadow(QFrame::Raised);
    colours::setBack(m_outputPanel, colours::buttonFace());
    const QStringList captions = {QStringLiteral("日記"), QStringLiteral("カレンダー"),
                                  QStringLiteral("フレーム")};
    const int captionLeft[3] = {360, 1200, 2280};
    const int captionWidth[3] = {495, 855, 735};
    const int iconLeft[3] = {360, 1320, 2400};
    for (int i = 0; i < 3; ++i) {
        m_outputTiles[i] = opaqueLabel(m_outputPanel, arrayName("Label17", i), 1080 * i, 0, 1095,
                                       975, colours::buttonFace());
        // Unlike the other artwork calls, this one passes no size; picture scales the pixmap into
        // the 480-twip square.
        m_outputIcons[i] = picture(m_outputPanel, arrayName("Image2", i), iconLeft[i], 120, 480,
                                   480, artwork::outputIcon(i));
        m_outputCaptions[i] =
            transparentLabel(m_outputPanel, arrayName("Label22", i), captionLeft[i], 720,
                             captionWidth[i], 255, captions[i]);
        colours::setText(m_outputCaptions[i], colours::fromValue(colours::navy));
    }
    // Tiles lie behind their icons and captions.
    for (int i = 0; i < 3; ++i)
        m_outputTiles[i]->lower();
    // The panel starts hidden, like the settings and photo panels.
    m_outputPanel->hide();
}
