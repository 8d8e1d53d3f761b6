#include "base/backgroundwriter.h"

#include "base/textfile.h"

#include <QFile>

BackgroundWriter::BackgroundWriter(const QString& path)
    : m_path(path) {}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(m_mutex);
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

void BackgroundWriter::write(const QByteArray& bytes) {
    {
        std::lock_guard lock(m_mutex);
        m_pending.emplace(bytes);
    }
    start();
    m_changed.notify_all();
}

void BackgroundWriter::remove() {
    {
        std::lock_guard lock(m_mutex);
        m_pending.emplace(std::nullopt);
    }
    start();
    m_changed.notify_all();
}

bool BackgroundWriter::wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending && !m_busy; });
    return m_lastOk;
}

void BackgroundWriter::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Requests still pending when the writer is destroyed are carried out first.
        m_changed.wait(lock, [this] { return m_pending || m_stop; });
        if (!m_pending)
            return;
        const std::optional<QByteArray> request = std::move(*m_pending);
        m_pending.reset();
        m_busy = true;
        lock.unlock();
        const bool ok = request ? textfile::writeBytes(m_path, *request)
                                : (QFile::remove(m_path) || !QFile::exists(m_path));
        lock.lock();
        m_busy = false;
        m_lastOk = ok;
        m_changed.notify_all();
    }
}
