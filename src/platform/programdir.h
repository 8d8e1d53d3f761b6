#pragma once

#include <QProcessEnvironment>
#include <QString>

// Where the program keeps its own files: the settings file, the topic file, single-sheet
// day pages, and the folder the single-instance key is named after.
//
// A portable copy (the executable copied into any folder, or run from the build folder)
// keeps them beside itself. An installed copy cannot: a system folder is no place for one
// user's settings. It is told apart by its place, not by whether its folder can be written,
// since root can write everywhere: its folder is named "bin" and the parent folder holds
// the program's own share/applications/<id>.desktop, as the install and the package lay it
// out. A folder the user cannot write counts as installed too. An installed copy uses
// $XDG_DATA_HOME/zeruriru4, or ~/.local/share/zeruriru4 when that is unset, empty or not an
// absolute path.
bool isInstalledCopy(const QString& executableDir);
QString programDirFor(const QString& executableDir, const QProcessEnvironment& environment);
