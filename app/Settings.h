// The settings file: where it lives, and the "Encode" section that holds
// RegParameter. The fonts, "Others" and "Debug" are read by the main window (Encmain.cpp).
#pragma once

#include <QString>

#include "app/RegParameter.h"
#include "platform/IniFile.h"

namespace tavi {

inline constexpr const char* kSectionEncode = "Encode";
inline constexpr const char* kSectionOthers = "Others";
inline constexpr const char* kSectionFont = "Font";
inline constexpr const char* kSectionDebug = "Debug";

// The executable's full path with its extension replaced by ".ini" (added when it has none):
// /opt/tavi/TaviEncoder -> /opt/tavi/TaviEncoder.ini.
QString SettingsFileBeside(const QString& executablePath);

// The settings file to use: the one beside the executable when it can be replaced there (the
// folder is writable, and the file is writable or does not exist yet) and the program is not
// installed; otherwise the file of the same name in userConfigFolder (for example
// ~/.config/TaviEncoder). An installed program never writes into the installation's folders,
// not even when run by root.
QString ChooseSettingsFile(const QString& executablePath, const QString& userConfigFolder,
                           bool installed = false);

// Reads the twelve "Encode" keys in table order into reg; each missing key keeps the current
// value (reals: the current value formatted with "%f", converted leniently).
void LoadRegParameter(const IniFile& ini, RegParameter& reg);

// Writes the twelve "Encode" keys in one atomic rewrite: reals with "%f", InkSpread as an
// integer, PrintText as "1" or "0". false when the file could not be written (it is intact).
bool SaveRegParameter(IniFile& ini, const RegParameter& reg);

}  // namespace tavi
