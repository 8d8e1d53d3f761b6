#include "search/searchindex.h"

#include "base/textfile.h"
#include "diary/conflictcopies.h"
#include "diary/daypage.h"
#include "diary/folderlayout.h"
#include "diary/lookback.h"
#include "diary/pagetext.h"
#include "search/fold.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <mutex>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct SearchIndex::Found {
    quint32 date;
    qint64 mtime, size, ctime;
};
using Found = SearchIndex::Found;

namespace {

// The number changes with the folding: an index folded otherwise is built again.
constexpr char kMagic[8] = {'Z', 'R', 'S', 'I', 'D', 'X', '0', '7'};
#ifdef MADV_POPULATE_READ
constexpr int kPopulateRead = MADV_POPULATE_READ;
#else
constexpr int kPopulateRead = 22; // Linux 5.14; an older kernel refuses it, which is harmless
#endif

// A file's modification time in nanoseconds, as the index keeps it.
qint64 modified(const struct stat& st) {
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}
// Its change time: a page written in place keeping its size and modification time (touch -r,
// cp -p) changes it all the same.
qint64 changed(const struct stat& st) {
    return qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

// Maps the pages of a part of the mapped index at once rather than one fault at a time.
void mapAtOnce(const char* from, qsizetype size) {
    const quintptr page = quintptr(::sysconf(_SC_PAGESIZE));
    const quintptr start = quintptr(from) & ~(page - 1);
    ::madvise(reinterpret_cast<void*>(start), std::size_t(quintptr(from) + quintptr(size) - start),
              kPopulateRead);
}

// A 64-bit hash of bytes: the index file keeps one for its table and letter bits and one for
// each day's texts, so that bytes another program changed are never taken for the diary's.
// It is read for every search, so it goes at memory speed: eight 64-bit lanes, each taking
// its eight bytes of every 64 as (d ^ k).low32 * (d ^ k).high32 plus its neighbour's d (the
// accumulation of XXH3), then mixed down. The SSE2 form and the plain one give the same.
constexpr quint64 kHashKeys[8] = {
    0xBE4BA423396CFEB8ull, 0x1CAD21F72C81017Cull, 0xDB979083E96DD4DEull, 0x1F67B3B7A4A44072ull,
    0x78E5C0CC4EE679CBull, 0x2172FFCC7DD05A82ull, 0x8E2443F7744608B8ull, 0x4C263A81E69035E0ull};

quint64 mix64(quint64 h, quint64 w) {
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 31);
}

quint64 hashBytes(const char* p, std::size_t n) {
    quint64 lane[8] = {0x9E3779B97F4A7C15ull ^ n, 1, 2, 3, 4, 5, 6, 7};
    std::size_t i = 0;
#ifdef __SSE2__
    __m128i acc[4], key[4];
    for (int j = 0; j < 4; ++j) {
        acc[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lane + 2 * j));
        key[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kHashKeys + 2 * j));
    }
    for (; i + 64 <= n; i += 64) {
        for (int j = 0; j < 4; ++j) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * j));
            const __m128i dk = _mm_xor_si128(d, key[j]);
            const __m128i product = _mm_mul_epu32(dk, _mm_shuffle_epi32(dk, 0xB1));
            acc[j] = _mm_add_epi64(acc[j], _mm_add_epi64(product, _mm_shuffle_epi32(d, 0x4E)));
        }
    }
    for (int j = 0; j < 4; ++j)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lane + 2 * j), acc[j]);
#endif
    for (; i + 64 <= n; i += 64) {
        quint64 d[8];
        std::memcpy(d, p + i, 64);
        for (int j = 0; j < 8; ++j) {
            const quint64 dk = d[j] ^ kHashKeys[j];
            lane[j] += (dk & 0xFFFFFFFFu) * (dk >> 32) + d[j ^ 1];
        }
    }
    quint64 h = 0;
    for (const quint64 l : lane)
        h = mix64(h, l);
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        h = mix64(h, w);
    }
    quint64 tail = 0;
    std::memcpy(&tail, p + i, n - i);
    return mix64(mix64(h, tail), n);
}

// The mapping of the index file, which another program may cut short while it is in use: a
// page past the file's new end raises SIGBUS when read. The handler puts zero pages in the
// mapping's place and marks it damaged; the read then gives zeros, the search ends, and the
// index is read again.
namespace mapguard {

struct Range {
    std::atomic<quintptr> start{0};
    std::atomic<std::size_t> length{0};
    std::atomic<bool> damaged{false};
};
Range ranges[8];
struct sigaction previous {};

void onBusError(int signal, siginfo_t* info, void* context) {
    const quintptr at = quintptr(info->si_addr);
    for (Range& r : ranges) {
        const quintptr start = r.start.load();
        const std::size_t length = r.length.load();
        if (start != 0 && at >= start && at - start < length) {
            ::mmap(reinterpret_cast<void*>(start), length, PROT_READ,
                   MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            r.damaged = true;
            return;
        }
    }
    // Not the index: as it would have been without this handler.
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
    } else {
        ::signal(SIGBUS, SIG_DFL); // the access faults again and ends the program
    }
}

// Watches a mapping; the slot to ask and to end it with, or -1 when all are taken.
int watch(const void* start, std::size_t length) {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previous);
    });
    for (int i = 0; i < int(std::size(ranges)); ++i) {
        quintptr none = 0;
        if (ranges[i].start.compare_exchange_strong(none, quintptr(start))) {
            ranges[i].damaged = false;
            ranges[i].length = length;
            return i;
        }
    }
    return -1;
}

bool damaged(int slot) {
    return slot >= 0 && ranges[slot].damaged.load();
}

void end(int slot) {
    if (slot < 0)
        return;
    ranges[slot].length = 0;
    ranges[slot].start = 0;
}

} // namespace mapguard

bool digits(const char* s, int n) {
    for (int i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
    }
    return true;
}
int number(const char* s, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}

// What the walk finds in one month folder "YYYY_MM": its day pages, by date, and the names
// that may be conflict copies.
struct MonthScan {
    std::vector<Found> days;
    QStringList copyNames;
};

// Reads the day pages of one month folder of the open folder top: "MM_DD" + ext, where MM is
// the folder's month. The folder's names are read in large blocks straight from the kernel,
// and each page is looked at (its times and size) by its name in the open folder.
void scanMonth(int top, const QByteArray& name, const QByteArray& ext, MonthScan& scan) {
    const char* m = name.constData();
    const int year = number(m, 4), monthNumber = number(m + 5, 2);
    const int fd = ::openat(top, m, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const std::size_t dayLength = 5 + std::size_t(ext.size());
    alignas(8) char names[16384];
    for (;;) {
        const ssize_t got = ::getdents64(fd, names, sizeof names);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(names + at);
            at += entry->d_reclen;
            const char* d = entry->d_name;
            const std::size_t length = std::strlen(d);
            // The same read of the folder's names finds its conflict copies.
            if (length > dayLength && MayBeConflictName(d)) {
                scan.copyNames.append(QFile::decodeName(d));
                continue;
            }
            if (length != dayLength || d[2] != '_' || !digits(d, 2) || !digits(d + 3, 2) ||
                std::memcmp(d, m + 5, 2) != 0 ||
                std::memcmp(d + 5, ext.constData(), std::size_t(ext.size())) != 0)
                continue;
            const int dayNumber = number(d + 3, 2);
            if (dayNumber < 1 || dayNumber > 31)
                continue;
            // Anything but a regular file or a link to one is passed over without a look.
            if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
                continue;
            struct stat st {};
            if (::fstatat(fd, d, &st, 0) != 0 || !S_ISREG(st.st_mode))
                continue;
            scan.days.push_back({quint32(year * 10000 + monthNumber * 100 + dayNumber),
                                 modified(st), qint64(st.st_size), changed(st)});
        }
    }
    ::close(fd);
    std::sort(scan.days.begin(), scan.days.end(),
              [](const Found& a, const Found& b) { return a.date < b.date; });
}

// Every day page under root/Diary, sorted by date, and the conflict copies beside them: one
// read of each month folder's names and one look at each page. The look at each file is
// what costs; the month folders are shared out between two threads, each taking the next
// folder when it is done with one.
std::vector<Found> scanPages(const QString& root, const QString& extension,
                             QList<ConflictCopy>* copiesFound = nullptr) {
    std::vector<Found> found;
    const QByteArray diary = QFile::encodeName(root + QStringLiteral("/Diary"));
    const QByteArray ext = QFile::encodeName(extension);
    DIR* top = ::opendir(diary.constData());
    if (!top)
        return found;
    std::vector<QByteArray> months;
    while (const dirent* month = ::readdir(top)) {
        const char* m = month->d_name;
        if (std::strlen(m) != 7 || m[4] != '_' || !digits(m, 4) || !digits(m + 5, 2))
            continue;
        const int year = number(m, 4), monthNumber = number(m + 5, 2);
        if (year >= 1 && monthNumber >= 1 && monthNumber <= 12)
            months.emplace_back(m);
    }
    // "YYYY_MM" in name order is date order.
    std::sort(months.begin(), months.end());
    std::vector<MonthScan> scans(months.size());
    std::atomic<std::size_t> next = 0;
    auto work = [&] {
        for (std::size_t i = next++; i < months.size(); i = next++)
            scanMonth(::dirfd(top), months[i], ext, scans[i]);
    };
    if (months.size() >= 24) {
        std::thread helper(work);
        work();
        helper.join();
    } else {
        work();
    }
    ::closedir(top);
    std::size_t count = 0;
    for (const MonthScan& scan : scans)
        count += scan.days.size();
    found.reserve(count);
    for (const MonthScan& scan : scans)
        found.insert(found.end(), scan.days.begin(), scan.days.end());
    if (copiesFound) {
        copiesFound->clear();
        const QString diaryPath = QFile::decodeName(diary);
        for (std::size_t i = 0; i < months.size(); ++i) {
            QStringList& names = scans[i].copyNames;
            if (names.isEmpty())
                continue;
            const QString name = QString::fromLatin1(months[i]);
            names.sort();
            *copiesFound += DayPageCopiesIn(diaryPath + u'/' + name,
                                            DateKey{name.first(4), name.sliced(5), QString()},
                                            names, extension);
        }
    }
    return found;
}

QString dateText(quint32 date) {
    char16_t text[10] = {0, 0, 0, 0, u'/', 0, 0, u'/', 0, 0};
    const quint32 digits[8] = {
        date / 10000000 % 10, date / 1000000 % 10, date / 100000 % 10, date / 10000 % 10,
        date / 1000 % 10,     date / 100 % 10,     date / 10 % 10,     date % 10};
    const int places[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < 8; ++i)
        text[places[i]] = char16_t(u'0' + digits[i]);
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

// "YYYY/MM/DD" as yyyymmdd; 0 for anything else.
quint32 dateNumber(const QString& date) {
    if (date.size() != 10 || date[4] != u'/' || date[7] != u'/')
        return 0;
    bool y = false, m = false, d = false;
    const int year = date.left(4).toInt(&y), month = date.mid(5, 2).toInt(&m),
              day = date.right(2).toInt(&d);
    if (!y || !m || !d || year < 1 || month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    return quint32(year * 10000 + month * 100 + day);
}

SearchIndex::FileSeen seen(const struct stat& st) {
    return {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), modified(st), changed(st)};
}

// Reading the index file: each read checks that it stays inside the file.
class Reader {
public:
    Reader(const uchar* data, qint64 size)
        : m_data(data)
        , m_size(size) {}
    template <class T> bool take(T& value) {
        if (m_size - m_at < qint64(sizeof value))
            return false;
        std::memcpy(&value, m_data + m_at, sizeof value);
        m_at += sizeof value;
        return true;
    }
    bool bytes(qint64 n, const char*& at) {
        if (n < 0 || m_size - m_at < n)
            return false;
        at = reinterpret_cast<const char*>(m_data + m_at);
        m_at += n;
        return true;
    }
    qint64 position() const { return m_at; }

private:
    const uchar* m_data;
    qint64 m_size;
    qint64 m_at = 0;
};

// One entry of the table, without padding, so that the file holds no stray bytes.
struct TableRow {
    qint64 mtime, size, ctime;
    quint64 foldedHash, textHash; // of the folded text; of the title and the body
    quint32 date, titleAt, titleLength, bodyAt, bodyLength, foldedAt, foldedLength, lettersAt;
};

// Which characters and which pairs of neighbouring characters a folded text holds, one bit
// each by a hash: a search reads only the texts that may hold its words.
constexpr int kLetterBits = 8192;
constexpr int kLetterBytes = kLetterBits / 8;

void setBit(QByteArray& letters, quint32 hash) {
    const quint32 bit = (hash * 2654435761u) >> 19; // the top 13 bits: 0..8191
    letters[bit / 8] = char(letters[bit / 8] | (1 << (bit % 8)));
}

// The bits of a text: each character and each pair (words: the pairs alone, which imply
// their characters; a word of one character: that character).
void addLetters(const QByteArray& folded, QByteArray& letters, bool word = false) {
    if (letters.size() != kLetterBytes)
        letters = QByteArray(kLetterBytes, '\0');
    const QList<uint> text = QString::fromUtf8(folded).toUcs4();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!word || text.size() == 1)
            setBit(letters, text[i]);
        if (i + 1 < text.size())
            setBit(letters, text[i] * 0x9E3779B1u ^ (text[i + 1] + 0x7F4A7C15u));
    }
}

bool holdsLetters(const QByteArray& letters, const QByteArray& wanted) {
    if (letters.size() != kLetterBytes)
        return true;
    // The bits lie in the file wherever its header ends: read eight bytes at a time as they
    // stand, aligned or not.
    const char* have = letters.constData();
    const char* want = wanted.constData();
    for (int i = 0; i < kLetterBytes; i += 8) {
        quint64 h, w;
        std::memcpy(&h, have + i, 8);
        std::memcpy(&w, want + i, 8);
        if ((h & w) != w)
            return false;
    }
    return true;
}
static_assert(sizeof(TableRow) == 72);

quint64 textHashOf(const QByteArray& title, const QByteArray& body) {
    return hashBytes(title.constData(), std::size_t(title.size())) * 31 ^
           hashBytes(body.constData(), std::size_t(body.size()));
}

template <class T> void putValue(QByteArray& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The first place of needle in text, or null. Japanese text in UTF-8 repeats a few lead
// bytes everywhere, which makes a general substring search step slowly; this one looks at
// sixteen places at a time for where both the needle's first and its last byte stand, and
// compares the rest only there.
const char* findBytes(const char* text, std::size_t size, const char* needle, std::size_t length) {
    if (length == 0)
        return text;
    if (size < length)
        return nullptr;
    if (length == 1)
        return static_cast<const char*>(std::memchr(text, needle[0], size));
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[length - 1]);
    for (; i + length - 1 + 16 <= size; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + length - 1));
        auto mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const std::size_t at = i + unsigned(__builtin_ctz(mask));
            if (std::memcmp(text + at + 1, needle + 1, length - 2) == 0)
                return text + at;
            mask &= mask - 1;
        }
    }
#endif
    return static_cast<const char*>(::memmem(text + i, size - i, needle, length));
}

int countIn(const QByteArray& haystack, const QByteArray& needle, qsizetype* first) {
    int count = 0;
    const char* begin = haystack.constData();
    const char* end = begin + haystack.size();
    const char* at = begin;
    while (at < end) {
        const char* found =
            findBytes(at, std::size_t(end - at), needle.constData(), std::size_t(needle.size()));
        if (!found)
            break;
        if (count == 0)
            *first = found - begin;
        ++count;
        at = found + needle.size();
    }
    return count;
}

// The line of text (lines end at LF; a CR before it is left out) with this index.
QString lineOf(const QByteArray& text, int line) {
    const char* start = text.constData();
    const char* const textEnd = start + text.size();
    for (int i = 0; i < line; ++i) {
        const void* lf = std::memchr(start, '\n', std::size_t(textEnd - start));
        if (!lf)
            return {};
        start = static_cast<const char*>(lf) + 1;
    }
    const void* lf = std::memchr(start, '\n', std::size_t(textEnd - start));
    const char* end = lf ? static_cast<const char*>(lf) : textEnd;
    if (end > start && end[-1] == '\r')
        --end;
    return QString::fromUtf8(start, end - start);
}

// The context of a hit: the line, cut around its first match, with every match marked.
void fillContext(SearchHit& hit, const QString& line, const QStringList& words) {
    constexpr int before = 20, width = 60;
    const FoldedText folded = FoldWithMap(line);
    QList<std::pair<int, int>> marks;
    for (const QString& word : words) {
        for (qsizetype at = folded.text.indexOf(word); at >= 0;
             at = folded.text.indexOf(word, at + word.size())) {
            const int from = folded.map[std::size_t(at)];
            const int to = folded.map[std::size_t(at + word.size())];
            marks.append({from, to - from});
        }
    }
    std::sort(marks.begin(), marks.end());
    int start = 0;
    if (!marks.isEmpty() && marks.first().first > before)
        start = marks.first().first - before;
    int end = std::min<int>(int(line.size()), start + width);
    if (!marks.isEmpty())
        end = std::max(end,
                       std::min<int>(int(line.size()), marks.first().first + marks.first().second));
    // Cut at whole characters, never between the halves of one outside the basic plane.
    if (start > 0 && line[start].isLowSurrogate())
        --start;
    if (end < line.size() && line[end].isLowSurrogate())
        ++end;
    QString context = line.mid(start, end - start);
    int shift = -start;
    if (start > 0) {
        context.prepend(u'…');
        shift += 1;
    }
    if (end < line.size())
        context.append(u'…');
    for (const auto& [from, length] : std::as_const(marks)) {
        const int a = std::max(from, start), b = std::min(from + length, end);
        if (b > a)
            hit.highlights.append({a + shift, b - a});
    }
    hit.context = context;
}

} // namespace

SearchIndex::SearchIndex(const QString& dayPageRoot, const QString& extension,
                         const QString& indexFile)
    : m_root(dayPageRoot)
    , m_extension(extension)
    , m_file(indexFile) {}

SearchIndex::~SearchIndex() {
    m_entries.clear(); // before the mapping their bytes may point into
    mapguard::end(m_guard);
}

QString SearchIndex::indexPathFor(const QString& programDir, bool installed,
                                  const QString& xdgCacheHome, const QString& home) {
    if (!installed)
        return programDir + u'/' + QLatin1String(fileName);
    const QString cache =
        QDir::isAbsolutePath(xdgCacheHome) ? xdgCacheHome : home + QStringLiteral("/.cache");
    return cache + QStringLiteral("/zeruriru4/") + QLatin1String(fileName);
}

QString SearchIndex::pagePath(quint32 date) const {
    return DayPagePath(m_root, DateKeyFromSelectedDate(dateText(date)), m_extension);
}

// Loads the index file; anything wrong with it leaves the index empty, to be rebuilt.
void SearchIndex::load() {
    m_loaded = true;
    auto file = std::make_unique<QFile>(m_file);
    if (!file->open(QIODevice::ReadOnly))
        return;
    struct stat st {};
    if (::fstat(file->handle(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const qint64 size = qint64(st.st_size);
    const uchar* data = size > 0 ? file->map(0, size) : nullptr;
    if (!data)
        return;
    const int slot = mapguard::watch(data, std::size_t(size));
    const auto drop = [&] {
        mapguard::end(slot);
        file->unmap(const_cast<uchar*>(data));
    };
    Reader r(data, size);
    const char* at = nullptr;
    quint32 rootLength = 0, extLength = 0, count = 0;
    quint64 tableHash = 0;
    if (!r.bytes(8, at) || std::memcmp(at, kMagic, 8) != 0 || !r.take(rootLength) ||
        !r.bytes(rootLength, at) || QString::fromUtf8(at, rootLength) != m_root ||
        !r.take(extLength) || !r.bytes(extLength, at) ||
        QString::fromUtf8(at, extLength) != m_extension || !r.take(count) || !r.take(tableHash) ||
        qint64(count) * qint64(sizeof(TableRow) + kLetterBytes) > size)
        return drop();
    const char* table = nullptr;
    if (!r.bytes(qint64(count) * qint64(sizeof(TableRow)), table))
        return drop();
    std::vector<TableRow> rows(count);
    if (count > 0)
        std::memcpy(rows.data(), table, std::size_t(count) * sizeof(TableRow));
    quint64 blobLength = 0;
    const char* blob = nullptr;
    if (!r.take(blobLength) || !r.bytes(qint64(blobLength), blob) || r.position() != size)
        return drop();
    // The letter bits lie first in the blob, one block a day in the order of the table; they
    // and the table are read by every search, and checked once here.
    const quint64 lettersEnd = quint64(count) * kLetterBytes;
    if (lettersEnd > blobLength)
        return drop();
    mapAtOnce(blob, qsizetype(lettersEnd));
    if ((hashBytes(table, std::size_t(count) * sizeof(TableRow)) ^
         hashBytes(blob, std::size_t(lettersEnd))) != tableHash ||
        mapguard::damaged(slot))
        return drop();
    std::vector<Dated> entries;
    entries.reserve(count);
    quint32 last = 0;
    const auto slice = [&](quint32 from, quint32 length, QByteArray& out) {
        if (quint64(from) + length > blobLength)
            return false;
        out = QByteArray::fromRawData(blob + from, length);
        return true;
    };
    for (quint32 i = 0; i < count; ++i) {
        const TableRow& row = rows[i];
        Entry e;
        e.mtime = row.mtime;
        e.size = row.size;
        e.ctime = row.ctime;
        e.foldedHash = row.foldedHash;
        e.textHash = row.textHash;
        if (row.lettersAt != quint64(i) * kLetterBytes ||
            !slice(row.lettersAt, kLetterBytes, e.letters))
            return drop();
        if (row.date <= last || !slice(row.titleAt, row.titleLength, e.title) ||
            !slice(row.bodyAt, row.bodyLength, e.body) ||
            !slice(row.foldedAt, row.foldedLength, e.folded))
            return drop();
        last = row.date;
        entries.push_back({row.date, std::move(e)});
    }
    quint64 textsFrom = blobLength, textsEnd = 0;
    for (const TableRow& row : rows) {
        textsFrom = std::min<quint64>(textsFrom, row.titleAt);
        textsEnd = std::max<quint64>(textsEnd, quint64(row.bodyAt) + row.bodyLength);
    }
    m_textsFrom = textsEnd > textsFrom ? blob + textsFrom : nullptr;
    m_textsSize = textsEnd > textsFrom ? qsizetype(textsEnd - textsFrom) : 0;
    m_entries = std::move(entries);
    m_mapped = std::move(file);
    m_guard = slot;
    m_fileSeen = seen(st);
    m_written.reset();
    m_dirty = false;
}

bool SearchIndex::fileChangedUnderUs() const {
    struct stat named {};
    const bool there = ::stat(QFile::encodeName(m_file).constData(), &named) == 0;
    if (m_written) // the file this program wrote last: any other in its place, or it changed
        return !there || !(seen(named) == *m_written);
    if (!m_mapped)
        return false;
    struct stat mapped {};
    if (::fstat(m_mapped->handle(), &mapped) != 0 || !(seen(mapped) == m_fileSeen))
        return true; // written in place, cut short
    return !there || named.st_dev != mapped.st_dev || named.st_ino != mapped.st_ino;
}

bool SearchIndex::damaged() const {
    return m_damaged.load() || mapguard::damaged(m_guard);
}

void SearchIndex::forget() {
    // Texts that do not match their hashes: the file is built again from the pages rather
    // than read once more.
    m_skipFile = m_damaged.load();
    m_entries.clear();
    m_written.reset();
    m_textsFrom = nullptr;
    m_textsSize = 0;
    mapguard::end(m_guard);
    m_guard = -1;
    m_mapped.reset();
    m_damaged = false;
    m_loaded = false;
}

SearchIndex::Entry SearchIndex::readPage(quint32 date, qint64 mtime, qint64 size,
                                         qint64 ctime) const {
    return readPath(pagePath(date), mtime, size, ctime);
}

SearchIndex::Entry SearchIndex::readPath(const QString& path, qint64 mtime, qint64 size,
                                         qint64 ctime) const {
    Entry e;
    e.mtime = mtime;
    e.size = size;
    e.ctime = ctime;
    const auto bytes = textfile::readBytes(path);
    if (!bytes)
        return e;
    const DayPageContent page = DayPageReader(PageLines(*bytes));
    const QString title = page.title.value_or(QString());
    e.title = title.toUtf8();
    e.body = page.body.toUtf8();
    e.folded = FoldForSearch(title).toUtf8() + '\n' + FoldForSearch(page.body).toUtf8();
    addLetters(e.folded, e.letters);
    e.foldedHash = hashBytes(e.folded.constData(), std::size_t(e.folded.size()));
    e.textHash = textHashOf(e.title, e.body);
    e.checked = Entry::FoldedChecked | Entry::TextChecked;
    return e;
}

SearchIndex::Refresh SearchIndex::refresh(const std::function<void(int, int)>& progress) {
    Refresh result = loadFirst();
    return bringUpTo(scanPages(m_root, m_extension, &m_copies), result, progress);
}

template <class Answer>
Answer SearchIndex::refreshAndAsk(const std::function<Answer()>& ask, Refresh* refreshed) {
    // The pages are looked at while the index file is read and asked.
    std::vector<Found> pages;
    QList<ConflictCopy> copies;
    std::thread scanner([&] { pages = scanPages(m_root, m_extension, &copies); });
    Refresh result = loadFirst();
    Answer answer = ask();
    scanner.join();
    if (damaged()) { // the file changed while it was asked: read again, whatever it holds
        forget();
        result = loadFirst();
    }
    const bool rebuilt = result.rebuilt;
    result = bringUpTo(pages, result, {});
    result.rebuilt = rebuilt;
    const bool copiesChanged = copies != m_copies;
    m_copies = std::move(copies);
    if (result.read > 0 || result.removed > 0 || copiesChanged)
        answer = ask();
    if (refreshed)
        *refreshed = result;
    return answer;
}

template <class Answer>
Answer SearchIndex::refreshIfNeededAndAsk(const std::function<Answer()>& ask, bool look,
                                          const std::function<void(int, int)>& progress,
                                          Refresh* refreshed) {
    if (look || fileChangedUnderUs() || damaged()) {
        const Refresh r = refresh(progress);
        if (refreshed)
            *refreshed = r;
    }
    Answer answer = ask();
    if (damaged()) { // cut short or changed while asked: once more, from what is there
        forget();
        const Refresh r = refresh(progress);
        if (refreshed)
            *refreshed = r;
        answer = ask();
    }
    return answer;
}

QList<SearchHit> SearchIndex::refreshAndSearch(const QStringList& words, Refresh* refreshed) {
    return refreshAndAsk<QList<SearchHit>>([&] { return search(words); }, refreshed);
}

QList<SearchHit>
SearchIndex::refreshIfNeededAndSearch(const QStringList& words, bool look,
                                      const std::function<void(int, int)>& progress,
                                      Refresh* refreshed) {
    return refreshIfNeededAndAsk<QList<SearchHit>>([&] { return search(words); }, look, progress,
                                                   refreshed);
}

QList<IndexedDay> SearchIndex::refreshAndRead(const std::function<bool(quint32)>& wanted,
                                              bool texts, Refresh* refreshed) {
    return refreshAndAsk<QList<IndexedDay>>([&] { return days(wanted, texts); }, refreshed);
}

QList<IndexedDay> SearchIndex::refreshIfNeededAndRead(const std::function<bool(quint32)>& wanted,
                                                      bool texts, bool look,
                                                      const std::function<void(int, int)>& progress,
                                                      Refresh* refreshed) {
    return refreshIfNeededAndAsk<QList<IndexedDay>>([&] { return days(wanted, texts); }, look,
                                                    progress, refreshed);
}

bool SearchIndex::textsAsWritten(const Entry& e) const {
    if (e.checked & Entry::TextChecked)
        return true;
    if (textHashOf(e.title, e.body) != e.textHash) {
        m_damaged = true;
        return false;
    }
    e.checked |= Entry::TextChecked;
    return true;
}

QList<IndexedDay> SearchIndex::days(const std::function<bool(quint32)>& wanted, bool texts) const {
    QList<IndexedDay> found;
    for (const Dated& d : m_entries) {
        if (!wanted(d.date))
            continue;
        const Entry& e = d.entry;
        if (!textsAsWritten(e))
            continue;
        IndexedDay day;
        day.date = d.date;
        day.characters = CharacterCountUtf8(e.title.constData(), e.title.size()) +
                         CharacterCountUtf8(e.body.constData(), e.body.size());
        if (texts) {
            day.title = QString::fromUtf8(e.title);
            day.body = QString::fromUtf8(e.body);
        }
        found.append(std::move(day));
    }
    return found;
}

SearchIndex::Refresh SearchIndex::loadFirst() {
    Refresh result;
    // An index another program changed under this one (written in place, cut short, put in
    // its place) is read again, and rebuilt when it is no index of this diary.
    if (m_loaded && (fileChangedUnderUs() || damaged()))
        forget();
    if (!m_loaded) {
        if (!std::exchange(m_skipFile, false))
            load();
        m_loaded = true;
        result.rebuilt = !m_mapped;
        m_dirty = m_dirty || result.rebuilt;
    }
    return result;
}

SearchIndex::Refresh SearchIndex::bringUpTo(const std::vector<Found>& pages, Refresh result,
                                            const std::function<void(int, int)>& progress) {
    result.pages = int(pages.size());
    // Both lists are by date: one pass finds what is new, changed and gone.
    std::vector<const Found*> toRead;
    std::vector<quint32> gone;
    auto old = m_entries.cbegin();
    for (const Found& page : pages) {
        for (; old != m_entries.cend() && old->date < page.date; ++old)
            gone.push_back(old->date);
        const bool same = old != m_entries.cend() && old->date == page.date &&
                          old->entry.mtime == page.mtime && old->entry.size == page.size &&
                          old->entry.ctime == page.ctime;
        if (!same)
            toRead.push_back(&page);
        if (old != m_entries.cend() && old->date == page.date)
            ++old;
    }
    for (; old != m_entries.cend(); ++old)
        gone.push_back(old->date);
    for (const quint32 date : gone)
        remove(date);
    result.removed = int(gone.size());
    result.read = int(toRead.size());
    // Read in two halves side by side when there are many (a rebuild), then put in order.
    std::vector<Entry> read(toRead.size());
    std::atomic<int> done = 0;
    auto readPart = [&](std::size_t from, std::size_t step, bool report) {
        for (std::size_t i = from; i < toRead.size(); i += step) {
            read[i] =
                readPage(toRead[i]->date, toRead[i]->mtime, toRead[i]->size, toRead[i]->ctime);
            const int n = ++done;
            if (report && progress && n % 64 == 0)
                progress(n, int(toRead.size()));
        }
    };
    if (toRead.size() >= 64) {
        std::thread helper(readPart, 1, 2, false);
        readPart(0, 2, true);
        helper.join();
    } else {
        readPart(0, 1, true);
    }
    for (std::size_t i = 0; i < toRead.size(); ++i)
        put(toRead[i]->date, std::move(read[i]));
    if (progress && !toRead.empty())
        progress(int(toRead.size()), int(toRead.size()));
    if (result.read > 0 || result.removed > 0)
        m_dirty = true;
    return result;
}

void SearchIndex::put(quint32 date, Entry entry) {
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), date,
                                     [](const Dated& d, quint32 v) { return d.date < v; });
    if (at != m_entries.end() && at->date == date)
        at->entry = std::move(entry);
    else
        m_entries.insert(at, {date, std::move(entry)});
}

void SearchIndex::remove(quint32 date) {
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), date,
                                     [](const Dated& d, quint32 v) { return d.date < v; });
    if (at != m_entries.end() && at->date == date)
        m_entries.erase(at);
}

void SearchIndex::pageChanged(const QString& date) {
    const quint32 day = dateNumber(date);
    if (!m_loaded || day == 0)
        return; // never searched: the next refresh finds the change by the file's time
    struct stat st {};
    const QByteArray path = QFile::encodeName(pagePath(day));
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        remove(day);
        m_dirty = true;
        return;
    }
    put(day, readPage(day, modified(st), qint64(st.st_size), changed(st)));
    m_dirty = true;
}

QList<SearchHit> SearchIndex::search(const QStringList& words) const {
    if (words.isEmpty())
        return {};
    Query query;
    query.words = words;
    query.wanted = QByteArray(kLetterBytes, '\0');
    for (const QString& word : words) {
        query.needles.append(word.toUtf8());
        addLetters(query.needles.last(), query.wanted, true);
    }
    // A long diary is searched by two threads side by side, a run of days at a time, newest
    // first; each takes the next run when it is done, so that neither waits for the other.
    constexpr std::size_t run = 512;
    const std::size_t count = m_entries.size();
    if (count < 4 * run) {
        QList<SearchHit> hits = searchDays(query, 0, count);
        addCopyHits(query, hits);
        return hits;
    }
    const std::size_t runs = (count + run - 1) / run;
    std::vector<QList<SearchHit>> found(runs);
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t k = next++; k < runs; k = next++) {
            const std::size_t to = count - k * run;
            found[k] = searchDays(query, to > run ? to - run : 0, to);
        }
    };
    std::thread helper(work);
    work();
    helper.join();
    QList<SearchHit> hits;
    for (QList<SearchHit>& part : found)
        hits.append(std::move(part));
    addCopyHits(query, hits);
    return hits;
}

QList<SearchHit> SearchIndex::searchDays(const Query& query, std::size_t from,
                                         std::size_t to) const {
    // First the days that hold every word, newest first, then their lines.
    struct Match {
        const Dated* day;
        int matches;
    };
    std::vector<Match> found;
    for (std::size_t i = to; i-- > from;) {
        const Entry& e = m_entries[i].entry;
        if (!holdsLetters(e.letters, query.wanted))
            continue;
        // Texts of the file are taken only as they were written: bytes changed since (by
        // another program, or cut short to zeros) damage the index, which is read again.
        if (!(e.checked & Entry::FoldedChecked)) {
            if (hashBytes(e.folded.constData(), std::size_t(e.folded.size())) != e.foldedHash) {
                m_damaged = true;
                continue;
            }
            e.checked |= Entry::FoldedChecked;
        }
        int matches = 0;
        bool all = true;
        for (const QByteArray& needle : query.needles) {
            qsizetype at = 0;
            const int n = countIn(e.folded, needle, &at);
            if (n == 0) {
                all = false;
                break;
            }
            matches += n;
        }
        if (all)
            found.push_back({&m_entries[i], matches});
    }
    // Many days found: the part of the file that holds their titles and bodies is mapped in
    // one go rather than a fault at a time.
    if (found.size() > 32 && m_textsFrom) {
        const char* textsEnd = m_textsFrom + m_textsSize;
        const char* low = textsEnd;
        const char* high = m_textsFrom;
        for (const Match& f : found) {
            const Entry& e = f.day->entry;
            const char* title = e.title.constData();
            const char* bodyEnd = e.body.constData() + e.body.size();
            if (title >= m_textsFrom && title < textsEnd)
                low = std::min(low, title);
            if (bodyEnd > m_textsFrom && bodyEnd <= textsEnd)
                high = std::max(high, bodyEnd);
        }
        if (high > low)
            mapAtOnce(low, high - low);
    }
    QList<SearchHit> hits;
    hits.reserve(qsizetype(found.size()));
    for (const Match& f : found) {
        const Entry& e = f.day->entry;
        if (!textsAsWritten(e))
            continue;
        hits.append(hitOf(query, f.day->date, e, f.matches));
    }
    return hits;
}

SearchHit SearchIndex::hitOf(const Query& query, quint32 date, const Entry& e, int matches) const {
    SearchHit hit;
    hit.date = dateText(date);
    hit.title = QString::fromUtf8(e.title);
    hit.matches = matches;
    // The first match in the body, if any, gives the line; else the body's first line.
    const qsizetype bodyStart = e.folded.indexOf('\n') + 1;
    qsizetype firstInBody = -1;
    const char* text = e.folded.constData();
    for (const QByteArray& needle : query.needles) {
        const char* hit = findBytes(text + bodyStart, std::size_t(e.folded.size() - bodyStart),
                                    needle.constData(), std::size_t(needle.size()));
        const qsizetype at = hit ? hit - text : -1;
        if (at >= 0 && (firstInBody < 0 || at < firstInBody))
            firstInBody = at;
    }
    int line = 0;
    if (firstInBody >= 0) {
        const char* const end = text + firstInBody;
        for (const char* at = text + bodyStart;; ++line, ++at) {
            at = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
            if (!at)
                break;
        }
    }
    fillContext(hit, lineOf(e.body, line), query.words);
    return hit;
}

void SearchIndex::addCopyHits(const Query& query, QList<SearchHit>& hits) const {
    for (const ConflictCopy& copy : m_copies) {
        const QString date = copy.date.year + u'/' + copy.date.month + u'/' + copy.date.day;
        const auto same = [&](const SearchHit& h) { return h.date == date; };
        if (std::any_of(hits.cbegin(), hits.cend(), same))
            continue;
        const Entry e = readPath(copy.path, 0, 0, 0);
        int matches = 0;
        bool all = true;
        for (const QByteArray& needle : query.needles) {
            qsizetype at = 0;
            const int n = countIn(e.folded, needle, &at);
            all = all && n > 0;
            matches += n;
        }
        if (!all)
            continue;
        const quint32 dateNumber = quint32(copy.date.year.toInt() * 10000 +
                                           copy.date.month.toInt() * 100 + copy.date.day.toInt());
        SearchHit hit = hitOf(query, dateNumber, e, matches);
        // Newest first, as the other hits.
        const auto at = std::find_if(hits.begin(), hits.end(),
                                     [&](const SearchHit& h) { return h.date < hit.date; });
        hits.insert(at, std::move(hit));
    }
}

QByteArray SearchIndex::serialized() const {
    QByteArray out;
    const QByteArray root = m_root.toUtf8(), ext = m_extension.toUtf8();
    out.append(kMagic, 8);
    putValue(out, quint32(root.size()));
    out += root;
    putValue(out, quint32(ext.size()));
    out += ext;
    putValue(out, quint32(m_entries.size()));
    const qsizetype tableHashAt = out.size();
    putValue(out, quint64(0)); // filled in below
    const qsizetype tableAt = out.size();
    // The folded texts first, side by side: a search reads them and nothing else, except
    // the titles and bodies of the days it finds.
    QByteArray blob;
    const auto add = [&](const QByteArray& text, quint32& at, quint32& length) {
        at = quint32(blob.size());
        length = quint32(text.size());
        blob += text;
    };
    std::vector<TableRow> rows;
    rows.reserve(std::size_t(m_entries.size()));
    quint32 lettersLength = 0;
    for (const Dated& d : m_entries) {
        rows.push_back({d.entry.mtime, d.entry.size, d.entry.ctime, d.entry.foldedHash,
                        d.entry.textHash, d.date, 0, 0, 0, 0, 0, 0, 0});
        add(d.entry.letters, rows.back().lettersAt, lettersLength);
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        add(m_entries[i].entry.folded, rows[i].foldedAt, rows[i].foldedLength);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        add(m_entries[i].entry.title, rows[i].titleAt, rows[i].titleLength);
        add(m_entries[i].entry.body, rows[i].bodyAt, rows[i].bodyLength);
        putValue(out, rows[i]);
    }
    const quint64 tableHash =
        hashBytes(out.constData() + tableAt, std::size_t(out.size() - tableAt)) ^
        hashBytes(blob.constData(), std::size_t(m_entries.size()) * kLetterBytes);
    std::memcpy(out.data() + tableHashAt, &tableHash, sizeof tableHash);
    putValue(out, quint64(blob.size()));
    out += blob;
    return out;
}

bool SearchIndex::save(QString* error) {
    if (!m_dirty)
        return true;
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // The entries may point into the mapped file: the new bytes are made before it goes.
    const QByteArray bytes = serialized();
    if (!textfile::writeBytes(m_file, bytes, error, textfile::Durability::Cache))
        return false;
    struct stat st {};
    if (::stat(QFile::encodeName(m_file).constData(), &st) == 0)
        m_written = seen(st);
    m_dirty = false;
    return true;
}
