#pragma once

#include <QList>
#include <QString>
#include <optional>

// The pictures of the three topic trees, by index. A node's kind is told by its picture:
// the file writer, the editor and the panel all decide by this number.
namespace TopicImage {
constexpr int Group = 1;
constexpr int Topic = 2;
constexpr int OpenTopic = 3; // a topic while it is selected
constexpr int Text = 4;
constexpr int File = 5; // a file without an icon of its own; own icons come after Url
constexpr int Url = 6;
constexpr int LastBuiltIn = 6;
} // namespace TopicImage

enum class TopicNodeKind { Group, Topic, TextItem, FileItem, UrlItem };

// 1 group; 2 and 3 topic; 4 text; 5 and every index above 6 file; 6 web address. Nothing
// for an index below 1.
std::optional<TopicNodeKind> kindOfImage(int image);
bool isItemKind(TopicNodeKind kind);

// A group text "2002/06/14" gives "20020614": its characters 1 to 4, 6 to 7 and its last
// two, by position and never parsed. A shorter or odd text gives what those places hold.
QString dateDigits(const QString& groupText);
// "A" + the date digits.
QString groupKey(const QString& groupText);
// "TOPIC" + the name + the date digits of its group.
QString topicKey(const QString& topicName, const QString& groupText);

// What the editor registers under a topic. target is the file path or web address of a file
// or URL item and means nothing for a text item.
struct TopicItem {
    int image = TopicImage::Text;
    QString text;
    QString target;
    friend bool operator==(const TopicItem&, const TopicItem&) = default;
};

// The key an item registered by the user claims: "Key" + the text for a text item, the
// target for a file or URL item (none when the target is empty).
QString itemKey(const TopicItem& item);

// The values of one node of the topic tree, copied out of it. Ids are handed out in
// insertion order and never reused, so the widgets can hold them while nodes come and go.
struct TopicNode {
    int id = 0;
    int parent = 0; // 0 for a group
    QString key;    // empty: the node has none (text items read from the file)
    QString text;
    int image = 0;
    QString target; // files and web addresses only

    TopicNodeKind kind() const { return *kindOfImage(image); }
    // The picture shown while the node is selected: an open folder for a topic.
    int selectedImage() const { return image == TopicImage::Topic ? TopicImage::OpenTopic : image; }
};
