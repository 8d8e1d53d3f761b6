#pragma once

#include "diary/conflictcopies.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One day that holds every word of a search.
struct SearchHit {
    QString date;  // "YYYY/MM/DD"
    QString title; // as the page gives it
    int matches = 0;
    // One line of the entry around the first match (the first body line when the words are
    // in the title only), and where each match stands in it: start and length.
    QString context;
    QList<std::pair<int, int>> highlights;
};

// One day page as the index holds it.
struct IndexedDay {
    quint32 date = 0;    // yyyymmdd
    QString title, body; // as the reader gives them back; empty unless asked for
    int characters = 0;  // 文字数 of title and body (line breaks not counted)
};

// The search index of the day pages under one root ("root/Diary/YYYY_MM/MM_DD.ext"): for
// each page its file times (modified and changed) and size, its title and body as the reader
// gives them back, and both folded for matching. It is derived data, kept in a file of its own
// that may be deleted at any time; a file that is missing, damaged or of another root is
// rebuilt. The file is mapped, not read: what another program does to it while it is mapped
// (writes it in place, cuts it short, puts another in its place) is noticed by its times and
// by hashes of its table, letter bits and texts, a read past a new end gives zeros rather
// than SIGBUS, and the file is then read again, or built again from the pages.
class SearchIndex {
public:
    SearchIndex(const QString& dayPageRoot, const QString& extension, const QString& indexFile);
    ~SearchIndex();

    struct Refresh {
        int pages = 0;        // day pages found
        int read = 0;         // pages read anew: new, changed, or all of them on a rebuild
        int removed = 0;      // entries whose page is gone
        bool rebuilt = false; // the index file was missing, damaged or of another root
    };
    // Brings the index up to the pages on disk: every page is looked at (time and size), and
    // new or changed ones are read. progress(done, total) is called while pages are read.
    Refresh refresh(const std::function<void(int, int)>& progress = {});
    // refresh() and search() at once: the pages are looked at on another thread while the
    // index as it was is searched, and the search runs again only if a page changed.
    QList<SearchHit> refreshAndSearch(const QStringList& words, Refresh* refreshed = nullptr);
    // search(), after a refresh() when asked to look, or when the index file changed under
    // this index (another program wrote it in place, cut it short or put another in its
    // place); a search that ran into such a change runs again once the file is read anew.
    QList<SearchHit> refreshIfNeededAndSearch(const QStringList& words, bool look,
                                              const std::function<void(int, int)>& progress = {},
                                              Refresh* refreshed = nullptr);
    // days(), as refreshAndSearch() and refreshIfNeededAndSearch() run search().
    QList<IndexedDay> refreshAndRead(const std::function<bool(quint32)>& wanted, bool texts,
                                     Refresh* refreshed = nullptr);
    QList<IndexedDay> refreshIfNeededAndRead(const std::function<bool(quint32)>& wanted, bool texts,
                                             bool look,
                                             const std::function<void(int, int)>& progress = {},
                                             Refresh* refreshed = nullptr);
    // The days whose date (yyyymmdd) wanted takes, oldest first, with their 文字数, and their
    // titles and bodies when texts is set. Only the dates are looked at for the others.
    QList<IndexedDay> days(const std::function<bool(quint32)>& wanted, bool texts) const;
    // One day's page was written or removed by the program: reads it again now.
    void pageChanged(const QString& date);
    // The days holding every word (folded, as SearchWords gives them), newest first. A day
    // whose conflict copy (as the last look at the pages found it) holds them is found too,
    // once: its own page's hit stands, or the copy's where the page lacks the words.
    QList<SearchHit> search(const QStringList& words) const;
    // The conflict copies of day pages that the last look at the pages found, by date: the
    // same read of each month folder's names that looks for changed pages.
    const QList<ConflictCopy>& conflictCopies() const { return m_copies; }
    // Writes the index file when it changed since it was read; false, with the reason, when
    // it could not be written (the search still works).
    bool save(QString* error = nullptr);

    // Where the index of a program folder lives: beside the program's files for a portable
    // copy, $XDG_CACHE_HOME/zeruriru4 (or ~/.cache/zeruriru4) for an installed one.
    static QString indexPathFor(const QString& programDir, bool installed,
                                const QString& xdgCacheHome, const QString& home);
    static constexpr const char* fileName = "search.idx";

    struct Found;     // a day page on disk: its date, time and size
    struct FileSeen { // the index file as this index last knew it
        qint64 device = 0, inode = 0, size = 0, mtime = 0, ctime = 0;
        bool operator==(const FileSeen&) const = default;
    };

private:
    // One day page: UTF-8 texts, pointing into the mapped index file or held anew.
    struct Entry {
        qint64 mtime = 0; // nanoseconds
        qint64 size = 0;
        qint64 ctime = 0; // nanoseconds
        // Hashes of the folded text and of the title and body, as written; checked the first
        // time each is used.
        quint64 foldedHash = 0, textHash = 0;
        enum : quint8 { FoldedChecked = 1, TextChecked = 2 };
        mutable quint8 checked = 0;
        QByteArray title, body;
        QByteArray folded; // the folded title, "\n", the folded body
        // Which characters and neighbouring pairs the folded text holds, one bit each by a
        // hash: a search reads only the texts that may hold its words.
        QByteArray letters;
    };
    struct Query {
        QStringList words;
        QList<QByteArray> needles;
        QByteArray wanted; // the letter bits every day found must have
    };
    // What a query of the index gives, brought up to the pages on disk: looked at on another
    // thread while the index as it was is asked (once more when a page changed), or looked
    // at first when asked to or when the file changed under this index.
    template <class Answer>
    Answer refreshAndAsk(const std::function<Answer()>& ask, Refresh* refreshed);
    template <class Answer>
    Answer refreshIfNeededAndAsk(const std::function<Answer()>& ask, bool look,
                                 const std::function<void(int, int)>& progress, Refresh* refreshed);
    // Whether a title and body are as written (checked once), else the index is damaged.
    bool textsAsWritten(const Entry& e) const;
    // The days from..to (indexes into the entries) that hold the query, newest first.
    QList<SearchHit> searchDays(const Query& query, std::size_t from, std::size_t to) const;
    void load();
    Refresh loadFirst();
    Refresh bringUpTo(const std::vector<Found>& pages, Refresh result,
                      const std::function<void(int, int)>& progress);
    Entry readPage(quint32 date, qint64 mtime, qint64 size, qint64 ctime) const;
    Entry readPath(const QString& path, qint64 mtime, qint64 size, qint64 ctime) const;
    // A day's hit: its line around the first match, with the matches marked.
    SearchHit hitOf(const Query& query, quint32 date, const Entry& e, int matches) const;
    QString pagePath(quint32 date) const;
    QByteArray serialized() const;
    bool fileChangedUnderUs() const;
    bool damaged() const;
    // Lets go of the entries and the mapped file, to be loaded again.
    void forget();

    QString m_root, m_extension, m_file;
    QList<ConflictCopy> m_copies;
    // The hits of search() in the pages of the conflict copies, days already hit left out.
    void addCopyHits(const Query& query, QList<SearchHit>& hits) const;
    std::unique_ptr<QFile> m_mapped; // the index file, while its bytes are in use
    // Where the titles and bodies lie in the mapped file, read at once when many days match.
    const char* m_textsFrom = nullptr;
    qsizetype m_textsSize = 0;
    struct Dated {
        quint32 date; // yyyymmdd
        Entry entry;
    };
    std::vector<Dated> m_entries; // by date
    void put(quint32 date, Entry entry);
    void remove(quint32 date);
    bool m_loaded = false;
    bool m_dirty = false;
    int m_guard = -1;                      // the watch on the mapping, see the source
    mutable std::atomic<bool> m_damaged{}; // a text read did not match its hash
    bool m_skipFile = false;               // rebuilt from the pages at the next load
    FileSeen m_fileSeen;                   // of the mapped file
    std::optional<FileSeen> m_written;     // of the file this index wrote last
};
