#include "panel/topicfile.h"

#include "base/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A line break inside a text is written as a blank, so that it cannot start a line of its own.
void appendOneLine(QString& out, QStringView text) {
    if (!text.contains(u'\r') && !text.contains(u'\n')) {
        out += text;
        return;
    }
    QString line = text.toString();
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    out += line;
}

} // namespace

namespace {

// Reads the file line by line. The writer repeats the group and topic lines for every item,
// so a line equal to the last one of its kind names the same group or topic again.
class TopicReader {
public:
    void line(QStringView line, int n) {
        if (line.startsWith(u"0:")) {
            const QStringView text = line.mid(2);
            if (m_haveGroupText && text == m_groupText)
                return;
            m_groupText = text.toString();
            m_haveGroupText = true;
            m_group = m_model.tree.addGroup(m_groupText).id;
            m_haveTopicText = false;
        } else if (line.startsWith(u"1:")) {
            const QStringView name = line.mid(2);
            if (m_haveTopicText && name == m_topicText)
                return;
            m_topicText = name.toString();
            m_haveTopicText = true;
            m_topic = m_model.tree.addTopic(m_group, m_topicText).id;
        } else if (line.startsWith(u"2:0:")) {
            addText(line.mid(4));
        } else if (line.startsWith(u"2:1:")) {
            addLinked(line.mid(4), TopicImage::File, m_model.files);
        } else if (line.startsWith(u"2:2:")) {
            addLinked(line.mid(4), TopicImage::Url, m_model.bookmarks);
        } else if (line.startsWith(u"2:  ")) {
            if (m_lastList) {
                const QString target = line.mid(4).toString();
                if (m_lastItem)
                    m_model.tree.setTarget(m_lastItem, target);
                m_lastList->setTarget(m_lastEntry, n, target);
            }
        } else if (line.startsWith(u"2:")) {
            addText(line.mid(2));
        }
    }
    TopicModel take() { return std::move(m_model); }
    TopicModel& model() { return m_model; }

private:
    void addLinked(QStringView name, int image, FlatList& list) {
        m_lastItem = m_topic ? m_model.tree.addLoadedItem(m_topic, image, name) : 0;
        m_lastList = &list;
        m_lastEntry = list.append(name, image);
    }
    void addText(QStringView text) {
        if (m_topic)
            m_model.tree.addLoadedItem(m_topic, TopicImage::Text, text);
        m_lastItem = 0;
        m_lastList = nullptr;
    }

    TopicModel m_model;
    int m_group = 0;
    int m_topic = 0;
    // The values of the last group and topic lines (the text is read a piece at a time, so
    // they are kept as copies).
    QString m_groupText;
    QString m_topicText;
    bool m_haveGroupText = false;
    bool m_haveTopicText = false;
    // The last file or web-address item, which a target line completes.
    int m_lastItem = 0;
    FlatList* m_lastList = nullptr;
    qsizetype m_lastEntry = -1;
};

} // namespace

TopicModel ReadTopicLines(const QStringList& lines) {
    TopicReader reader;
    for (qsizetype n = 0; n < lines.size(); ++n)
        reader.line(lines.at(n), int(n));
    return reader.take();
}

TopicModel ReadTopicBytes(QByteArrayView bytes, qsizetype piece, TopicTree groups) {
    // Decoded a piece at a time, each ending just after a line break: a CR byte is never
    // part of a two-byte character, so every piece decodes as it would in the whole.
    piece = std::max<qsizetype>(piece, 1);
    TopicReader reader;
    reader.model().tree = std::move(groups);
    // Both flat lists are made at their full length at once: one line each. No text can hold
    // more characters than the file has bytes; room not written to costs no memory.
    auto linesLike = [&](const char* tag) {
        const qsizetype within = bytes.count(QByteArray("\n") + tag);
        return within + (bytes.startsWith(tag) ? 1 : 0);
    };
    reader.model().files.reserve(linesLike("2:1:"), bytes.size());
    reader.model().bookmarks.reserve(linesLike("2:2:"), bytes.size());
    reader.model().tree.reserveText(bytes.size());
    int n = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.size();
        if (end - start > piece) {
            const qsizetype cr = bytes.indexOf('\r', start + piece);
            if (cr >= 0)
                end = cr + 1 < bytes.size() && bytes[cr + 1] == '\n' ? cr + 2 : cr + 1;
        }
        const QString text = textfile::decode(bytes.sliced(start, end - start).toByteArray());
        textfile::forEachLine(text, [&](QStringView line) { reader.line(line, n++); });
        start = end;
    }
    return reader.take();
}

void TopicGroupReader::read(QByteArrayView bytes) {
    // Cut into lines as textfile::forEachLine cuts the decoded text: a carriage return ends a
    // line, a line feed right after it belongs to the break, a lone line feed stays in its
    // line. A carriage return is never part of a two-byte character, and "0:" at a line's
    // start is those two characters, so this needs no decoding.
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        if (m_afterCarriageReturn) {
            m_afterCarriageReturn = false;
            if (*at == '\n') {
                ++at;
                continue;
            }
        }
        if (m_lineStart == 2) {
            // The rest of the line in one step: kept for a group line, passed over otherwise.
            const auto* cr = static_cast<const char*>(std::memchr(at, '\r', std::size_t(end - at)));
            const char* const lineEnd = cr ? cr : end;
            if (m_inGroupLine)
                m_line.append(at, lineEnd - at);
            if (!cr)
                return;
            at = cr;
        }
        const char c = *at++;
        if (c == '\r') {
            endLine();
            m_afterCarriageReturn = true;
        } else if (m_lineStart == 0) {
            m_lineStart = c == '0' ? 1 : 2;
        } else {
            m_lineStart = 2;
            m_inGroupLine = c == ':';
        }
    }
}

void TopicGroupReader::endLine() {
    // The writer repeats the group line for every item: the same bytes name the same group.
    if (m_inGroupLine && (m_tree.isEmpty() || m_line != m_lastLine)) {
        m_tree.addGroup(textfile::decode(m_line));
        m_lastLine = m_line;
    }
    m_line.resize(0); // keeps its room for the next line
    m_lineStart = 0;
    m_inGroupLine = false;
}

TopicTree TopicGroupReader::take() {
    if (m_lineStart != 0)
        endLine();
    return std::move(m_tree);
}

TopicTree ReadTopicGroups(QByteArrayView bytes) {
    TopicGroupReader reader;
    reader.read(bytes);
    return reader.take();
}

QString BuildTopicText(const TopicTree& tree) {
    static const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const int id : tree.inOrder()) {
        QLatin1String tag;
        const auto kind = kindOfImage(tree.imageOf(id));
        switch (*kind) {
        case TopicNodeKind::Group:
        case TopicNodeKind::Topic:
            continue;
        case TopicNodeKind::TextItem:
            tag = QLatin1String("2:0:");
            break;
        case TopicNodeKind::FileItem:
            tag = QLatin1String("2:1:");
            break;
        case TopicNodeKind::UrlItem:
            tag = QLatin1String("2:2:");
            break;
        }
        const int topic = tree.parentOf(id);
        const int group = tree.parentOf(topic);
        text += QLatin1String("0:");
        appendOneLine(text, tree.textOf(group));
        text += crlf;
        text += QLatin1String("1:");
        appendOneLine(text, tree.textOf(topic));
        text += crlf;
        text += tag;
        appendOneLine(text, tree.textOf(id));
        text += crlf;
        if (kind != TopicNodeKind::TextItem) {
            text += QLatin1String("2:  ");
            appendOneLine(text, tree.targetOf(id));
            text += crlf;
        }
    }
    return text;
}

namespace {

std::function<void()> readHook;

// What tells one version of a file from another: where it is, its size and its times.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    friend bool operator==(const FileStamp& a, const FileStamp& b) {
        return a.device == b.device && a.inode == b.inode && a.size == b.size &&
               a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec &&
               a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
    }
};

std::optional<FileStamp> stampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

} // namespace

void setTopicReadHookForTesting(std::function<void()> hook) {
    readHook = std::move(hook);
}

namespace {

// Reads the file with read (which gives nothing when it cannot), as long as it stays the same
// from before the read to after it; else it is read again, and a file that keeps changing is
// left alone as one that cannot be read.
template <typename Read> TopicFileLoad loadUnchanged(const QString& path, const Read& read) {
    const QFileInfo info(path);
    // A link to nowhere is no missing file: saving would replace the link.
    if (!info.exists() && !info.isSymLink())
        return {};
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto before = stampOf(path);
        std::optional<TopicModel> model;
        if (before)
            model = read();
        if (!model)
            return {TopicFileState::Unreadable, {}};
        if (readHook)
            readHook();
        if (stampOf(path) != before)
            continue;
        return {TopicFileState::Read, std::move(*model)};
    }
    return {TopicFileState::Unreadable, {}};
}

} // namespace

TopicFileLoad LoadTopicFile(const QString& path, const TopicTree& groups) {
    // Another program may be writing the file while it is read.
    TopicFileLoad load = loadUnchanged(path, [&]() -> std::optional<TopicModel> {
        const auto bytes = textfile::readBytes(path);
        if (!bytes)
            return std::nullopt;
        return ReadTopicBytes(*bytes, 64 * 1024, groups);
    });
    if (load.state != TopicFileState::Read)
        load.model.tree = groups;
    return load;
}

void PrefetchTopicFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    ::close(fd);
}

TopicFileLoad LoadTopicGroups(const QString& path) {
    return loadUnchanged(path, [&path]() -> std::optional<TopicModel> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return std::nullopt;
        // One small piece at a time: the file is never held whole.
        std::array<char, 32 * 1024> piece;
        TopicGroupReader reader;
        for (;;) {
            const qint64 got = file.read(piece.data(), qint64(piece.size()));
            if (got < 0)
                return std::nullopt;
            if (got == 0)
                break;
            reader.read(QByteArrayView(piece.data(), got));
        }
        TopicModel model;
        model.tree = reader.take();
        return model;
    });
}

QByteArray TopicFileBytes(const QString& text) {
    return textfile::encode(text) + "\r\n";
}

bool SaveTopicFile(const QString& path, const QString& text, QString* error) {
    return textfile::writeBytes(path, TopicFileBytes(text), error);
}
