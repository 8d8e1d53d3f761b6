#pragma once

#include "import/importentry.h"

// One reader per source, each as the files that program writes. A reader that finds a file
// it cannot read stops there and says which file and what is wrong: nothing of a source read
// in part is imported.

// Day One's JSON export: a folder holding "Journal.json" (or one JSON per journal) and
// "photos/", the zip of it, or one such JSON file.
ImportRead ReadDayOne(const QString& path);
// jrnl: its JSON export, or its plain journal file ("[YYYY-MM-DD HH:MM] title" lines).
ImportRead ReadJrnl(const QString& path);
// RedNotebook's data folder of month files "YYYY-MM.txt", or one month file.
ImportRead ReadRedNotebook(const QString& path);
// Almanah's "diary.db", read through SQLite, read only.
ImportRead ReadAlmanah(const QString& path);
// A folder of text or Markdown files named by their day ("2026-12-14.md",
// "2026/12/14.txt" …), this program's own text copy among them, or one such file.
ImportRead ReadTextFolder(const QString& path);
