// Where the program's own read-only files are: the help pages (help/index.htm) and the font
// aliases (fonts.conf). Run from its build folder they lie beside the executable; installed,
// they lie in the installation's data folder, found relative to the executable
// (<prefix>/share/tavi-encoder for <prefix>/bin/TaviEncoder), so an installation can be moved
// to any prefix.
#pragma once

#include <QString>

namespace tavi {

// The data folder relative to the folder of the installed executables, as installed
// ("../share/tavi-encoder").
QString InstalledDataFolderFromProgram();

// The folder that holds the program's data files for an executable in programFolder: the
// program folder itself when its help index (help/index.htm) is there, else the installation's
// data folder when that exists, else the program folder (where a missing page is then named).
QString ProgramDataFolder(const QString& programFolder);

// true when the program in programFolder runs installed: its data files come from the
// installation's data folder, not from beside it.
bool IsInstalledProgram(const QString& programFolder);

}  // namespace tavi
