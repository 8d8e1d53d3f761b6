#include "base/backgroundwriter.h"
#include "base/textfile.h"

#include "fakes/filebytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

std::atomic<bool> renaming{false};
// Holds the rename back long enough for wait() to be called while the write is running.
int slowRename(textfile::WriteStep step, const QString&) {
    if (step == textfile::WriteStep::Rename) {
        renaming = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return 0;
}

int fullDisk(textfile::WriteStep step, const QString&) {
    return step == textfile::WriteStep::Write ? ENOSPC : 0;
}

} // namespace

// wait() is what a program about to end relies on: when it returns, a write that was
// already running is on disk, not merely taken off the queue.
TEST(BackgroundWriter, WaitReturnsOnlyOnceAWriteAlreadyRunningIsOnDisk) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("draft.sav"));
    BackgroundWriter writer(path);
    renaming = false;
    textfile::setWriteFaultForTesting(slowRename);
    writer.write(QByteArray("kept\r\n"));
    while (!renaming)
        std::this_thread::yield();
    const bool ok = writer.wait();
    textfile::setWriteFaultForTesting(nullptr);
    EXPECT_TRUE(ok);
    EXPECT_EQ(fileBytes(path), QByteArray("kept\r\n"));
}

// Each request says how it went, why in words when it failed; a later request that works
// clears the failure.
TEST(BackgroundWriter, SaysHowEachWriteWentAndWhyItFailed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    BackgroundWriter writer(dir.filePath(QStringLiteral("topic.sav")));
    std::vector<std::pair<bool, QString>> told;
    writer.setDone([&told](bool ok, const QString& error) { told.emplace_back(ok, error); });
    textfile::setWriteFaultForTesting(fullDisk);
    writer.write([] { return QByteArray("made on the writer's thread\r\n"); });
    EXPECT_FALSE(writer.wait());
    EXPECT_EQ(writer.lastError(), QStringLiteral("ディスクの空き容量が足りません。"));
    textfile::setWriteFaultForTesting(nullptr);
    writer.write([] { return QByteArray("made on the writer's thread\r\n"); });
    EXPECT_TRUE(writer.wait());
    EXPECT_TRUE(writer.lastError().isEmpty());
    EXPECT_EQ(fileBytes(writer.path()), QByteArray("made on the writer's thread\r\n"));
    // A removal is a request like any other: done, and said to be.
    writer.remove();
    EXPECT_TRUE(writer.wait());
    EXPECT_FALSE(QFile::exists(writer.path()));
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0], std::make_pair(false, QStringLiteral("ディスクの空き容量が足りません。")));
    EXPECT_EQ(told[1], std::make_pair(true, QString()));
    EXPECT_EQ(told[2], std::make_pair(true, QString()));
}
