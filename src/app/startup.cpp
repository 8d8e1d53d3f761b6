#include "app/startup.h"

#include "base/backgroundwriter.h"
#include "base/fileinfo.h"
#include "base/textfile.h"
#include "diary/folderlayout.h"
#include "panel/topicfile.h"
#include "platform/desktop.h"
#include "platform/instanceguard.h"
#include "platform/pickers.h"
#include "platform/prompts.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "settings/settingskeys.h"
#include "ui/mainwindow.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <cstdio>

DiaryProgram::DiaryProgram(MainWindow& window, const QString& programDir, Prompts& prompts,
                           Shell& shell)
    : m_window(window)
    , m_programDir(StripTrailingSeparator(programDir))
    , m_prompts(prompts)
    , m_shell(shell)
    , m_topicWriter(std::make_unique<BackgroundWriter>(topicPath()))
    , m_topicTimer(new QTimer(this)) {
    m_topicTimer->setSingleShot(true);
    m_topicTimer->setInterval(1000);
    connect(m_topicTimer, &QTimer::timeout, this, &DiaryProgram::writeTopicsBehind);
    // A write while the program runs is said when it fails, on the window's thread; the
    // shutdown's own write says its failures in the close box.
    m_topicWriter->setDone([this](bool ok, const QString& error) {
        QMetaObject::invokeMethod(
            this,
            [this, ok, error] {
                if (!m_shutDown)
                    m_window.topicsWritten(ok, topicPath(), error);
            },
            Qt::QueuedConnection);
    });
    connect(&window, &MainWindow::topicsChanged, this, &DiaryProgram::topicsChanged);
    connect(&window, &MainWindow::closing, this, [this] { shutDown(); });
    connect(&window, &MainWindow::settingsChanged, this, [this] { writeSettings(); });
}

DiaryProgram::~DiaryProgram() = default;

void DiaryProgram::topicsChanged() {
    // At most a second behind the first change, however many follow.
    if (!m_shutDown && !m_topicTimer->isActive())
        m_topicTimer->start();
}

void DiaryProgram::writeTopicsBehind() {
    // Only a tree read in whole replaces the file, and never one that could not be read.
    if (m_shutDown || !m_topicsShown || m_topicFileUnreadable)
        return;
    // The window's thread only copies the tree; the text is made and written on the writer's.
    auto tree = std::make_shared<const TopicTree>(m_window.topicTree());
    m_topicWriter->write([tree] { return TopicFileBytes(BuildTopicText(*tree)); });
}

bool DiaryProgram::writeTopicsNow(const QString& text, QString* error) {
    m_topicWriter->write(TopicFileBytes(text));
    if (m_topicWriter->wait())
        return true;
    *error = m_topicWriter->lastError();
    return false;
}

QString DiaryProgram::topicPath() const {
    return m_programDir + u'/' + QLatin1String(TopicFileName);
}

bool DiaryProgram::eventFilter(QObject* watched, QEvent* event) {
    // Read after the window's first paint: read during it, the file would slow it down.
    if (watched == &m_window && event->type() == QEvent::Paint) {
        m_window.removeEventFilter(this);
        m_painted = true;
        QMetaObject::invokeMethod(this, &DiaryProgram::showGroupsWhenPainted, Qt::QueuedConnection);
    }
    return false;
}

void DiaryProgram::showGroupsWhenPainted() {
    // Not in the middle of start-up's own questions (the folder picker of a first run, the
    // draft offered back): a message about the file would come on top of them.
    if (m_asked && m_painted)
        showTopicGroups();
}

void DiaryProgram::showTopicGroups() {
    if (m_groupsShown || !m_topicsWanted)
        return;
    m_groupsShown = true;
    TopicFileLoad load = LoadTopicGroups(topicPath());
    if (load.state == TopicFileState::Read)
        m_window.setTopicGroups(std::move(load.model));
    else // nothing more to read: no file, or one that cannot be read
        takeTopics(std::move(load), Saying::Now);
}

void DiaryProgram::showTopics() {
    if (m_topicsShown || !m_topicsWanted)
        return;
    // The groups first, so that an unreadable file is found and said once.
    showTopicGroups();
    if (m_topicsShown)
        return;
    // Read into the groups shown, so that every row shown stays what it is. A group opened
    // asks for this while its tree lays itself out: anything to say waits until that is done.
    takeTopics(LoadTopicFile(topicPath(), m_window.topicTree()), Saying::Later);
}

void DiaryProgram::takeTopics(TopicFileLoad load, Saying saying) {
    m_topicsShown = true;
    m_topicFileUnreadable = load.state == TopicFileState::Unreadable;
    m_window.setTopics(std::move(load.model));
    // Said while the program runs; a shutdown that has to wait for the file says nothing, and
    // leaves the file as it is.
    if (!m_topicFileUnreadable || m_shutDown)
        return;
    auto say = [this] {
        m_prompts.exclamation(
            QStringLiteral("小ネタのファイル「topic.sav」を読み込めませんでした。\n"
                           "このファイルは書き換えずにそのまま残します。"),
            QStringLiteral("注意"));
    };
    if (saying == Saying::Now)
        say();
    else
        QMetaObject::invokeMethod(this, say, Qt::QueuedConnection);
}

QString DiaryProgram::settingsPath() const {
    return m_programDir + u'/' + QLatin1String(SettingsFileName);
}

DiaryProgram::StartResult DiaryProgram::startUp() {
    m_guard = std::make_unique<InstanceGuard>(m_programDir);
    if (!m_guard->tryAcquire()) {
        ShowAlreadyRunning(m_prompts);
        return StartResult::AlreadyRunning;
    }

    // The groups are read once the window is up, the rest when it is wanted; whatever needs
    // them before reads them then. The system reads the file ahead meanwhile.
    m_topicsWanted = true;
    PrefetchTopicFile(topicPath());
    m_window.installEventFilter(this);
    // Until then a topic registered would go into an empty tree.
    m_window.setTopicsPending([this] { showTopics(); });

    // The window draws its own title bar.
    m_window.removeTitleBar();

    MigrateOldSettings(m_programDir, [this] {
        m_prompts.notice(
            QStringLiteral(
                "以前のバージョンの設定ファイルを現バージョンの設定ファイルに変更します。"),
            QStringLiteral("情報"));
    });
    if (m_quitRequested)
        return StartResult::QuitRequested;

    // A folder chosen now is written at once: a kill must not ask for it again.
    bool folderChosen = false;
    if (!fileExists(settingsPath())) {
        // First run: nothing is read, every control keeps its design value.
        const QString chosen = SelectFolder(m_shell, m_window.shownDiaryDir());
        if (m_quitRequested)
            return StartResult::QuitRequested;
        if (chosen.isEmpty())
            return StartResult::FirstRunCancelled;
        m_window.setDiaryDir(chosen);
        folderChosen = true;
    } else {
        m_window.applySettings(ReadSettingsFile(settingsPath()));
    }
    // A settings file without a diary folder (an old file converted, a hand edit) asks for
    // one as a first run does, rather than ending without a word.
    if (m_window.diaryDir().isEmpty()) {
        m_window.setDiaryDir(SelectFolder(m_shell, m_window.shownDiaryDir()));
        folderChosen = true;
    }
    if (m_quitRequested)
        return StartResult::QuitRequested;
    if (m_window.diaryDir().isEmpty())
        return StartResult::NoDiaryDir;
    if (!findDiaryFolder(folderChosen))
        return m_quitRequested ? StartResult::QuitRequested : StartResult::NoDiaryDir;

    m_window.prepare(installedFontFamilies);
    m_started = true;
    if (folderChosen)
        writeSettings();
    // What a program that did not end normally left unsaved is offered back first.
    m_window.offerDraft();
    if (m_quitRequested) {
        shutDown(Listener::Terminal);
        return StartResult::QuitRequested;
    }
    // Another computer with this diary open is said; copies a sync left are found.
    m_window.startSync();
    // The groups are read once the window is painted: now, if it was while a question was open.
    m_asked = true;
    QMetaObject::invokeMethod(this, &DiaryProgram::showGroupsWhenPainted, Qt::QueuedConnection);
    return StartResult::Ready;
}

bool DiaryProgram::findDiaryFolder(bool& chosen) {
    while (!QFileInfo(m_window.diaryDir()).isDir()) {
        const QString dir = m_window.diaryDir();
        const Prompts::Button answer = m_prompts.message(
            QStringLiteral("日記フォルダが見つかりません。\n") + QDir::toNativeSeparators(dir) +
                QStringLiteral("\nドライブやネットワークのフォルダがつながっていないのかもしれま"
                               "せん。\nつないでから「再試行」を押すと、もう一度探します。"),
            QStringLiteral("注意！！"), Prompts::Icon::Exclamation,
            Prompts::Buttons::RetryChooseCreateQuit, Prompts::Button::Retry);
        if (m_quitRequested || answer == Prompts::Button::Quit)
            return false;
        if (answer == Prompts::Button::Choose) {
            const QString other = SelectFolder(m_shell, dir);
            if (m_quitRequested)
                return false;
            if (other != dir && !other.isEmpty()) {
                m_window.setDiaryDir(other);
                chosen = true;
            }
        } else if (answer == Prompts::Button::Create) {
            // The folders above it are made only when the user says so: a drive that is not
            // there must not become a folder of the same name on another disk.
            const QString parent = QFileInfo(dir).absolutePath();
            if (!QFileInfo(parent).isDir() &&
                m_prompts.message(QStringLiteral("日記フォルダのある場所もありません。\n") +
                                      QDir::toNativeSeparators(parent) +
                                      QStringLiteral("\nこの場所ごと作成しますか？"),
                                  QStringLiteral("確認"), Prompts::Icon::Question,
                                  Prompts::Buttons::YesNo,
                                  Prompts::Button::No) != Prompts::Button::Yes)
                continue;
            if (m_quitRequested)
                return false;
            if (!QDir().mkpath(dir))
                m_prompts.stop(QStringLiteral("日記フォルダを作成できませんでした。\n") +
                                   QDir::toNativeSeparators(dir) + u'\n' +
                                   textfile::reasonFor(errno),
                               QStringLiteral("注意！！"));
        }
    }
    return true;
}

void DiaryProgram::quit() {
    m_window.setEnding();
    if (m_started)
        m_window.keepDraftNow();
    m_quitRequested = true;
    if (m_started)
        shutDown(Listener::Terminal);
    // Every event loop ends, a dialog's included; start-up notices and stops.
    emit endRequested();
}

void DiaryProgram::sessionEnding() {
    if (m_started)
        m_window.keepDraftNow();
    shutDown(Listener::Terminal);
}

namespace {

// A file that could not be written: what it is, where, and why.
QString failure(const QString& what, const QString& path, const QString& reason) {
    return what + u'\n' + QDir::toNativeSeparators(path) + u'\n' + reason;
}

const QString oldFilesKept = QStringLiteral("\n以前のファイルはそのまま残しています。");

} // namespace

void DiaryProgram::tell(Listener listener, const QString& what, const QString& path,
                        const QString& reason) {
    const QString text = failure(what, path, reason) + oldFilesKept;
    if (listener == Listener::User)
        m_prompts.stop(text, QStringLiteral("注意！！"));
    else
        std::fprintf(stderr, "zeruriru4: %s\n", text.toLocal8Bit().constData());
}

bool DiaryProgram::writeSettings(Listener listener) {
    QString error;
    if (WriteSettingsFile(settingsPath(), m_window.settings(), &error))
        return true;
    tell(listener, QStringLiteral("設定を保存できませんでした。"), settingsPath(), error);
    return false;
}

void DiaryProgram::shutDown(Listener listener) {
    // Closing, the end of the session and a signal may each ask; the settings are written
    // once.
    if (m_shutDown || !m_started)
        return;
    m_shutDown = true;
    m_topicTimer->stop();
    // Only a tree read in whole is written: shutdown waits for the reading to end.
    showTopics();
    const QString topics = BuildTopicText(m_window.topicTree());
    for (;;) {
        // A topic file that could not be read is left as it is rather than replaced by what
        // little the trees hold.
        QStringList failed;
        QString error;
        if (!WriteSettingsFile(settingsPath(), m_window.settings(), &error))
            failed.append(
                failure(QStringLiteral("設定を保存できませんでした。"), settingsPath(), error));
        if (!m_topicFileUnreadable && !writeTopicsNow(topics, &error))
            failed.append(
                failure(QStringLiteral("小ネタを保存できませんでした。"), topicPath(), error));
        if (failed.isEmpty())
            return;
        const QString text = failed.join(QStringLiteral("\n\n")) + oldFilesKept;
        if (listener == Listener::Terminal) {
            std::fprintf(stderr, "zeruriru4: %s\n", text.toLocal8Bit().constData());
            return;
        }
        // The user closing the window can free space and try again before anything is lost.
        if (m_prompts.message(text + QStringLiteral("\n空きを作ってから「再試行」を押すと、"
                                                    "もう一度保存します。"),
                              QStringLiteral("注意！！"), Prompts::Icon::Stop,
                              Prompts::Buttons::RetryQuit,
                              Prompts::Button::Retry) != Prompts::Button::Retry)
            return;
    }
}
