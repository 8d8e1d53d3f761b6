#include "panel/topicfile.h"

#include "base/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>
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

TopicModel ReadTopicBytes(QByteArrayView bytes, qsizetype piece) {
    // Decoded a piece at a time, each ending just after a line break: a CR byte is never
    // part of a two-byte character, so every piece decodes as it would in the whole.
    piece = std::max<qsizetype>(piece, 1);
    TopicReader reader;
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

TopicFileLoad LoadTopicFile(const QString& path) {
    const QFileInfo info(path);
    // A link to nowhere is no missing file: saving would replace the link.
    if (!info.exists() && !info.isSymLink())
        return {};
    // Another program may be writing the file while it is read. What was read counts only
    // when the file is the same before and after; else it is read again, and a file that
    // keeps changing is left alone as one that cannot be read.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto before = stampOf(path);
        auto bytes = before ? textfile::readBytes(path) : std::nullopt;
        if (!bytes)
            return {TopicFileState::Unreadable, {}};
        if (readHook)
            readHook();
        if (stampOf(path) != before)
            continue;
        return {TopicFileState::Read, ReadTopicBytes(*bytes)};
    }
    return {TopicFileState::Unreadable, {}};
}

bool SaveTopicFile(const QString& path, const QString& text, QString* error) {
    return textfile::writeText(path, text, error);
}
