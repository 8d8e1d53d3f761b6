/*
 * Assembles the main window from its areas (toolbar, title, calendar, editor, weather picker,
 * side, settings and output panels, status bar), stacks them and wires their signals to the
 * handlers here. It also opens the secondary windows: search, 連用日記, 一年を見る, book, import and site
 * check. Each is made on first use and kept, and each showing hands it a fresh source built from
 * the current settings; refreshLookBack re-queries the visible look-back windows after the diary
 * changes. The selected date, shown month, weather and photo name live here, and every day-page
 * path is built from dayPageRoot and pageExtension, which follow the diary mode and frame. prepare
 * fills the calendar and status bar and sets m_loadDone, after which selecting a date also calls
 * entryChanged.
 */
#include "ui/mainwindow.h"
#include "platform/programdir.h"
#include "search/sharedindex.h"
#include "ui/searchdialog.h"

#include "base/backgroundwriter.h"
#include "base/fileinfo.h"
#include "base/textfile.h"
#include "base/twips.h"
#include "diary/calendarmath.h"
#include "diary/draft.h"
#include "diary/holidays.h"
#include "diary/lookback.h"
#include "diary/monthpages.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "settings/settings.h"
#include "ui/artwork.h"
#include "ui/bookdialog.h"
#include "ui/calendarpanel.h"
#include "ui/colours.h"
#include "ui/controlvalues.h"
#include "ui/designcontrols.h"
#include "ui/entryeditor.h"
#include "ui/import/importdialog.h"
#include "ui/lookback.h"
#include "ui/outputpanel.h"
#include "ui/settingspanel.h"
#include "ui/sidepanel.h"
#include "ui/sitecheckwindow.h"
#include "ui/statusbar.h"
#include "ui/titlearea.h"
#include "ui/toolbar.h"
#include "ui/weatherpicker.h"
#include "web/atomfeed.h"
#include "web/siterebuild.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFrame>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

namespace {

// Design coordinates in the units twips:: converts to pixels: the splitter's design position, the
// gap it keeps from the calendar, the window's width and the calendar's left edge.
constexpr int splitterDesignLeft = 8160;
constexpr int splitterMargin = 120;
constexpr int windowDesignWidth = 11610;
constexpr int calendarDesignLeft = 9330;

} // namespace

MainWindow::MainWindow(const QString& programDir, const QDate& today, Prompts& prompts,
                       Shell& shell, QWidget* parent)
    : QWidget(parent)
    , m_programDir(StripTrailingSeparator(programDir))
    , m_today(today)
    , m_prompts(prompts)
    , m_shell(shell)
    , m_history(m_programDir) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Zeruriru4"));
    setWindowIcon(artwork::applicationIcon());
    setFont(design::font(9));
    setMouseTracking(true);
    // The size is fixed from the design rectangle; prepare later fixes the height again.
    setFixedSize(twips::toPixelRect(0, 0, windowDesignWidth, 7335).size());

    m_toolbar = new Toolbar(this);
    m_titleArea = new TitleArea(this);
    m_calendar = new CalendarPanel(this);
    m_editor = new EntryEditor(this);
    m_editor->setSplitterLimit(calendarDesignLeft);
    m_weather = new WeatherPicker(this);
    m_sidePanel = new SidePanel(this, prompts, shell, m_programDir,
                                today.toString(QStringLiteral("yyyy/MM/dd")));
    m_settingsPanel = new SettingsPanel(this, shell);
    m_outputPanel = new OutputPanel(this);
    m_statusBar = new StatusBar(this);
    m_positionTimer = new QTimer(this);
    m_positionTimer->setObjectName(QStringLiteral("Timer1"));
    // Every 100 ms recordPosition notes where the window is; the timer is started at the end of
    // prepare.
    m_positionTimer->setInterval(100);
    useDraftFile(m_programDir + u'/' + QLatin1String(DraftFileName));
    m_draftTimer = new QTimer(this);
    // Single-shot, so a timeout writes one draft; starting it while it runs restarts the second.
    m_draftTimer->setSingleShot(true);
    m_draftTimer->setInterval(1000);
    // typedEntry leaves an open conversion alone, unlike entry, so writing a draft never breaks
    // into typing.
    connect(m_draftTimer, &QTimer::timeout, this, [this] { writeDraft(typedEntry()); });
    m_countTimer = new QTimer(this);
    m_countTimer->setSingleShot(true);
    m_countTimer->setInterval(50);
    // Title and body are counted together and shown 50 ms after the timer is started.
    connect(m_countTimer, &QTimer::timeout, this, [this] {
        m_statusBar->setCharacterCount(CharacterCount(m_editor->title()) +
                                       CharacterCount(m_editor->body()));
    });

    stackControls();
    connectAreas();
}

MainWindow::~MainWindow() {
    // Sync is stopped first, then the draft writer's completion callback is cleared before the
    // window is torn down.
    stopSync();
    m_draftWriter->setDone(nullptr);
    if (m_search)
        m_search->save(); // waits for a search still running, which uses it
}

void MainWindow::showSearch() {
    // The index is made on first use and shared with the look-back windows through lookBackSource.
    if (!m_search)
        m_search = std::make_shared<SharedSearchIndex>();
    // The index is pointed at the current diary's pages and index file before the window shows.
    updateSearchPlace(true);
    if (!m_searchDialog) {
        m_searchDialog = new SearchDialog(this, m_search);
        connect(m_searchDialog, &SearchDialog::dayChosen, this, &MainWindow::openFoundDay);
        connect(m_searchDialog, &SearchDialog::aboutToSearch, this,
                [this] { updateSearchPlace(false); });
        // Conflict days are handed over once, when the window is made.
        m_searchDialog->setConflictDays(m_conflictDays);
    }
    m_searchDialog->setEraYears(m_settingsPanel->eraDates());
    m_searchDialog->show();
    m_searchDialog->raise();
    m_searchDialog->activateWindow();
    // The search field is found by its object name, "SearchText", so the dialog must keep that
    // name.
    auto* field = m_searchDialog->findChild<QLineEdit*>(QStringLiteral("SearchText"));
    field->setFocus();
    field->selectAll();
    if (!field->text().isEmpty())
        m_searchDialog->searchNow(); // the diary may have changed since
}

void MainWindow::showEraYears(bool on) {
    // The title area, the search window and the look-back windows all show dates, so all follow
    // the era setting.
    m_titleArea->setDate(m_selectedDate, on);
    if (m_searchDialog)
        m_searchDialog->setEraYears(on);
    refreshLookBack();
}

LookBackSource MainWindow::lookBackSource() {
    // Same lazy index as showSearch: the look-back windows get one even if search was never
    // opened.
    if (!m_search)
        m_search = std::make_shared<SharedSearchIndex>();
    updateSearchPlace(true);
    LookBackSource source;
    source.index = m_search;
    // root and extension are captured as values now, so the worker thread reads pages with the
    // settings of this moment and never calls into the window.
    source.readPage = [root = dayPageRoot(), extension = pageExtension()](
                          const QString& date) -> std::optional<DiaryEntry> {
        const auto bytes =
            textfile::readBytes(DayPagePath(root, DateKeyFromSelectedDate(date), extension));
        // A page that cannot be read gives no entry, and its row keeps no weather or photo.
        if (!bytes)
            return std::nullopt;
        return entryOfPage(*bytes, date);
    };
    // Only a photo diary gets a picture folder; an empty one turns thumbnails off.
    if (m_settingsPanel->photoDiary())
        source.pictureFolder = m_diaryDir + u'/' + m_settingsPanel->pictureDir();
    source.eraYears = m_settingsPanel->eraDates();
    return source;
}

void MainWindow::showSameDay(const QString& date) {
    if (!m_sameDay) {
        m_sameDay = new SameDayWindow(this);
        connect(m_sameDay, &SameDayWindow::dayChosen, this, &MainWindow::openFoundDay);
        m_sameDay->setConflictDays(m_conflictDays);
        // Placed only when first made; after that it stays where the user moved it.
        placeBeside(m_sameDay);
    }
    m_sameDay->showDay(date, lookBackSource());
    m_sameDay->show();
    m_sameDay->raise();
    m_sameDay->activateWindow();
}

void MainWindow::placeBeside(QWidget* window) const {
    // Right of the main window where the screen has room, else as far right as it has.
    const QRect screen = this->screen()->availableGeometry();
    const QRect main = frameGeometry();
    // Example: main right edge 1200, a window 720 wide and a screen ending at 1919 give x = 1208;
    // 1928 passes 1919, so x becomes 1199.
    int x = main.right() + 8;
    if (x + window->width() > screen.right())
        x = std::max(screen.left(), screen.right() - window->width());
    // The top follows the main window, clamped so the window's bottom stays on screen and its top
    // never goes above the screen.
    window->move(x, std::clamp(main.top(), screen.top(),
                               std::max(screen.top(), screen.bottom() - window->height())));
}

void MainWindow::showYear(const QString& date) {
    if (!m_yearWindow) {
        m_yearWindow = new YearWindow(this, m_today);
        placeBeside(m_yearWindow);
        connect(m_yearWindow, &YearWindow::dayChosen, this, &MainWindow::openFoundDay);
    }
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy/MM/dd"));
    // An unreadable date falls back to today's year.
    m_yearWindow->showYear(day.isValid() ? day.year() : m_today.year(), lookBackSource());
    m_yearWindow->show();
    m_yearWindow->raise();
    m_yearWindow->activateWindow();
}

void MainWindow::showBook() {
    if (!m_bookDialog)
        m_bookDialog = new BookDialog(this, m_shell, m_prompts);
    BookSource source;
    source.root = dayPageRoot();
    source.extension = pageExtension();
    source.diaryDir = m_diaryDir;
    // photoFolder is always the diary's picture folder; pictureFolder is set only for a photo
    // diary.
    source.photoFolder = m_diaryDir + u'/' + m_settingsPanel->pictureDir();
    if (m_settingsPanel->photoDiary())
        source.pictureFolder = source.photoFolder;
    source.frameTitle = frameTitle();
    // m_shownMonth is "yyyy/MM", so "/01" makes the first of that month; if that cannot be read,
    // the first of today's month is used.
    source.shownMonth =
        QDate::fromString(m_shownMonth + QStringLiteral("/01"), QStringLiteral("yyyy/MM/dd"));
    if (!source.shownMonth.isValid())
        source.shownMonth = QDate(m_today.year(), m_today.month(), 1);
    source.selected = QDate::fromString(m_selectedDate, QStringLiteral("yyyy/MM/dd"));
    // The days the search window shows, oldest first, as long as it is open.
    if (m_searchDialog && m_searchDialog->isVisible()) {
        const SearchResultModel& found = m_searchDialog->results();
        for (int row = 0; row < found.rowCount(); ++row) {
            const QDate day =
                QDate::fromString(found.index(row).data(SearchResultModel::DateRole).toString(),
                                  QStringLiteral("yyyy/MM/dd"));
            if (day.isValid())
                source.searchDays.append(day);
        }
        std::sort(source.searchDays.begin(), source.searchDays.end());
    }
    source.eraYears = m_settingsPanel->eraDates();
    m_bookDialog->setSource(source);
    m_bookDialog->show();
    m_bookDialog->raise();
    m_bookDialog->activateWindow();
}

void MainWindow::showImport() {
    if (!m_importDialog) {
        m_importDialog = new ImportDialog(this, m_shell, m_prompts);
        // The days written show in the calendar, the search and the entry's status at once.
        connect(m_importDialog, &ImportDialog::imported, this, [this](const QList<QDate>& days) {
            for (const QDate& day : days)
                if (m_search)
                    m_search->pageChanged(day.toString(QStringLiteral("yyyy/MM/dd")));
            FillCalendar(m_shownMonth.left(4), m_shownMonth.right(2));
            refreshLookBack();
            updateEntryStatus(m_selectedDate);
        });
    }
    // The target is rebuilt from the current settings each time the dialog is shown, so a changed
    // mode or frame is used.
    m_importDialog->setTarget({siteRebuildJob(), pageSettings()});
    m_importDialog->show();
    m_importDialog->raise();
    m_importDialog->activateWindow();
}

SiteRebuild MainWindow::siteRebuildJob() const {
    SiteRebuild job;
    job.programDir = m_programDir;
    job.diaryDir = m_diaryDir;
    job.root = dayPageRoot();
    job.extension = pageExtension();
    job.singleSheet = diaryMode() == DiaryMode::SingleSheet;
    job.backColor = m_settingsPanel->backColor();
    job.sheet = m_settingsPanel->sheetSettings();
    job.frameName = m_settingsPanel->frameName();
    job.frameTitle = frameTitle();
    job.siteAddress = m_settingsPanel->siteAddress();
    // Local offset from UTC in seconds, taken when the job is built.
    job.utcOffset = QDateTime::currentDateTime().offsetFromUtc();
    return job;
}

bool MainWindow::writeFeed() {
    const SiteRebuild job = siteRebuildJob();
    // With no feed address there is no feed to write, and that counts as success.
    if (!IsFeedAddress(job.siteAddress))
        return true;
    const QString path = m_diaryDir + QStringLiteral("/atom.xml");
    const QByteArray feed = FeedOf(job);
    // Unchanged bytes are not written again, so the file's timestamp stays as it was.
    if (const auto old = textfile::readBytes(path); old && *old == feed)
        return true;
    return writeFile(path, feed);
}

bool MainWindow::rebuildSite() {
    SiteRebuild job = siteRebuildJob();
    // An empty cancel text gives no cancel button; the dialog appears only if the rebuild lasts
    // past 300 ms.
    QProgressDialog progress(QStringLiteral("サイトを作り直しています…"), QString(), 0, 1, this);
    progress.setObjectName(QStringLiteral("SiteRebuildProgress"));
    progress.setWindowTitle(QStringLiteral("サイトを作り直す"));
    progress.setMinimumDuration(300);
    progress.setWindowModality(Qt::WindowModal);
    // RebuildSite calls this on this thread as it goes; the maximum is kept at least 1, and
    // processEvents without user input lets the dialog repaint while no click can act mid-rebuild.
    job.progress = [&progress](int done, int total, const QString& month) {
        progress.setMaximum(std::max(total, 1));
        progress.setValue(done);
        if (!month.isEmpty())
            progress.setLabelText(QStringLiteral("%1 を作っています…").arg(month));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const SiteRebuildResult result = RebuildSite(job);
    progress.close();
    // On failure the error is shown and nothing else is updated.
    if (!result.ok) {
        m_prompts.stop(result.error, QStringLiteral("注意！！"));
        return false;
    }
    // A feed asked for and not made is said with why: the figures alone would hide it.
    const QString noFeed = result.noFeed.isEmpty()
                               ? QString()
                               : QStringLiteral("\n\nフィード（atom.xml）は作りませんでした。\n") +
                                     result.noFeed +
                                     QStringLiteral("\n設定の「公開アドレス」を直してください。");
    // Zero months gets a message of its own instead of three zero counts.
    m_prompts.notice((result.months == 0
                          ? QStringLiteral("日記のある月がありません。何も作りませんでした。")
                          : QStringLiteral("%1か月分を作り直しました。\n変わったファイル: %2\n"
                                           "そのままのファイル: %3")
                                .arg(result.months)
                                .arg(result.changed)
                                .arg(result.unchanged)) +
                         noFeed,
                     QStringLiteral("サイトを作り直す"));
    // The rebuild may have made the frame page, so the status bar looks for it again.
    updateFrameStatus(m_diaryDir);
    return true;
}

void MainWindow::checkSite() {
    if (!m_siteCheck) {
        m_siteCheck = new SiteCheckWindow(this);
        connect(m_siteCheck, &SiteCheckWindow::dayChosen, this, &MainWindow::openFoundDay);
    }
    // The check runs on this thread under a wait cursor, restored before the results show.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SiteCheckResult result = CheckSite(m_diaryDir, pageExtension());
    QApplication::restoreOverrideCursor();
    m_siteCheck->showResult(result);
    m_siteCheck->show();
    m_siteCheck->raise();
    m_siteCheck->activateWindow();
}

void MainWindow::refreshLookBack() {
    // Hidden windows are left alone; each visible one gets a fresh source, so a changed setting
    // takes effect.
    if (m_sameDay && m_sameDay->isVisible())
        m_sameDay->showDay(m_sameDay->day(), lookBackSource());
    if (m_yearWindow && m_yearWindow->isVisible())
        m_yearWindow->showYear(m_yearWindow->year(), lookBackSource());
}

void MainWindow::updateSearchPlace(bool wait) {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The index file's place depends on the program folder, whether this is an installed copy,
    // XDG_CACHE_HOME and HOME, with HOME falling back to QDir::homePath.
    m_search->setPlace(dayPageRoot(), pageExtension(),
                       SearchIndex::indexPathFor(
                           m_programDir, isInstalledCopy(QCoreApplication::applicationDirPath()),
                           environment.value(QStringLiteral("XDG_CACHE_HOME")),
                           environment.value(QStringLiteral("HOME"), QDir::homePath())),
                       wait);
}

void MainWindow::openFoundDay(const QString& date) {
    const QString previous = m_selectedDate;
    // The day is selected first and read with the previous day's text in hand; when the user keeps
    // that text, selection and shown month go back to the previous day.
    setSelectedDate(date);
    showMonthOf(date);
    if (readDay(previous) == ReadOutcome::Kept) {
        setSelectedDate(previous);
        showMonthOf(previous);
    }
    updateEntryStatus(m_selectedDate);
}

void MainWindow::stackControls() {
    // Windowed controls lie in front of every label and picture; among each kind, the one
    // the design lists first lies in front. The editor's background lies behind the
    // headings and fields that stand on it.
    // The weather heading lies in front of the title heading strip that runs under it,
    // or it could not be seen.
    const QList<QWidget*> windowless =
        m_toolbar->windowlessControls() + m_titleArea->windowlessControls() +
        m_calendar->windowlessControls() + m_weather->windowlessControls() +
        m_editor->windowlessControls() + m_sidePanel->windowlessControls();
    // Raising from last to first leaves the first listed in front of the rest of the windowless
    // controls.
    for (auto it = windowless.crbegin(); it != windowless.crend(); ++it)
        (*it)->raise();
    // The editor background goes to the very back, behind the headings and fields on it.
    m_editor->background()->lower();
    const QList<QWidget*> windowed =
        QList<QWidget*>{m_calendar->panel()} + m_editor->windowedControls() +
        m_weather->windowedControls() + m_sidePanel->windowedControls() +
        QList<QWidget*>{m_statusBar->bar(), m_editor->photoPanel(), m_outputPanel->panel()};
    // Raised after the windowless ones, every windowed control ends in front of every label and
    // picture.
    for (QWidget* w : windowed)
        w->raise();
    // The settings panel, made when first shown, comes to the front each time it is shown.
}

void MainWindow::connectAreas() {
    connect(m_toolbar, &Toolbar::commandClicked, this, &MainWindow::MenuClick);
    connect(m_toolbar, &Toolbar::commandHovered, this, &MainWindow::toolbarHovered);
    connect(m_outputPanel, &OutputPanel::tileClicked, this, &MainWindow::outputTileClicked);
    connect(m_outputPanel, &OutputPanel::tileHovered, this, [this] { m_toolbar->addLight(0); });

    connect(m_titleArea, &TitleArea::closeClicked, this, &QWidget::close);
    connect(m_titleArea, &TitleArea::minimiseClicked, this, &MainWindow::minimise);
    connect(m_positionTimer, &QTimer::timeout, this, &MainWindow::recordPosition);

    connect(m_calendar, &CalendarPanel::dayClicked, this, &MainWindow::dayClicked);
    connect(m_calendar, &CalendarPanel::dayHovered, this, &MainWindow::dayHovered);
    connect(m_calendar, &CalendarPanel::arrowClicked, this, &MainWindow::changeMonth);
    connect(m_calendar, &CalendarPanel::dayMenuRequested, this, &MainWindow::dayMenu);
    // The status bar's count of days in conflict: the selected day's merge when it is one of
    // them, else the oldest's.
    connect(m_statusBar, &StatusBar::conflictsClicked, this, [this] {
        const QStringList days = conflictDays();
        if (!days.isEmpty())
            mergeDay(days.contains(m_selectedDate) ? m_selectedDate : days.first());
    });

    connect(m_editor, &EntryEditor::edited, this, &MainWindow::entryChanged);
    connect(m_sidePanel, &SidePanel::topicsChanged, this, &MainWindow::topicsChanged);
    connect(m_editor, &EntryEditor::splitterMoved, m_sidePanel, &SidePanel::followSplitter);
    connect(m_editor, &EntryEditor::photoBarClicked, this, &MainWindow::photoBarClicked);
    connect(m_editor, &EntryEditor::photoBarHovered, this, &MainWindow::photoBarHovered);
    connect(m_editor, &EntryEditor::photoPanelClicked, this, [this] {
        // The photo panel's click closes the other panels and opens the picture chooser to pick
        // the day's photo, not to insert a link.
        hidePanels();
        m_chooserPurpose = ChooserPurpose::PickPhoto;
        PictTagSet();
    });

    connect(m_weather, &WeatherPicker::weatherChosen, this, [this](const QString& name) {
        // A chosen weather is stored, then entryChanged runs as it does for a typed change.
        setWeatherName(name);
        entryChanged();
    });

    connect(m_settingsPanel, &SettingsPanel::eraDatesChanged, this, &MainWindow::showEraYears);
    connect(m_settingsPanel, &SettingsPanel::photoDiaryTurnedOff, this, [this] {
        if (m_editor->photoPanelShown())
            m_editor->closePhotoPanel();
    });
    connect(m_settingsPanel, &SettingsPanel::diaryModeChosen, this, &MainWindow::switchDiaryMode);
    connect(m_settingsPanel, &SettingsPanel::diaryFolderButtonClicked, this,
            &MainWindow::chooseDiaryFolder);
    // Only the body follows the font settings; the title keeps its own font.
    connect(m_settingsPanel, &SettingsPanel::bodyFontChosen, this, [this](const QString& family) {
        QFont font = m_editor->bodyFont();
        font.setFamily(family);
        m_editor->setBodyFont(font);
    });
    connect(m_settingsPanel, &SettingsPanel::bodyFontSizeChanged, this, [this](double points) {
        QFont font = m_editor->bodyFont();
        font.setPointSizeF(points);
        m_editor->setBodyFont(font);
    });
    // The status bar names the frame by its title.
    connect(m_settingsPanel, &SettingsPanel::frameTitleEdited, this,
            [this] { updateFrameStatus(m_diaryDir); });

    // Moving over these ends every highlight; clicking the backgrounds closes the panels.
    connect(m_toolbar, &Toolbar::pointerMoved, this, &MainWindow::MoveEffect);
    connect(m_titleArea, &TitleArea::pointerMoved, this, &MainWindow::MoveEffect);
    connect(m_calendar, &CalendarPanel::pointerMoved, this, &MainWindow::MoveEffect);
    connect(m_editor, &EntryEditor::pointerMoved, this, &MainWindow::MoveEffect);
    connect(m_sidePanel, &SidePanel::pointerMoved, this, &MainWindow::MoveEffect);
    connect(m_settingsPanel, &SettingsPanel::pointerMoved, this, &MainWindow::MoveEffect);
    connect(m_toolbar, &Toolbar::backgroundClicked, this, &MainWindow::hidePanels);
    connect(m_titleArea, &TitleArea::backgroundClicked, this, &MainWindow::hidePanels);
    connect(m_editor, &EntryEditor::backgroundClicked, this, &MainWindow::hidePanels);
    connect(m_editor, &EntryEditor::fieldClicked, this, &MainWindow::hidePanels);
    connect(m_sidePanel, &SidePanel::clicked, this, &MainWindow::hidePanels);

    // Keys people expect beside the mouse.
    auto shortcut = [this](QKeySequence keys, auto handler) {
        auto* s = new QShortcut(keys, this);
        // WindowShortcut makes each key work anywhere in this window but not in the separate
        // windows it opens.
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, handler);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveShortcut(); });
    // changeMonth takes 0 for the previous month and 1 for the next.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { changeMonth(0); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { changeMonth(1); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_H), [this] { showVersions(m_selectedDate); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { showSearch(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { showSameDay(m_selectedDate); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), [this] { showYear(m_selectedDate); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { showBook(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), [this] { rebuildSite(); });
}

// ---- start-up and shutdown ----------------------------------------------------------------

void MainWindow::removeTitleBar() {
    setWindowFlag(Qt::FramelessWindowHint, true);
}

QString MainWindow::frameTitle() const {
    return m_settingsPanel->frameTitle();
}

Settings MainWindow::settings() const {
    Settings s;
    m_settingsPanel->fillSettings(s);
    s.diaryDir = m_settingsPanel->shownDiaryDir();
    s.sepLeft = m_editor->splitterLeft();
    // The saved position is the last one recordPosition or minimise noted, not the current x and
    // y.
    s.formLeft = m_lastLeft;
    s.formTop = m_lastTop;
    return s;
}

void MainWindow::applySettings(const Settings& s) {
    // Only settings present in s change anything; absent ones leave the current values.
    if (s.diaryDir)
        m_diaryDir = *s.diaryDir;
    m_settingsPanel->applySettings(s);
    // The body editor takes the font the general page shows.
    QFont font = m_editor->bodyFont();
    if (s.fontName && !s.fontName->isEmpty())
        font.setFamily(m_settingsPanel->fontName());
    if (s.fontSize && *s.fontSize > 0)
        font.setPointSizeF(*s.fontSize);
    m_editor->setBodyFont(font);
    // A hand-edited position outside the limits a drag keeps to would push the editor or
    // the side panel off the window.
    if (s.sepLeft && *s.sepLeft >= windowDesignWidth / 2.0 &&
        *s.sepLeft + splitterMargin <= calendarDesignLeft)
        m_editor->setSplitterLeft(*s.sepLeft);
    // Left and top are applied apart, each keeping the other coordinate as it is.
    if (s.formLeft)
        move(twips::toPixels(*s.formLeft), y());
    if (s.formTop)
        move(x(), twips::toPixels(*s.formTop));
}

void MainWindow::setTopics(TopicModel&& model) {
    m_sidePanel->setTopics(std::move(model));
}

void MainWindow::setTopicGroups(TopicModel&& groups) {
    m_sidePanel->setTopicGroups(std::move(groups));
}

void MainWindow::setTopicsPending(std::function<void()> finish) {
    m_sidePanel->setTopicsPending(std::move(finish));
}

const TopicTree& MainWindow::topicTree() const {
    return m_sidePanel->topics().tree;
}

void MainWindow::setDiaryDir(const QString& dir) {
    m_diaryDir = dir;
}

QString MainWindow::shownDiaryDir() const {
    return m_settingsPanel->shownDiaryDir();
}

void MainWindow::prepare(std::function<QStringList()> fontFamilies) {
    m_settingsPanel->showDiaryDir(m_diaryDir);
    m_settingsPanel->showFont(m_editor->bodyFont());
    m_settingsPanel->offerFonts(std::move(fontFamilies));

    // The diary's folder is made if missing; mkdir returns false and changes nothing when it
    // already exists.
    QDir().mkdir(DiaryFolderPath(m_diaryDir));

    m_todayText = m_today.toString(QStringLiteral("yyyy/MM/dd"));
    m_settingsPanel->setToolTip(m_todayText);
    // Selecting today comes before m_loadDone is set below, so it does not call entryChanged.
    setSelectedDate(m_todayText);
    // The shown month is the "yyyy/MM" start of today's text.
    setShownMonth(m_todayText.left(7));
    m_diaryDir = StripTrailingSeparator(m_diaryDir);
    FillCalendar(m_selectedDate.left(4), m_selectedDate.mid(5, 2));

    m_statusBar->addFramePanels();
    updateEntryStatus(m_todayText);
    m_loadDone = true;
    // Start-up looks for the frame page under the root of the day pages.
    updateFrameStatus(dayPageRoot());

    // The height is fixed again from design units, and the status bar is then moved to the new
    // bottom.
    setFixedHeight(twips::toPixels(1440 + 5640 + 350));
    m_statusBar->moveToBottom(height());

    // d is how far the loaded splitter lies from its design position; the body widens and the side
    // panel moves by that much.
    const double d = m_editor->splitterLeft() - splitterDesignLeft;
    m_editor->widenBody(d);
    m_sidePanel->placeFromDesign(d);

    m_editor->photoPanel()->move(twips::toPixels(15), twips::toPixels(1440));
    m_outputPanel->panel()->move(twips::toPixels(1200), twips::toPixels(1440));
    // Position recording starts only once the window is laid out.
    m_positionTimer->start();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A refused close leaves the window and its timers running.
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    m_positionTimer->stop();
    emit closing();
    // Last: the other computer is told the diary is closed here once all is written.
    stopSync();
    event->accept();
}

bool MainWindow::confirmClose() {
    // Text typed since the last save is never dropped without the user's word.
    if (!hasUnsavedText()) {
        // With nothing unsaved, the draft is kept as it is and the window may close.
        keepDraftNow();
        return true;
    }
    if (m_prompts.message(
            QStringLiteral("保存されていない日記があります。終了してもよろしいですか？"),
            QStringLiteral("確認"), Prompts::Icon::Question, Prompts::Buttons::YesNo,
            Prompts::Button::No) != Prompts::Button::Yes)
        return false;
    // The user agreed to lose the text, so the draft is dropped too.
    dropDraft();
    return true;
}

// ---- state --------------------------------------------------------------------------------

void MainWindow::setSelectedDate(const QString& date) {
    // The text typed so far, a conversion included, is the entry of the day it was typed
    // for; from now on the entry, and its draft, are the new day's.
    m_editor->commitPendingInput();
    m_selectedDate = date;
    // Notes whether the new day's page exists at the moment it is selected.
    m_pageAtOpen =
        fileExists(DayPagePath(dayPageRoot(), DateKeyFromSelectedDate(date), pageExtension()));
    watchSyncFolders();
    m_titleArea->setDate(date, m_settingsPanel->eraDates());
    // The same-day window follows the selection while it is visible, and only when the day differs
    // from the one it shows.
    if (m_sameDay && m_sameDay->isVisible() && date != m_sameDay->day())
        m_sameDay->showDay(date, lookBackSource());
    // Before prepare finishes, selection changes are not treated as edits.
    if (m_loadDone)
        entryChanged();
}

void MainWindow::setShownMonth(const QString& month) {
    m_shownMonth = month;
    m_calendar->setMonthText(month);
}

void MainWindow::setWeatherName(const QString& name) {
    m_weatherName = name;
    m_weather->setTip(name);
}

void MainWindow::setPhotoName(const QString& name) {
    m_photoName = name;
    m_editor->setPhotoTip(name);
}

DiaryMode MainWindow::diaryMode() const {
    return m_settingsPanel->diaryMode();
}

QString MainWindow::dayPageRoot() const {
    return DayPageRoot(diaryMode(), m_programDir, m_diaryDir);
}

QString MainWindow::pageExtension() const {
    return PageExtension(m_settingsPanel->frameName());
}

PageSettings MainWindow::pageSettings() const {
    return m_settingsPanel->pageSettings();
}

DiaryEntry MainWindow::entry() const {
    // Everything that takes, saves, replaces or drops the entry reads it here: a conversion
    // still in preedit belongs to the text it was typed into.
    m_editor->commitPendingInput();
    return typedEntry();
}

// Reads the fields without committing preedit text.
DiaryEntry MainWindow::typedEntry() const {
    return {m_selectedDate, m_editor->title(), m_editor->body(), m_weatherName, m_photoName};
}

void MainWindow::updateEntryStatus(const QString& date) {
    const QString page = DayPagePath(dayPageRoot(), DateKeyFromSelectedDate(date), pageExtension());
    m_statusBar->setEntryStatus(fileExists(page));
}

void MainWindow::updateFrameStatus(const QString& root) {
    const bool exists = fileExists(FramePagePath(root, m_settingsPanel->frameName()));
    // With no frame page the status bar shows controlvalues::frameMissing instead of the frame's
    // title.
    m_statusBar->setFrameStatus(exists ? frameTitle() : controlvalues::frameMissing);
}

// ---- toolbar and panels -------------------------------------------------------------------

void MainWindow::MenuClick(int command) {
    m_toolbar->light(command);
    // Any command closes the panel it does not toggle: the settings panel unless Settings was
    // chosen, the output panel unless Save was.
    if (command != Toolbar::Settings && m_settingsPanel->isShown())
        m_settingsPanel->setShown(false);
    if (command != Toolbar::Save && m_outputPanel->isShown())
        m_outputPanel->setShown(false);

    switch (command) {
    case Toolbar::Save:
        // In separate-page mode Save only toggles the output panel; the writing is chosen from its
        // tiles.
        if (diaryMode() == DiaryMode::SeparatePage) {
            m_outputPanel->setShown(!m_outputPanel->isShown());
        } else if (const DiaryEntry e = entry(); !e.title.isEmpty() || !e.body.isEmpty()) {
            // The sheet of the saved day's month, and "done" only when the day was saved.
            const QString date = m_selectedDate;
            // The month sheet is made only when DiarySave reports Saved, and the notice shows only
            // when the sheet is made too.
            if (DiarySave() == SaveOutcome::Saved && MakeMonthSheet(date.left(4), date.mid(5, 2)))
                m_prompts.notice(QStringLiteral("保存完了"), QStringLiteral("確認"));
        } else {
            m_prompts.stop(
                QStringLiteral("日記が入力されていません。\n日記入力後、保存してください。"),
                QStringLiteral("注意！！"));
        }
        break;
    case Toolbar::Read:
        ReadDiary();
        break;
    case Toolbar::View: {
        // Separate-page mode opens the frame page; other modes open the month sheet of the shown
        // month, not of the selected day.
        const QString target = diaryMode() == DiaryMode::SeparatePage
                                   ? FramePagePath(m_diaryDir, m_settingsPanel->frameName())
                                   : MonthSheetPath(m_diaryDir, m_shownMonth.left(4),
                                                    m_shownMonth.right(2), pageExtension());
        if (fileExists(target)) {
            m_shell.open(target);
        } else {
            // Nothing to open yet: say what would make it.
            m_prompts.message(
                (diaryMode() == DiaryMode::SeparatePage
                     ? QStringLiteral("フレームページがまだありません。\n"
                                      "保存 → フレーム で作ると、表示できます。\n")
                     : QStringLiteral("この月のページがまだありません。\n"
                                      "この月の日記を保存すると作られ、表示できます。\n")) +
                    QDir::toNativeSeparators(target),
                QStringLiteral("情報"), Prompts::Icon::Information, Prompts::Buttons::Ok,
                Prompts::Button::Ok);
        }
        break;
    }
    case Toolbar::Image:
        // The picture chooser is opened to insert a link, unlike the photo panel's click, which
        // picks the day's photo.
        m_chooserPurpose = ChooserPurpose::InsertLink;
        PictTagSet();
        break;
    case Toolbar::Settings:
        m_settingsPanel->setShown(!m_settingsPanel->isShown());
        break;
    case Toolbar::Search:
        showSearch();
        break;
    case Toolbar::LookBack:
        // The menu drops below the widget named "Label5_6"; if none is found it opens at the
        // pointer.
        lookBackMenu(findChild<QWidget*>(QStringLiteral("Label5_6")));
        break;
    default:
        break;
    }
}

void MainWindow::toolbarHovered(int command) {
    // The open panel's command, or -1 when neither panel is open, goes along with the hovered one.
    const int open = m_settingsPanel->isShown() ? int(Toolbar::Settings)
                     : m_outputPanel->isShown() ? int(Toolbar::Save)
                                                : -1;
    m_toolbar->hover(command, open);
}

void MainWindow::saveShortcut() {
    // In separate-page mode Ctrl+S goes straight to the output panel's Diary tile; otherwise it
    // acts as the toolbar's Save.
    if (diaryMode() == DiaryMode::SeparatePage)
        outputTileClicked(OutputPanel::Diary);
    else
        MenuClick(Toolbar::Save);
}

void MainWindow::hidePanels() {
    m_settingsPanel->setShown(false);
    m_outputPanel->setShown(false);
}

void MainWindow::showOutputPanel() {
    m_outputPanel->setShown(true);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    MoveEffect();
    QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    // A click on the window's own background; clicks that children pass up do not count.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint()))
        hidePanels();
    QWidget::mouseReleaseEvent(event);
}

// ---- calendar -----------------------------------------------------------------------------

void MainWindow::FillCalendar(const QString& year, const QString& month) {
    const QString root = dayPageRoot();
    const QString ext = pageExtension();
    // first is the cell of day 1, so day d sits in cell first + d - 1: with first 3, the 1st is
    // cell 3 and the 10th cell 12.
    const int first = firstWeekdayOfMonth(year.toInt(), month.toInt());
    const int days = daysInMonth(year.toInt(), month.toInt());
    // The holidays of a month never change: worked out once per month shown.
    static QHash<QString, QStringList> holidaysByMonth;
    // Keys join year and month text, so "2024" and "05" give "202405"; the cache lasts as long as
    // the program runs.
    auto known = holidaysByMonth.find(year + month);
    if (known == holidaysByMonth.end()) {
        QStringList names;
        for (int d = 1; d <= days; ++d)
            names.append(JapaneseHoliday(QDate(year.toInt(), month.toInt(), d)));
        known = holidaysByMonth.insert(year + month, names);
    }
    m_calendar->setDays(first, days, *known);
    // DaysWithPages gives one bit per day number, tested from 1.
    const auto pages = DaysWithPages(root, year, month, ext, days);
    std::array<CalendarPanel::Mark, CalendarPanel::cellCount> marks{};
    const bool todaysMonth = m_shownMonth == m_todayText.left(7);
    for (int d = 1; d <= days; ++d) {
        const int cell = first + d - 1;
        if (pages.test(size_t(d)))
            marks[cell] = CalendarPanel::Mark::Page;
        // Today's mark replaces the page mark, and its cell is remembered for MoveEffect.
        if (todaysMonth && TwoDigits(d) == m_todayText.right(2)) {
            marks[cell] = CalendarPanel::Mark::Today;
            m_todayCell = cell;
        }
    }
    m_calendar->paint(marks);
    showConflictMarks();
    watchSyncFolders();
}

void MainWindow::MoveEffect() {
    m_toolbar->resetHover();
    m_outputPanel->resetHover();
    m_titleArea->resetHover();

    // Only cells that hold a day can match a page; the folder is asked afresh each time.
    int lastDay = 0;
    // The largest day in any cell is the month's length, which bounds the folder query.
    for (int i = 0; i < CalendarPanel::cellCount; ++i)
        lastDay = std::max(lastDay, m_calendar->dayAt(i));
    const auto pages = DaysWithPages(dayPageRoot(), m_shownMonth.left(4), m_shownMonth.right(2),
                                     pageExtension(), lastDay);
    const bool todaysMonth = m_shownMonth == m_todayText.left(7);
    std::array<CalendarPanel::Mark, CalendarPanel::cellCount> marks{};
    for (int i = 0; i < CalendarPanel::cellCount; ++i) {
        const int day = m_calendar->dayAt(i);
        // Cells without a day hold 0 and never get a page mark.
        if (day && pages.test(size_t(day)))
            marks[i] = CalendarPanel::Mark::Page;
        // Today's cell comes from the last FillCalendar instead of being worked out again.
        if (todaysMonth && i == m_todayCell)
            marks[i] = CalendarPanel::Mark::Today;
    }
    m_calendar->paint(marks);
    m_editor->setPhotoBarBorder(false);
    m_statusBar->clearNote();
}

void MainWindow::dayHovered(int cell) {
    MoveEffect();
    // Only cells that hold a day are highlighted.
    if (m_calendar->dayAt(cell))
        m_calendar->hoverCell(cell);
    // A holiday's name shows where the day's status stands, while the pointer rests there.
    if (const QString holiday = m_calendar->holidayAt(cell); !holiday.isEmpty())
        m_statusBar->bar()->showMessage(holiday);
}

void MainWindow::dayClicked(int cell) {
    const int day = m_calendar->dayAt(cell);
    // An empty cell does nothing.
    if (!day)
        return;
    const QString previous = m_selectedDate;
    setSelectedDate(m_shownMonth + u'/' + TwoDigits(day));
    // Taken before any read, which may empty the fields but never the page.
    auto pageExists = [this] {
        return fileExists(
            DayPagePath(dayPageRoot(), DateKeyFromSelectedDate(m_selectedDate), pageExtension()));
    };
    bool exists = pageExists();
    // Text the user kept at the read's question stays with the day it was written for.
    if (m_settingsPanel->clickRead() && readDay(previous) == ReadOutcome::Kept) {
        setSelectedDate(previous);
        // Going back to the previous day, the status shows that day's page instead.
        exists = pageExists();
    }
    m_statusBar->setEntryStatus(exists);
    updateFrameStatus(m_diaryDir);
}

void MainWindow::dayMenu(int cell, const QPoint& globalPos) {
    const int day = m_calendar->dayAt(cell);
    if (!day)
        return;
    const QString date = m_shownMonth + u'/' + TwoDigits(day);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("DayMenu"));
    // The menu deletes itself once closed, so each right-click builds a fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Merging is offered, as the default action, only on a day with a conflict copy.
    if (m_conflictDays.contains(date)) {
        QAction* merge = menu->addAction(QStringLiteral("版をまとめる…"));
        merge->setObjectName(QStringLiteral("DayMenuMerge"));
        connect(merge, &QAction::triggered, this, [this, date] { mergeDay(date); });
        menu->setDefaultAction(merge);
    }
    QAction* versions = menu->addAction(QStringLiteral("以前の版…"));
    versions->setObjectName(QStringLiteral("DayMenuVersions"));
    // The shortcuts listed are the ones connectAreas binds for the whole window.
    versions->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(versions, &QAction::triggered, this, [this, date] { showVersions(date); });
    QAction* sameDay = menu->addAction(QStringLiteral("連用日記…"));
    sameDay->setObjectName(QStringLiteral("DayMenuSameDay"));
    sameDay->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(sameDay, &QAction::triggered, this, [this, date] { showSameDay(date); });
    QAction* year = menu->addAction(QStringLiteral("一年を見る…"));
    year->setObjectName(QStringLiteral("DayMenuYear"));
    year->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    connect(year, &QAction::triggered, this, [this, date] { showYear(date); });
    menu->popup(globalPos);
}

void MainWindow::lookBackMenu(QWidget* under) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("LookBackMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* sameDay = menu->addAction(QStringLiteral("連用日記…"));
    sameDay->setObjectName(QStringLiteral("LookBackSameDay"));
    sameDay->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(sameDay, &QAction::triggered, this, [this] { showSameDay(m_selectedDate); });
    QAction* year = menu->addAction(QStringLiteral("一年を見る…"));
    year->setObjectName(QStringLiteral("LookBackYear"));
    year->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    connect(year, &QAction::triggered, this, [this] { showYear(m_selectedDate); });
    QAction* merge = menu->addAction(QStringLiteral("版をまとめる…"));
    merge->setObjectName(QStringLiteral("LookBackMerge"));
    // Greyed out when no day has a conflict; when used it picks the selected day if that is in
    // conflict, else the first listed.
    merge->setEnabled(!m_conflictDays.isEmpty());
    connect(merge, &QAction::triggered, this, [this] {
        const QStringList days = conflictDays();
        if (!days.isEmpty())
            mergeDay(days.contains(m_selectedDate) ? m_selectedDate : days.first());
    });
    menu->addSeparator();
    QAction* book = menu->addAction(QStringLiteral("日記を本にする…"));
    book->setObjectName(QStringLiteral("LookBackBook"));
    book->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(book, &QAction::triggered, this, [this] { showBook(); });
    QAction* rebuild = menu->addAction(QStringLiteral("サイトを作り直す…"));
    rebuild->setObjectName(QStringLiteral("LookBackRebuildSite"));
    rebuild->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    connect(rebuild, &QAction::triggered, this, [this] { rebuildSite(); });
    QAction* check = menu->addAction(QStringLiteral("サイトを確かめる…"));
    check->setObjectName(QStringLiteral("LookBackCheckSite"));
    connect(check, &QAction::triggered, this, [this] { checkSite(); });
    QAction* import = menu->addAction(QStringLiteral("ほかの日記を読み込む…"));
    import->setObjectName(QStringLiteral("LookBackImport"));
    connect(import, &QAction::triggered, this, [this] { showImport(); });
    // Opens just below the anchor widget, or at the pointer when there is none.
    menu->popup(under ? under->mapToGlobal(QPoint(0, under->height())) : QCursor::pos());
}

void MainWindow::changeMonth(int arrow) {
    int year = m_shownMonth.left(4).toInt();
    int month = m_shownMonth.right(2).toInt();
    if (arrow == 1) {
        // Example: 2024/12 forward becomes 2025/01, and 2024/01 back becomes 2023/12.
        month == 12 ? (month = 1, ++year) : ++month;
    } else {
        month == 1 ? (month = 12, --year) : --month;
    }
    // Dates have four-digit years: the arrows stop at 0001/01 and 9999/12.
    if (year < 1 || year > 9999)
        return;
    // The pressed arrow is drawn first; processing events other than input lets it paint before
    // the calendar is refilled.
    m_calendar->setArrowPressed(arrow, true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The year is zero-padded to four digits, so 800 becomes "0800", matching the yyyy text used
    // elsewhere.
    const QString yearText = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    setShownMonth(yearText + u'/' + TwoDigits(month));
    FillCalendar(yearText, TwoDigits(month));
    m_calendar->setArrowPressed(arrow, false);
}

// ---- window frame -------------------------------------------------------------------------

void MainWindow::minimise() {
    // The position is noted before minimising, while x and y are still the visible window's.
    m_lastTop = twips::fromPixels(y());
    m_lastLeft = twips::fromPixels(x());
    showMinimized();
}

void MainWindow::recordPosition() {
    const int left = twips::fromPixels(x());
    const int top = twips::fromPixels(y());
    // Only a changed position with both coordinates above zero is kept, so a window at or beyond
    // the top or left edge is not recorded.
    if ((left != m_lastLeft || top != m_lastTop) && left > 0 && top > 0) {
        m_lastLeft = left;
        m_lastTop = top;
    }
}

void MainWindow::photoBarClicked() {
    // Closing works in any mode; opening needs a photo diary.
    if (m_editor->photoPanelShown())
        m_editor->closePhotoPanel();
    else if (m_settingsPanel->photoDiary())
        m_editor->openPhotoPanel();
}

void MainWindow::photoBarHovered() {
    // Outside a photo diary the photo bar gives no hover feedback.
    if (!m_settingsPanel->photoDiary())
        return;
    MoveEffect();
    m_editor->setPhotoBarBorder(true);
}
