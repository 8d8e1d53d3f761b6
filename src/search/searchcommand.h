#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

// Where `zeruriru4 --search` looks: the program folder (as the window finds it) and where
// the search index lives.
struct SearchPlace {
    QString programDir;
    QString indexFile;
};

// `zeruriru4 --search WORDS…`: the days holding every word, newest first, one line each,
// "YYYY/MM/DD<TAB>title<TAB>context" in UTF-8 (a tab or line break inside title or context
// becomes a space). Like grep, 0 when a day matched, 1 when none did, 2 on an error, which
// is said on err. Reads the settings file as the window does; takes no lock.
int RunSearchCommand(const QStringList& words, const SearchPlace& place, std::FILE* out,
                     std::FILE* err);
