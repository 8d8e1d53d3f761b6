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

    if (m_window.diaryDir().isEmpty())
        return StartResult::NoDiaryDir;

    m_window.prepare(installedFontFamilies());
    return StartResult::Ready;
}

void DiaryProgram::shutDown() {
    // A value that cannot be written is lost without a message; closing never waits.
    WriteSettingsFile(settingsPath(), m_window.settings());
}
