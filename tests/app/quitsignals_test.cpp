#include "base/textfile.h"
#include "settings/settingskeys.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// A portable copy of the built program in a folder: the executable and its window library.
void copyProgramTo(const QTemporaryDir& folder) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZERURIRU4_EXECUTABLE),
                            folder.filePath(QStringLiteral("zeruriru4"))));
    const QString library = QStringLiteral(ZERURIRU4_WINDOW_LIBRARY_FILE);
    ASSERT_TRUE(QFile::copy(library, folder.filePath(QFileInfo(library).fileName())));
}

} // namespace

// The built program, ended by a signal the way logging out, a shutdown or kill end it,
// still writes its settings through its shutdown.
TEST(QuitSignals, EverySignalThatEndsTheProgramWritesTheSettings) {
    const std::pair<int, const char*> cases[] = {
        {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
    for (const auto& [signal, name] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir program, diary, runtime;
        const QString executable = program.filePath(QStringLiteral("zeruriru4"));
        ASSERT_NO_FATAL_FAILURE(copyProgramTo(program));
        const QString settings = program.filePath(QStringLiteral("kovrane4.ini"));
        ASSERT_TRUE(textfile::writeText(settings,
                                        QStringLiteral("[Kovrane4]\r\nDiaryDir=") + diary.path()));

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        process.setProcessEnvironment(env);
        process.start(executable, {});
        ASSERT_TRUE(process.waitForStarted(10000));
        // Up once it holds its single-instance lock, which it takes before reading anything.
        const QString lock = program.filePath(QStringLiteral("zeruriru4.lock"));
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(lock) && waited.elapsed() < 20000)
            QThread::msleep(20);
        ASSERT_TRUE(QFile::exists(lock));

        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);

        const auto lines = textfile::readLines(settings);
        ASSERT_TRUE(lines.has_value());
        ASSERT_EQ(lines->size(), 1 + qsizetype(SettingsWriteOrder.size()));
        EXPECT_EQ(lines->at(0), QStringLiteral("[Kovrane4]"));
        for (int i = 0; i < int(SettingsWriteOrder.size()); ++i)
            EXPECT_TRUE(lines->at(i + 1).startsWith(QString(SettingsWriteOrder[i]) + u'='))
                << lines->at(i + 1).toStdString();
        EXPECT_EQ(lines->at(1), QStringLiteral("DiaryDir=") + diary.path());
        EXPECT_EQ(lines->at(5), QStringLiteral("FrameTitle=Kovrane"));
    }
}

// A first run waits in the folder picker; a signal then ends the program all the same, and
// it leaves no settings file behind, as a cancelled first run does.
TEST(QuitSignals, ASignalDuringAStartUpDialogEndsTheProgram) {
    QTemporaryDir program;
    const QString executable = program.filePath(QStringLiteral("zeruriru4"));
    ASSERT_NO_FATAL_FAILURE(copyProgramTo(program));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(executable, {});
    ASSERT_TRUE(process.waitForStarted(10000));
    const QString lock = program.filePath(QStringLiteral("zeruriru4.lock"));
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(lock) && waited.elapsed() < 20000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(lock));
    QThread::msleep(1000); // the picker is open by now
    ASSERT_EQ(process.state(), QProcess::Running);

    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(program.filePath(QStringLiteral("kovrane4.ini"))));
}
