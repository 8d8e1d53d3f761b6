/*
 * Keeps the settings panel's values in one Values record and moves them between the settings file,
 * the two pages of controls and the page and sheet writers. The controls are made by build() only
 * when setShown(true) is first called. Until then every read and write goes to m_values alone.
 * Afterwards values() refreshes m_values from the controls on each call, and writers go through
 * valuesToChange() before putting the result back with showValues() or a single control. The diary
 * mode is also held in m_modeIndex, and the enabled states of the sheet and header controls are
 * worked out from it each time rather than from the radio buttons.
 */
#include "ui/settingspanel.h"

#include "platform/shell.h"
#include "settings/settings.h"
#include "ui/artwork.h"
#include "ui/colours.h"
#include "ui/controlvalues.h"
#include "ui/designcontrols.h"
#include "web/siterebuild.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

using namespace design;
using namespace controlvalues;

namespace {

// The header layouts both modes offer; the month sheet has one more.
QStringList headerFormats() {
    // The order is the stored index: titleFormat keeps the position in this list, and
    // applySettings accepts -1 up to the list's size minus one.
    return {QStringLiteral("日付"),
            QStringLiteral("タイトル　　　　　　　　　　　　　　　　　日付"),
            QStringLiteral("タイトル　　　")};
}
QStringList sheetLabelFormats() {
    // Four entries, so labelFormat may be 3 where titleFormat may not; indexes 0 to 2 name the
    // same layout in both lists.
    return headerFormats() << QStringLiteral("日付　　　　　　　　　　　　　　　　　タイトル");
}

// The family the list shows for a font name: the name itself where the machine has it, else
// the family the machine draws in its place (a Windows name such as "MS UI Gothic" shows as
// the installed font that stands for it).
QString familyOnThisMachine(const QString& name) {
    // An empty name stays empty, and an installed name is returned unchanged, so only a missing
    // name goes through font matching.
    if (name.isEmpty() || QFontDatabase::hasFamily(name))
        return name;
    // QFontInfo reports the family the font engine actually matched for the requested name.
    return QFontInfo(QFont(name)).family();
}

} // namespace

// The window is the QObject parent, so the panel object is deleted with it; no controls are made
// here.
SettingsPanel::SettingsPanel(QWidget* window, Shell& shell)
    : QObject(window)
    , m_window(window)
    , m_shell(shell) {}

// Though const, this rewrites the mutable m_values from every control on each call once the panel
// exists, so callers always see the controls' current state.
const SettingsPanel::Values& SettingsPanel::values() const {
    if (!m_panel)
        return m_values;
    Values& v = m_values;
    v.diaryDir = m_diaryDirLabel->text();
    // The list shows an installed family for a name the machine lacks; the name is kept
    // until another font is chosen.
    if (const QString shown = m_fontBox->currentText(); shown != familyOnThisMachine(v.fontName))
        v.fontName = shown;
    v.fontSize = m_fontSizeLabel->text();
    v.frameName = m_frameNameBox->currentText();
    v.pictureDir = m_pictureDirEdit->text();
    // Trimmed here as in applySettings, so spaces around the address never reach the settings or
    // the feed.
    v.siteAddress = m_siteAddressEdit->text().trimmed();
    v.frameTitle = m_frameTitleEdit->text();
    v.backMusic = m_musicEdit->text();
    v.baseFontSize = m_baseFontSizeEdit->text();
    v.backColor = swatchValue(m_backColorSwatch);
    v.textColor = swatchValue(m_textColorSwatch);
    // Only the header swatches are read; showValues and chooseColour always give the sheet
    // swatches the same colour.
    v.titleBack = swatchValue(m_titleBackSwatch);
    v.titleColor = swatchValue(m_titleColorSwatch);
    v.clickRead = m_clickRead->checkState();
    v.eraDates = m_eraDates->checkState();
    v.titleDraw = m_titleDraw->checkState();
    v.photoDiary = m_photoDiary->checkState();
    v.titlePoint = m_titlePoint->checkState();
    v.titleFormat = m_titleFormatBox->currentIndex();
    v.labelFormat = m_labelFormatBox->currentIndex();
    // The mode read back comes from the radio buttons, which setModeControls keeps in step with
    // m_modeIndex.
    v.modeIndex = m_diaryModes[0]->isChecked() ? 0 : 1;
    // Starts at 3, meaning no style. Walking down from 2 leaves the lowest checked index; for
    // example, with only Option2 1 on, outStyle becomes 1. With none on it stays 3.
    v.outStyle = 3;
    for (int i = 2; i >= 0; --i)
        if (m_outStyles[i]->isChecked())
            v.outStyle = i;
    return v;
}

// Reading the controls first keeps any edits the user has made; a following showValues then writes
// those back instead of stale values.
SettingsPanel::Values& SettingsPanel::valuesToChange() {
    values();
    return m_values;
}

void SettingsPanel::build() {
    // Made once: setShown calls build only while m_panel is null.
    m_panel = design::panel(m_window, QStringLiteral("Picture2"), 5640, 1440, 5925, 5010);
    m_panel->setFrameShape(QFrame::Panel);
    m_panel->setFrameShadow(QFrame::Raised);
    colours::setBack(m_panel, colours::buttonFace());
    m_panel->setFont(font(9));
    m_tabs = place(new QTabBar(m_panel), QStringLiteral("TabStrip1"), 120, 4680, 3390, 375);
    m_tabs->addTab(QStringLiteral("Kovraneの設定"));
    m_tabs->addTab(QStringLiteral("HTMLファイルの設定"));
    // Both tabs fit the strip's width with slim padding; the style's own would hide the
    // second behind scroll arrows.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 2px 5px; border: 1px solid #808080; border-top-left-radius: 3px;"
        " border-top-right-radius: 3px; background: #d4d0c8; margin-top: 2px; }"
        "QTabBar::tab:selected { background: #ffffff; margin-top: 0px; }"));

    // Both pages must exist before the lines below touch m_diaryDirLabel and m_fontBox.
    buildGeneralPage();
    buildOutputPage();
    m_diaryDirLabel->setTextFormat(Qt::PlainText);
    // A tooltip given through setToolTip before the panel existed was held in m_toolTip for this
    // point.
    m_panel->setToolTip(m_toolTip);
    m_panel->hide();
    // Families offered before build are added now, before showValues, so setCurrentText can match
    // a listed item.
    if (m_fontFamilies)
        m_fontBox->addItems(m_fontFamilies());

    // Tab 0 shows the general page and any other tab the output page; buildOutputPage hides the
    // output page so the start matches tab 0.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_generalPage->setVisible(index == 0);
        m_outputPage->setVisible(index != 0);
    });
    // clicked, not toggled: values set in code emit no clicked, so showValues ends with its own
    // call to showModeStates instead.
    connect(m_titleDraw, &QCheckBox::clicked, this, &SettingsPanel::updateDependentStates);
    connect(m_photoDiary, &QCheckBox::clicked, this, &SettingsPanel::onPhotoDiaryClicked);
    for (int i = 0; i < 2; ++i)
        connect(m_diaryModes[i], &QRadioButton::clicked, this,
                [this, i] { onDiaryModeClicked(i); });
    design::onPointerMove(m_panel, [this] { emit pointerMoved(); });
    // Last, after the connections, so the site address check and the enabled states run on the
    // first values shown.
    showValues();
}

void SettingsPanel::showValues() {
    const Values& v = m_values;
    m_diaryDirLabel->setText(v.diaryDir);
    m_diaryDirLabel->setToolTip(v.diaryDir);
    // A font name the machine lacks is shown as its installed substitute; values() keeps the
    // stored name while that substitute stays selected.
    m_fontBox->setCurrentText(familyOnThisMachine(v.fontName));
    m_fontBox->setToolTip(v.fontNameTip);
    m_fontSizeLabel->setText(v.fontSize);
    m_fontSizeLabel->setToolTip(v.fontSizeTip);
    m_frameNameBox->setCurrentText(v.frameName);
    m_pictureDirEdit->setText(v.pictureDir);
    m_siteAddressEdit->setText(v.siteAddress);
    // setText emits textChanged only when the text changes, so an unchanged address would
    // otherwise leave the problem label unchecked.
    checkSiteAddress();
    m_frameTitleEdit->setText(v.frameTitle);
    m_musicEdit->setText(v.backMusic);
    m_musicEdit->setToolTip(v.backMusic);
    m_baseFontSizeEdit->setText(v.baseFontSize);
    setSwatch(m_backColorSwatch, v.backColor);
    setSwatch(m_textColorSwatch, v.textColor);
    for (QLabel* swatch : {m_titleBackSwatch, m_sheetTitleBackSwatch})
        setSwatch(swatch, v.titleBack);
    for (QLabel* swatch : {m_titleColorSwatch, m_sheetTitleColorSwatch})
        setSwatch(swatch, v.titleColor);
    showCheckState(m_clickRead, v.clickRead);
    showCheckState(m_eraDates, v.eraDates);
    showCheckState(m_titleDraw, v.titleDraw);
    showCheckState(m_photoDiary, v.photoDiary);
    showCheckState(m_titlePoint, v.titlePoint);
    // An index of -1 leaves the box with no current item.
    m_titleFormatBox->setCurrentIndex(v.titleFormat);
    m_labelFormatBox->setCurrentIndex(v.labelFormat);
    m_diaryModes[v.modeIndex]->setChecked(true);
    // An exclusive group will not let its checked button be cleared, so exclusivity is turned off
    // briefly so that outStyle 3 can show no style.
    if (v.outStyle < 3) {
        m_outStyles[v.outStyle]->setChecked(true);
    } else if (QAbstractButton* on = m_outStyles[0]->group()->checkedButton()) {
        m_outStyles[0]->group()->setExclusive(false);
        on->setChecked(false);
        m_outStyles[0]->group()->setExclusive(true);
    }
    // Run after the boxes are set, because the enabled states are read from them.
    showModeStates();
}

void SettingsPanel::buildGeneralPage() {
    m_generalPage = design::panel(m_panel, QStringLiteral("Picture5"), 0, 0, 5775, 3735);
    QWidget* g = m_generalPage;
    heading(g, QStringLiteral("Label9"), 120, 120, 1935, QStringLiteral("日記用ディレクトリ"),
            11.25);
    // Shown as a label, not an edit: the folder changes only through diaryFolderButtonClicked and
    // showDiaryDir.
    m_diaryDirLabel = place(new QLabel(g), QStringLiteral("Label10"), 240, 480, 4815, 255);
    setBorder(m_diaryDirLabel);
    m_diaryDirLabel->setFont(font(9.75));
    auto* chooseFolder =
        button(g, QStringLiteral("Command1"), 5040, 480, 615, 255, QStringLiteral("設定"));
    connect(chooseFolder, &QPushButton::clicked, this, &SettingsPanel::diaryFolderButtonClicked);
    m_clickRead = checkBox(g, QStringLiteral("Check2"), 105, 840, 3735,
                           QStringLiteral("カレンダーのクリックで日記を読む"), 11.25);
    heading(g, QStringLiteral("Label12"), 120, 1200, 975, QStringLiteral("フォント"), 11.25);
    m_fontBox = place(new QComboBox(g), QStringLiteral("Combo1"), 2040, 1200, 2175, 300);
    m_fontBox->setEditable(true);
    // A typed name waits for a choice from the list; it is not added to the list.
    m_fontBox->setInsertPolicy(QComboBox::NoInsert);
    connect(m_fontBox, &QComboBox::activated, this,
            [this] { emit bodyFontChosen(m_fontBox->currentText()); });
    heading(g, QStringLiteral("Label13"), 4320, 1200, 735, QStringLiteral("サイズ"), 11.25);
    m_fontSizeLabel = place(new QLabel(g), QStringLiteral("Label14"), 5040, 1200, 375, 255);
    setBorder(m_fontSizeLabel);
    m_fontSizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_fontSizeLabel->setFont(font(9.75));
    colours::setBack(m_fontSizeLabel, colours::windowBackground());
    // Two arrow buttons split the panel's height in half; auto-repeat steps the size again for as
    // long as one is held.
    auto* fontSizeArrows = design::panel(g, QStringLiteral("UpDown1"), 5400, 1200, 240, 255);
    for (int i = 0; i < 2; ++i) {
        auto* arrow = new QToolButton(fontSizeArrows);
        arrow->setObjectName(i == 0 ? QStringLiteral("UpDown1Up") : QStringLiteral("UpDown1Down"));
        arrow->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        const QSize size = fontSizeArrows->size();
        arrow->setGeometry(0, i * size.height() / 2, size.width(), size.height() / 2);
        arrow->setAutoRepeat(true);
        // Up adds one point and down subtracts one, through stepFontSize.
        connect(arrow, &QToolButton::clicked, this, [this, i] { stepFontSize(i == 0 ? 1 : -1); });
    }
    heading(g, arrayName("Label99", 5), 120, 1560, 3135, QStringLiteral("フレームファイル名"),
            11.25);
    m_frameNameBox = place(new QComboBox(g), QStringLiteral("Combo2"), 2040, 1560, 3600, 300);
    m_frameNameBox->setEditable(true);
    // Editable, so names other than the two listed can be typed.
    m_frameNameBox->addItems({QStringLiteral("index.html"), QStringLiteral("Dindex.html")});
    m_frameNameBox->setCurrentText(QStringLiteral("index.html"));
    heading(g, arrayName("Label99", 6), 120, 1920, 2295, QStringLiteral("画像ディレクトリ"), 11.25);
    m_pictureDirEdit = place(new QLineEdit(QStringLiteral("pict"), g), QStringLiteral("Text3"),
                             2040, 1920, 3585, 270);
    m_eraDates = checkBox(g, QStringLiteral("EraDates"), 105, 2640, 3735,
                          QStringLiteral("和暦で日付を表示する"), 11.25);
    // Only what the user does: the values shown at start say nothing new.
    connect(m_eraDates, &QCheckBox::clicked, this, &SettingsPanel::eraDatesChanged);
    // Where the site is published: its feed (atom.xml) is written only when this is set.
    heading(g, QStringLiteral("SiteAddressLabel"), 120, 3000, 1815, QStringLiteral("公開アドレス"),
            11.25);
    m_siteAddressEdit =
        place(new QLineEdit(g), QStringLiteral("SiteAddress"), 2040, 3000, 3585, 270);
    m_siteAddressEdit->setPlaceholderText(QStringLiteral("https://example.jp/diary/"));
    m_siteAddressEdit->setToolTip(
        QStringLiteral("サイトを公開しているアドレス。入れると、読者のためのフィード atom.xml を"
                       "日記フォルダに書きます。"));
    // An address that makes no feed is said as it is typed, not found out at the rebuild.
    m_siteAddressProblem =
        place(new QLabel(g), QStringLiteral("SiteAddressProblem"), 120, 3330, 5505, 255);
    m_siteAddressProblem->setTextFormat(Qt::PlainText);
    m_siteAddressProblem->setFont(font(9));
    colours::setText(m_siteAddressProblem, QColor(0xC0, 0, 0));
    m_siteAddressProblem->setToolTip(
        QStringLiteral("このままでは、フィード atom.xml は作られません。"));
    // textChanged fires for text set in code as well, so addresses from applySettings are checked
    // too.
    connect(m_siteAddressEdit, &QLineEdit::textChanged, this, &SettingsPanel::checkSiteAddress);
    // The title of the site's frame page, its feed and the book; the frame page's question
    // changes it too.
    heading(g, QStringLiteral("FrameTitleLabel"), 120, 2280, 1815, QStringLiteral("日記の題"),
            11.25);
    m_frameTitleEdit = place(new QLineEdit(g), QStringLiteral("FrameTitle"), 2040, 2280, 3585, 270);
    m_frameTitleEdit->setToolTip(
        QStringLiteral("サイトのフレームページ、フィード、本の題になります。"));
    // textEdited, not textChanged: setFrameTitle's setText is not echoed back as a user edit.
    connect(m_frameTitleEdit, &QLineEdit::textEdited, this, &SettingsPanel::frameTitleEdited);
    // The background-music row is made on the frame-title row but hidden; its edit still carries
    // backMusic through values() and fillSettings.
    heading(g, QStringLiteral("Label27"), 120, 2280, 1815, QStringLiteral("バックミュージック"),
            11.25)
        ->hide();
    m_musicEdit = place(new QLineEdit(g), QStringLiteral("Text4"), 2040, 2280, 3345, 270);
    m_musicEdit->hide();
    button(g, QStringLiteral("Command10"), 5400, 2280, 255, 255, QStringLiteral("..."))->hide();
}

void SettingsPanel::buildOutputPage() {
    m_outputPage = design::panel(m_panel, QStringLiteral("Picture6"), 45, 15, 5775, 4695);
    QWidget* o = m_outputPage;
    heading(o, arrayName("Label99", 7), 120, 120, 1575, QStringLiteral("日記の背景色"));
    // Made with m_values' colours; showValues sets them again afterwards.
    m_backColorSwatch = swatch(o, QStringLiteral("Label25"), 2040, 120, m_values.backColor);
    auto* c6 = button(o, QStringLiteral("Command6"), 2400, 120, 615, 255, QStringLiteral("選択"));
    heading(o, arrayName("Label99", 8), 3240, 120, 1455, QStringLiteral("日記の文字色"));
    m_textColorSwatch = swatch(o, QStringLiteral("Label26"), 4680, 120, m_values.textColor);
    auto* c7 = button(o, QStringLiteral("Command7"), 5040, 120, 615, 255, QStringLiteral("選択"));
    heading(o, arrayName("Label99", 4), 120, 480, 1575, QStringLiteral("フォントのサイズ"));
    m_baseFontSizeEdit =
        place(new QLineEdit(QStringLiteral("4"), o), QStringLiteral("Text5"), 5160, 480, 495, 270);
    m_baseFontSizeEdit->setAlignment(Qt::AlignRight);
    m_photoDiary = checkBox(o, QStringLiteral("Check3"), 120, 840, 2415,
                            QStringLiteral("絵(写真)日記にする"), 9.75);
    m_titlePoint = checkBox(o, QStringLiteral("Check4"), 3240, 840, 2415,
                            QStringLiteral("タイトルは画像の上"), 9.75);

    auto* frame1 = place(new QGroupBox(o), QStringLiteral("Frame1"), 120, 1200, 5655, 1335);
    auto* frame2 = place(new QGroupBox(o), QStringLiteral("Frame2"), 120, 2520, 5655, 2055);
    // The button ids are the mode indexes, 0 for single sheet and 1 for separate pages.
    auto* modes = new QButtonGroup(this);
    // The separate-page option sits on Frame1's edge and the single-sheet option on Frame2's. Both
    // are children of the page, not of the frames, and raise() draws them over the frame borders.
    m_diaryModes[1] = place(new QRadioButton(QStringLiteral("独立型(Default)"), o),
                            arrayName("Option1", 1), 240, 1200, 1575, 255);
    m_diaryModes[0] = place(new QRadioButton(QStringLiteral("一枚型"), o), arrayName("Option1", 0),
                            240, 2520, 1575, 255);
    for (int i = 0; i < 2; ++i) {
        modes->addButton(m_diaryModes[i], i);
        m_diaryModes[i]->setFont(font(9.75));
        colours::setText(m_diaryModes[i], colours::fromValue(colours::navy));
        colours::setBack(m_diaryModes[i], colours::buttonFace());
        m_diaryModes[i]->raise();
        // The caption is shown whole: the option may run on along the frame's edge.
        m_diaryModes[i]->resize(
            std::max(m_diaryModes[i]->width(), m_diaryModes[i]->sizeHint().width()),
            m_diaryModes[i]->height());
    }

    m_titleDraw = checkBox(frame1, QStringLiteral("Check1"), 270, 240, 2175,
                           QStringLiteral("本文へのヘッダ出力"), 9.75);
    auto* h0 =
        heading(frame1, arrayName("Label99", 0), 270, 600, 1575, QStringLiteral("ヘッダの書式"));
    m_titleFormatBox = place(new QComboBox(frame1), QStringLiteral("Combo3"), 2190, 600, 3375, 300);
    m_titleFormatBox->addItems(headerFormats());
    auto* h9 = heading(frame1, arrayName("Label99", 9), 270, 960, 1575,
                       QStringLiteral("タイトルの背景色"));
    m_titleBackSwatch = swatch(frame1, QStringLiteral("Label28"), 1950, 960, m_values.titleBack);
    auto* c8 =
        button(frame1, QStringLiteral("Command8"), 2310, 960, 615, 255, QStringLiteral("選択"));
    auto* h10 = heading(frame1, arrayName("Label99", 10), 3120, 960, 1455,
                        QStringLiteral("タイトルの文字色"));
    m_titleColorSwatch = swatch(frame1, QStringLiteral("Label29"), 4590, 960, m_values.titleColor);
    auto* c9 =
        button(frame1, QStringLiteral("Command9"), 4920, 960, 615, 255, QStringLiteral("選択"));
    // These are enabled only in separate-page mode with Check1 on; see updateDependentStates.
    m_headerControls = {h9, h10, h0, m_titleBackSwatch, m_titleColorSwatch, m_titleFormatBox,
                        c8, c9};

    auto* styles = new QButtonGroup(this);
    const QStringList styleNames = {QStringLiteral("ライン"), QStringLiteral("テーブル"),
                                    QStringLiteral("タイトル")};
    // Left edge and width of each style's preview and option, indexed 0 line, 1 table, 2 title.
    const int styleLeft[3] = {120, 1200, 2280};
    const int styleWidth[3] = {855, 1095, 1095};
    QList<QWidget*> previews;
    for (int i = 0; i < 3; ++i) {
        auto* preview =
            place(new QLabel(frame2), arrayName("Image7", i), styleLeft[i], 240, 780, 780);
        setBorder(preview);
        // Each preview is drawn by artwork for its style index at the label's size.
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
    m_labelFormatBox->addItems(sheetLabelFormats());
    auto* h3 = heading(frame2, arrayName("Label99", 3), 240, 1680, 1575,
                       QStringLiteral("タイトルの背景色"));
    m_sheetTitleBackSwatch =
        swatch(frame2, QStringLiteral("Label31"), 1920, 1680, m_values.titleBack);
    auto* c12 =
        button(frame2, QStringLiteral("Command12"), 2280, 1680, 615, 255, QStringLiteral("選択"));
    auto* h2 = heading(frame2, arrayName("Label99", 2), 3090, 1680, 1455,
                       QStringLiteral("タイトルの文字色"));
    m_sheetTitleColorSwatch =
        swatch(frame2, QStringLiteral("Label30"), 4560, 1680, m_values.titleColor);
    auto* c11 =
        button(frame2, QStringLiteral("Command11"), 4890, 1680, 615, 255, QStringLiteral("選択"));
    connect(c6, &QPushButton::clicked, this, [this] { chooseColour({m_backColorSwatch}); });
    connect(c7, &QPushButton::clicked, this, [this] { chooseColour({m_textColorSwatch}); });
    // Each header and sheet button pair changes both swatches, so titleBack and titleColor stay
    // the same in both frames.
    for (QPushButton* b : {c8, c12})
        connect(b, &QPushButton::clicked, this, [this] {
            chooseColour({m_titleBackSwatch, m_sheetTitleBackSwatch});
        });
    for (QPushButton* b : {c9, c11})
        connect(b, &QPushButton::clicked, this, [this] {
            chooseColour({m_titleColorSwatch, m_sheetTitleColorSwatch});
        });
    m_sheetControls = previews;
    m_sheetControls << m_outStyles[0] << m_outStyles[1] << m_outStyles[2] << h1 << h2 << h3
                    << m_sheetTitleColorSwatch << m_sheetTitleBackSwatch << c11 << c12
                    << m_labelFormatBox;
    // Hidden so the start matches tab 0, the general page.
    m_outputPage->hide();
}

bool SettingsPanel::isShown() const {
    // False before the first build.
    return m_panel && !m_panel->isHidden();
}

// Hiding a panel that was never built does nothing, so controls are made only when first shown.
void SettingsPanel::setShown(bool shown) {
    if (!m_panel) {
        if (!shown)
            return;
        build();
    }
    m_panel->setVisible(shown);
    if (shown)
        m_panel->raise();
}

void SettingsPanel::setToolTip(const QString& text) {
    m_toolTip = text;
    if (m_panel)
        m_panel->setToolTip(text);
}

void SettingsPanel::showModeStates() {
    // Taken from the boxes and the mode each time, never flipped, so no sequence of
    // clicks and mode switches can leave them the wrong way round.
    const bool single = m_modeIndex == 0;
    // Sheet controls are usable only in single-sheet mode, and Check1 only in separate-page mode.
    for (QWidget* w : std::as_const(m_sheetControls))
        w->setEnabled(single);
    m_titleDraw->setEnabled(!single);
    updateDependentStates();
}

void SettingsPanel::updateDependentStates() {
    // A partly checked Check1 counts as on, as a fully checked one does.
    const bool header = m_modeIndex == 1 && m_titleDraw->checkState() != Qt::Unchecked;
    for (QWidget* w : std::as_const(m_headerControls))
        w->setEnabled(header);
    // Check4 follows Check3 whatever the mode.
    m_titlePoint->setEnabled(m_photoDiary->checkState() != Qt::Unchecked);
}

void SettingsPanel::onPhotoDiaryClicked() {
    // States are updated before the signal, so receivers find the controls already enabled or
    // disabled.
    updateDependentStates();
    if (!m_photoDiary->isChecked())
        emit photoDiaryTurnedOff();
}

// Also reached from applySettings, possibly before build; without a panel it only records the
// mode.
void SettingsPanel::onDiaryModeClicked(int index) {
    // A click on the option that is already on changes nothing.
    if (index == m_modeIndex) {
        // The clicked option is put back on so the button matches m_modeIndex again.
        if (m_panel)
            m_diaryModes[index]->setChecked(true);
        return;
    }
    setModeControls(index);
    // Emitted only when the mode actually changes.
    emit diaryModeChosen(index == 0 ? DiaryMode::SingleSheet : DiaryMode::SeparatePage);
}

void SettingsPanel::setModeControls(int index) {
    // m_modeIndex is always updated. Without a panel, m_values takes the mode too, since there are
    // no radio buttons for values() to read.
    m_modeIndex = index;
    if (!m_panel) {
        m_values.modeIndex = index;
        return;
    }
    m_diaryModes[1 - index]->setChecked(false);
    m_diaryModes[index]->setChecked(true);
    showModeStates();
}

// The same path as a click, minus the diaryModeChosen signal.
void SettingsPanel::showDiaryMode(DiaryMode mode) {
    setModeControls(mode == DiaryMode::SingleSheet ? 0 : 1);
}

void SettingsPanel::stepFontSize(int step) {
    // A size under one point is no font size: the arrows stop there.
    const double size = std::max(1.0, m_fontSizeLabel->text().toDouble() + step);
    m_fontSizeLabel->setText(QString::number(size));
    // Emitted on every step, even when the floor leaves the size unchanged.
    emit bodyFontSizeChanged(size);
}

QString SettingsPanel::fontSizeText() const {
    return values().fontSize;
}

void SettingsPanel::chooseColour(std::initializer_list<QLabel*> swatches) {
    // Cancelling keeps the colour the swatches had.
    const std::optional<quint32> chosen =
        m_shell.pickColor(m_window, swatchValue(*swatches.begin()));
    if (!chosen)
        return;
    for (QLabel* swatch : swatches)
        setSwatch(swatch, *chosen);
}

void SettingsPanel::applySettings(const Settings& s) {
    // A value that did not convert, or that its control refuses, is passed over and the
    // control keeps what it had.
    Values& v = valuesToChange();
    // An empty name is no font: the box keeps the editor's.
    if (s.fontName && !s.fontName->isEmpty())
        v.fontName = *s.fontName;
    if (s.fontSize && *s.fontSize > 0)
        v.fontSize = QString::number(*s.fontSize);
    if (s.frameName)
        v.frameName = *s.frameName;
    if (s.pictureDir)
        v.pictureDir = *s.pictureDir;
    if (s.siteAddress)
        v.siteAddress = s.siteAddress->trimmed();
    if (s.frameTitle)
        v.frameTitle = *s.frameTitle;
    if (s.backColor)
        v.backColor = *s.backColor;
    if (s.textColor)
        v.textColor = *s.textColor;
    for (auto [state, value] : {std::pair{&v.clickRead, s.clickRead},
                                {&v.titleDraw, s.titleDraw},
                                {&v.photoDiary, s.photoDiary},
                                {&v.titlePoint, s.titlePoint},
                                {&v.eraDates, s.eraDates}})
        if (const auto read = value ? checkStateOf(*value) : std::nullopt)
            *state = *read;
    auto listIndex = [](int& index, const std::optional<qint16>& value, int count) {
        // -1, meaning no item, is accepted. For example, titleFormat 3 is refused because its list
        // has 3 entries, while labelFormat 3 is accepted because its list has 4.
        if (value && *value >= -1 && *value < count)
            index = *value;
    };
    listIndex(v.titleFormat, s.titleFormat, int(headerFormats().size()));
    listIndex(v.labelFormat, s.labelFormat, int(sheetLabelFormats().size()));
    if (s.titleBack)
        v.titleBack = *s.titleBack;
    if (s.titleColor)
        v.titleColor = *s.titleColor;
    if (s.backMusic)
        v.backMusic = *s.backMusic;
    // "3" names no option and switches none on.
    if (s.outStyle && *s.outStyle >= 0 && *s.outStyle < 3)
        v.outStyle = *s.outStyle;
    if (s.baseFontSize)
        v.baseFontSize = *s.baseFontSize;
    // Before the panel is built, m_values alone carries these, for build's own showValues.
    if (m_panel)
        showValues();
    // The index of the option to switch on; "-1", the separate-page value, names none.
    if (s.diaryMode && (*s.diaryMode == 0 || *s.diaryMode == 1))
        onDiaryModeClicked(*s.diaryMode);
}

void SettingsPanel::fillSettings(Settings& s) const {
    const Values& v = values();
    s.fontName = v.fontName;
    // Text that is not a number is saved as 0, which applySettings then passes over.
    s.fontSize = v.fontSize.toDouble();
    s.frameName = v.frameName;
    s.pictureDir = v.pictureDir;
    s.backColor = v.backColor;
    s.textColor = v.textColor;
    s.clickRead = checkValueOf(v.clickRead);
    s.eraDates = checkValueOf(v.eraDates);
    s.titleDraw = checkValueOf(v.titleDraw);
    s.titleFormat = qint16(v.titleFormat);
    s.labelFormat = qint16(v.labelFormat);
    s.titleBack = v.titleBack;
    s.titleColor = v.titleColor;
    s.backMusic = v.backMusic;
    s.photoDiary = checkValueOf(v.photoDiary);
    // Mode 1 is saved as -1, which applySettings does not apply, so reading it back leaves the
    // default mode 1; mode 0 is saved as 0 and is applied.
    s.diaryMode = qint16(v.modeIndex == 1 ? -1 : 0);
    s.titlePoint = checkValueOf(v.titlePoint);
    // 3 is saved when no style is on, and applySettings passes it over.
    s.outStyle = qint16(v.outStyle);
    s.baseFontSize = v.baseFontSize;
    s.siteAddress = v.siteAddress;
    s.frameTitle = v.frameTitle;
}

void SettingsPanel::showDiaryDir(const QString& dir) {
    // Other controls' edits are taken in first; only the folder label is then updated, not the
    // whole panel.
    valuesToChange().diaryDir = dir;
    if (m_panel) {
        m_diaryDirLabel->setText(dir);
        m_diaryDirLabel->setToolTip(dir);
    }
}

QString SettingsPanel::shownDiaryDir() const {
    return values().diaryDir;
}

void SettingsPanel::showFont(const QFont& font) {
    Values& v = valuesToChange();
    // The tips keep the font given here even after another font is picked in the list.
    v.fontName = v.fontNameTip = font.family();
    // pointSizeF gives -1 for a font whose size was set in pixels; a 10.5-point font becomes
    // "10.5".
    v.fontSize = v.fontSizeTip = QString::number(font.pointSizeF());
    if (m_panel)
        showValues();
}

void SettingsPanel::offerFonts(std::function<QStringList()> families) {
    m_fontFamilies = std::move(families);
    if (m_panel) {
        const QString current = m_fontBox->currentText();
        // Adding items to an empty box can make the first item current, so the shown text is put
        // back afterwards.
        m_fontBox->addItems(m_fontFamilies());
        m_fontBox->setCurrentText(current);
    }
}

QString SettingsPanel::fontName() const {
    return values().fontName;
}

QString SettingsPanel::frameName() const {
    return values().frameName;
}

QString SettingsPanel::siteAddress() const {
    return values().siteAddress;
}

QString SettingsPanel::frameTitle() const {
    return values().frameTitle;
}

void SettingsPanel::setFrameTitle(const QString& title) {
    valuesToChange().frameTitle = title;
    // setText emits no textEdited, so frameTitleEdited is not emitted here.
    if (m_panel)
        m_frameTitleEdit->setText(title);
}

void SettingsPanel::checkSiteAddress() {
    // Reads the edit directly, so it is called only once the panel is built. An empty problem
    // clears the label.
    const QString problem = FeedAddressProblem(m_siteAddressEdit->text());
    m_siteAddressProblem->setText(problem);
}

QString SettingsPanel::pictureDir() const {
    return values().pictureDir;
}

bool SettingsPanel::eraDates() const {
    // Only a fully checked box counts here; a partly checked one reads as false.
    return values().eraDates == Qt::Checked;
}

bool SettingsPanel::clickRead() const {
    return values().clickRead == Qt::Checked;
}

bool SettingsPanel::photoDiary() const {
    return values().photoDiary == Qt::Checked;
}

DiaryMode SettingsPanel::diaryMode() const {
    return values().modeIndex == 0 ? DiaryMode::SingleSheet : DiaryMode::SeparatePage;
}

quint32 SettingsPanel::backColor() const {
    return values().backColor;
}

PageSettings SettingsPanel::pageSettings() const {
    const Values& v = values();
    PageSettings s;
    s.backColor = v.backColor;
    s.textColor = v.textColor;
    s.titleBack = v.titleBack;
    s.titleColor = v.titleColor;
    s.baseFontSize = v.baseFontSize;
    s.pictureDir = v.pictureDir;
    s.titlePoint = v.titlePoint == Qt::Checked;
    s.photoDiary = v.photoDiary == Qt::Checked;
    // A day page keeps its photo only in its header table. In single-sheet mode the header
    // box is greyed out and the day pages are not published: they are where the month sheet
    // finds each day's photo, so a photo diary keeps the table.
    s.titleDraw = v.titleDraw == Qt::Checked || (s.photoDiary && v.modeIndex == 0);
    s.titleFormat = v.titleFormat;
    return s;
}

// Unlike pageSettings, this carries no header choice; it uses the sheet's style and label format.
SheetSettings SettingsPanel::sheetSettings() const {
    const Values& v = values();
    SheetSettings s;
    s.backColor = v.backColor;
    s.textColor = v.textColor;
    s.titleBack = v.titleBack;
    s.titleColor = v.titleColor;
    s.baseFontSize = v.baseFontSize;
    s.pictureDir = v.pictureDir;
    s.photoDiary = v.photoDiary == Qt::Checked;
    s.titlePoint = v.titlePoint == Qt::Checked;
    s.outStyle = v.outStyle;
    s.labelFormat = v.labelFormat;
    return s;
}
