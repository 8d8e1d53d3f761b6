#pragma once

#include "search/searchcommand.h"

#include <QStringList>
#include <cstdio>

// `zeruriru4 --export-text DIR [--from YYYY/MM/DD] [--to YYYY/MM/DD] [--per-year]`: the days
// of the range (the whole diary by default) as Markdown under DIR, one file a day, or one a
// year with --per-year. 0 when written, 2 on an error said on err.
int RunExportTextCommand(const QStringList& arguments, const SearchPlace& place, std::FILE* out,
                         std::FILE* err);
