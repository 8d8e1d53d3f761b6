#pragma once

#include <QString>
#include <memory>

class Prompts;
class QLockFile;

// Keeps a second copy of the program in the same folder from running beside the first,
// since both would write the same settings and topic files. The lock lives in the
// user's runtime folder (or the temporary folder), named after the program folder, so
// nothing appears beside the program and no lock outlives the session.
class InstanceGuard {
public:
    explicit InstanceGuard(const QString& programDir);
    // Keeps the lock file in lockDir instead of the usual place.
    InstanceGuard(const QString& programDir, const QString& lockDir);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // True when this is the only running copy for the folder; it then holds the lock until
    // it is destroyed. A lock left by a copy that crashed does not count. Where no lock
    // can be made at all, the program is let through: a broken guard must not keep the
    // diary closed.
    bool tryAcquire();

    QString lockFilePath() const { return m_path; }

    // Where the lock for programDir is kept when no lockDir is given.
    static QString defaultLockFilePath(const QString& programDir);

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

// The notice shown before a second copy ends.
void ShowAlreadyRunning(Prompts& prompts);
