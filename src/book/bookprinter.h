#pragma once

#include "book/bookdocument.h"
#include "book/bookpdf.h"
#include "book/fontcheck.h"

#include <QByteArray>
#include <QMap>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

// Printing the book: Chromium, run headless as a process of its own with a private profile
// that is removed after, no network and no script, prints the book's HTML to PDF.

// Where Chromium is: CHROMIUM in the environment, else "chromium" on the PATH.
std::optional<QString> FindChromium();
// What to tell a user without it.
QString ChromiumMissingText();

// Prints an HTML file to a PDF file; false, with the reason, when Chromium failed, ran too
// long or cancelled said so (asked every tenth of a second: Chromium and every process it
// started end at once). output (when given) receives what Chromium said on its way.
bool PrintToPdf(const QString& chromium, const QString& htmlFile, const QString& pdfFile,
                QString* error, const std::function<bool()>& cancelled = {},
                QByteArray* output = nullptr);

// Writes a copy of the photo at source to target (a JPEG), upright and scaled to fit box (in
// pixels); false when the photo fits already or cannot be read: it is printed as it is.
using PhotoFitter =
    std::function<bool(const QString& source, const QSize& box, const QString& target)>;

struct BookJob {
    QString root, extension; // the day pages
    QString pictureFolder;   // the photos of a photo diary; empty for none
    QDate from, to;          // an invalid date leaves that end open
    QList<QDate> only;       // when not empty, these days alone (the days a search found)
    BookOptions options;     // options.range empty: the first and last day's dates
    QString pdfFile;
    // Photos with more pixels than 300 dpi on the page shows are printed from a copy made by
    // this; left out, every photo is printed as it is.
    PhotoFitter fitPhoto;
    // Reads and joins the printed parts (see PdfTools); without it no book is made.
    const PdfTools* pdf = nullptr;
    bool verbose = false; // Chromium's own words in the message when it fails
};

// The range as a title page says it: "2026年1月1日～2026年12月31日", in era years when chosen.
QString BookRangeText(const QDate& first, const QDate& last, bool eraYears);
// The size in pixels at 300 dpi of the room a photo has on a page: the page inside its margins.
QSize PhotoBoxAt300Dpi(Paper paper);
struct BookResult {
    bool ok = false;
    QString error;
    int days = 0;
    int pages = 0;
    qint64 bytes = 0;                // the PDF's size
    bool cancelled = false;          // stopped by cancelled, nothing written
    QList<MissingCharacter> missing; // characters no font of the book has, marked in it
};
// The fonts a book is set in: IPA明朝 for the text, IPAゴシック for the headings.
QStringList BookFontFamilies();
// Reads the days and prints the book in parts: the title page with the contents, and the days a
// calendar year a part, two parts at a time, each part numbering its pages on from the parts
// before (printed again only when the parts before it took other than the pages guessed), and
// the running heads on a sheet of their own. The contents are printed again once the pages the
// months start on are known. The parts are joined into one PDF with one outline, the heads laid
// over every page of a month but its first (which has the month's own heading); the PDF
// replaces the file in one honest write (whole or not at all: the old file stays when the disk
// is full). progress(step, steps, text) tells how far it is, in steps of about a day;
// cancelled is asked while it works.
BookResult MakeBook(const BookJob& job, const QString& chromium,
                    const std::function<void(int, int, const QString&)>& progress = {},
                    const std::function<bool()>& cancelled = {});

// What is said when a book is made: "365日、843ページの本を作りました: PATH".
QString BookMadeText(const BookResult& result, const QString& pdfFile);
// The characters no font of the book has: a heading line, then one line each after indent.
QString MissingCharactersList(const QList<MissingCharacter>& missing, const QString& indent);
