#pragma once

#include "book/bookprinter.h"
#include "search/searchcommand.h"

#include <QStringList>
#include <cstdio>

// `zeruriru4 --export-text DIR [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--per-year]`: the days
// of the range (the whole diary by default) as Markdown under DIR, one file a day, or one a
// year with --per-year. 0 when written, 2 on an error said on err.
// `zeruriru4 --book OUT.pdf [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--paper bunko|b6|a5|a4]
// [--horizontal] [--page-per-day] [--era] [--title TEXT]`: the range (the whole diary by
// default) as a book, 縦書き on A5 with days one after another unless asked otherwise. 0 when
// written, 2 on an error said on err (no Chromium, a bad date, nothing in the range, an
// unwritable PDF). fitPhoto scales photos larger than the page needs (see BookJob).
int RunBookCommand(const QStringList& arguments, const SearchPlace& place, std::FILE* out,
                   std::FILE* err, const PhotoFitter& fitPhoto = {});

int RunExportTextCommand(const QStringList& arguments, const SearchPlace& place, std::FILE* out,
                         std::FILE* err);
