#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

class InstanceGuard;
class MainWindow;
class Prompts;
class Shell;
struct TopicFileLoad;

// Runs the program's start-up on its window, in order, and writes the settings back when
// the window closes.
class DiaryProgram : public QObject {
    Q_OBJECT
public:
    enum class StartResult { Ready, AlreadyRunning, FirstRunCancelled, NoDiaryDir, QuitRequested };
    // Who is there to hear that a file could not be written at shutdown.
    enum class Listener { User, Terminal };

    DiaryProgram(MainWindow& window, const QString& programDir, Prompts& prompts, Shell& shell);
    ~DiaryProgram() override;

    // Anything but Ready means the program ends without showing the window.
    StartResult startUp();
    // Writes every setting and then the topic file back, once, after a start-up that got
    // ready. Runs when the window closes, the session ends or the program is told to end;
    // asks nothing. A file that cannot be written is kept as it was and said: in a box to
    // the user, or on the terminal when the program is ending without its window.
    void shutDown(Listener listener = Listener::User);
    // The settings, written as soon as the diary folder or the output mode has changed.
    bool writeSettings(Listener listener = Listener::User);
    // A quit signal or the end of the session: the draft of unsaved text is written, then
    // shutdown runs and the program ends. During start-up, any dialog open is ended and
    // start-up stops where it is.
    void quit();
    bool quitRequested() const { return m_quitRequested; }

    QString settingsPath() const;
    QString topicPath() const;
    // The topic file is read on a thread of its own while the window comes up; this waits
    // for it and shows the topics, once. Shutdown and the topic editor call it first.
    void showTopics();
    bool topicsShown() const { return m_topicsShown; }

signals:
    // Every event loop is to end, a dialog's included: the program is ending.
    void endRequested();

private:
    void startReadingTopics();
    // showTopics once the file is read and start-up is done; else nothing (yet).
    void showTopicsWhenRead();
    void tell(Listener listener, const QString& what, const QString& path, const QString& reason);

    MainWindow& m_window;
    QString m_programDir;
    Prompts& m_prompts;
    Shell& m_shell;
    std::unique_ptr<InstanceGuard> m_guard;
    bool m_started = false;
    bool m_shutDown = false;
    bool m_topicFileUnreadable = false;
    std::thread m_topicReader;
    std::shared_ptr<TopicFileLoad> m_topicLoad;
    bool m_topicsShown = false;
    bool m_asked = false; // start-up has asked all it asks
    std::atomic<bool> m_topicsRead = false;
    bool m_quitRequested = false;
};
