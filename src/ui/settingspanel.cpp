#include "ui/settingspanel.h"

#include "platform/shell.h"
#include "settings/settings.h"
#include "ui/artwork.h"
#include "ui/colours.h"
#include "ui/controlvalues.h"
#include "ui/designcontrols.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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

SettingsPanel::SettingsPanel(QWidget* window, Shell& shell)
    : QObject(window)
    , m_window(window)
    , m_shell(shell) {
    m_panel = design::panel(window, QStringLiteral("Picture2"), 5640, 1440, 5925, 5010);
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

    buildGeneralPage();
    buildOutputPage();
    m_diaryDirLabel->setTextFormat(Qt::PlainText);
    m_panel->hide();

    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_generalPage->setVisible(index == 0);
        m_outputPage->setVisible(index != 0);
    });
    connect(m_titleDraw, &QCheckBox::clicked, this, &SettingsPanel::updateDependentStates);
    connect(m_photoDiary, &QCheckBox::clicked, this, &SettingsPanel::onPhotoDiaryClicked);
    for (int i = 0; i < 2; ++i)
        connect(m_diaryModes[i], &QRadioButton::clicked, this,
                [this, i] { onDiaryModeClicked(i); });
    design::onPointerMove(m_panel, [this] { emit pointerMoved(); });
}

void SettingsPanel::buildGeneralPage() {
    m_generalPage = design::panel(m_panel, QStringLiteral("Picture5"), 0, 0, 5775, 3735);
    QWidget* g = m_generalPage;
    heading(g, QStringLiteral("Label9"), 120, 120, 1935, QStringLiteral("日記用ディレクトリ"),
            11.25);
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
    auto* fontSizeArrows = design::panel(g, QStringLiteral("UpDown1"), 5400, 1200, 240, 255);
    for (int i = 0; i < 2; ++i) {
        auto* arrow = new QToolButton(fontSizeArrows);
        arrow->setObjectName(i == 0 ? QStringLiteral("UpDown1Up") : QStringLiteral("UpDown1Down"));
        arrow->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        const QSize size = fontSizeArrows->size();
        arrow->setGeometry(0, i * size.height() / 2, size.width(), size.height() / 2);
        arrow->setAutoRepeat(true);
        connect(arrow, &QToolButton::clicked, this, [this, i] { stepFontSize(i == 0 ? 1 : -1); });
    }
    heading(g, arrayName("Label99", 5), 120, 1560, 3135, QStringLiteral("フレームファイル名"),
            11.25);
    m_frameNameBox = place(new QComboBox(g), QStringLiteral("Combo2"), 2040, 1560, 3600, 300);
    m_frameNameBox->setEditable(true);
    m_frameNameBox->addItems({QStringLiteral("index.html"), QStringLiteral("Dindex.html")});
    m_frameNameBox->setCurrentText(QStringLiteral("index.html"));
    heading(g, arrayName("Label99", 6), 120, 1920, 2295, QStringLiteral("画像ディレクトリ"), 11.25);
    m_pictureDirEdit = place(new QLineEdit(QStringLiteral("pict"), g), QStringLiteral("Text3"),
                             2040, 1920, 3585, 270);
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
    m_backColorSwatch = swatch(o, QStringLiteral("Label25"), 2040, 120, 0xFFFFFF);
    auto* c6 = button(o, QStringLiteral("Command6"), 2400, 120, 615, 255, QStringLiteral("選択"));
    heading(o, arrayName("Label99", 8), 3240, 120, 1455, QStringLiteral("日記の文字色"));
    m_textColorSwatch = swatch(o, QStringLiteral("Label26"), 4680, 120, 0);
    auto* c7 = button(o, QStringLiteral("Command7"), 5040, 120, 615, 255, QStringLiteral("選択"));
    heading(o, arrayName("Label99", 4), 120, 480, 1575, QStringLiteral("フォントのサイズ"));
    m_baseFontSizeEdit =
        place(new QLineEdit(QStringLiteral("4"), o), QStringLiteral("Text5"), 5160, 480, 495, 270);
    m_baseFontSizeEdit->setAlignment(Qt::AlignRight);
    m_photoDiary = checkBox(o, QStringLiteral("Check3"), 120, 840, 2415,
                            QStringLiteral("絵(写真)日記にする"), 9.75);
    m_titlePoint = checkBox(o, QStringLiteral("Check4"), 3240, 840, 2415,
                            QStringLiteral("タイトルは画像の上"), 9.75);
    m_titlePoint->setEnabled(false);

    auto* frame1 = place(new QGroupBox(o), QStringLiteral("Frame1"), 120, 1200, 5655, 1335);
    auto* frame2 = place(new QGroupBox(o), QStringLiteral("Frame2"), 120, 2520, 5655, 2055);
    auto* modes = new QButtonGroup(this);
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
    m_diaryModes[1]->setChecked(true);

    m_titleDraw = checkBox(frame1, QStringLiteral("Check1"), 270, 240, 2175,
                           QStringLiteral("本文へのヘッダ出力"), 9.75);
    auto* h0 =
        heading(frame1, arrayName("Label99", 0), 270, 600, 1575, QStringLiteral("ヘッダの書式"));
    m_titleFormatBox = place(new QComboBox(frame1), QStringLiteral("Combo3"), 2190, 600, 3375, 300);
    // The header layouts both modes offer; the month sheet has one more.
    const QStringList headerFormats = {
        QStringLiteral("日付"), QStringLiteral("タイトル　　　　　　　　　　　　　　　　　日付"),
        QStringLiteral("タイトル　　　")};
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

    auto* styles = new QButtonGroup(this);
    const QStringList styleNames = {QStringLiteral("ライン"), QStringLiteral("テーブル"),
                                    QStringLiteral("タイトル")};
    const int styleLeft[3] = {120, 1200, 2280};
    const int styleWidth[3] = {855, 1095, 1095};
    QList<QWidget*> previews;
    for (int i = 0; i < 3; ++i) {
        auto* preview =
            place(new QLabel(frame2), arrayName("Image7", i), styleLeft[i], 240, 780, 780);
        setBorder(preview);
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
    connect(c6, &QPushButton::clicked, this, [this] { chooseColour({m_backColorSwatch}); });
    connect(c7, &QPushButton::clicked, this, [this] { chooseColour({m_textColorSwatch}); });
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
    for (QWidget* w : std::as_const(m_headerControls))
        w->setEnabled(false);
    for (QWidget* w : std::as_const(m_sheetControls))
        w->setEnabled(false);
    m_outputPage->hide();
}

bool SettingsPanel::isShown() const {
    return !m_panel->isHidden();
}

void SettingsPanel::setShown(bool shown) {
    m_panel->setVisible(shown);
    if (shown)
        m_panel->raise();
}

void SettingsPanel::updateDependentStates() {
    // Taken from the boxes and the mode each time, never flipped, so no sequence of
    // clicks and mode switches can leave them the wrong way round.
    const bool header = m_modeIndex == 1 && m_titleDraw->checkState() != Qt::Unchecked;
    for (QWidget* w : std::as_const(m_headerControls))
        w->setEnabled(header);
    m_titlePoint->setEnabled(m_photoDiary->checkState() != Qt::Unchecked);
}

void SettingsPanel::onPhotoDiaryClicked() {
    updateDependentStates();
    if (!m_photoDiary->isChecked())
        emit photoDiaryTurnedOff();
}

void SettingsPanel::onDiaryModeClicked(int index) {
    // A click on the option that is already on changes nothing.
    if (index == m_modeIndex) {
        m_diaryModes[index]->setChecked(true);
        return;
    }
    setModeControls(index);
    emit diaryModeChosen(index == 0 ? DiaryMode::SingleSheet : DiaryMode::SeparatePage);
}

void SettingsPanel::setModeControls(int index) {
    const bool single = index == 0;
    m_modeIndex = index;
    m_diaryModes[1 - index]->setChecked(false);
    m_diaryModes[index]->setChecked(true);
    for (QWidget* w : std::as_const(m_sheetControls))
        w->setEnabled(single);
    m_titleDraw->setEnabled(!single);
    updateDependentStates();
}

void SettingsPanel::showDiaryMode(DiaryMode mode) {
    setModeControls(mode == DiaryMode::SingleSheet ? 0 : 1);
}

void SettingsPanel::stepFontSize(int step) {
    // A size under one point is no font size: the arrows stop there.
    const double size = std::max(1.0, m_fontSizeLabel->text().toDouble() + step);
    m_fontSizeLabel->setText(QString::number(size));
    emit bodyFontSizeChanged(size);
}

QString SettingsPanel::fontSizeText() const {
    return m_fontSizeLabel->text();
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
    // An empty name is no font: the box keeps the editor's.
    if (s.fontName && !s.fontName->isEmpty())
        m_fontBox->setCurrentText(*s.fontName);
    if (s.fontSize && *s.fontSize > 0)
        m_fontSizeLabel->setText(QString::number(*s.fontSize));
    if (s.frameName)
        m_frameNameBox->setCurrentText(*s.frameName);
    if (s.pictureDir)
        m_pictureDirEdit->setText(*s.pictureDir);
    if (s.backColor)
        setSwatch(m_backColorSwatch, *s.backColor);
    if (s.textColor)
        setSwatch(m_textColorSwatch, *s.textColor);
    auto check = [](QCheckBox* box, const std::optional<qint16>& value) {
        const auto changed = value ? setCheckValue(box, *value) : std::nullopt;
        return changed && *changed;
    };
    auto listIndex = [](QComboBox* box, const std::optional<qint16>& value) {
        if (value && *value >= -1 && *value < box->count())
            box->setCurrentIndex(*value);
    };
    check(m_clickRead, s.clickRead);
    check(m_titleDraw, s.titleDraw);
    updateDependentStates();
    listIndex(m_titleFormatBox, s.titleFormat);
    listIndex(m_labelFormatBox, s.labelFormat);
    if (s.titleBack) {
        setSwatch(m_titleBackSwatch, *s.titleBack);
        setSwatch(m_sheetTitleBackSwatch, *s.titleBack);
    }
    if (s.titleColor) {
        setSwatch(m_titleColorSwatch, *s.titleColor);
        setSwatch(m_sheetTitleColorSwatch, *s.titleColor);
    }
    if (s.backMusic) {
        m_musicEdit->setText(*s.backMusic);
        m_musicEdit->setToolTip(*s.backMusic);
    }
    check(m_photoDiary, s.photoDiary);
    updateDependentStates();
    // The index of the option to switch on; "-1", the separate-page value, names none.
    if (s.diaryMode && (*s.diaryMode == 0 || *s.diaryMode == 1))
        onDiaryModeClicked(*s.diaryMode);
    // "3" names no option and switches none on.
    if (s.outStyle && *s.outStyle >= 0 && *s.outStyle < 3)
        m_outStyles[*s.outStyle]->setChecked(true);
    check(m_titlePoint, s.titlePoint);
    if (s.baseFontSize)
        m_baseFontSizeEdit->setText(*s.baseFontSize);
}

void SettingsPanel::fillSettings(Settings& s) const {
    s.fontName = m_fontBox->currentText();
    s.fontSize = m_fontSizeLabel->text().toDouble();
    s.frameName = m_frameNameBox->currentText();
    s.pictureDir = m_pictureDirEdit->text();
    s.backColor = swatchValue(m_backColorSwatch);
    s.textColor = swatchValue(m_textColorSwatch);
    s.clickRead = checkValue(m_clickRead).toShort();
    s.titleDraw = checkValue(m_titleDraw).toShort();
    s.titleFormat = qint16(m_titleFormatBox->currentIndex());
    s.labelFormat = qint16(m_labelFormatBox->currentIndex());
    s.titleBack = swatchValue(m_titleBackSwatch);
    s.titleColor = swatchValue(m_titleColorSwatch);
    s.backMusic = m_musicEdit->text();
    s.photoDiary = checkValue(m_photoDiary).toShort();
    s.diaryMode = qint16(m_diaryModes[1]->isChecked() ? -1 : 0);
    s.titlePoint = checkValue(m_titlePoint).toShort();
    qint16 style = 3;
    for (int i = 2; i >= 0; --i)
        if (m_outStyles[i]->isChecked())
            style = qint16(i);
    s.outStyle = style;
    s.baseFontSize = m_baseFontSizeEdit->text();
}

void SettingsPanel::showDiaryDir(const QString& dir) {
    m_diaryDirLabel->setText(dir);
    m_diaryDirLabel->setToolTip(dir);
}

QString SettingsPanel::shownDiaryDir() const {
    return m_diaryDirLabel->text();
}

void SettingsPanel::showFont(const QFont& font) {
    m_fontBox->setCurrentText(font.family());
    m_fontBox->setToolTip(font.family());
    const QString size = QString::number(font.pointSizeF());
    m_fontSizeLabel->setText(size);
    m_fontSizeLabel->setToolTip(size);
}

void SettingsPanel::offerFonts(const QStringList& families) {
    const QString current = m_fontBox->currentText();
    m_fontBox->addItems(families);
    m_fontBox->setCurrentText(current);
}

QString SettingsPanel::fontName() const {
    return m_fontBox->currentText();
}

QString SettingsPanel::frameName() const {
    return m_frameNameBox->currentText();
}

QString SettingsPanel::pictureDir() const {
    return m_pictureDirEdit->text();
}

bool SettingsPanel::clickRead() const {
    return m_clickRead->checkState() == Qt::Checked;
}

bool SettingsPanel::photoDiary() const {
    return m_photoDiary->checkState() == Qt::Checked;
}

DiaryMode SettingsPanel::diaryMode() const {
    return m_diaryModes[0]->isChecked() ? DiaryMode::SingleSheet : DiaryMode::SeparatePage;
}

quint32 SettingsPanel::backColor() const {
    return swatchValue(m_backColorSwatch);
}

PageSettings SettingsPanel::pageSettings() const {
    PageSettings s;
    s.backColor = swatchValue(m_backColorSwatch);
    s.textColor = swatchValue(m_textColorSwatch);
    s.titleBack = swatchValue(m_titleBackSwatch);
    s.titleColor = swatchValue(m_titleColorSwatch);
    s.baseFontSize = m_baseFontSizeEdit->text();
    s.pictureDir = m_pictureDirEdit->text();
    s.titlePoint = m_titlePoint->checkState() == Qt::Checked;
    s.photoDiary = m_photoDiary->checkState() == Qt::Checked;
    // A day page keeps its photo only in its header table. In single-sheet mode the header
    // box is greyed out and the day pages are not published: they are where the month sheet
    // finds each day's photo, so a photo diary keeps the table.
    s.titleDraw = m_titleDraw->checkState() == Qt::Checked ||
                  (s.photoDiary && diaryMode() == DiaryMode::SingleSheet);
    s.titleFormat = m_titleFormatBox->currentIndex();
    return s;
}

SheetSettings SettingsPanel::sheetSettings() const {
    SheetSettings s;
    s.backColor = swatchValue(m_backColorSwatch);
    s.textColor = swatchValue(m_textColorSwatch);
    s.titleBack = swatchValue(m_titleBackSwatch);
    s.titleColor = swatchValue(m_titleColorSwatch);
    s.baseFontSize = m_baseFontSizeEdit->text();
    s.pictureDir = m_pictureDirEdit->text();
    s.photoDiary = m_photoDiary->checkState() == Qt::Checked;
    s.titlePoint = m_titlePoint->checkState() == Qt::Checked;
    s.outStyle = 3;
    for (int i = 2; i >= 0; --i)
        if (m_outStyles[i]->isChecked())
            s.outStyle = i;
    s.labelFormat = m_labelFormatBox->currentIndex();
    return s;
}
