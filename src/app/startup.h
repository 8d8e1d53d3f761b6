#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class BackgroundWriter;
class InstanceGuard;
class QTimer;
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
    // ready. Runs when the window closes, the session ends or the program is told to end.
    // A file that cannot be written is kept as it was and said: to the user closing the
    // window in a box that offers to try again (再試行, after freeing space) or to end (終了);
    // on the terminal when the program is ending without its window.
    void shutDown(Listener listener = Listener::User);
    // The settings, written as soon as the diary folder or the output mode has changed.
    bool writeSettings(Listener listener = Listener::User);
    // A quit signal or the end of the session: the draft of unsaved text is written, then
    // shutdown runs and the program ends. During start-up, any dialog open is ended and
    // start-up stops where it is.
    void quit();
    // The desktop session is ending (logout, shutdown): the draft of unsaved text and every
    // setting are written now, asking nothing.
    void sessionEnding();
    bool quitRequested() const { return m_quitRequested; }

    QString settingsPath() const;
    QString topicPath() const;
    // The groups of the topic file are read once the window has first been painted, so that
    // the window shows as soon with thirty years of topics as with none; this reads and
    // shows them now if that has not been done, once. Without the rest, they cost next to
    // nothing in time or memory.
    void showTopicGroups();
    bool topicGroupsShown() const { return m_groupsShown; }
    // The whole topic file, read now and shown in place of the groups, once: when a group is
    // opened, another tree is shown, the topic editor is used, and at shutdown.
    void showTopics();
    bool topicsShown() const { return m_topicsShown; }

signals:
    // Every event loop is to end, a dialog's included: the program is ending.
    void endRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // showTopicGroups once the window is painted and start-up is done; else nothing (yet).
    void showGroupsWhenPainted();
    enum class Saying { Now, Later };
    // Shows the topics read and says when the file could not be read.
    void takeTopics(TopicFileLoad load, Saying saying);
    void tell(Listener listener, const QString& what, const QString& path, const QString& reason);
    // The diary folder of the settings is there, or the user has looked again until it is,
    // chosen another or had it made; false when the user ends the program instead.
    bool findDiaryFolder(bool& chosen);
    // A change of the topics is written within a second or so, on the writer's thread.
    void topicsChanged();
    void writeTopicsBehind();
    // The topic file, written now through the writer; false and why when it failed.
    bool writeTopicsNow(const QString& text, QString* error);

    MainWindow& m_window;
    QString m_programDir;
    Prompts& m_prompts;
    Shell& m_shell;
    std::unique_ptr<InstanceGuard> m_guard;
    std::unique_ptr<BackgroundWriter> m_topicWriter;
    QTimer* m_topicTimer;
    bool m_started = false;
    bool m_shutDown = false;
    bool m_topicFileUnreadable = false;
    bool m_topicsWanted = false; // start-up got as far as reading them
    bool m_painted = false;
    bool m_groupsShown = false;
    bool m_topicsShown = false;
    bool m_asked = false; // start-up has asked all it asks
    bool m_quitRequested = false;
};
