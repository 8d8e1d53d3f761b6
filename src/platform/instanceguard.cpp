#include "platform/instanceguard.h"

#include "platform/prompts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString lockFileName(const QString& programDir) {
    // The same folder reached through a link or a trailing "/" is the same program.
    QString key = QFileInfo(programDir).canonicalFilePath();
    if (key.isEmpty())
        key = QDir::cleanPath(QFileInfo(programDir).absoluteFilePath());
    const QByteArray hash =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    QString user;
#ifdef Q_OS_UNIX
    // The temporary folder is shared by every user: keep one user's lock from stopping
    // another's program.
    user = QString::number(::getuid()) + u'-';
#endif
    return u"zeruriru4-"_s + user + QString::fromLatin1(hash) + u".lock"_s;
}

QString defaultLockDir() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

} // namespace

InstanceGuard::InstanceGuard(const QString& programDir)
    : InstanceGuard(programDir, defaultLockDir()) {}

InstanceGuard::InstanceGuard(const QString& programDir, const QString& lockDir)
    : m_path(QDir(lockDir).filePath(lockFileName(programDir)))
    , m_lock(std::make_unique<QLockFile>(m_path)) {
    // Only a live holder counts: a lock whose process is gone is taken over at once,
    // and a lock that is merely old never is.
    m_lock->setStaleLockTime(0);
}

InstanceGuard::~InstanceGuard() = default;

QString InstanceGuard::defaultLockFilePath(const QString& programDir) {
    return QDir(defaultLockDir()).filePath(lockFileName(programDir));
}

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
