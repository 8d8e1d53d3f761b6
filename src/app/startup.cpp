#include "ui/mainwindow.h"

#include "platform/instanceguard.h"
#include "settings/settingsfile.h"
#include "settings/settingskeys.h"
#include "base/fileinfo.h"
#include "base/twips.h"
#include "platform/desktop.h"
#include "platform/pickers.h"
#include "platform/prompts.h"
#include "ui/clicklabel.h"
#include "ui/controlvalues.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

// Start-up prepares the window from the settings file; shutdown writes it back.

using namespace controlvalues;

namespace {

constexpr int splitterDesignLeft = 8160;
constexpr int splitterMargin = 120;
constexpr int windowDesignWidth = 11610;
constexpr int calendarDesignLeft = 9330;

} // namespace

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
