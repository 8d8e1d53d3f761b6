#include "platform/instanceguard.h"

#include "fakes/fakeprompts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Started with these variables set, this test program is a second copy of the diary
// instead: it takes the guard for the folder, says whether it got it, and then either
// holds it until its input closes ("hold") or dies holding it ("crash").
constexpr const char* childDirVar = "ZERURIRU4_GUARD_CHILD_DIR";
constexpr const char* childModeVar = "ZERURIRU4_GUARD_CHILD_MODE";

[[maybe_unused]] const bool childRan = [] {
    if (!qEnvironmentVariableIsSet(childDirVar))
        return false;
    if (qEnvironmentVariable(childModeVar) == u"churn"_s) {
        // Takes and gives back the guard again and again. While holding it, it marks the
        // folder as its own; a mark already there means two copies held it at once.
        const QString dir = qEnvironmentVariable(childDirVar);
        const QByteArray mark = QFile::encodeName(dir + u"/holder"_s);
        int held = 0;
        bool overlap = false;
        for (int i = 0; i < 300; ++i) {
            InstanceGuard guard(dir);
            if (!guard.tryAcquire())
                continue;
            ++held;
            const int fd = ::open(mark.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) {
                overlap = true;
                continue;
            }
            ::close(fd);
            ::unlink(mark.constData());
        }
        std::printf("%s %d\n", overlap ? "overlap" : "alone", held);
        std::fflush(stdout);
        std::_Exit(0);
    }
    {
        InstanceGuard guard(qEnvironmentVariable(childDirVar));
        const bool acquired = guard.tryAcquire();
        std::fputs(acquired ? "acquired\n" : "refused\n", stdout);
        std::fflush(stdout);
        if (qEnvironmentVariable(childModeVar) == u"crash"_s)
            std::raise(SIGKILL);
        while (std::getchar() != EOF) {
        }
    }              // a copy that ends normally gives its lock back
    std::_Exit(0); // no test of this program runs in the child
}();

class SecondCopy {
public:
    SecondCopy(const QString& programDir, const QString& mode,
               const QList<QPair<QString, QString>>& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : extra)
            env.insert(name, value);
        env.insert(QString::fromLatin1(childDirVar), programDir);
        env.insert(QString::fromLatin1(childModeVar), mode);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {});
    }
    ~SecondCopy() { stop(); }

    // "acquired" or "refused".
    QString answer() {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(20000)) {
        }
        return QString::fromLatin1(m_process.readLine()).trimmed();
    }
    void stop() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(20000))
            m_process.kill();
    }

private:
    QProcess m_process;
};

class InstanceGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        m_programDir = m_tmp.filePath(u"program"_s);
        QDir().mkpath(m_programDir);
    }

    QTemporaryDir m_tmp;
    QString m_programDir;
};

TEST_F(InstanceGuardTest, OneCopyPerProgramFolderInOneProcess) {
    auto first = std::make_unique<InstanceGuard>(m_programDir);
    ASSERT_TRUE(first->tryAcquire());
    EXPECT_TRUE(first->tryAcquire()); // asking again while holding it

    InstanceGuard second(m_programDir);
    EXPECT_FALSE(second.tryAcquire());
    // Another spelling of the same folder is the same program.
    const QString link = m_tmp.filePath(u"link"_s);
    ASSERT_TRUE(QFile::link(m_programDir, link));
    EXPECT_FALSE(InstanceGuard(link).tryAcquire());
    EXPECT_FALSE(InstanceGuard(m_programDir + u"/"_s).tryAcquire());

    const QString otherDir = m_tmp.filePath(u"other"_s);
    QDir().mkpath(otherDir);
    EXPECT_TRUE(InstanceGuard(otherDir).tryAcquire());

    first.reset(); // the first copy ends
    EXPECT_TRUE(second.tryAcquire());
}

TEST_F(InstanceGuardTest, TheLockLivesInTheProgramFolderWhateverTheEnvironment) {
    InstanceGuard guard(m_programDir);
    ASSERT_TRUE(guard.tryAcquire());
    EXPECT_EQ(guard.lockFilePath(), m_programDir + u"/zeruriru4.lock"_s);
    EXPECT_TRUE(QFileInfo::exists(guard.lockFilePath()));
    // A second copy started with another runtime and temporary folder still meets it.
    SecondCopy child(m_programDir, u"hold"_s,
                     {{u"XDG_RUNTIME_DIR"_s, m_tmp.filePath(u"elsewhere"_s)},
                      {u"TMPDIR"_s, m_tmp.filePath(u"elsewhere"_s)}});
    EXPECT_EQ(child.answer(), u"refused"_s);
}

TEST_F(InstanceGuardTest, AnotherProcessIsRefusedWhileTheFirstRuns) {
    {
        InstanceGuard guard(m_programDir);
        ASSERT_TRUE(guard.tryAcquire());
        // A diary left open all day: an old lock of a live copy still holds.
        QFile lock(guard.lockFilePath());
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-8 * 3600),
                                     QFileDevice::FileModificationTime));
        lock.close();
        SecondCopy child(m_programDir, u"hold"_s);
        EXPECT_EQ(child.answer(), u"refused"_s);
    }
    SecondCopy child(m_programDir, u"hold"_s);
    EXPECT_EQ(child.answer(), u"acquired"_s);
    EXPECT_FALSE(InstanceGuard(m_programDir).tryAcquire());
    child.stop();
    EXPECT_TRUE(InstanceGuard(m_programDir).tryAcquire());
}

TEST_F(InstanceGuardTest, LockOfACrashedCopyDoesNotBlockTheNextStart) {
    {
        SecondCopy child(m_programDir, u"crash"_s);
        ASSERT_EQ(child.answer(), u"acquired"_s);
    }
    ASSERT_TRUE(QFileInfo::exists(InstanceGuard::lockFilePath(m_programDir)));
    InstanceGuard guard(m_programDir);
    EXPECT_TRUE(guard.tryAcquire());
}

TEST_F(InstanceGuardTest, CopiesStartedTogetherLeaveExactlyOneRunning) {
    std::vector<std::unique_ptr<SecondCopy>> copies;
    for (int i = 0; i < 6; ++i)
        copies.push_back(std::make_unique<SecondCopy>(m_programDir, u"hold"_s));
    QStringList answers;
    for (const auto& copy : copies)
        answers.append(copy->answer());
    EXPECT_EQ(answers.count(u"acquired"_s), 1) << answers.join(u' ').toStdString();
    EXPECT_EQ(answers.count(u"refused"_s), 5) << answers.join(u' ').toStdString();
}

TEST_F(InstanceGuardTest, CopiesStartingAndEndingTogetherNeverHoldItAtOnce) {
    // Each copy that ends removes the lock file while others have it open.
    std::vector<std::unique_ptr<SecondCopy>> copies;
    for (int i = 0; i < 4; ++i)
        copies.push_back(std::make_unique<SecondCopy>(m_programDir, u"churn"_s));
    int held = 0;
    for (const auto& copy : copies) {
        const QStringList answer = copy->answer().split(u' ');
        ASSERT_EQ(answer.size(), 2);
        EXPECT_EQ(answer[0].toStdString(), "alone");
        held += answer[1].toInt();
    }
    EXPECT_GT(held, 0);
    EXPECT_FALSE(QFileInfo::exists(InstanceGuard::lockFilePath(m_programDir)));
}

TEST_F(InstanceGuardTest, AGuardThatCannotLockLetsTheProgramStart) {
    // A program "folder" that is a file: no lock can be made there, even by root.
    const QString notADir = m_tmp.filePath(u"file"_s);
    QFile file(notADir);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(InstanceGuard(notADir).tryAcquire());
}

TEST(ShowAlreadyRunning, IsAStopNoticeWithWarningCaption) {
    FakePrompts prompts;
    ShowAlreadyRunning(prompts);
    ASSERT_EQ(prompts.boxes().size(), 1);
    const FakePrompts::Box& box = prompts.boxes().first();
    EXPECT_EQ(box.text, u"既に起動されています"_s);
    EXPECT_EQ(box.caption, u"警告"_s);
    EXPECT_EQ(box.icon, Prompts::Icon::Stop);
    EXPECT_EQ(box.buttons, Prompts::Buttons::Ok);
}

} // namespace
