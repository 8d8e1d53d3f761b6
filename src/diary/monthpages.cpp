#include "diary/monthpages.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::bitset<32> DaysWithPages(const QString& root, const QString& year, const QString& month,
                              const QString& ext, int lastDay) {
    std::bitset<32> days;
    const DateKey key{year, month, QStringLiteral("01")};
    const QByteArray folder = QFile::encodeName(MonthFolderPath(root, key));
    // One open folder and a short name per day keep this to a few microseconds.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return days;
    const QByteArray prefix = QFile::encodeName(month + u'_');
    const QByteArray suffix = QFile::encodeName(ext);
    QByteArray name = prefix + "00" + suffix;
    const qsizetype at = prefix.size();
    for (int d = 1; d <= lastDay && d < 32; ++d) {
        name[at] = char('0' + d / 10);
        name[at + 1] = char('0' + d % 10);
        struct stat info {};
        if (::fstatat(dir, name.constData(), &info, 0) == 0 && S_ISREG(info.st_mode))
            days.set(size_t(d));
    }
    ::close(dir);
    return days;
}
