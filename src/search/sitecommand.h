#pragma once

#include "search/searchcommand.h"

#include <cstdio>

// `zeruriru4 --rebuild-site`: every month's calendar page (or month sheet) made again from the
// day pages, as サイトを作り直す does; the figures on out. 0 when done, 2 on an error said on err.
int RunRebuildSiteCommand(const SearchPlace& place, std::FILE* out, std::FILE* err);

// `zeruriru4 --check-site`: every link of the site that leads nowhere, one per line,
// "page<TAB>link<TAB>reason" (UTF-8); the figures on err. 0 when every link resolves, 1 when
// one does not, 2 on an error.
int RunCheckSiteCommand(const SearchPlace& place, std::FILE* out, std::FILE* err);
