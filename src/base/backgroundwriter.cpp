/*
 * Keeps at most one pending request for one path and carries it out on a worker thread. write()
 * and remove() replace the pending slot under m_mutex and wake the thread. run() takes the slot,
 * works without the lock, then records the result and calls Done. wait() sleeps on the same
 * condition variable until nothing is pending or busy.
 */
#include "base/backgroundwriter.h"

#include "base/textfile.h"

#include <QFile>

BackgroundWriter::BackgroundWriter(const QString& path)
    : m_path(path) {}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock so that run() cannot miss it between testing its predicate and going
        // to sleep; the join below then waits for any pending request to finish.
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundWriter::start() {
    // The thread comes with the first request: most runs of the program never make one.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void BackgroundWriter::setDone(Done done) {
    std::lock_guard lock(m_mutex);
    m_done = std::move(done);
}

void BackgroundWriter::request(std::optional<std::function<QByteArray()>> make) {
    {
        std::lock_guard lock(m_mutex);
        // emplace over a value still waiting drops that earlier request unwritten: two writes
        // before the thread wakes leave only the second.
        m_pending.emplace(std::move(make));
    }
    start();
    m_changed.notify_all();
}

void BackgroundWriter::write(const QByteArray& bytes) {
    request([bytes] { return bytes; });
}

void BackgroundWriter::write(std::function<QByteArray()> make) {
    request(std::move(make));
}

void BackgroundWriter::remove() {
    request(std::nullopt);
}

bool BackgroundWriter::wait() {
    std::unique_lock lock(m_mutex);
    // Both conditions are needed: a request already taken out of m_pending but still running has
    // only m_busy set.
    m_changed.wait(lock, [this] { return !m_pending && !m_busy; });
    return m_lastOk;
}

QString BackgroundWriter::lastError() {
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

void BackgroundWriter::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Requests still pending when the writer is destroyed are carried out first.
        m_changed.wait(lock, [this] { return m_pending || m_stop; });
        if (!m_pending)
            return;
        const std::optional<std::function<QByteArray()>> request = std::move(*m_pending);
        m_pending.reset();
        m_busy = true;
        lock.unlock();
        QString error;
        bool ok = true;
        if (request) {
            ok = textfile::writeBytes(m_path, (*request)(), &error);
        } else if (!QFile::remove(m_path) && QFile::exists(m_path)) {
            ok = false;
            error = QStringLiteral("ファイルを削除できません。");
        }
        lock.lock();
        m_lastOk = ok;
        m_lastError = error;
        const Done done = m_done;
        // Told before wait() returns, so that whoever waits finds it said.
        if (done) {
            // The callback runs unlocked so that it can call lastError() or make a new request
            // without blocking on m_mutex.
            lock.unlock();
            done(ok, error);
            lock.lock();
        }
        m_busy = false;
        m_changed.notify_all();
    }
}
