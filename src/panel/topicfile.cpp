#include "panel/topicfile.h"

#include "base/fileinfo.h"
#include "base/textfile.h"

#include <QFileInfo>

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

TopicFileLoad LoadTopicFile(const QString& path) {
    const QFileInfo info(path);
    // A link to nowhere is no missing file: saving would replace the link.
    if (!info.exists() && !info.isSymLink())
        return {};
    const auto lines = textfile::readLines(path);
    if (!lines)
        return {TopicFileState::Unreadable, {}};
    return {TopicFileState::Read, ReadTopicLines(*lines)};
}

void AttachFileIcons(TopicModel& model,
                     const std::function<std::optional<int>(const QString& path)>& addIcon) {
    for (const int id : model.tree.inOrder()) {
        const TopicNode* n = model.tree.node(id);
        if (n->image != TopicImage::File || !fileExists(n->target))
            continue;
        const auto image = addIcon(n->target);
        if (image && *image > TopicImage::LastBuiltIn)
            model.tree.setImage(id, *image);
    }
    for (qsizetype i = 0; i < model.files.size(); ++i) {
        const FlatNode& n = model.files.nodes().at(i);
        if (n.image != TopicImage::File || !fileExists(n.target))
            continue;
        const auto image = addIcon(n.target);
        if (image && *image > TopicImage::LastBuiltIn)
            model.files.setImage(i, *image);
    }
}

bool SaveTopicFile(const QString& path, const QString& text, QString* error) {
    return textfile::writeText(path, text, error);
}
