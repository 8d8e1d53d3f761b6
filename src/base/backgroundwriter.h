#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Writes one file on a thread of its own, so the window never waits for the disk: only the
// last request counts, the writes are those of textfile::writeBytes (whole or nothing), and
// wait() returns once the last request is done. The thread starts with the first request.
class BackgroundWriter {
public:
    explicit BackgroundWriter(const QString& path);
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // The file is to hold these bytes; a later request replaces one not yet written.
    void write(const QByteArray& bytes);
    // The file is to be gone.
    void remove();
    // Blocks until every request so far is carried out; whether the last one worked.
    bool wait();

private:
    void start();
    void run();

    QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // What the file is to become: bytes, or nothing for removal; empty when all is done.
    std::optional<std::optional<QByteArray>> m_pending;
    bool m_busy = false;
    bool m_lastOk = true;
    bool m_stop = false;
    std::thread m_thread;
};
