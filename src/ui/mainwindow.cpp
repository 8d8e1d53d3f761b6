#include "ui/mainwindow.h"

#include "platform/instanceguard.h"
#include "settings/settingsfile.h"
#include "settings/settingskeys.h"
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
#include "ui/controlvalues.h"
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

using namespace controlvalues;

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
    // Fields, buttons, trees and panels keep their pointer moves to themselves; these too
    // end every highlight.
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_bodyEdit->viewport(), m_titleEdit, m_newButton, m_changeButton, m_addButton,
             m_deleteButton, m_trees[0]->viewport(), m_trees[1]->viewport(), m_trees[2]->viewport(),
             m_monthLabel, m_calendarPanel, m_settingsPanel, m_photoPanel}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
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
    s.backColor = swatchValue(m_backColorSwatch);
    s.textColor = swatchValue(m_textColorSwatch);
    s.titleBack = swatchValue(m_titleBackSwatch);
    s.titleColor = swatchValue(m_titleColorSwatch);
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
    // A click on the window's own background; clicks that children pass up do not count.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        hidePanels();
    QWidget::mouseReleaseEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove)
        resetHover();
    return QWidget::eventFilter(watched, event);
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
