#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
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

    // Told on the writer's thread after each request is carried out: whether it worked,
    // and why not, in words for the user.
    using Done = std::function<void(bool ok, const QString& error)>;
    void setDone(Done done);

    QString path() const { return m_path; }
    // The file is to hold these bytes; a later request replaces one not yet written.
    void write(const QByteArray& bytes);
    // The same, with the bytes made on the writer's thread: the caller's thread only hands
    // over what make needs.
    void write(std::function<QByteArray()> make);
    // The file is to be gone.
    void remove();
    // Blocks until every request so far is carried out, a write already running included;
    // whether the last one worked.
    bool wait();
    // Why the last request failed; empty when it worked.
    QString lastError();

private:
    void start();
    void run();
    void request(std::optional<std::function<QByteArray()>> make);

    QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // What the file is to become: bytes, or nothing for removal; empty when all is done.
    std::optional<std::optional<std::function<QByteArray()>>> m_pending;
    Done m_done;
    bool m_busy = false;
    bool m_lastOk = true;
    QString m_lastError;
    bool m_stop = false;
    std::thread m_thread;
};
