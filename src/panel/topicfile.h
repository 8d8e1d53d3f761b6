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
// The same for the bytes of the file, decoded and cut into lines as textfile::decode and
// textfile::splitLines do, without ever holding the whole text: a piece of about this many
// bytes at a time. Read into the groups given (see TopicGroupReader), which keep their ids:
// a group of the file that is among them is that one, and the rest follow in file order.
TopicModel ReadTopicBytes(QByteArrayView bytes, qsizetype piece = 64 * 1024, TopicTree groups = {});

// The groups alone, as ReadTopicBytes puts them at the top of the tree: the same groups, in
// the same order and with the same texts, with nothing under them. Only the group lines are
// decoded, so that a long file costs next to nothing until the rest of it is wanted.
class TopicGroupReader {
public:
    // The next bytes of the file, in any pieces.
    void read(QByteArrayView bytes);
    // The groups, once every piece is read.
    TopicTree take();

private:
    void endLine();

    TopicTree m_tree;
    QByteArray m_line;                  // the group line being read, after its "0:"
    QByteArray m_lastLine;              // the last group line read
    int m_lineStart = 0;                // bytes of a new line seen so far, up to 2: "0:" or not
    bool m_inGroupLine = false;         // the line began with "0:"
    bool m_afterCarriageReturn = false; // a line feed now belongs to the line break
};
TopicTree ReadTopicGroups(QByteArrayView bytes);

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

// Reads the file, safe on any thread. A file that changes while it is read is read again; one
// that keeps changing counts as Unreadable, so that no half of it is ever written back.
// With groups, the file is read into them as ReadTopicBytes does; one that is gone or cannot
// be read gives them as they are.
TopicFileLoad LoadTopicFile(const QString& path, const TopicTree& groups = {});
// The same for the groups alone (see TopicGroupReader): the file is read a piece at a time.
TopicFileLoad LoadTopicGroups(const QString& path);
// Asks the system to read the file ahead, without waiting for it, so that a read soon after
// finds it in memory.
void PrefetchTopicFile(const QString& path);
// Runs after each read of the file's bytes, before it is checked for changes (for tests).
void setTopicReadHookForTesting(std::function<void()> hook);

// The file's bytes for the text built by BuildTopicText: that text and one CR LF, in CP932.
QByteArray TopicFileBytes(const QString& text);
// Writes TopicFileBytes(text), replacing the file in one step. The hidden attribute has no
// meaning here. false, with error set when given, on failure.
bool SaveTopicFile(const QString& path, const QString& text, QString* error = nullptr);
