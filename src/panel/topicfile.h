#pragma once

#include "panel/flatlist.h"
#include "panel/topictree.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The topic file "topic.sav" in the program folder: Shift-JIS, CR LF, one tagged line each.
//   "0:" group text     the current group
//   "1:" topic name     the current topic, in the current group
//   "2:0:" text         a text item of the current topic
//   "2:1:" name         a file item; its target follows on a "2:  " line
//   "2:2:" name         a web-address item; its target follows likewise
//   "2:  " target       the target of the last file or web-address item
//   "2:" anything else  a text item of the old format, the text being all after "2:"
// Every other line is ignored. Values run to the end of the line, untrimmed.

inline constexpr auto TopicFileName = "topic.sav";

// The three trees of the side panel as the file fills them.
struct TopicModel {
    TopicTree tree;
    FlatList files;
    FlatList bookmarks;
};

// Reads the lines of a topic file. Never fails: what cannot be placed is passed over. An
// item before any topic is not put in the tree, but a file or web address still gets its
// entry in the flat list, with the line number of its target line as serial.
TopicModel ReadTopicLines(const QStringList& lines);

// The file text for the tree: every item in insertion order as its group line, its topic
// line, its item line and, for files and web addresses, its target line, each ended by CR LF.
// Groups and topics without items are not written. A line break inside a text is written as
// a blank, so that it cannot start a line of its own.
QString BuildTopicText(const TopicTree& tree);

enum class TopicFileState {
    Read,
    Missing,    // no file: an empty model
    Unreadable, // a file is there but could not be read whole: never write over it
};

struct TopicFileLoad {
    TopicFileState state = TopicFileState::Missing;
    TopicModel model;
};

TopicFileLoad LoadTopicFile(const QString& path);

// Gives file items whose target is an existing plain file an icon of their own: first the
// topic tree's, then the file list's, each in order, one call of addIcon per node (a file in
// both gets two icons). addIcon draws the icon for the path and returns its picture number,
// or nothing when the file has none; the node then keeps the plain file picture.
void AttachFileIcons(TopicModel& model,
                     const std::function<std::optional<int>(const QString& path)>& addIcon);

// Writes the text built by BuildTopicText followed by one CR LF, replacing the file in one
// step. The hidden attribute has no meaning here. false, with error set when given, on failure.
bool SaveTopicFile(const QString& path, const QString& text, QString* error = nullptr);
