/*
 * Exercises IniFile, the reader and writer of the settings file, against real files in a temporary
 * folder. Reads fall back to the given default when the file, section or key is missing or the
 * file cannot be used. Writes change only the named keys and keep comments, unknown keys, line
 * endings, section spelling and order. Later tests check the limits: garbage and oversized files,
 * a folder where the file should be, a failed write, values holding newlines, and links and
 * permissions on the file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/IniFile.h"

#include <unistd.h>

using namespace tavi;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// dir is declared before path, so the folder exists when path is built from it; the file itself is
// not created.
class IniFileTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString path = dir.filePath("TaviEncoder.ini");
};

}  // namespace

TEST_F(IniFileTest, MissingFileGivesDefaults) {
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Font", "NAME", "dflt"), QString("dflt"));
    EXPECT_EQ(ini.ReadInteger("Encode", "InkSpread", 100), 100);
    EXPECT_FALSE(ini.ReadBool("Others", "Encrypt", false));
    EXPECT_DOUBLE_EQ(ini.ReadReal("Encode", "CellSizeWidth", 0.2117), 0.2117);
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreCase) {
    WriteAll(path, "[FONT]\nname=DejaVu Sans\nSIZE_print=12\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Font", "NAME", ""), QString("DejaVu Sans"));
    EXPECT_EQ(ini.ReadInteger("font", "SIZE_PRINT", 0), 12);
    ASSERT_TRUE(ini.WriteString("Font", "Name", "Noto"));
    // The existing key keeps its own spelling and the header stays "[FONT]"; only the value
    // changes.
    EXPECT_EQ(ReadAll(path), QByteArray("[FONT]\nname=Noto\nSIZE_print=12\n"));
}

TEST_F(IniFileTest, LenientReads) {
    WriteAll(path,
             "[Encode]\nCellSizeWidth=abc\nInkSpread=abc\nCellDotWidth=\nTextAreaWidth= 12.5 \n"
             "PrintText=1\nCodeMargineTop=\"3.5\"\n");
    IniFile ini(path);
    // For reals, text without a number reads as 0.0, not the default; for integers the same text
    // gives the default, as the next line shows.
    EXPECT_DOUBLE_EQ(ini.ReadReal("Encode", "CellSizeWidth", 0.2117), 0.0);
    EXPECT_EQ(ini.ReadInteger("Encode", "InkSpread", 100), 100);
    // An empty value is still a present key, so it reads as zero rather than falling back to 6.0.
    EXPECT_DOUBLE_EQ(ini.ReadReal("Encode", "CellDotWidth", 6.0), 0.0);
    EXPECT_DOUBLE_EQ(ini.ReadReal("Encode", "TextAreaWidth", 100.0), 12.5);
    EXPECT_TRUE(ini.ReadBool("Encode", "PrintText", false));
    // Spaces around a value and double quotes around it are removed before conversion.
    EXPECT_DOUBLE_EQ(ini.ReadReal("Encode", "CodeMargineTop", 10.0), 3.5);
}

TEST_F(IniFileTest, WritesKeepOtherContent) {
    const QByteArray before =
        "; comment\r\n[Others]\r\nEncrypt=1\r\n\r\n[Encode]\r\nCellSizeWidth=1.000000\r\n"
        "Unknown=keep me\r\n\r\n[Debug]\r\nDebMsg=0\r\n";
    WriteAll(path, before);
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteReal("Encode", "CellSizeWidth", 0.2117));
    ASSERT_TRUE(ini.WriteInteger("Encode", "InkSpread", 90));
    ASSERT_TRUE(ini.WriteBool("NewSection", "Flag", true));
    // The new key goes after the last key of its section, before the blank line, and the new
    // section goes at the end. The added lines use the file's CRLF endings, and reals are written
    // with six decimals.
    EXPECT_EQ(ReadAll(path),
              QByteArray("; comment\r\n[Others]\r\nEncrypt=1\r\n\r\n[Encode]\r\n"
                         "CellSizeWidth=0.211700\r\nUnknown=keep me\r\nInkSpread=90\r\n\r\n"
                         "[Debug]\r\nDebMsg=0\r\n[NewSection]\r\nFlag=1\r\n"));
}

TEST_F(IniFileTest, WritesCreateTheFile) {
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteStrings("Encode", {{"A", "1"}, {"B", "2"}}));
    // A file made from nothing uses LF endings.
    EXPECT_EQ(ReadAll(path), QByteArray("[Encode]\nA=1\nB=2\n"));
}

TEST_F(IniFileTest, FileWithoutFinalNewline) {
    WriteAll(path, "[Encode]\nA=1");
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("Encode", "B", "2"));
    // A last line without a newline gets one before the appended key.
    EXPECT_EQ(ReadAll(path), QByteArray("[Encode]\nA=1\nB=2\n"));
}

TEST_F(IniFileTest, GarbageIsReadAsDefaultsAndKept) {
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i) {
        // Fills 4096 bytes with a varied pattern that includes control characters and line breaks.
        garbage.append(static_cast<char>((i * 7919) & 0xFF));
    }
    garbage.replace('[', 'x');  // no section headers by chance
    WriteAll(path, garbage);
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Encode", "InkSpread", 100), 100);
    ASSERT_TRUE(ini.WriteInteger("Encode", "InkSpread", 100));
    const QByteArray after = ReadAll(path);
    // The unreadable bytes stay in place and the new section follows them, where the next read
    // finds it.
    EXPECT_TRUE(after.startsWith(garbage));
    EXPECT_EQ(ini.ReadInteger("Encode", "InkSpread", 0), 100);
}

TEST_F(IniFileTest, ValuesStayOnOneLine) {
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("Font", "NAME", "a\nB=1"));
    // A newline in a value is written as a space, so the value cannot start a second key.
    EXPECT_EQ(ini.ReadString("Font", "NAME", ""), QString("a B=1"));
    EXPECT_EQ(ini.ReadString("Font", "B", "none"), QString("none"));
}

TEST_F(IniFileTest, OnlyTheFirstSectionOfANameCounts) {
    WriteAll(path, "[Font]\nNAME=first\n[Other]\n[font]\nNAME=second\n");
    IniFile ini(path);
    // Lookup stops at the first section whose name matches regardless of case; a later "[font]" is
    // not read.
    EXPECT_EQ(ini.ReadString("FONT", "NAME", ""), QString("first"));
}

TEST_F(IniFileTest, TooLargeFileIsNeitherReadNorReplaced) {
    QByteArray big = "[Encode]\nInkSpread=5\n";
    // The file is the header plus kMaxIniFileSize bytes of comment, so it is over the limit by the
    // header's length.
    big.append(QByteArray(kMaxIniFileSize, ';'));
    WriteAll(path, big);
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Encode", "InkSpread", 100), 100);
    EXPECT_FALSE(ini.WriteInteger("Encode", "InkSpread", 7));
    // The unchanged size shows the file was not rewritten.
    EXPECT_EQ(QFile(path).size(), big.size());
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFile) {
    if (geteuid() == 0) {
        // root writes into read-only folders; use a path whose folder does not exist
        IniFile ini(dir.filePath("missing/folder/TaviEncoder.ini"));
        EXPECT_FALSE(ini.WriteInteger("Encode", "InkSpread", 7));
        return;
    }
    WriteAll(path, "[Encode]\nInkSpread=5\n");
    // The owner may list the folder but not create files in it, so the write cannot complete.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    IniFile ini(path);
    EXPECT_FALSE(ini.WriteInteger("Encode", "InkSpread", 7));
    // Write permission is given back so the file can be read and the temporary folder removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadAll(path), QByteArray("[Encode]\nInkSpread=5\n"));
}

TEST_F(IniFileTest, WriteRefusesAFileItCannotRead) {
    QDir().mkdir(path);  // a folder in place of the file: cannot be read as a file
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Encode", "InkSpread", 100), 100);
    EXPECT_FALSE(ini.WriteInteger("Encode", "InkSpread", 7));
    // The refused write neither replaces nor removes the folder.
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// The settings file is written by the programs' one safe writer: a private file stays private
// and a settings file that is a link to a shared one stays a link.
TEST_F(IniFileTest, WritesKeepModeAndLinks) {
    const QString shared = dir.filePath("shared.ini");
    WriteAll(shared, "[Encode]\nInkSpread=5\n");
    QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner);
    // path becomes a symbolic link to shared.ini, whose permissions are owner-only.
    ASSERT_TRUE(QFile::link(shared, path));
    IniFile ini(path);
    EXPECT_TRUE(ini.WriteInteger("Encode", "InkSpread", 7));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(ReadAll(shared), QByteArray("[Encode]\nInkSpread=7\n"));
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    EXPECT_FALSE(QFile::permissions(shared) & others);
    EXPECT_TRUE(QFile::permissions(shared) & QFile::WriteOwner);
    // Only the two names remain, so the write left no temporary or backup file beside them.
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"TaviEncoder.ini", "shared.ini"}));
}
