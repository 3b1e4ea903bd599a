/*
 * Checks how the program finds its data folder, which holds the help pages and the font alias
 * file, starting from the folder its executable runs in. Each case builds a small folder tree
 * under a temporary root. It then compares ProgramDataFolder, IsInstalledProgram, HelpFilePath and
 * FontAliasFile with the paths that layout should give.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/FontAliases.h"
#include "platform/Platform.h"
#include "platform/ProgramData.h"

using namespace tavi;

namespace {

// Creates an empty file, making any missing parent folders first; a failed open ends only this
// helper, since ASSERT_TRUE returns from the void function it is in.
void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Where the help and font aliases are found, for the layouts the program runs from.
TEST(ProgramDataTest, DataFolderOfEachLayout) {
    // One folder layout: the files to create, the folder the program runs from, and the data
    // folder and installed flag it must yield.
    struct Case {
        const char* name;
        std::vector<const char*> files;  // made under the temporary root
        const char* programFolder;
        const char* dataFolder;
        bool installed;
    };
    const std::vector<Case> cases = {
        {"build folder",
         {"build/bin/help/index.htm", "build/bin/fonts.conf"},
         "build/bin",
         "build/bin",
         false},
        {"installed",
         {"usr/share/tavi-encoder/help/index.htm", "usr/share/tavi-encoder/fonts.conf"},
         "usr/bin",
         "usr/share/tavi-encoder",
         true},
        {"build folder inside a prefix",
         {"opt/bin/help/index.htm", "opt/share/tavi-encoder/help/index.htm"},
         "opt/bin",
         "opt/bin",
         false},
        {"installed, help pages missing",
         {"usr/share/tavi-encoder/fonts.conf"},
         "usr/bin",
         "usr/share/tavi-encoder",
         true},
        {"nothing anywhere", {}, "lone/bin", "lone/bin", false},
    };
    // Each case gets its own temporary root, so files left by one layout can never make another's
    // folder look like a build or an installed folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        // The program folder is made even when no file lies in it, as in the "nothing anywhere"
        // case, where the folder itself is the answer.
        QDir().mkpath(root.filePath(c.programFolder));
        for (const char* file : c.files) {
            Touch(root.filePath(file));
        }
        const QString program = root.filePath(c.programFolder);
        EXPECT_EQ(ProgramDataFolder(program), root.filePath(c.dataFolder));
        // A trailing slash on the program folder must give the same data folder.
        EXPECT_EQ(ProgramDataFolder(program + "/"), root.filePath(c.dataFolder));
        EXPECT_EQ(IsInstalledProgram(program), c.installed);
        EXPECT_EQ(HelpFilePath(ProgramDataFolder(program)),
                  root.filePath(QString(c.dataFolder) + "/help/index.htm"));
        EXPECT_EQ(FontAliasFile(ProgramDataFolder(program)),
                  root.filePath(QString(c.dataFolder) + "/fonts.conf"));
    }
}

// The build folder of the tests is itself a program folder with its help beside it.
TEST(ProgramDataTest, BuildFolderKeepsItsOwnFiles) {
    // The result is compared with the cleaned form of the build folder, so it must come back
    // normalized.
    EXPECT_EQ(ProgramDataFolder(TAVI_BIN_DIR), QDir::cleanPath(TAVI_BIN_DIR));
    EXPECT_FALSE(IsInstalledProgram(TAVI_BIN_DIR));
    EXPECT_TRUE(QFileInfo(FontAliasFile(ProgramDataFolder(TAVI_BIN_DIR))).isFile());
}

}  // namespace
