#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The text of other programs' entries made into the text a reader of them sees: the words of
// their markup without its signs, links in the form the editor holds them (the words where
// they stand, the address on a line of its own after the line), pictures taken out and named.

struct PlainText {
    QString text;       // lines joined by "\r\n"
    QStringList images; // the pictures the text showed, as written (a path or an address)
};

// Markdown (Day One, jrnl, text files): headings, emphasis, code, quotes and escapes to their
// words, list items to "・", links to the link line form, images out.
PlainText MarkdownToText(const QString& markdown);
// RedNotebook's markup: **bold**, //italic//, __underline__, --strike--, =heading=,
// [words address] links, [""picture"".png] pictures, lists.
PlainText RedNotebookToText(const QString& markup);

// Lines joined by "\r\n" from text whose lines end in LF, CR LF or CR; trailing empty lines
// and the spaces at the ends of the whole dropped.
QString NormalizeLines(const QString& text);

// The text of a text file: UTF-8 (with or without its mark), UTF-16 with its byte order mark,
// Shift_JIS (CP932) or EUC-JP, whichever the bytes are. Nothing, with the reason, when the
// bytes are not text (a picture, a program, a database).
std::optional<QString> DecodeTextFile(const QByteArray& bytes, QString* why);
