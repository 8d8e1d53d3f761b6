#pragma once

#include "import/importplan.h"
#include "search/searchcommand.h"
#include "settings/settings.h"

#include <QStringList>
#include <cstdio>

// How a day page is written, as the settings panel reads the settings file (its defaults
// where a key is missing or refused).
PageSettings PageSettingsOf(const Settings& settings);
// Where the diary of a program folder's settings file takes imported days.
ImportTarget ImportTargetOf(const Settings& settings, const QString& programDir);

// `zeruriru4 --import dayone|jrnl|rednotebook|almanah|text PATH [--existing append|skip]
// [--dry-run]`: another program's diary brought into this one. --dry-run prints each day as
// "YYYY/MM/DD<TAB>new|append|skip<TAB>title" and writes nothing. 0 when days were written
// (or would be), 1 when there was nothing to import, 2 on an error said on err (no such
// path, a file that is not of that kind, a damaged file: the file and what is wrong).
int RunImportCommand(const QStringList& arguments, const SearchPlace& place, std::FILE* out,
                     std::FILE* err);
