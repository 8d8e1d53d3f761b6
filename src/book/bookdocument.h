#pragma once

#include "book/diarydays.h"

#include <QMap>
#include <QSizeF>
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
// as ruby; a doubled dash (――, ——) as one line; control characters as a framed escape ("\x1B").
// In vertical writing, a number of one or two figures standing alone upright (縦中横; "12.5",
// "F2" or "4,800" run sideways whole) and half-width katakana in their full-width forms.
QString BookLineHtml(const QString& line, bool vertical);

// The title page's title: the title given, or 「日記」 when none was ever set (empty, or still
// the settings' stock frame title).
QString BookTitleText(const QString& title);

// A picture a day's body holds (an <img> the image command put in): the key it is looked up
// by in BookHtml's photoFiles, and the file its src leads to from the day's page under root.
struct BodyPicture {
    QString key, file;
};
// The local pictures of a day's body, each once, in their order.
QList<BodyPicture> BodyPictures(const DiaryDay& day, const QString& root);

// The largest a photo or a body's picture is set, in millimetres across and down the page: the
// line length one way, three fifths of the page the other, so that its day's heading and
// first lines share its page.
QSizeF PictureSizeMm(const BookOptions& options);

// The id of a month's heading and named page: "m202612".
QString MonthId(const QDate& date);

// The id of a day's heading, a destination of the book's outline: "d20261213".
QString DayId(const QDate& date);

// The whole book, or the part of it options say, with page numbers and no running heads (those
// are laid over the pages after, see BookHeadsHtml). photoFiles: the file each day's photo is
// printed from, by the photo's name, and each body picture's by its BodyPicture key (a picture
// not in it is not set). monthPages: the page each month starts on, for the table of contents;
// empty on the first printing, when the numbers are not known yet (the table keeps its length
// either way).
// drawable: whether the book's fonts have a character; those they lack are marked with a
// frame where they stand (left out: every character is taken as drawable).
QString BookHtml(const QList<DiaryDay>& days, const BookOptions& options,
                 const QMap<QString, QString>& photoFiles, const QMap<QString, int>& monthPages,
                 const std::function<bool(char32_t)>& drawable = {});

// The running heads alone, for laying over the printed pages: the page each month starts on is
// known only once the days are printed, and a month's first page has its own heading and no
// running head. For each month of the days, two pages with nothing but the month's name at the
// head: the first for an odd page of the book, the second for an even one (the text area, and
// the head over its middle, sit away from the spine).
QString BookHeadsHtml(const QList<DiaryDay>& days, const BookOptions& options);

// For each page of a book of `pages` pages, the page of BookHeadsHtml's sheet to lay over it (1
// for the sheet's first), or 0 for none: a month's head on each page of the month but its first
// (monthPages: the page each month starts on, by MonthId), nothing before the first month.
QList<int> RunningHeadPages(const QList<DiaryDay>& days, const QMap<QString, int>& monthPages,
                            int pages);
