#pragma once

#include "book/diarydays.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// 本文を書き出す: the diary as UTF-8 Markdown that any program can read, one file per day
// ("YYYY/MM/YYYY-MM-DD.md") or one per year ("YYYY.md"): a heading with the date, weekday and
// title, the weather, the body as the reader gives it back, and the day's photo and the body's
// pictures copied beside the file with relative links. Nothing of the diary folder is changed.

// The link a Markdown copy gives a picture of the body (the src of an <img> the image command
// put there): a path relative to the Markdown file, or empty when the picture is not there.
using ImageLink = std::function<QString(const QString& src)>;

// One day as Markdown. photoLink: the photo's path relative to the file, empty for none.
// level: 1 for a file of its own, 2 inside a year's file. A picture of the body becomes a
// Markdown image linked as imageLink says, or 〔画像〕; control characters become U+FFFD.
QString DayMarkdown(const DiaryDay& day, const QString& photoLink, int level,
                    const ImageLink& imageLink = {});

struct TextExport {
    QString root, extension; // where the day pages are
    QString diaryDir;        // the diary folder, which the copy must not go into
    QString pictureFolder;   // where the photos the pages name are, whatever the photo mode
    QDate from, to;          // an invalid date leaves that end open
    QList<QDate> only;       // when not empty, these days alone (the days a search found)
    QString outDir;
    bool perYear = false;
    // Asked before each file: a stop asked for (Ctrl+C) ends the copy there, every file
    // written so far whole.
    std::function<bool()> cancelled;
};
struct TextExportResult {
    bool ok = false;
    QString error;       // why nothing (or not all) was written
    int days = 0;        // days written
    int files = 0;       // Markdown files written
    QStringList missing; // photos named by a page but not found
    bool cancelled = false;
};
TextExportResult ExportText(const TextExport& job);
// What is said when it is written: "10957日を 10957 個のファイルに書き出しました: FOLDER".
QString TextExportedText(const TextExportResult& result, const QString& outDir);
// A photo a page names that is not there.
QString MissingPhotoText(const QString& path);
