/*
 * Decides where the settings file lives and moves each settings record between an IniFile and its
 * struct. The loaders pass each field's current value as the key's default, so a missing key
 * leaves that field as it was. Each saver hands all of its section's keys to a single WriteStrings
 * call.
 */
#include "app/Settings.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Convert.h"

namespace tavi {

// Drops only the last extension, and only when the dot is not the first character: "enc.v2.bin"
// gives "enc.v2.ini", while ".tavi" gives ".tavi.ini".
QString SettingsFileBeside(const QString& executablePath) {
    const QFileInfo info(executablePath);
    QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        name = name.left(dot);
    }
    return QDir(info.absolutePath()).filePath(name + QStringLiteral(".ini"));
}

QString ChooseSettingsFile(const QString& executablePath, const QString& userConfigFolder) {
    const QString beside = SettingsFileBeside(executablePath);
    const QFileInfo file(beside);
    // The file is replaced whole through a temporary file in its folder, so the folder must be
    // writable whether the file exists or not.
    const bool writable = QFileInfo(file.absolutePath()).isWritable() &&
                          (!file.exists() || (file.isFile() && file.isWritable()));
    // Falls back to the user folder when the executable's folder is read-only, or when the path
    // exists as a folder or as a read-only file.
    if (writable) {
        return beside;
    }
    // The user folder is created, parents included, before its path is returned, so a later write
    // can find it.
    QDir().mkpath(userConfigFolder);
    return QDir(userConfigFolder).filePath(file.fileName());
}

void LoadRegParameter(const IniFile& ini, RegParameter& reg) {
    const QString s = QString::fromLatin1(kSectionEncode);
    reg.CellSizeWidth = ini.ReadReal(s, "CellSizeWidth", reg.CellSizeWidth);
    reg.CellSizeHeight = ini.ReadReal(s, "CellSizeHeight", reg.CellSizeHeight);
    reg.CellDotWidth = ini.ReadReal(s, "CellDotWidth", reg.CellDotWidth);
    reg.CellDotHeight = ini.ReadReal(s, "CellDotHeight", reg.CellDotHeight);
    reg.CodeMargineTop = ini.ReadReal(s, "CodeMargineTop", reg.CodeMargineTop);
    reg.CodeMargineLeft = ini.ReadReal(s, "CodeMargineLeft", reg.CodeMargineLeft);
    reg.InkSpread = ini.ReadInteger(s, "InkSpread", reg.InkSpread);
    // The stored flag is read as a bool and kept as 1 or 0, whatever number the field held before.
    reg.PrintText = ini.ReadBool(s, "PrintText", reg.PrintText != 0) ? 1 : 0;
    reg.TextMargineTop = ini.ReadReal(s, "TextMargineTop", reg.TextMargineTop);
    reg.TextMargineLeft = ini.ReadReal(s, "TextMargineLeft", reg.TextMargineLeft);
    reg.TextAreaWidth = ini.ReadReal(s, "TextAreaWidth", reg.TextAreaWidth);
    reg.TextAreaHeight = ini.ReadReal(s, "TextAreaHeight", reg.TextAreaHeight);
}

bool SaveRegParameter(IniFile& ini, const RegParameter& reg) {
    // Reals go through Format with "%f", which gives six decimals, so 0.2117 is stored as
    // 0.211700.
    return ini.WriteStrings(
        QString::fromLatin1(kSectionEncode),
        {
            {"CellSizeWidth", Format("%f", reg.CellSizeWidth)},
            {"CellSizeHeight", Format("%f", reg.CellSizeHeight)},
            {"CellDotWidth", Format("%f", reg.CellDotWidth)},
            {"CellDotHeight", Format("%f", reg.CellDotHeight)},
            {"CodeMargineTop", Format("%f", reg.CodeMargineTop)},
            {"CodeMargineLeft", Format("%f", reg.CodeMargineLeft)},
            {"InkSpread", QString::number(reg.InkSpread)},
            {"PrintText", reg.PrintText ? QStringLiteral("1") : QStringLiteral("0")},
            {"TextMargineTop", Format("%f", reg.TextMargineTop)},
            {"TextMargineLeft", Format("%f", reg.TextMargineLeft)},
            {"TextAreaWidth", Format("%f", reg.TextAreaWidth)},
            {"TextAreaHeight", Format("%f", reg.TextAreaHeight)},
        });
}

namespace {

// Turns a section constant into the QString that IniFile takes, as LoadRegParameter does inline.
QString Section(const char* name) {
    return QString::fromLatin1(name);
}

}  // namespace

void LoadFontSettings(const IniFile& ini, FontSettings& fonts) {
    const QString s = Section(kSectionFont);
    fonts.charset = ini.ReadInteger(s, "CHARSET", fonts.charset);
    fonts.face = ini.ReadString(s, "NAME", fonts.face);
    fonts.mainSize = ini.ReadInteger(s, "SIZE_MAIN", fonts.mainSize);
    fonts.printSize = ini.ReadInteger(s, "SIZE_PRINT", fonts.printSize);
}

// Both savers write the face and the character set, so choosing either font also replaces the face
// stored for the other.
bool SaveMainFont(IniFile& ini, int32_t charset, const QFont& font) {
    return ini.WriteStrings(Section(kSectionFont),
                            {{"CHARSET", QString::number(charset)},
                             {"NAME", font.family()},
                             {"SIZE_MAIN", QString::number(font.pointSize())}});
}

bool SavePrintFont(IniFile& ini, int32_t charset, const QFont& font) {
    return ini.WriteStrings(Section(kSectionFont),
                            {{"CHARSET", QString::number(charset)},
                             {"NAME", font.family()},
                             {"SIZE_PRINT", QString::number(font.pointSize())}});
}

bool LoadEncryptEnabled(const IniFile& ini) {
    return ini.ReadBool(Section(kSectionOthers), "Encrypt", false);
}

int32_t LoadDebugDisplay(const IniFile& ini) {
    return ini.ReadInteger(Section(kSectionDebug), "DebMsg", 0);
}

}  // namespace tavi
