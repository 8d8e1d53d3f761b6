#pragma once

#include "book/diarydays.h"

#include <QMap>
#include <QString>
#include <functional>

// 日記を本にする: the book as one HTML document for CSS paged media, which Chromium prints to
// PDF. Text is always text: every character of a title or body is escaped, and the document's
// Content-Security-Policy allows no script and nothing from the network.

enum class Paper { Bunko, B6, A5, A4 };

struct PaperSize {
    double width, height;               // mm
    double top, bottom, binding, outer; // margins, mm; the binding side is the wider
};
PaperSize PaperOf(Paper paper);

struct BookOptions {
    Paper paper = Paper::A5;
    bool vertical = true;    // 縦書き, columns right to left; else 横書き
    bool pagePerDay = false; // each day from a new page
    bool eraYears = false;   // 令和8年12月13日(日)
    QString title;           // on the title page
    QString range;           // the range, as the title page says it
    // A long book is printed in parts, joined after: the title page and the contents in one,
    // the days in others.
    bool front = true; // the title page and the contents
    bool body = true;  // the days
    int firstPage = 1; // the number the first page of this part has in the book
    // One empty page first (left out of the PDF after), so that a part whose first number is
    // even starts on the side of the spread its number belongs to.
    bool turnPage = false;
};

// A line of a body as the book sets it: escaped; |漢字《かんじ》 and 漢字《かんじ》 (after kanji)
// as ruby; in vertical writing, numbers of one or two figures upright (縦中横).
QString BookLineHtml(const QString& line, bool vertical);

// The id of a month's section and named page: "m202612".
QString MonthId(const QDate& date);

// The id of a day's heading, a destination of the book's outline: "d20261213".
QString DayId(const QDate& date);

// The whole book. photoFiles: the file each day's photo is printed from, by the photo's name
// (a photo not in it is not set). monthPages:
// the page each month starts on, for the table of contents; empty on the first printing, when
// the numbers are not known yet (the table keeps its length either way).
// drawable: whether the book's fonts have a character; those they lack are marked with a
// frame where they stand (left out: every character is taken as drawable).
QString BookHtml(const QList<DiaryDay>& days, const BookOptions& options,
                 const QMap<QString, QString>& photoFiles, const QMap<QString, int>& monthPages,
                 const std::function<bool(char32_t)>& drawable = {});
