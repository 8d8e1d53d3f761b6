#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QTemporaryDir;

// What every reader of another program's diary gives: its entries, each on the day it was
// written in the writer's own time zone, as the text a reader of that program sees.

enum class ImportKind { DayOne, Jrnl, RedNotebook, Almanah, Text };

struct ImportEntry {
    QDate date;
    QString time;        // "09:12", or empty when the source keeps no time
    QString title;       // one line; empty: the first line of the body becomes it
    QString body;        // lines joined by "\r\n", markup already turned into its words
    QString weather;     // one of the palette's weathers, or empty
    QString weatherText; // a weather the palette has no picture for, said in the body
    QStringList tags;    // without their "#"
    QStringList photos;  // the photo files, absolute paths, in order
    bool starred = false;
    // The source keeps titles, so an empty one is no title (no line of the body is taken).
    bool titleGiven = false;
    QString file; // the file it came from, for what is said about it
    // Where photos taken out of an archive were unpacked; the folder lasts while any entry
    // (or a plan made of them) still points into it.
    std::shared_ptr<QTemporaryDir> unpacked;
};

struct ImportRead {
    QList<ImportEntry> entries;
    // Empty when the source was read; otherwise what is wrong, naming the file.
    QString error;
};

// "dayone" → DayOne …; nothing for a name that is no source.
std::optional<ImportKind> ImportKindOf(const QString& name);
// The name a user knows the source by: "Day One", "jrnl", "RedNotebook", "Almanah",
// "テキスト".
QString ImportKindName(ImportKind kind);

// Reads the source at path (a file or a folder, as that program keeps its diary).
ImportRead ReadImportSource(ImportKind kind, const QString& path);
