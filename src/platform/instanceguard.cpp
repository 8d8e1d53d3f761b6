#include "platform/instanceguard.h"

#include "platform/prompts.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

QString InstanceGuard::lockFilePath(const QString& programDir) {
    return QDir(programDir).filePath(u"zeruriru4.lock"_s);
}

InstanceGuard::InstanceGuard(const QString& programDir)
    : m_path(lockFilePath(programDir)) {}

InstanceGuard::~InstanceGuard() {
    if (m_fd < 0)
        return;
    // Removed while still locked: a copy that opened the file before it went finds, once
    // it has the lock, that the name no longer leads to it, and starts over.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

bool InstanceGuard::tryAcquire() {
    if (m_fd >= 0)
        return true;
    // The system lock on an open file ends with its process, however it ends, so a copy
    // that died leaves nothing that counts, and a live copy holds it however long it runs.
    // Nothing is written or flushed to disk for it.
    const QByteArray path = QFile::encodeName(m_path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return true; // no lock can be made here
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return !held;
        }
        struct stat locked {};
        struct stat named {};
        if (::fstat(fd, &locked) == 0 && ::stat(path.constData(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            m_fd = fd;
            return true;
        }
        ::close(fd); // the copy before removed this file as it ended
    }
    return false; // copies keep starting and ending: this one does not join them
}

void ShowAlreadyRunning(Prompts& prompts) {
    prompts.stop(u"既に起動されています"_s, u"警告"_s);
}
