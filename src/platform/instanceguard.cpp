#include "platform/instanceguard.h"

#include "platform/prompts.h"

#include <QDir>
#include <QLockFile>

using namespace Qt::StringLiterals;

QString InstanceGuard::lockFilePath(const QString& programDir) {
    return QDir(programDir).filePath(u"zeruriru4.lock"_s);
}

InstanceGuard::InstanceGuard(const QString& programDir)
    : m_path(lockFilePath(programDir))
    , m_lock(std::make_unique<QLockFile>(m_path)) {
    // Only a live holder counts: a lock whose process is gone is taken over at once,
    // and a lock that is merely old never is.
    m_lock->setStaleLockTime(0);
}

InstanceGuard::~InstanceGuard() = default;

bool InstanceGuard::tryAcquire() {
    if (m_held)
        return true;
    if (m_lock->tryLock(0)) {
        m_held = true;
        return true;
    }
    return m_lock->error() != QLockFile::LockFailedError;
}

void ShowAlreadyRunning(Prompts& prompts) {
    prompts.stop(u"既に起動されています"_s, u"警告"_s);
}
