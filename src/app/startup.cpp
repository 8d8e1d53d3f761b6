#include "app/startup.h"

#include "base/fileinfo.h"
#include "diary/folderlayout.h"
#include "platform/desktop.h"
#include "platform/instanceguard.h"
#include "platform/pickers.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "settings/settingskeys.h"
#include "ui/mainwindow.h"

DiaryProgram::DiaryProgram(MainWindow& window, const QString& programDir, Prompts& prompts,
                           Shell& shell)
    : m_window(window)
    , m_programDir(StripTrailingSeparator(programDir))
    , m_prompts(prompts)
    , m_shell(shell) {
    connect(&window, &MainWindow::closing, this, &DiaryProgram::shutDown);
}

DiaryProgram::~DiaryProgram() = default;

QString DiaryProgram::settingsPath() const {
    return m_programDir + u'/' + QLatin1String(SettingsFileName);
}

DiaryProgram::StartResult DiaryProgram::startUp() {
    m_guard = std::make_unique<InstanceGuard>(m_programDir);
    if (!m_guard->tryAcquire()) {
        ShowAlreadyRunning(m_prompts);
        return StartResult::AlreadyRunning;
    }

    // The window draws its own title bar.
    m_window.removeTitleBar();

    MigrateOldSettings(m_programDir, m_prompts);

    if (!fileExists(settingsPath())) {
        // First run: nothing is read, every control keeps its design value.
        const QString chosen = SelectFolder(m_shell, m_window.shownDiaryDir());
        if (chosen.isEmpty())
            return StartResult::FirstRunCancelled;
        m_window.setDiaryDir(chosen);
    } else {
        m_window.applySettings(ReadSettingsFile(settingsPath()));
    }
    // The topic tree is loaded here once the side panel keeps topics; until then the
    // topic file is neither read nor written.

    // A settings file without a diary folder (an old file converted, a hand edit) asks for
    // one as a first run does, rather than ending without a word.
    if (m_window.diaryDir().isEmpty())
        m_window.setDiaryDir(SelectFolder(m_shell, m_window.shownDiaryDir()));
    if (m_window.diaryDir().isEmpty())
        return StartResult::NoDiaryDir;

    m_window.prepare(installedFontFamilies());
    m_started = true;
    return StartResult::Ready;
}

void DiaryProgram::shutDown() {
    // Closing, the end of the session and a signal may each ask; the settings are written
    // once. A value that cannot be written is lost without a message; closing never waits.
    if (m_shutDown || !m_started)
        return;
    m_shutDown = true;
    WriteSettingsFile(settingsPath(), m_window.settings());
}
