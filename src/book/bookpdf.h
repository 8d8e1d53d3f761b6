#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The book's PDF as Chromium prints it, read and put together with libqpdf: where each named
// destination leads, the parts of a long book joined into one file with one outline, page
// labels, glyph positions rounded and the objects packed into object streams.

// A PDF printed by Chromium: its pages and the page (1 for the first) each named destination
// leads to.
struct PdfPartInfo {
    int pages = 0;
    QMap<QString, int> destinations;
};
// Reads the PDF at file; nothing, with the reason, when it is not a whole PDF (a file cut short
// by a full disk is not mended, it is refused).
std::optional<PdfPartInfo> ReadPdfPart(const QString& file, QString* error);

// A part of the book as printed: skipFirst pages at its start were printed only to put its
// first real page on the right side of the spread, and are left out.
struct PdfPart {
    QString file;
    int skipFirst = 0;
};

// A bookmark in the viewer's side bar: a title leading to a named destination of the book,
// with the entries under it (shown closed).
struct OutlineEntry {
    QString title;
    QString destination;
    QList<OutlineEntry> children;
};

// A PDF of pages laid over the book's pages (the running heads): for each page of the book, the
// sheet's page (1 for its first) drawn over it, or 0 for none. Sheet and book pages are of one
// size.
struct PdfOverlay {
    QString sheet;
    QList<int> pages;
};

// The parts one after another as one PDF: the named destinations of all parts (a link to a
// name in one part leads into another), the outline, page labels counting from 1 on the first
// page as the printed numbers do, glyph positions rounded, streams compressed and objects in
// object streams. The parts' structure tags become one tree, each part's elements under the
// first part's document element (left out when a part has none). Nothing, with the reason,
// when a part cannot be read.
// sameAs: names that lead where another name leads (a month whose own mark was set where its
// section ends leads to its first day). overlay: what is drawn over the joined pages.
std::optional<QByteArray> JoinPdfParts(const QList<PdfPart>& parts,
                                       const QList<OutlineEntry>& outline, QString* error,
                                       const QMap<QString, QString>& sameAs = {},
                                       const PdfOverlay* overlay = nullptr);

// The PDF work of a book, where libqpdf is linked: the window library has it, and `--book`
// reaches it there, so that the executable does not load libqpdf (and the TLS libraries it
// brings), which would add 2 ms to the start of every command.
struct PdfTools {
    std::optional<PdfPartInfo> (*readPart)(const QString& file, QString* error);
    std::optional<QByteArray> (*join)(const QList<PdfPart>& parts,
                                      const QList<OutlineEntry>& outline, QString* error,
                                      const QMap<QString, QString>& sameAs,
                                      const PdfOverlay* overlay);
};
// ReadPdfPart and JoinPdfParts, where this code is linked in.
const PdfTools* LinkedPdfTools();

// Chromium writes every glyph of vertical text with its own position, to eight figures; a
// position to a hundredth of a point (0.0035 mm) takes a third off a year's book. The rounding
// is carried along a text object, so no error grows along a column. One content stream, with
// its positions rounded (the part of JoinPdfParts a test can read).
QByteArray RoundGlyphPositions(const QByteArray& content);
