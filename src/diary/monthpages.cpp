#include "diary/monthpages.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

std::bitset<32> DaysWithPages(const QString& root, const QString& year, const QString& month,
                              const QString& ext, int lastDay) {
    std::bitset<32> days;
    const DateKey key{year, month, QStringLiteral("01")};
    const QByteArray folder = QFile::encodeName(MonthFolderPath(root, key));
    // One pass over the folder's names costs a few system calls, where asking for each day's
    // page would cost one per day: this runs on every pointer move.
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return days;
    const QByteArray prefix = QFile::encodeName(month + u'_');
    const QByteArray suffix = QFile::encodeName(ext);
    const qsizetype nameLength = prefix.size() + 2 + suffix.size();
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != nameLength || !name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        const char tens = name[prefix.size()], ones = name[prefix.size() + 1];
        if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
            continue;
        const int day = (tens - '0') * 10 + (ones - '0');
        if (day < 1 || day > lastDay || day > 31)
            continue;
        // A plain file is a page; a link counts when it leads to one, a folder never.
        bool page = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            page = ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (page)
            days.set(size_t(day));
    }
    ::closedir(dir);
    return days;
}
