#include "platform/folderops.h"

#include "base/textfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folderops {

namespace {

// Why the last step of a move failed, as errno gave it; 0 when the failure has no errno (a
// copy that differs from its original).
thread_local int lastError = 0;

bool failed() {
    lastError = errno;
    return false;
}

bool entryExists(const QString& path) {
    // exists() follows links: a dangling link still occupies the name.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool sameContent(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    if (fa.size() != fb.size())
        return false;
    constexpr qint64 chunk = 1 << 16;
    while (!fa.atEnd()) {
        const QByteArray ba = fa.read(chunk);
        const QByteArray bb = fb.read(chunk);
        if (ba.isEmpty() || ba != bb)
            return false;
    }
    return fb.atEnd();
}

QByteArray rawLinkTarget(const QString& link) {
    // QFileInfo gives the target made absolute; a relative link inside the tree must
    // stay relative so it still points into the moved tree.
    QByteArray buffer(4096, '\0');
    const ssize_t n =
        ::readlink(QFile::encodeName(link).constData(), buffer.data(), size_t(buffer.size()));
    if (n < 0 || n >= buffer.size())
        return {};
    buffer.truncate(n);
    return buffer;
}

QFileInfoList entriesOf(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
}

// Copies one file's bytes, mode and modification time (the date the user sees in a file
// manager) to a new file, every step's errno kept.
bool copyFile(const QString& from, const QString& to) {
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed();
    const int out =
        ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        failed();
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = failed();
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = failed();
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    ::close(in);
    if (::close(out) != 0 && ok)
        ok = failed();
    if (!ok)
        return false;
    const QFileInfo original(from);
    {
        QFile copied(to); // the time first: a read-only mode would keep it from opening
        if (copied.open(QIODevice::ReadWrite))
            copied.setFileTime(original.lastModified(), QFileDevice::FileModificationTime);
    }
    QFile::setPermissions(to, original.permissions());
    return true;
}

// Makes a link at `to` with the text of the link `from`, relative links staying relative.
bool copyLink(const QString& from, const QString& to) {
    const QByteArray link = rawLinkTarget(from);
    if (link.isEmpty()) {
        lastError = 0;
        return false;
    }
    return ::symlink(link.constData(), QFile::encodeName(to).constData()) == 0 || failed();
}

bool copyEntries(const QString& from, const QString& to) {
    for (const QFileInfo& entry : entriesOf(from)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink()) {
            if (!copyLink(entry.filePath(), target))
                return false;
        } else if (entry.isDir()) {
            if (::mkdir(QFile::encodeName(target).constData(), 0700) != 0)
                return failed();
            if (!copyEntries(entry.filePath(), target))
                return false;
            QFile::setPermissions(target, entry.permissions());
        } else if (entry.isFile()) {
            if (!copyFile(entry.filePath(), target))
                return false;
        } else {
            lastError = 0;
            return false; // pipes, sockets, devices: nothing a diary holds, nothing to copy
        }
    }
    return true;
}

// Every entry of the original has its twin in the copy: a file with the same bytes, a link
// with the same text, a folder with the same entries.
bool sameTree(const QString& from, const QString& to) {
    for (const QFileInfo& entry : entriesOf(from)) {
        const QString twin = to + QLatin1Char('/') + entry.fileName();
        const QFileInfo copied(twin);
        if (entry.isSymLink()) {
            if (!copied.isSymLink() || rawLinkTarget(twin) != rawLinkTarget(entry.filePath()))
                return false;
        } else if (copied.isSymLink()) {
            return false;
        } else if (entry.isDir()) {
            if (!copied.isDir() || !sameTree(entry.filePath(), twin))
                return false;
        } else if (!copied.isFile() || !sameContent(entry.filePath(), twin)) {
            return false;
        }
    }
    return true;
}

void flushToDisk(const QString& path) {
    // The source is removed right after: the copy must not live only in the page cache.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        ::sync();
        return;
    }
#ifdef Q_OS_LINUX
    ::syncfs(fd);
#else
    ::sync();
#endif
    ::close(fd);
}

bool isInside(const QString& folder, const QString& tree) {
    const QString f = QFileInfo(folder).canonicalFilePath();
    const QString t = QFileInfo(tree).canonicalFilePath();
    return !f.isEmpty() && !t.isEmpty() && (f == t || f.startsWith(t + QLatin1Char('/')));
}

QString freeSiblingName(const QString& dir, const QString& name) {
    for (;;) {
        const QString candidate = dir + QStringLiteral("/.") + name + QStringLiteral(".moving-") +
                                  QString::number(QRandomGenerator::global()->generate(), 16);
        if (!entryExists(candidate))
            return candidate;
    }
}

bool homeTrashReady() {
    // Qt 6.4 moves the folder into "files" of the current working folder when it cannot
    // set up the home trash (a missing data folder is enough), so make sure it exists.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return !dataHome.isEmpty() && QDir().mkpath(dataHome + QStringLiteral("/Trash"));
}

} // namespace

RenameResult renameNoReplace(const QString& from, const QString& to) {
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return RenameResult::Done;
    if (errno == EXDEV)
        return RenameResult::CrossDevice;
    if (errno != EINVAL && errno != ENOSYS)
        return RenameResult::Failed;
        // Some file systems lack the flag: test first and accept the short window.
#endif
    if (entryExists(to))
        return RenameResult::Failed;
    if (::rename(f.constData(), t.constData()) == 0)
        return RenameResult::Done;
    return errno == EXDEV ? RenameResult::CrossDevice : RenameResult::Failed;
}

bool copyTreeVerified(const QString& source, const QString& target, const AfterCopy& afterCopy) {
    lastError = 0;
    const QFileInfo from(source);
    if (!from.isDir() || entryExists(target) || isInside(QFileInfo(target).absolutePath(), source))
        return false;
    if (::mkdir(QFile::encodeName(target).constData(), 0700) != 0)
        return failed();
    bool copied = copyEntries(source, target);
    if (copied) {
        if (afterCopy)
            afterCopy(target);
        // Read back only once everything is written, so the whole copy is compared as it
        // will be left behind.
        copied = sameTree(source, target);
        if (!copied)
            lastError = 0;
    }
    if (!copied) {
        QDir(target).removeRecursively();
        return false;
    }
    QFile::setPermissions(target, from.permissions());
    return true;
}

namespace {

bool fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

QString copyFailure() {
    return lastError ? textfile::reasonFor(lastError)
                     : QStringLiteral("コピーした内容が元と一致しませんでした。");
}

// Moves one file (or link) to the new path `to`, which must not exist: a rename, or across
// file systems a copy put in place under a hidden name, read back, synced, and only then the
// original removed.
bool moveFile(const QString& from, const QString& to, const RenameStep& rename, QString* error) {
    switch (rename(from, to)) {
    case RenameResult::Done:
        return true;
    case RenameResult::Failed:
        return fail(error, textfile::reasonFor(errno));
    case RenameResult::CrossDevice:
        break;
    }
    const QFileInfo info(from);
    if (info.isSymLink()) {
        if (!copyLink(from, to))
            return fail(error, copyFailure());
        return QFile::remove(from) || fail(error, textfile::reasonFor(errno));
    }
    const QString dir = QFileInfo(to).absolutePath();
    const QString partial = freeSiblingName(dir, info.fileName());
    if (!copyFile(from, partial) || !sameContent(from, partial)) {
        const QString reason = copyFailure();
        QFile::remove(partial);
        return fail(error, reason);
    }
    if (rename(partial, to) != RenameResult::Done) {
        const QString reason = textfile::reasonFor(errno);
        QFile::remove(partial);
        return fail(error, reason);
    }
    flushToDisk(dir);
    return QFile::remove(from) || fail(error, textfile::reasonFor(errno));
}

} // namespace

bool moveFolder(const QString& source, const QString& targetDir, const RenameStep& rename,
                const AfterCopy& afterCopy, QString* error) {
    const QString from = QDir::cleanPath(source);
    const QFileInfo fromInfo(from);
    if (!fromInfo.isDir())
        return fail(error, QStringLiteral("移動するフォルダが見つかりません。"));
    if (!QFileInfo(targetDir).isDir())
        return fail(error, QStringLiteral("移動先のフォルダが見つかりません。"));
    if (isInside(targetDir, from))
        return fail(error, QStringLiteral("移動先が移動するフォルダの中にあります。"));
    const QString to = QDir::cleanPath(targetDir) + QLatin1Char('/') + fromInfo.fileName();
    if (entryExists(to))
        return fail(error, QStringLiteral("移動先に同じ名前のものがあります。"));

    switch (rename(from, to)) {
    case RenameResult::Done:
        return true;
    case RenameResult::Failed:
        return fail(error, textfile::reasonFor(errno));
    case RenameResult::CrossDevice:
        break;
    }
    if (fromInfo.isSymLink())
        return fail(error, QStringLiteral("リンクはほかのディスクへ移動できません。"));

    // Build the copy under a hidden name, so a failure or a crash never leaves a half
    // folder under the real name, and put it in place with one rename.
    const QString partial = freeSiblingName(QDir::cleanPath(targetDir), fromInfo.fileName());
    if (!copyTreeVerified(from, partial, afterCopy))
        return fail(error, copyFailure());
    if (rename(partial, to) != RenameResult::Done) {
        const QString reason = textfile::reasonFor(errno);
        QDir(partial).removeRecursively();
        return fail(error, reason);
    }
    flushToDisk(to);
    return QDir(from).removeRecursively() ||
           fail(error,
                QStringLiteral("移動先にコピーしましたが、元のフォルダを消せませんでした。"));
}

bool mergeFolder(const QString& source, const QString& targetDir, QStringList* leftBehind,
                 QString* error, const RenameStep& rename) {
    const QString from = QDir::cleanPath(source);
    const QString to = QDir::cleanPath(targetDir) + QLatin1Char('/') + QFileInfo(from).fileName();
    const QFileInfo toInfo(to);
    if (!entryExists(to))
        return moveFolder(from, targetDir, rename, {}, error);
    if (!toInfo.isDir() || toInfo.isSymLink() || QFileInfo(from).isSymLink())
        return fail(error, QStringLiteral("移動先に同じ名前のものがあります。"));
    if (isInside(to, from) || isInside(from, to))
        return fail(error, QStringLiteral("移動先が移動するフォルダと重なっています。"));
    for (const QFileInfo& entry : entriesOf(from)) {
        const QString twin = to + QLatin1Char('/') + entry.fileName();
        const QFileInfo there(twin);
        bool moved = true;
        if (!entryExists(twin)) {
            moved = entry.isDir() && !entry.isSymLink()
                        ? moveFolder(entry.filePath(), to, rename, {}, error)
                        : moveFile(entry.filePath(), twin, rename, error);
        } else if (entry.isDir() && !entry.isSymLink() && there.isDir() && !there.isSymLink()) {
            moved = mergeFolder(entry.filePath(), to, leftBehind, error, rename);
        } else if (leftBehind) {
            leftBehind->append(entry.filePath());
        }
        if (!moved)
            return false;
    }
    // A folder all of whose entries went is removed; nothing is in it.
    ::rmdir(QFile::encodeName(from).constData());
    return true;
}

bool containsFiles(const QString& folder) {
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    return it.hasNext();
}

bool deleteFolder(const QString& path, DeleteMode mode) {
    const QFileInfo info(path);
    if (info.isSymLink())
        return QFile::remove(path);
    if (!info.isDir())
        return false;
    if (mode == DeleteMode::Trash && homeTrashReady() && QFile::moveToTrash(path))
        return true;
    return QDir(path).removeRecursively();
}

QString canonicalPath(const QString& path) {
    if (path.isEmpty())
        return {};
    QString existing = QFileInfo(path).absoluteFilePath();
    QStringList missing;
    for (;;) {
        const QString resolved = QFileInfo(existing).canonicalFilePath();
        if (!resolved.isEmpty()) {
            missing.prepend(resolved);
            return QDir::cleanPath(missing.join(QLatin1Char('/')));
        }
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        missing.prepend(existing.mid(slash + 1));
        existing.truncate(slash);
    }
}

bool isSameOrInside(const QString& inner, const QString& outer) {
    const QString i = canonicalPath(inner);
    const QString o = canonicalPath(outer);
    if (i.isEmpty() || o.isEmpty())
        return false;
    return i == o || i.startsWith(o.endsWith(QLatin1Char('/')) ? o : o + QLatin1Char('/'));
}

} // namespace folderops
