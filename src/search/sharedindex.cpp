/*
 * Keeps one SearchIndex behind a mutex and decides, for each query, whether the day pages must be
 * looked at again. ask() makes the index on first use from the place setPlace() stored, drains the
 * inotify descriptor to learn whether any watched folder reported an event, and passes that answer
 * as look to the index's refresh-if-needed calls. Folders are watched before the query and again
 * after it, so month folders that appear during a look are covered too. Changing the place, or
 * making a new index, drops every watch, so the first query on a fresh index always looks.
 */
#include "search/sharedindex.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// A folder counts as changed on a content write, an attribute change, an entry created, deleted or
// renamed in or out, or the folder itself deleted or moved.
constexpr uint32_t kChanges = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                              IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

SharedSearchIndex::SharedSearchIndex() = default;

SharedSearchIndex::~SharedSearchIndex() {
    const std::lock_guard<std::mutex> hold(m_lock);
    stopWatching();
}

void SharedSearchIndex::setPlace(const QString& dayPageRoot, const QString& extension,
                                 const QString& file, bool wait) {
    // When wait is false and try_lock fails, the old root, extension and file stay until a later
    // call gets the lock.
    std::unique_lock<std::mutex> hold(m_lock, std::defer_lock);
    if (wait)
        hold.lock();
    else if (!hold.try_lock())
        return;
    // The old index is saved before it is dropped, and its watches go with it, so the next ask()
    // builds a new index and looks at every page of the new place.
    if (m_index && (dayPageRoot != m_root || extension != m_extension || file != m_file)) {
        m_index->save();
        m_index.reset();
        stopWatching();
    }
    m_root = dayPageRoot;
    m_extension = extension;
    m_file = file;
}

void SharedSearchIndex::stopWatching() {
    // Closing the descriptor removes all its watches at once; clearing m_watched makes the next
    // ask() look, because an empty list forces look.
    if (m_watch >= 0)
        ::close(m_watch);
    m_watch = -1;
    m_watched.clear();
}

// The diary folder and each month folder in it: a page written, changed, added or removed
// shows as an event on its folder.
void SharedSearchIndex::watchFolders() {
    if (m_watch < 0) {
        // The descriptor is non-blocking so changedSinceLastLook() can empty it without waiting;
        // if it cannot be made, m_watch stays -1 and every ask() looks.
        m_watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_watch < 0)
            return;
    }
    const QString diary = m_root + QStringLiteral("/Diary");
    QStringList folders{diary};
    // Only folders one level below Diary are added; the list is rebuilt on each call, and folders
    // already in m_watched are skipped.
    for (const QString& month : QDir(diary).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders.append(diary + u'/' + month);
    for (const QString& folder : std::as_const(folders)) {
        if (m_watched.contains(folder))
            continue;
        if (::inotify_add_watch(m_watch, QFile::encodeName(folder).constData(), kChanges) < 0) {
            stopWatching(); // out of watches: every search looks, as without them
            return;
        }
        m_watched.append(folder);
    }
}

// Reads until the queue is empty and throws the events away, since only their presence matters:
// any bytes mean a change, EAGAIN with nothing read means none, and any other error counts as a
// change so a failing descriptor cannot hide an edit.
bool SharedSearchIndex::changedSinceLastLook() {
    if (m_watch < 0)
        return true;
    bool changed = false;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(m_watch, buffer, sizeof buffer);
        if (n > 0) {
            changed = true; // any event at all; an overflow is an event too
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return changed || (n < 0 && errno != EAGAIN);
    }
}

template <class Answer>
Answer SharedSearchIndex::ask(
    const std::function<Answer(SearchIndex&, bool look, SearchIndex::Refresh*)>& query,
    SearchIndex::Refresh* refreshed) {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (!m_index) {
        // A new index gets no watches, so m_watched is empty and this ask() looks at every page.
        m_index = std::make_unique<SearchIndex>(m_root, m_extension, m_file);
        stopWatching();
    }
    // look is also forced when watchFolders() gave up and cleared m_watched, so every ask() looks
    // until watches can be added again.
    const bool look = m_watched.isEmpty() || changedSinceLastLook();
    if (look)
        watchFolders(); // first: a change made while the pages are looked at shows next time
    Answer answer = query(*m_index, look, refreshed);
    // Skipped when the first call gave up, so a failed watch is tried again only at the next
    // ask().
    if (look && m_watch >= 0)
        watchFolders(); // month folders that came with this look
    return answer;
}

SharedSearchIndex::Result SharedSearchIndex::search(const QStringList& words,
                                                    const std::function<void(int, int)>& progress) {
    Result result;
    SearchIndex::Refresh refreshed;
    // -1 marks that nothing was written into refreshed, which happens when no look ran; looked
    // then stays false.
    refreshed.pages = -1;
    result.hits = ask<QList<SearchHit>>(
        [&](SearchIndex& index, bool look, SearchIndex::Refresh* r) {
            return index.refreshIfNeededAndSearch(words, look, progress, r);
        },
        &refreshed);
    if (refreshed.pages >= 0) {
        result.refresh = refreshed;
        result.looked = true;
    }
    return result;
}

QList<IndexedDay> SharedSearchIndex::days(const std::function<bool(quint32)>& wanted, bool texts,
                                          const std::function<void(int, int)>& progress) {
    return ask<QList<IndexedDay>>(
        [&](SearchIndex& index, bool look, SearchIndex::Refresh* r) {
            return index.refreshIfNeededAndRead(wanted, texts, look, progress, r);
        },
        nullptr);
}

void SharedSearchIndex::pageChanged(const QString& date) {
    // The call is dropped when the lock is busy and when no index exists yet; in the second case
    // the first ask() looks at every page anyway.
    std::unique_lock<std::mutex> hold(m_lock, std::try_to_lock);
    if (hold.owns_lock() && m_index)
        m_index->pageChanged(date);
}

bool SharedSearchIndex::save(QString* error) {
    const std::lock_guard<std::mutex> hold(m_lock);
    // With no index there is nothing to write, and that counts as success.
    return !m_index || m_index->save(error);
}
