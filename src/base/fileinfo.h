#pragma once

#include <QString>

// Existence tests for diary files. A day "has an entry" exactly when its page file exists, so
// these look at one path each and never list a folder. Hidden files count like any other.

// Whether a plain file is at path (a folder of that name does not count).
bool fileExists(const QString& path);
// Whether a folder is at path.
bool folderExists(const QString& path);
