#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <memory>

class InstanceGuard;
class MainWindow;
class Prompts;
class Shell;

// Runs the program's start-up on its window, in order, and writes the settings back when
// the window closes.
class DiaryProgram : public QObject {
    Q_OBJECT
public:
    enum class StartResult { Ready, AlreadyRunning, FirstRunCancelled, NoDiaryDir };

    DiaryProgram(MainWindow& window, const QString& programDir, Prompts& prompts, Shell& shell);
    ~DiaryProgram() override;

    // Anything but Ready means the program ends without showing the window.
    StartResult startUp();
    // Writes every setting and then the topic file back, once, after a start-up that got
    // ready. Runs when the window closes, the session ends or the program is told to end;
    // asks nothing.
    void shutDown();

    QString settingsPath() const;
    QString topicPath() const;

private:
    void loadTopics();

    MainWindow& m_window;
    QString m_programDir;
    Prompts& m_prompts;
    Shell& m_shell;
    std::unique_ptr<InstanceGuard> m_guard;
    bool m_started = false;
    bool m_shutDown = false;
    bool m_topicFileUnreadable = false;
};
