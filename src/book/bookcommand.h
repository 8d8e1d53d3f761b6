#pragma once

#include "book/bookprinter.h"
#include "book/textexport.h"
#include "search/searchcommand.h"

#include <QStringList>
#include <cstdio>
#include <optional>

// `zeruriru4 --export-text DIR [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--per-year]`: the days
// of the range (the whole diary by default) as Markdown under DIR, one file a day, or one a
// year with --per-year. job holds what the command line gave (outDir, from, to, perYear); the
// rest comes from the settings. 0 when written, 2 on an error said on err.
int RunExportTextCommand(TextExport job, const SearchPlace& place, std::FILE* out, std::FILE* err);

// `zeruriru4 --book OUT.pdf [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--paper bunko|b6|a5|a4]
// [--horizontal] [--page-per-day] [--era] [--title TEXT] [--force] [--verbose]`: the range (the
// whole diary by default) as a book, 縦書き on A5 with days one after another unless asked
// otherwise. 0 when written, 2 on an error said on err: no Chromium, nothing in the range, a
// name not ending in .pdf, a PDF inside the diary folder, in a missing or unwritable folder,
// or over an existing file without --force (all said before Chromium runs). pdfTools: where
// the printed parts are read and joined (loaded only once the book is to be made).
struct BookCommand {
    BookJob job;                  // pdfFile, from, to, options and verbose as given
    std::optional<QString> title; // the frame title when left out
    bool force = false;           // an existing PDF may be replaced
};
int RunBookCommand(BookCommand command, const SearchPlace& place, std::FILE* out, std::FILE* err,
                   const PhotoFitter& fitPhoto = {},
                   const std::function<const PdfTools*()>& pdfTools = {});

// Why a book may not be written to pdfFile, before anything is read or printed: the name, the
// diary folder, the folder, an existing file without force. Nothing when it may.
std::optional<QString> BookOutputRefusal(const QString& pdfFile, const DiaryPlace& diary,
                                         bool force);
