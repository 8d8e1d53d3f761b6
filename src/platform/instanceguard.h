#pragma once

#include <QString>

class Prompts;

// Keeps a second copy of the program in the same folder from running beside the first,
// since both would write the same settings and topic files. The lock lives in the
// program folder itself, so every copy that works on that folder meets it, whatever its
// environment; a lock left by a copy that died is taken over.
class InstanceGuard {
public:
    explicit InstanceGuard(const QString& programDir);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    // True when this is the only running copy for the folder; it then holds the lock until
    // it is destroyed. A lock left by a copy that crashed does not count. Where no lock
    // can be made at all (a folder that cannot be written), the program is let through: a
    // broken guard must not keep the diary closed.
    bool tryAcquire();

    QString lockFilePath() const { return m_path; }

    // The lock of the copy working on programDir.
    static QString lockFilePath(const QString& programDir);

private:
    QString m_path;
    int m_fd = -1; // the lock file, locked, while it is held
};

// The notice shown before a second copy ends.
void ShowAlreadyRunning(Prompts& prompts);
