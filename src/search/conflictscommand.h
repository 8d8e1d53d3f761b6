#pragma once

#include "search/searchcommand.h"

#include <QStringList>
#include <cstdio>

// `zeruriru4 --conflicts`: every day of the diary that has a conflict copy (or a page holding
// git's merge markers), one line per copy, "YYYY/MM/DD<TAB>copy", the copy's path relative to
// the day pages' root ("Diary/2026_12/12_02.sync-conflict-….html"; a page with markers names
// itself), oldest day first. Made files' copies, which need no question, are counted on err.
// 1 when a day has a copy, 0 when none, 2 on an error (said on err). Writes nothing.
int RunConflictsCommand(const QStringList& arguments, const SearchPlace& place, std::FILE* out,
                        std::FILE* err);
