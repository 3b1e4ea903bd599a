// The program's font aliases: a fontconfig file in the program's data folder ("fonts.conf")
// that maps the Windows face names the program uses by default to installed fonts made to
// their metrics (IPA P Gothic for "ＭＳ Ｐゴシック"). It is added to the system's font
// configuration at start-up, before Qt builds its font database, and changes nothing else.
#pragma once

#include <QString>

namespace tavi {

// The alias file in the program's data folder (ProgramDataFolder() of platform/ProgramData.h):
// dataFolder + "/fonts.conf".
QString FontAliasFile(const QString& dataFolder);

// Adds the rules of the fontconfig file to the process's current font configuration. Call it
// before the QApplication is created. false when the file is missing or not a valid
// fontconfig file (the fonts then resolve as without it).
bool LoadFontAliases(const QString& file);

}  // namespace tavi
