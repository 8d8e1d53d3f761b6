#include "ui/mainwindow.h"

#include "app/instanceguard.h"
#include "app/settingsfile.h"
#include "app/settingskeys.h"
#include "base/fileinfo.h"
#include "base/textfile.h"
#include "base/twips.h"
#include "diary/calendarmath.h"
#include "platform/desktop.h"
#include "platform/pickers.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "ui/artwork.h"
#include "ui/clicklabel.h"
#include "ui/colours.h"
#include "web/calendarpage.h"
#include "web/framepage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

namespace {

const QString entryExists = QStringLiteral("指定日の日記：有り");
const QString entryMissing = QStringLiteral("指定日の日記：無し");
const QString frameMissing = QStringLiteral("フレーム未作成");
const QString overwriteQuestion = QStringLiteral("ファイルを上書きします。よろしいですか？");
const QString clearQuestion = QStringLiteral("記述されている日記はクリアーされちゃうけどいい？");

constexpr int splitterDesignLeft = 8160;
constexpr int splitterMargin = 120;
constexpr int windowDesignWidth = 11610;
constexpr int calendarDesignLeft = 9330;

const char* colourProperty = "colourValue";

void setSwatch(QLabel* swatch, qint32 value) {
    swatch->setProperty(colourProperty, value);
    colours::setBack(swatch, colours::fromValue(quint32(value)));
}

qint32 swatchValue(const QLabel* swatch) {
    const QVariant v = swatch->property(colourProperty);
    return v.isValid() ? v.toInt() : qint32(colours::toValue(colours::back(swatch)));
}

QString checkValue(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked:
        return QStringLiteral("1");
    case Qt::PartiallyChecked:
        return QStringLiteral("2");
    default:
        return QStringLiteral("0");
    }
}

// Sets a check box from a stored value; 0, 1 and 2 (greyed) are the values a check box
// takes. Returns whether the value changed, which is when its click handler runs.
std::optional<bool> setCheckValue(QCheckBox* box, int value) {
    if (value < 0 || value > 2)
        return std::nullopt;
    const Qt::CheckState state = value == 0   ? Qt::Unchecked
                                 : value == 1 ? Qt::Checked
                                              : Qt::PartiallyChecked;
    if (state == Qt::PartiallyChecked)
        box->setTristate(true);
    const bool changed = box->checkState() != state;
    box->setCheckState(state);
    return changed;
}

QString bodyToEntry(const QString& editorText) {
    QString body = editorText;
    body.replace(u'\n', QStringLiteral("\r\n"));
    return body;
}

QString entryToEditor(const QString& body) {
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

MainWindow::MainWindow(const QString& programDir, const QDate& today, Prompts& prompts,
                       Shell& shell, QWidget* parent)
    : QWidget(parent)
    , m_programDir(StripTrailingSeparator(programDir))
    , m_today(today)
    , m_prompts(prompts)
    , m_shell(shell) {
    buildWindow();
    setSwatch(m_backColorSwatch, 0xFFFFFF);
    setSwatch(m_textColorSwatch, 0);
    setSwatch(m_titleBackSwatch, 0xC0FFC0);
    setSwatch(m_titleColorSwatch, 0);
    setSwatch(m_sheetTitleBackSwatch, 0xC0FFC0);
    setSwatch(m_sheetTitleColorSwatch, 0);

    connect(m_closeBox, &ClickLabel::clicked, this, &QWidget::close);
    connect(m_positionTimer, &QTimer::timeout, this, &MainWindow::recordPosition);
    connect(m_titleEdit, &QLineEdit::textChanged, this, [this] { m_entryDirty = true; });
    connect(m_bodyEdit, &QPlainTextEdit::textChanged, this, [this] { m_entryDirty = true; });
    connect(m_titleDraw, &QCheckBox::clicked, this, &MainWindow::onTitleDrawClicked);
    connect(m_photoDiary, &QCheckBox::clicked, this, &MainWindow::onPhotoDiaryClicked);
    for (int i = 0; i < 2; ++i)
        connect(m_diaryModes[i], &QRadioButton::clicked, this,
                [this, i] { onDiaryModeClicked(i); });
    connect(m_settingsTabs, &QTabBar::currentChanged, this, [this](int index) {
        m_generalPage->setVisible(index == 0);
        m_outputPage->setVisible(index != 0);
    });

    for (int i = 0; i < 3; ++i) {
        connect(m_outputTiles[i], &ClickLabel::clicked, this, [this, i] { outputTileClicked(i); });
        connect(m_outputIcons[i], &ClickLabel::clicked, this, [this, i] { outputTileClicked(i); });
        auto hover = [this, i] {
            for (ClickLabel* tile : m_outputTiles)
                colours::setBack(tile, colours::buttonFace());
            colours::setBack(m_outputTiles[i], colours::fromValue(colours::highlight));
            colours::setBack(m_toolSquares[0], colours::fromValue(colours::highlight));
        };
        connect(m_outputTiles[i], &ClickLabel::moved, this, hover);
        connect(m_outputCaptions[i], &ClickLabel::moved, this, hover);
    }
    for (ClickLabel* l : {m_editorBack, m_titleHeading, m_bodyHeading, m_sideTitle, m_toolbarStrip,
                          m_emblem, m_titleSkin, m_edgeSkin, m_dateLabel})
        connect(l, &ClickLabel::moved, this, &MainWindow::resetHover);
    for (ClickLabel* l :
         {m_titleHeading, m_sideTitle, m_toolbarStrip, m_bodyHeading, m_emblem, m_editorBack})
        connect(l, &ClickLabel::clicked, this, &MainWindow::hidePanels);
}

MainWindow::~MainWindow() = default;

QStringList MainWindow::weatherNames() {
    return {QStringLiteral("晴れ"),         QStringLiteral("曇り"),
            QStringLiteral("晴れ時々曇り"), QStringLiteral("雨"),
            QStringLiteral("曇り時々雨"),   QStringLiteral("雨のち晴れ"),
            QStringLiteral("晴れのち雨"),   QStringLiteral("雪")};
}

// ---- start-up and shutdown --------------------------------------------------------------

MainWindow::StartResult MainWindow::startUp() {
    m_loadDone = false;
    m_photoBar->resize(m_photoPanel->width(), m_photoBar->height());
    m_lastIconIndex = 6;

    m_guard = std::make_unique<InstanceGuard>(m_programDir);
    if (!m_guard->tryAcquire()) {
        ShowAlreadyRunning(m_prompts);
        return StartResult::AlreadyRunning;
    }

    // The window draws its own title bar.
    setWindowFlag(Qt::FramelessWindowHint, true);

    MigrateOldSettings(m_programDir, m_prompts);

    if (!fileExists(settingsPath())) {
        // First run: nothing is read, every control keeps its design value.
        m_diaryDir = SelectFolder(m_shell, m_diaryDirLabel->text());
        if (m_diaryDir.isEmpty())
            return StartResult::FirstRunCancelled;
    } else {
        readSettings();
    }
    // The topic tree is loaded here once the side panel keeps topics; until then the
    // topic file is neither read nor written.

    if (m_diaryDir.isEmpty())
        return StartResult::NoDiaryDir;

    m_diaryDirLabel->setText(m_diaryDir);
    m_diaryDirLabel->setToolTip(m_diaryDir);

    const QFont bodyFont = m_bodyEdit->font();
    m_fontBox->setCurrentText(bodyFont.family());
    m_fontBox->setToolTip(bodyFont.family());
    const QString size = QString::number(bodyFont.pointSizeF());
    m_fontSizeLabel->setText(size);
    m_fontSizeLabel->setToolTip(size);

    const QString current = m_fontBox->currentText();
    m_fontBox->addItems(installedFontFamilies());
    m_fontBox->setCurrentText(current);

    QDir().mkdir(DiaryFolderPath(m_diaryDir));

    m_todayText = m_today.toString(QStringLiteral("yyyy/MM/dd"));
    m_settingsPanel->setToolTip(m_todayText);
    setSelectedDate(m_todayText);
    setShownMonth(m_todayText.left(7));

    m_diaryDir = StripTrailingSeparator(m_diaryDir);

    FillCalendar(selectedDate().left(4), selectedDate().mid(5, 2));

    for (int i = 1; i < 3; ++i) {
        m_statusPanels[i] = new QLabel(m_statusBar);
        m_statusPanels[i]->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i + 1));
        m_statusBar->addWidget(m_statusPanels[i]);
    }
    const double panelWidths[3] = {0.4, 0.1, 0.6};
    for (int i = 0; i < 3; ++i)
        m_statusPanels[i]->setFixedWidth(twips::toPixels(11340 * panelWidths[i]));

    const QString root = dayPageRoot();
    updateEntryStatus(m_todayText);
    m_loadDone = true;
    m_statusPanels[1]->setText(QStringLiteral("フレーム："));
    updateFrameStatus(root);

    const int height = 1440 + 5640 + 350;
    setFixedHeight(twips::toPixels(height));
    m_statusBar->move(0, this->height() - m_statusBar->height());

    applySplitterPosition();

    m_photoPanel->move(twips::toPixels(15), twips::toPixels(1440));
    m_settingsPanel->move(twips::toPixels(5640), twips::toPixels(1440));
    m_outputPanel->move(twips::toPixels(1200), twips::toPixels(1440));

    m_positionTimer->start();
    return StartResult::Ready;
}

QString MainWindow::settingsPath() const {
    return m_programDir + u'/' + QLatin1String(SettingsFileName);
}

void MainWindow::readSettings() {
    const QString file = settingsPath();
    for (int row = 0; row < int(SettingsReadOrder.size()); ++row) {
        const SettingKey& key = SettingsReadOrder[row];
        applySetting(row,
                     ReadSetting(file, QLatin1String(SettingsSection), key.name, key.defaultValue));
    }
}

void MainWindow::applySetting(int row, const QString& value) {
    // A value that does not convert, or that its control refuses, is passed over and
    // the control keeps what it had.
    switch (row) {
    case 0: // DiaryDir
        m_diaryDir = value;
        break;
    case 1: // FontName
        m_fontBox->setCurrentText(value);
        {
            QFont font = m_bodyEdit->font();
            font.setFamily(m_fontBox->currentText());
            m_bodyEdit->setFont(font);
        }
        break;
    case 2: // FontSize
        if (const auto size = parseSettingNumber(value); size && *size > 0) {
            m_fontSizeLabel->setText(QString::number(*size));
            QFont font = m_bodyEdit->font();
            font.setPointSizeF(*size);
            m_bodyEdit->setFont(font);
        }
        break;
    case 3: // FrameName
        m_frameNameBox->setCurrentText(value);
        break;
    case 4: // FrameTitle
        m_frameTitle = value;
        break;
    case 5: // PictureDir
        m_pictureDirEdit->setText(value);
        break;
    case 6: // SepLeft
        if (const auto left = parseSettingNumber(value); left && splitterPositionAllowed(*left)) {
            m_splitterLeft = *left;
            m_splitter->move(twips::toPixels(*left), m_splitter->y());
        }
        break;
    case 7:  // BackColor
    case 8:  // TextColor
    case 15: // TitleBack
    case 16: // TitleColor
        if (const auto colour = parseSettingColor(value)) {
            QLabel* first = row == 7    ? m_backColorSwatch
                            : row == 8  ? m_textColorSwatch
                            : row == 15 ? m_titleBackSwatch
                                        : m_titleColorSwatch;
            setSwatch(first, *colour);
            if (row == 15)
                setSwatch(m_sheetTitleBackSwatch, *colour);
            if (row == 16)
                setSwatch(m_sheetTitleColorSwatch, *colour);
        }
        break;
    case 9:  // FormLeft
    case 10: // FormTop
        if (const auto position = parseSettingNumber(value)) {
            const int pixels = twips::toPixels(*position);
            if (row == 9)
                move(pixels, y());
            else
                move(x(), pixels);
        }
        break;
    case 11: // ClickRead
    case 12: // TitleDraw
    case 18: // PhotoDiary
    case 21: // TitlePoint
        if (const auto check = parseSettingInteger(value)) {
            QCheckBox* box = row == 11   ? m_clickRead
                             : row == 12 ? m_titleDraw
                             : row == 18 ? m_photoDiary
                                         : m_titlePoint;
            const auto changed = setCheckValue(box, *check);
            if (changed && *changed && row == 12)
                onTitleDrawClicked();
            if (changed && *changed && row == 18)
                onPhotoDiaryClicked();
        }
        break;
    case 13: // TitleFormat
    case 14: // LabelFormat
        if (const auto index = parseSettingInteger(value)) {
            QComboBox* box = row == 13 ? m_titleFormatBox : m_labelFormatBox;
            if (*index >= -1 && *index < box->count())
                box->setCurrentIndex(*index);
        }
        break;
    case 17: // BackMusic
        m_musicEdit->setText(value);
        m_musicEdit->setToolTip(value);
        break;
    case 19: // DiaryMode: the index of the option to switch on
        if (const auto index = parseSettingInteger(value); index && (*index == 0 || *index == 1)) {
            const bool changed = !m_diaryModes[*index]->isChecked();
            m_diaryModes[*index]->setChecked(true);
            if (changed)
                onDiaryModeClicked(*index);
        }
        break;
    case 20: // OutStyle; "3" names no option and switches none on
        if (const auto index = parseSettingInteger(value); index && *index >= 0 && *index < 3)
            m_outStyles[*index]->setChecked(true);
        break;
    case 22: // BaseFontSize
        m_baseFontSizeEdit->setText(value);
        break;
    default:
        break;
    }
}

bool MainWindow::splitterPositionAllowed(double left) const {
    // The limits a drag of the splitter keeps to; a hand-edited value outside them
    // would push the editor or the side panel off the window.
    return left >= windowDesignWidth / 2.0 && left + splitterMargin <= calendarDesignLeft &&
           left + splitterMargin <= windowDesignWidth;
}

void MainWindow::applySplitterPosition() {
    const double d = m_splitterLeft - splitterDesignLeft;
    auto widen = [](QWidget* w, double byTwips) {
        w->resize(w->width() + twips::toPixels(byTwips), w->height());
    };
    auto shift = [](QWidget* w, double byTwips) {
        w->move(w->x() + twips::toPixels(byTwips), w->y());
    };
    widen(m_bodyEdit, d);
    widen(m_trees[0], -d);
    shift(m_trees[0], d);
    m_trees[1]->setGeometry(m_trees[0]->x(), m_trees[1]->y(),
                            m_trees[1]->width() - twips::toPixels(d + 30), m_trees[1]->height());
    m_trees[2]->setGeometry(m_trees[0]->x(), m_trees[2]->y(),
                            m_trees[2]->width() - twips::toPixels(d + 40), m_trees[2]->height());
    widen(m_sideTitle, -d);
    shift(m_sideTitle, d);
    const int quarter = m_sideTitle->width() / 4;
    int left = m_sideTitle->x();
    for (QPushButton* b : {m_newButton, m_changeButton, m_addButton, m_deleteButton}) {
        b->setGeometry(left, b->y(), quarter, b->height());
        left += quarter;
    }
}

QList<QPair<QString, QString>> MainWindow::settingsToWrite() const {
    auto outStyle = [this] {
        for (int i = 0; i < 3; ++i)
            if (m_outStyles[i]->isChecked())
                return QString::number(i);
        return QStringLiteral("3");
    };
    const QHash<QString, QString> values = {
        {QStringLiteral("DiaryDir"), m_diaryDirLabel->text()},
        {QStringLiteral("FontName"), m_fontBox->currentText()},
        {QStringLiteral("FontSize"), m_fontSizeLabel->text()},
        {QStringLiteral("FrameName"), m_frameNameBox->currentText()},
        {QStringLiteral("FrameTitle"), m_frameTitle},
        {QStringLiteral("PictureDir"), m_pictureDirEdit->text()},
        {QStringLiteral("SepLeft"), formatSepLeft(float(m_splitterLeft))},
        {QStringLiteral("BackColor"), QString::number(swatchValue(m_backColorSwatch))},
        {QStringLiteral("TextColor"), QString::number(swatchValue(m_textColorSwatch))},
        {QStringLiteral("FormLeft"), QString::number(m_lastLeft)},
        {QStringLiteral("FormTop"), QString::number(m_lastTop)},
        {QStringLiteral("ClickRead"), checkValue(m_clickRead)},
        {QStringLiteral("TitleDraw"), checkValue(m_titleDraw)},
        {QStringLiteral("TitleFormat"), QString::number(m_titleFormatBox->currentIndex())},
        {QStringLiteral("LabelFormat"), QString::number(m_labelFormatBox->currentIndex())},
        {QStringLiteral("TitleBack"), QString::number(swatchValue(m_titleBackSwatch))},
        {QStringLiteral("TitleColor"), QString::number(swatchValue(m_titleColorSwatch))},
        {QStringLiteral("BackMusic"), m_musicEdit->text()},
        {QStringLiteral("PhotoDiary"), checkValue(m_photoDiary)},
        {QStringLiteral("DiaryMode"),
         m_diaryModes[1]->isChecked() ? QStringLiteral("-1") : QStringLiteral("0")},
        {QStringLiteral("TitlePoint"), checkValue(m_titlePoint)},
        {QStringLiteral("OutStyle"), outStyle()},
        {QStringLiteral("BaseFontSize"), m_baseFontSizeEdit->text()},
    };
    QList<QPair<QString, QString>> ordered;
    for (const auto& key : SettingsWriteOrder)
        ordered.append({QString(key), values.value(QString(key))});
    return ordered;
}

void MainWindow::shutDown() {
    // A value that cannot be written is lost without a message; closing never waits.
    WriteSettings(settingsPath(), QLatin1String(SettingsSection), settingsToWrite());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    m_positionTimer->stop();
    shutDown();
    event->accept();
}

void MainWindow::recordPosition() {
    const int left = twips::fromPixels(x());
    const int top = twips::fromPixels(y());
    if ((left != m_lastLeft || top != m_lastTop) && left > 0 && top > 0) {
        m_lastLeft = left;
        m_lastTop = top;
    }
}

// ---- settings panel handlers the start-up runs --------------------------------------------

void MainWindow::onTitleDrawClicked() {
    for (QWidget* w : std::as_const(m_headerControls))
        w->setEnabled(!w->isEnabled());
}

void MainWindow::onPhotoDiaryClicked() {
    m_titlePoint->setEnabled(!m_titlePoint->isEnabled());
    if (!m_photoDiary->isChecked() && m_photoPanel->isVisible())
        closePhotoPanel();
}

void MainWindow::closePhotoPanel() {
    m_photoPanel->hide();
    m_photoBar->move(m_photoBar->x(), twips::toPixels(1470));
    m_photoBar->setPixmap(artwork::photoBar(false, m_photoBar->size()));
    m_titleHeading->move(m_titleHeading->x(), twips::toPixels(1680));
    m_titleEdit->move(m_titleEdit->x(), twips::toPixels(1935));
    m_bodyHeading->move(m_bodyHeading->x(), twips::toPixels(2280));
    m_bodyEdit->setGeometry(m_bodyEdit->x(), twips::toPixels(2535), m_bodyEdit->width(),
                            twips::toPixels(4515));
}

void MainWindow::onDiaryModeClicked(int index) {
    const bool single = index == 0;
    m_diaryModes[1 - index]->setChecked(false);
    m_diaryModes[index]->setChecked(true);
    for (QWidget* w : std::as_const(m_sheetControls))
        w->setEnabled(single);
    m_titleDraw->setEnabled(!single);
    for (QWidget* w : std::as_const(m_headerControls))
        w->setEnabled(!single);
    // Moving the day pages between the two roots comes with the mode switch of the
    // settings page; before start-up has finished nothing moves.
    if (!m_diaryDir.isEmpty())
        QDir().mkdir(DiaryFolderPath(m_diaryDir));
}

// ---- state --------------------------------------------------------------------------------

QString MainWindow::selectedDate() const {
    return m_dateLabel->text();
}

void MainWindow::setSelectedDate(const QString& date) {
    m_dateLabel->setText(date);
}

QString MainWindow::shownMonth() const {
    return m_monthLabel->text();
}

void MainWindow::setShownMonth(const QString& month) {
    m_monthLabel->setText(month);
}

void MainWindow::setWeatherName(const QString& name) {
    m_weatherName = name;
    m_weatherImage->setToolTip(name);
}

void MainWindow::setPhotoName(const QString& name) {
    m_photoName = name;
    m_photoPanel->setToolTip(name);
}

DiaryMode MainWindow::diaryMode() const {
    return m_diaryModes[0]->isChecked() ? DiaryMode::SingleSheet : DiaryMode::SeparatePage;
}

QString MainWindow::dayPageRoot() const {
    return DayPageRoot(diaryMode(), m_programDir, m_diaryDir);
}

QString MainWindow::pageExtension() const {
    return PageExtension(m_frameNameBox->currentText());
}

PageSettings MainWindow::pageSettings() const {
    PageSettings s;
    s.backColor = quint32(swatchValue(m_backColorSwatch));
    s.textColor = quint32(swatchValue(m_textColorSwatch));
    s.titleBack = quint32(swatchValue(m_titleBackSwatch));
    s.titleColor = quint32(swatchValue(m_titleColorSwatch));
    s.baseFontSize = m_baseFontSizeEdit->text();
    s.pictureDir = m_pictureDirEdit->text();
    s.titleDraw = m_titleDraw->checkState() == Qt::Checked;
    s.titlePoint = m_titlePoint->checkState() == Qt::Checked;
    s.photoDiary = m_photoDiary->checkState() == Qt::Checked;
    s.titleFormat = m_titleFormatBox->currentIndex();
    return s;
}

DiaryEntry MainWindow::entry() const {
    return {selectedDate(), m_titleEdit->text(), bodyToEntry(m_bodyEdit->toPlainText()),
            m_weatherName, m_photoName};
}

void MainWindow::updateEntryStatus(const QString& date) {
    const QString page = DayPagePath(dayPageRoot(), DateKeyFromSelectedDate(date), pageExtension());
    m_statusPanels[0]->setText(fileExists(page) ? entryExists : entryMissing);
}

void MainWindow::updateFrameStatus(const QString& root) {
    if (!m_statusPanels[2])
        return;
    const bool exists = fileExists(FramePagePath(root, m_frameNameBox->currentText()));
    m_statusPanels[2]->setText(exists ? m_frameTitle : frameMissing);
}

void MainWindow::hidePanels() {
    m_settingsPanel->hide();
    m_outputPanel->hide();
}

void MainWindow::resetHover() {
    for (ClickLabel* square : m_toolSquares)
        colours::setBack(square, colours::buttonFace());
    for (ClickLabel* tile : m_outputTiles)
        colours::setBack(tile, colours::buttonFace());
    colours::setBack(m_closeBox, colours::windowBackground());
    colours::setBack(m_minimiseBox, colours::windowBackground());
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    resetHover();
    QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    hidePanels();
    QWidget::mouseReleaseEvent(event);
}

// ---- calendar -----------------------------------------------------------------------------

void MainWindow::FillCalendar(const QString& year, const QString& month) {
    static constexpr quint32 plain[3] = {0xC0C0FF, 0xC0E0FF, 0xFFC0C0};
    static constexpr quint32 marked[3] = {0x8080FF, 0x80C0FF, 0xFF8080};
    auto column = [](int cell) { return cell % 7 == 0 ? 0 : cell % 7 == 6 ? 2 : 1; };
    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    for (int i = 0; i < 42; ++i) {
        m_dayCells[i]->setText({});
        colours::setBack(m_dayCells[i], colours::fromValue(plain[column(i)]));
    }
    for (int i = 0; i < 7; ++i)
        colours::setBack(m_weekdayHeads[i], colours::fromValue(plain[column(i)]));
    const int y = year.toInt();
    const int m = month.toInt();
    const int first = firstWeekdayOfMonth(y, m);
    const int days = daysInMonth(y, m);
    for (int d = 1; d <= days; ++d) {
        const int cell = first + d - 1;
        m_dayCells[cell]->setText(QString::number(d));
        if (fileExists(DayPagePath(root, DateKey{year, month, TwoDigits(d)}, ext)))
            colours::setBack(m_dayCells[cell], colours::fromValue(marked[column(cell)]));
        if (shownMonth() == m_todayText.left(7) && TwoDigits(d) == m_todayText.right(2)) {
            colours::setBack(m_dayCells[cell], colours::fromValue(0xFFC0FF));
            m_todayCell = cell;
        }
    }
}

// ---- entry operations ---------------------------------------------------------------------

void MainWindow::DiarySave() {
    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    const DateKey key = DateKeyFromSelectedDate(selectedDate());

    const QString monthFolder = MonthFolderPath(root, key);
    if (!folderExists(monthFolder))
        QDir().mkdir(monthFolder);

    const DiaryEntry current = entry();
    if (current.title.isEmpty() && current.body.isEmpty()) {
        m_prompts.stop(QStringLiteral("日記が入力されていません。\n日記入力後、保存してください。"),
                       QStringLiteral("注意！！"));
        return;
    }

    const QString page = DayPagePath(root, key, ext);
    bool placeholder = false;
    if (fileExists(page)) {
        if (!m_prompts.ask(selectedDate() +
                               QStringLiteral(" の日記は既に存在します。\n上書きしますか？"),
                           QStringLiteral("上書きの確認")))
            return;
    } else if (m_prompts.ask(QStringLiteral("カレンダーを出力しますか?"), QStringLiteral("質問"))) {
        // The new day must already count as existing when its calendar page is written.
        QFile empty(page);
        placeholder = empty.open(QIODevice::WriteOnly);
        empty.close();
        const QString month = shownMonth();
        MakeCa(month.left(4), month.right(2));
    }

    if (!textfile::writeText(page, DayPageWriter(current, pageSettings())) && placeholder) {
        // Leave no empty page behind that would pass for an entry.
        QFile::remove(page);
    }
    updateEntryStatus(selectedDate());
}

void MainWindow::ReadDiary() {
    setPhotoName(QStringLiteral("False"));
    m_weatherImage->setPixmap({});

    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    const DateKey key = DateKeyFromSelectedDate(selectedDate());

    // Unsaved text is emptied only when the user agrees.
    auto mayClear = [this](bool withTitle) {
        const bool hasText =
            !m_bodyEdit->toPlainText().isEmpty() || (withTitle && !m_titleEdit->text().isEmpty());
        return !(m_entryDirty && hasText) || m_prompts.ask(clearQuestion, QStringLiteral("確認"));
    };

    if (!folderExists(MonthFolderPath(root, key))) {
        m_prompts.stop(QStringLiteral("指定月の日記はないよ？"), QStringLiteral("警告"));
        if (mayClear(false))
            m_bodyEdit->clear();
        return;
    }
    const QString page = DayPagePath(root, key, ext);
    if (!fileExists(page)) {
        m_prompts.stop(QStringLiteral("指定日の日記はないよ？"), QStringLiteral("警告"));
        if (mayClear(true)) {
            m_bodyEdit->clear();
            m_titleEdit->clear();
        }
        return;
    }

    m_photoImage->clear();
    if ((!m_titleEdit->text().isEmpty() || !m_bodyEdit->toPlainText().isEmpty()) && m_entryDirty &&
        !m_prompts.ask(clearQuestion, QStringLiteral("確認")))
        return;

    m_bodyEdit->clear();
    const auto lines = textfile::readLines(page);
    if (lines) {
        const DayPageContent content = DayPageReader(*lines);
        if (content.title)
            m_titleEdit->setText(*content.title);
        if (content.weather)
            showWeather(*content.weather);
        if (content.photo) {
            setPhotoName(*content.photo);
            showPhoto(m_diaryDir + u'/' + m_pictureDirEdit->text() + u'/' + *content.photo);
        }
        m_bodyEdit->setPlainText(entryToEditor(content.body));
    }
    m_entryDirty = false;
}

void MainWindow::showWeather(const QString& name) {
    const int index = weatherNames().indexOf(name);
    if (index >= 0) {
        m_weatherImage->setPixmap(artwork::weatherIcon(index, m_weatherImage->size()));
        setWeatherName(name);
    }
    m_weatherImage->move(m_weatherPanel->width() / 2 - m_weatherImage->width() / 2,
                         m_weatherImage->y());
}

void MainWindow::showPhoto(const QString& path) {
    const QPixmap photo(path);
    m_photoImage->setPixmap(photo.isNull() ? QPixmap()
                                           : photo.scaled(m_photoImage->size(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
}

// ---- web output ---------------------------------------------------------------------------

void MainWindow::MakeCa(const QString& year, const QString& month) {
    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    const QString text = CalendarPageWriter(
        year, month, ext, quint32(swatchValue(m_backColorSwatch)),
        [&](int day) {
            return fileExists(DayPagePath(root, DateKey{year, month, TwoDigits(day)}, ext));
        },
        [&](const QString& y, const QString& m) {
            return fileExists(CalendarPagePath(root, y, m, ext));
        });
    const QString path = CalendarPagePath(root, year, month, ext);
    if (fileExists(path) && !m_prompts.askOverwrite(overwriteQuestion, QStringLiteral("確認")))
        return;
    textfile::writeText(path, text);
}

void MainWindow::MakeFm(const QString& title, const QString& year, const QString& month,
                        const QString& fmName) {
    const QString ext = pageExtension();
    m_frameTitle = title;
    const QString text = FramePageWriter(title, year, month, ext);
    const QString path = FramePagePath(m_diaryDir, fmName);
    if (fileExists(path) && !m_prompts.askOverwrite(overwriteQuestion, QStringLiteral("確認")))
        return;
    textfile::writeText(path, text);
    updateFrameStatus(m_diaryDir);
}

void MainWindow::showOutputPanel() {
    m_outputPanel->show();
    m_outputPanel->raise();
}

void MainWindow::outputTileClicked(int index) {
    m_outputPanel->hide();
    const QString month = shownMonth();
    if (index == 0) {
        DiarySave();
    } else if (index == 1) {
        MakeCa(month.left(4), month.right(2));
    } else if (index == 2) {
        const QString title =
            m_prompts.input(QStringLiteral("フレームのタイトルを入力してください"),
                            QStringLiteral("フレーム名"), m_frameTitle);
        if (!title.isEmpty()) {
            m_frameTitle = title;
            MakeFm(m_frameTitle, month.left(4), month.right(2), m_frameNameBox->currentText());
        }
    }
    m_entryDirty = false;
}
