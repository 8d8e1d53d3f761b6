#include "panel/topicfile.h"

#include "base/fileinfo.h"
#include "base/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <utility>

namespace {

QString oneLine(const QString& text) {
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

} // namespace

TopicModel ReadTopicLines(const QStringList& lines) {
    TopicModel model;
    TopicTree& tree = model.tree;
    int group = 0;
    int topic = 0;
    // The last file or web-address item, which a target line completes.
    int lastItem = 0;
    FlatList* lastList = nullptr;
    qsizetype lastEntry = -1;

    auto addLinked = [&](const QString& text, int image, FlatList& list) {
        lastItem = topic ? tree.addLoadedItem(topic, {image, text, {}}) : 0;
        lastList = &list;
        lastEntry = list.append(text, image);
    };
    auto addText = [&](const QString& text) {
        if (topic)
            tree.addLoadedItem(topic, {TopicImage::Text, text, {}});
        lastItem = 0;
        lastList = nullptr;
    };

    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        if (line.startsWith(QLatin1String("0:"))) {
            group = tree.addGroup(line.mid(2)).id;
        } else if (line.startsWith(QLatin1String("1:"))) {
            topic = tree.addTopic(group, line.mid(2)).id;
        } else if (line.startsWith(QLatin1String("2:0:"))) {
            addText(line.mid(4));
        } else if (line.startsWith(QLatin1String("2:1:"))) {
            addLinked(line.mid(4), TopicImage::File, model.files);
        } else if (line.startsWith(QLatin1String("2:2:"))) {
            addLinked(line.mid(4), TopicImage::Url, model.bookmarks);
        } else if (line.startsWith(QLatin1String("2:  "))) {
            if (lastList) {
                const QString target = line.mid(4);
                if (lastItem)
                    tree.setTarget(lastItem, target);
                lastList->setTarget(lastEntry, int(n), target);
            }
        } else if (line.startsWith(QLatin1String("2:"))) {
            addText(line.mid(2));
        }
    }
    return model;
}

QString BuildTopicText(const TopicTree& tree) {
    static const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (const int id : tree.inOrder()) {
        const TopicNode* item = tree.node(id);
        QLatin1String tag;
        switch (item->kind()) {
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
        const TopicNode* topic = tree.node(item->parent);
        const TopicNode* group = tree.node(topic->parent);
        text += QLatin1String("0:") + oneLine(group->text) + crlf;
        text += QLatin1String("1:") + oneLine(topic->text) + crlf;
        text += tag + oneLine(item->text) + crlf;
        if (item->kind() != TopicNodeKind::TextItem)
            text += QLatin1String("2:  ") + oneLine(item->target) + crlf;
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
        return {TopicFileState::Read,
                ReadTopicLines(textfile::splitLines(textfile::decode(*std::exchange(bytes, {}))))};
    }
    return {TopicFileState::Unreadable, {}};
}

bool SaveTopicFile(const QString& path, const QString& text, QString* error) {
    return textfile::writeText(path, text, error);
}
