/*
 * Tells a node's kind from its picture index and builds the QString keys for groups, topics and
 * items, matching the text topictree.cpp builds into its own key buffers.
 */
#include "panel/topicnode.h"

std::optional<TopicNodeKind> kindOfImage(int image) {
    switch (image) {
    case TopicImage::Group:
        return TopicNodeKind::Group;
    case TopicImage::Topic:
    case TopicImage::OpenTopic:
        return TopicNodeKind::Topic;
    case TopicImage::Text:
        return TopicNodeKind::TextItem;
    case TopicImage::File:
        return TopicNodeKind::FileItem;
    case TopicImage::Url:
        return TopicNodeKind::UrlItem;
    default:
        // Own file icons come after 6, so 7 gives FileItem; 0 and below give nothing.
        if (image > TopicImage::LastBuiltIn)
            return TopicNodeKind::FileItem;
        return std::nullopt;
    }
}

bool isItemKind(TopicNodeKind kind) {
    return kind != TopicNodeKind::Group && kind != TopicNodeKind::Topic;
}

QString dateDigits(const QString& groupText) {
    return groupText.left(4) + groupText.mid(5, 2) + groupText.right(2);
}

QString groupKey(const QString& groupText) {
    return u'A' + dateDigits(groupText);
}

QString topicKey(const QString& topicName, const QString& groupText) {
    return QStringLiteral("TOPIC") + topicName + dateDigits(groupText);
}

QString itemKey(const TopicItem& item) {
    const auto kind = kindOfImage(item.image);
    // A group, topic or kindless image gives an empty key, as does a file or web item with no
    // target.
    if (kind == TopicNodeKind::TextItem)
        return QStringLiteral("Key") + item.text;
    if (kind == TopicNodeKind::FileItem || kind == TopicNodeKind::UrlItem)
        return item.target;
    return {};
}
