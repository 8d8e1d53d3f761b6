#pragma once

#include "diary/daypage.h"
#include "diary/folderlayout.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

// The month sheet of single-sheet mode: one published page per month showing every entry of
// the month one below the other, rebuilt from the month's day pages at every save.

// What the sheet is written with, read from the output style controls at the moment of
// writing. The defaults are those of a new settings file.
struct SheetSettings {
    quint32 backColor = 0xFFFFFF, textColor = 0; // page background and text, 0x00BBGGRR
    // Header cells of the table and title layouts, and the table layout's table background.
    quint32 titleBack = 0xC0FFC0, titleColor = 0;
    QString baseFontSize = QStringLiteral("3");  // BASEFONT size as typed; the header is one more
    QString pictureDir = QStringLiteral("pict"); // folder of the pictures under the diary folder
    bool photoDiary = false;                     // a picture row for each day that has a picture
    bool titlePoint = false;                     // header row above (true) or below the picture row
    int outStyle = 0;    // 0 line, 1 table, 2 title; 3 (or anything else): the body part only
    int labelFormat = 0; // 0 date, 1 title|date, 2 title, 3 date|title; -1 (or else): no cells
};

// One day page of the month folder, as read back.
struct SheetDay {
    QString fileName;       // "06_14.html": the day shown is its fourth and fifth characters
    DayPageContent content; // as DayPageReader gives it; the weather is not shown
};

// The whole month sheet, without the final CR LF that the file layer adds: head, one block per
// day in the order given, foot. year is four digits, month two; each day is dated year/month/
// and the day of its file name. A day without a title shows an empty title, one without a
// picture (none, empty or "False") gets no picture row. The line layout puts an <HR> line
// between two days' blocks. Titles and BaseFontSize go in unescaped; a BaseFontSize that is no
// number gives empty header cells. No days give the head and the foot only. A page that could
// not be read is best left out of days: it has nothing to show.
QString MonthSheetWriter(const QString& year, const QString& month, const QList<SheetDay>& days,
                         const SheetSettings& settings);

// Of the plain files listed in a month folder, the day pages of that month in date order: the
// names month + "_" + two-digit day of the month + pageExtension ("06_14.html" in 2002_06).
// Anything else in the folder (a copied picture, a page of another month, a day the month
// does not have) is no entry and is passed over.
QStringList dayPagesForSheet(const QStringList& fileNames, const QString& year,
                             const QString& month, const QString& pageExtension);

// The day pages in a month folder under root (month's day empty), in date order.
QStringList DayPagesOfMonth(const QString& root, const DateKey& month,
                            const QString& pageExtension);
// The pages of folder read as the sheet shows them; a page that cannot be read has nothing to
// show and is left out. before(k) is told before page k is read.
QList<SheetDay> ReadSheetDays(const QString& folder, const QStringList& pages,
                              const std::function<void(int)>& before = {});
