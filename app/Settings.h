// The settings file: where it lives and every key it holds: the "Encode" section (RegParameter),
// the fonts ("Font"), the encryption command ("Others") and the debug display ("Debug").
#pragma once

#include <QFont>
#include <QString>

#include <cstdint>

#include "platform/IniFile.h"
#include "render/core/Encsub.h"

namespace tavi {

inline constexpr const char* kSectionEncode = "Encode";
inline constexpr const char* kSectionOthers = "Others";
inline constexpr const char* kSectionFont = "Font";
inline constexpr const char* kSectionDebug = "Debug";

// The executable's full path with its extension replaced by ".ini" (added when it has none):
// /opt/tavi/TaviEncoder -> /opt/tavi/TaviEncoder.ini.
QString SettingsFileBeside(const QString& executablePath);

// The settings file to use: the one beside the executable when it can be replaced there (the
// folder is writable, and the file is writable or does not exist yet); otherwise the file of
// the same name in userConfigFolder (for example ~/.config/TaviEncoder).
QString ChooseSettingsFile(const QString& executablePath, const QString& userConfigFolder);

// Reads the twelve "Encode" keys in table order into reg; each missing key keeps the current
// value (reals: the current value formatted with "%f", converted leniently).
void LoadRegParameter(const IniFile& ini, RegParameter& reg);

// Writes the twelve "Encode" keys in one atomic rewrite: reals with "%f", InkSpread as an
// integer, PrintText as "1" or "0". false when the file could not be written (it is intact).
bool SaveRegParameter(IniFile& ini, const RegParameter& reg);

// The "Font" section: the face of the text area, the data-file name and the printed text, the
// text area's size ("SIZE_MAIN"), the printed text's size ("SIZE_PRINT") and the character set.
struct FontSettings {
    int32_t charset = 0;
    QString face;
    int32_t mainSize = 0;
    int32_t printSize = 0;
};

// Reads the four "Font" keys into fonts; each missing key keeps the current value.
void LoadFontSettings(const IniFile& ini, FontSettings& fonts);

// Writes "CHARSET", "NAME" and "SIZE_MAIN" (the text area's font chosen), or "CHARSET", "NAME"
// and "SIZE_PRINT" (the printed text's font chosen), in one atomic rewrite; the other size
// stays as stored. false when the file could not be written (it is intact).
bool SaveMainFont(IniFile& ini, int32_t charset, const QFont& font);
bool SavePrintFont(IniFile& ini, int32_t charset, const QFont& font);

// "Others" "Encrypt": whether the Encode menu offers "Encrypt..." (off when missing).
bool LoadEncryptEnabled(const IniFile& ini);

// "Debug" "DebMsg": the code view's debug display (0, off, when missing).
int32_t LoadDebugDisplay(const IniFile& ini);

}  // namespace tavi
