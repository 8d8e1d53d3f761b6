/*
 * Finds the conflicts of a synced diary in two ways: by the names that sync engines give their
 * conflict copies, and by git's merge markers inside a page's bytes. ParseConflictName tries each
 * engine's name pattern and recovers the original name. findCopies walks the Diary folder with
 * readdir, reading the month folders through scanMonthFolder and DayPageCopiesIn, and sorting the
 * other names into made-file kinds with madeFileCopy. Only names that pass the cheap
 * MayBeConflictName test are decoded and matched. GitConflictSides and HasGitConflictMarkers scan
 * lines for the marker sequence "<<<<<<<", "=======", ">>>>>>>".
 */
#include "diary/conflictcopies.h"

#include "base/textfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One form of copy name per engine. Each gives the name without the engine's part: the stem
// (1) and the extension (last group, possibly empty).
struct Form {
    SyncEngine engine;
    QRegularExpression pattern;
};

// The forms are tried in this order, and the first that matches decides the engine. Group 1 is the
// stem and group 2 the optional extension, so "06_14.sync-conflict-20261214-101112-ABCDEF7.html"
// gives "06_14" and ".html".
const std::vector<Form>& forms() {
    static const std::vector<Form> all = {
        // name.sync-conflict-20261214-101112-ABCDEF7.ext
        {SyncEngine::Syncthing,
         QRegularExpression(
             QStringLiteral("^(.+)\\.sync-conflict-\\d{8}-\\d{6}-[A-Z0-9]{7}(\\.[^.]*)?$"))},
        // name (conflicted copy [user ]2026-12-14 101112).ext
        {SyncEngine::Nextcloud,
         QRegularExpression(QStringLiteral(
             "^(.+) \\(conflicted copy (?:.+ )?\\d{4}-\\d{2}-\\d{2} \\d{6}\\)(\\.[^.]*)?$"))},
        // name_conflict-20261214-101112.ext
        {SyncEngine::NextcloudOld,
         QRegularExpression(QStringLiteral("^(.+)_conflict-\\d{8}-\\d{6}(\\.[^.]*)?$"))},
        // name (Host's conflicted copy 2026-12-14).ext, and with " (1)" inside or after.
        {SyncEngine::Dropbox,
         QRegularExpression(QStringLiteral("^(.+) \\(.+['\u2019]s conflicted copy "
                                           "\\d{4}-\\d{2}-\\d{2}(?: \\(\\d+\\))?\\)"
                                           "(?: \\(\\d+\\))?(\\.[^.]*)?$"))},
    };
    return all;
}

// A line of bytes starting with a marker of seven characters followed by a space, the line's
// end, or nothing.
bool markerLine(QByteArrayView line, char c) {
    // Fewer than seven bytes cannot hold the marker.
    if (line.size() < 7)
        return false;
    for (int i = 0; i < 7; ++i)
        if (line[i] != c)
            return false;
    // "<<<<<<< HEAD\n" passes, and so does a bare "<<<<<<<". "<<<<<<<<" fails, because its eighth
    // byte is neither a space nor a line end.
    return line.size() == 7 || line[7] == ' ' || line[7] == '\r' || line[7] == '\n';
}

// The lines of bytes, each with its own line end.
std::vector<QByteArrayView> linesOf(QByteArrayView bytes) {
    // The views point into bytes, which must outlive them. For "a\nb" the lines are "a\n" and "b":
    // a last line without '\n' is still a line, and empty input gives no lines.
    std::vector<QByteArrayView> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', from);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        lines.push_back(bytes.sliced(from, next - from));
        from = next;
    }
    return lines;
}

bool allDigits(const char* s, int n) {
    for (int i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// The copies among the names of one open month folder "YYYY_MM".
void scanMonthFolder(int parent, const QByteArray& folderName, const QString& folderPath,
                     const DateKey& month, const QString& extension,
                     std::vector<ConflictCopy>& found) {
    // The month folder is opened relative to the already open Diary folder's descriptor, so the
    // threads of findCopies can share that one descriptor.
    const int fd = ::openat(parent, folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // On success the DIR owns fd and closedir closes it; only on failure is fd closed by hand.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    QStringList names;
    while (const dirent* entry = ::readdir(dir))
        if (MayBeConflictName(entry->d_name))
            names.append(QFile::decodeName(entry->d_name));
    ::closedir(dir);
    if (names.isEmpty())
        return;
    names.sort();
    for (ConflictCopy& copy : DayPageCopiesIn(folderPath, month, names, extension))
        found.push_back(std::move(copy));
}

// What a made file's copy in folder is a copy of, by the original's name.
std::optional<ConflictCopy> madeFileCopy(const QString& folder, const QString& name,
                                         const QString& extension, const QString& frameName,
                                         bool diaryFolder, bool siteFolder) {
    // For example, "Diary_Top.sync-conflict-…html" in the diary folder becomes TopPage, and
    // "m_02_06 (conflicted copy …).html" becomes CalendarPage with date "02", "06". Any other
    // original gives nothing.
    const auto parsed = ParseConflictName(name);
    if (!parsed)
        return std::nullopt;
    ConflictCopy copy;
    copy.engine = parsed->engine;
    copy.path = folder + u'/' + name;
    copy.original = folder + u'/' + parsed->original;
    const QString& o = parsed->original;
    static const QRegularExpression calendar(QStringLiteral("^m_(\\d{2})_(\\d{2})$"));
    static const QRegularExpression sheet(QStringLiteral("^(\\d{4})_(\\d{2})$"));
    // The frame page and the feed are recognised only in the published folder, and the other kinds
    // only in a diary folder.
    if (siteFolder && o == frameName) {
        copy.kind = ConflictKind::FramePage;
    } else if (siteFolder && o == QLatin1String("atom.xml")) {
        copy.kind = ConflictKind::Feed;
    } else if (diaryFolder && o.endsWith(extension) &&
               o.chopped(extension.size()) == QLatin1String("Diary_Top")) {
        copy.kind = ConflictKind::TopPage;
    } else if (const auto m = calendar.match(o.chopped(extension.size()));
               diaryFolder && o.endsWith(extension) && m.hasMatch()) {
        copy.kind = ConflictKind::CalendarPage;
        copy.date = {m.captured(1), m.captured(2), QString()};
    } else if (const auto m = sheet.match(o.chopped(extension.size()));
               diaryFolder && o.endsWith(extension) && m.hasMatch()) {
        copy.kind = ConflictKind::MonthSheet;
        copy.date = {m.captured(1), m.captured(2), QString()};
    } else {
        return std::nullopt;
    }
    return copy;
}

} // namespace

std::optional<ConflictName> ParseConflictName(QStringView fileName) {
    const QString name = fileName.toString();
    // Each of the four patterns holds "onflict" ("sync-conflict", "conflicted copy",
    // "_conflict-"), so a name without it is refused before any regex runs.
    if (!name.contains(QLatin1String("onflict")))
        return std::nullopt;
    for (const Form& form : forms()) {
        const QRegularExpressionMatch m = form.pattern.match(name);
        if (!m.hasMatch())
            continue;
        // The original is the stem joined to the extension, e.g. "06_14" + ".html".
        ConflictName found{m.captured(1) + m.captured(2), form.engine};
        // A copy of a copy (two syncs apart) stands for the first name.
        if (const auto inner = ParseConflictName(found.original))
            found.original = inner->original;
        return found;
    }
    return std::nullopt;
}

bool MayBeConflictName(const char* fileName) {
    return std::strstr(fileName, "onflict") != nullptr;
}

bool HasGitConflictMarkers(QByteArrayView pageBytes) {
    // Only the first complete set in order is needed. A "=======" or ">>>>>>>" line seen before
    // its predecessor is plain text.
    enum { Outside, Ours, Theirs } state = Outside;
    for (const QByteArrayView line : linesOf(pageBytes)) {
        if (state == Outside && markerLine(line, '<'))
            state = Ours;
        else if (state == Ours && markerLine(line, '='))
            state = Theirs;
        else if (state == Theirs && markerLine(line, '>'))
            return true;
    }
    return false;
}

std::optional<GitSides> GitConflictSides(const QByteArray& pageBytes) {
    // Lines outside a set go to both sides, lines after "<<<<<<<" go to ours, and lines after
    // "=======" go to theirs. The marker lines themselves go nowhere. For "a\n<<<<<<<
    // H\nb\n=======\nc\n>>>>>>> x\nd\n", ours is "a\nb\nd\n" and theirs is "a\nc\nd\n".
    enum { Outside, Ours, Base, Theirs } state = Outside;
    GitSides sides;
    bool complete = false;
    for (const QByteArrayView line : linesOf(pageBytes)) {
        switch (state) {
        case Outside:
            if (markerLine(line, '<')) {
                state = Ours;
                continue;
            }
            sides.ours += line;
            sides.theirs += line;
            break;
        case Ours:
            if (markerLine(line, '|'))
                state = Base;
            else if (markerLine(line, '='))
                state = Theirs;
            else
                sides.ours += line;
            break;
        case Base:
            if (markerLine(line, '='))
                state = Theirs;
            break;
        case Theirs:
            if (markerLine(line, '>')) {
                state = Outside;
                complete = true;
            } else {
                sides.theirs += line;
            }
            break;
        }
    }
    // A page with no set, or with a set left open at its end, yields nothing rather than half a
    // split.
    if (!complete || state != Outside)
        return std::nullopt;
    return sides;
}

QList<ConflictCopy> DayPageCopiesIn(const QString& monthFolderPath, const DateKey& month,
                                    const QStringList& fileNames, const QString& extension) {
    QList<ConflictCopy> copies;
    for (const QString& name : fileNames) {
        const auto parsed = ParseConflictName(name);
        if (!parsed)
            continue;
        // The original must be a day page of this month: "MM_DD" + extension.
        const QString& o = parsed->original;
        // With extension ".html", "06_14.html" has size 10 = 5 + 5, its first two characters must
        // equal the folder's month, and it needs "_" and two digits after them.
        if (o.size() != 5 + extension.size() || !o.endsWith(extension) ||
            o.first(2) != month.month || o[2] != u'_' || !o[3].isDigit() || !o[4].isDigit())
            continue;
        const int day = o.mid(3, 2).toInt();
        // Only the range 1..31 is checked here, so "06_00" and "06_32" are left out.
        if (day < 1 || day > 31)
            continue;
        copies.append({ConflictKind::DayPage, parsed->engine, monthFolderPath + u'/' + name,
                       monthFolderPath + u'/' + o, DateKey{month.year, month.month, o.mid(3, 2)}});
    }
    // Days are two-digit strings, so string order is day order.
    std::sort(copies.begin(), copies.end(), [](const ConflictCopy& a, const ConflictCopy& b) {
        return a.date.day != b.date.day ? a.date.day < b.date.day : a.path < b.path;
    });
    return copies;
}

namespace {

QList<ConflictCopy> findCopies(const DiaryFiles& files, bool dayPages) {
    const QString root = StripTrailingSeparator(files.root);
    const QString site = StripTrailingSeparator(files.diaryDir);
    // When the day-page root and the published folder share one Diary folder, its made files count
    // as diary-folder files. Otherwise that folder is read again at the single-sheet step below.
    const QString diary = DiaryFolderPath(root);
    const QString siteDiary = DiaryFolderPath(site);
    QList<ConflictCopy> made;
    std::vector<QByteArray> months;
    // The Diary folder of the day pages: its month folders, and the calendar pages beside them.
    if (DIR* top = ::opendir(QFile::encodeName(diary).constData())) {
        while (const dirent* entry = ::readdir(top)) {
            const char* n = entry->d_name;
            // A seven-character "YYYY_MM" name is a month folder. Any other name is only looked at
            // as a possible copy of a made file. Without dayPages, months stays empty and the
            // month work below does nothing.
            if (std::strlen(n) == 7 && n[4] == '_' && allDigits(n, 4) && allDigits(n + 5, 2)) {
                if (dayPages)
                    months.emplace_back(n);
            } else if (MayBeConflictName(n)) {
                if (auto copy = madeFileCopy(diary, QFile::decodeName(n), files.extension,
                                             files.frameName, diary == siteDiary, false))
                    made.append(*copy);
            }
        }
        // Each month folder is one read of its names; spread over two threads for a long
        // diary, as the search's walk does.
        const int threads = months.size() < 24 ? 1 : 2;
        std::vector<std::vector<ConflictCopy>> parts{std::size_t(threads)};
        const auto work = [&](int part) {
            for (std::size_t i = std::size_t(part); i < months.size(); i += std::size_t(threads)) {
                const QString name = QString::fromLatin1(months[i]);
                const DateKey month{name.first(4), name.sliced(5), QString()};
                // Every thread opens its month through top's descriptor, so top must stay open
                // until all helpers are joined.
                scanMonthFolder(::dirfd(top), months[i], diary + u'/' + name, month,
                                files.extension, parts[std::size_t(part)]);
            }
        };
        std::vector<std::thread> helpers;
        for (int part = 1; part < threads; ++part)
            helpers.emplace_back(work, part);
        work(0);
        for (std::thread& t : helpers)
            t.join();
        ::closedir(top);
        std::vector<ConflictCopy> days;
        for (auto& part : parts)
            days.insert(days.end(), part.begin(), part.end());
        // The parts come back interleaved, so they are sorted again: by year, month and day
        // strings, then by path.
        std::sort(days.begin(), days.end(), [](const ConflictCopy& a, const ConflictCopy& b) {
            return a.date.year != b.date.year     ? a.date.year < b.date.year
                   : a.date.month != b.date.month ? a.date.month < b.date.month
                   : a.date.day != b.date.day     ? a.date.day < b.date.day
                                                  : a.path < b.path;
        });
        QList<ConflictCopy> all(days.begin(), days.end());
        // Day pages come before the made files already found in the Diary folder; the sort at the
        // end relies on this.
        made = all + made;
    }
    // Single sheet: the sheets and the top page live under the published folder's Diary.
    if (siteDiary != diary)
        if (DIR* dir = ::opendir(QFile::encodeName(siteDiary).constData())) {
            while (const dirent* entry = ::readdir(dir))
                if (MayBeConflictName(entry->d_name))
                    if (auto copy = madeFileCopy(siteDiary, QFile::decodeName(entry->d_name),
                                                 files.extension, files.frameName, true, false))
                        made.append(*copy);
            ::closedir(dir);
        }
    if (DIR* dir = ::opendir(QFile::encodeName(site).constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (MayBeConflictName(entry->d_name))
                if (auto copy = madeFileCopy(site, QFile::decodeName(entry->d_name),
                                             files.extension, files.frameName, false, true))
                    made.append(*copy);
        ::closedir(dir);
    }
    // Day pages first (in date order), then the made files by path.
    const auto firstMade = std::find_if(made.begin(), made.end(), [](const ConflictCopy& c) {
        return c.kind != ConflictKind::DayPage;
    });
    std::sort(firstMade, made.end(),
              [](const ConflictCopy& a, const ConflictCopy& b) { return a.path < b.path; });
    return made;
}

} // namespace

QList<ConflictCopy> FindConflictCopies(const DiaryFiles& files) {
    return findCopies(files, true);
}

QList<ConflictCopy> FindMadeFileConflictCopies(const DiaryFiles& files) {
    return findCopies(files, false);
}

QList<ConflictCopy> GitConflictPages(const QStringList& pagePaths, const QString& extension) {
    QList<ConflictCopy> pages;
    for (const QString& path : pagePaths) {
        // Each page is read whole. An unreadable page is skipped, as is a page without a complete
        // marker set.
        const auto bytes = textfile::readBytes(path);
        if (!bytes || !HasGitConflictMarkers(*bytes))
            continue;
        const QString name = path.section(u'/', -1);
        const QString folder = path.section(u'/', -2, -2);
        // Only the lengths are checked. ".../2002_06/06_14.html" gives year "2002" from the
        // folder, and month "06" and day "14" from the name.
        if (name.size() != 5 + extension.size() || folder.size() != 7)
            continue;
        pages.append({ConflictKind::DayPage, SyncEngine::Git, path, path,
                      DateKey{folder.first(4), name.first(2), name.mid(3, 2)}});
    }
    return pages;
}

QString ConflictCopyLabel(const ConflictCopy& copy) {
    // A day page's copy reads "2002/06/14" and a sheet's "2002/06". Every other kind shows the
    // original's file name.
    switch (copy.kind) {
    case ConflictKind::DayPage:
        return copy.date.year + u'/' + copy.date.month + u'/' + copy.date.day;
    case ConflictKind::MonthSheet:
        return copy.date.year + u'/' + copy.date.month;
    default:
        return copy.original.section(u'/', -1);
    }
}
