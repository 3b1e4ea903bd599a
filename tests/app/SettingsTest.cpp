// The settings file as the program uses it: defaults, lenient reads, the shared
// font section, the twelve "Encode" keys written at close, and bad files that must not stop
// the program or lose the old file.
#include <QAction>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include "ProgramRun.h"
#include "app/Settings.h"

using namespace tavi;
using namespace tavi::testing;

namespace {

const QByteArray kDefaultEncode =
    "[Encode]\n"
    "CellSizeWidth=0.211700\n"
    "CellSizeHeight=0.211700\n"
    "CellDotWidth=6.000000\n"
    "CellDotHeight=6.000000\n"
    "CodeMargineTop=10.000000\n"
    "CodeMargineLeft=10.000000\n"
    "InkSpread=100\n"
    "PrintText=0\n"
    "TextMargineTop=10.000000\n"
    "TextMargineLeft=40.000000\n"
    "TextAreaWidth=100.000000\n"
    "TextAreaHeight=100.000000\n";

// The face the program starts with, as a user sees it in the font dialog.
const char* kDefaultFace = "ＭＳ Ｐゴシック";

}  // namespace

namespace {

// ChooseSettingsFile as a user without rights: as root in a child process that has become
// "nobody", otherwise directly.
QString ChooseAsUserWithoutRights(const QString& executable, const QString& config) {
    // Permission bits do not stop root, so only a root run needs a child that drops to another
    // user. Any other user already lacks the rights under test and can call ChooseSettingsFile in
    // this process.
    if (geteuid() != 0) {
        return ChooseSettingsFile(executable, config);
    }
    int fds[2];
    // The child's answer comes back through a pipe, because after fork the child's memory is
    // separate from the test's.
    if (pipe(fds) != 0) {
        return "pipe failed";
    }
    const pid_t child = fork();
    // Only the child takes this branch, since fork returns 0 there and the child's pid in the
    // parent.
    if (child == 0) {
        close(fds[0]);
        QByteArray answer = "cannot become nobody";
        // The group is changed before the user: once the process is no longer root, setgid would
        // be refused. If either call fails, the parent receives "cannot become nobody" and the
        // caller's comparison fails on that text.
        if (setgid(65534) == 0 && setuid(65534) == 0) {
            answer = ChooseSettingsFile(executable, config).toUtf8();
        }
        const ssize_t written = write(fds[1], answer.constData(), size_t(answer.size()));
        // _exit ends the child without running exit handlers or destructors of objects it copied
        // from the parent at fork. The exit code is 1 on a short write.
        _exit(written == answer.size() ? 0 : 1);
    }
    // The parent closes its write end so that read returns 0 once the child has exited. While that
    // end stays open, the loop below would never see end of file.
    close(fds[1]);
    QByteArray answer;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        answer.append(buffer, n);
    }
    close(fds[0]);
    int status = 0;
    // The status is waited for only to reap the child. The answer is judged by its text alone.
    waitpid(child, &status, 0);
    return QString::fromUtf8(answer);
}

}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT

  private slots:
    void noSettingsFileGivesTheDefaults() {
        ProgramRun s;
        s.Start();
        // A default-constructed RegParameter is the program's default record. With no settings
        // file at start, the read record must equal it field by field.
        QVERIFY(s.state.reg == RegParameter{});
        QCOMPARE(s.state.reg.CellSizeWidth, 0.2117);
        QCOMPARE(s.state.reg.InkSpread, 100);
        QVERIFY(!s.form->EncryptMenuItem->isVisible());
        QVERIFY(!s.encrypt->FeatureEnabled());
        QCOMPARE(s.form->Memo->font().family(), QString::fromUtf8(kDefaultFace));
        QCOMPARE(s.form->Memo->font().pointSize(), 9);
        QCOMPARE(s.state.debugDisplay, 0);
        QVERIFY(s.state.printTextFont.has_value());
        QCOMPARE(s.state.printTextFont->family(), QString::fromUtf8(kDefaultFace));
        QVERIFY(s.state.cellSizeByDots && s.state.contiguousCells && s.state.rectangularCells);
    }

    void closeWritesTheTwelveEncodeKeysWithPercentF() {
        QString file;
        {
            ProgramRun s;
            s.Start();
            file = s.state.settingsFile;
            s.form->close();
            // With no file before, close writes exactly the Encode section, each real number with
            // six decimals. For example, 0.2117 is written as 0.211700.
            QCOMPARE(ReadFile(file), kDefaultEncode);
        }
        ProgramRun::Options o;
        // The file already holds an Others section and two Encode keys, in an order other than the
        // one close writes.
        o.settings = "[Others]\nEncrypt=0\n\n[Encode]\nInkSpread=80\nCellSizeWidth=0.5\n";
        ProgramRun s(o);
        s.Start();
        QCOMPARE(s.state.reg.InkSpread, 80);
        QCOMPARE(s.state.reg.CellSizeWidth, 0.5);
        s.state.reg.TextAreaHeight = 12.25;
        s.state.reg.PrintText = 1;
        s.form->close();
        const QByteArray after = ReadFile(s.state.settingsFile);
        // The keys already in the file stay in their places and their order, rewritten with six
        // decimals (0.5 becomes 0.500000). The missing keys follow, starting with CellSizeHeight,
        // and the Others section is kept as it was.
        QVERIFY(
            after.startsWith("[Others]\nEncrypt=0\n\n[Encode]\nInkSpread=80\n"
                             "CellSizeWidth=0.500000\nCellSizeHeight=0.211700\n"));
        QVERIFY(after.contains("PrintText=1\n"));
        QVERIFY(after.contains("TextAreaHeight=12.250000\n"));
        QVERIFY(!after.contains("Font"));  // nothing else is written at close
    }

    void lenientReads() {
        ProgramRun::Options o;
        // The section and key names are in lower case, and the values are malformed.
        o.settings =
            "[encode]\ncellsizewidth=abc\nInkSpread=abc\nCellDotWidth=\n"
            "CellDotHeight=7.5mm\nPrintText=2\n[Debug]\nDebMsg=1\n";
        ProgramRun s(o);
        s.Start();
        // The test expects these results: an unparsable real reads as 0.0, while an unparsable
        // InkSpread keeps its default of 100. An empty value reads as 0.0, "7.5mm" reads as its
        // leading 7.5, and PrintText=2 reads as 1.
        QCOMPARE(s.state.reg.CellSizeWidth, 0.0);
        QCOMPARE(s.state.reg.InkSpread, 100);
        QCOMPARE(s.state.reg.CellDotWidth, 0.0);
        QCOMPARE(s.state.reg.CellDotHeight, 7.5);
        QCOMPARE(s.state.reg.PrintText, uint8_t{1});
        QCOMPARE(s.state.reg.CellSizeHeight, 0.2117);  // missing: the default
        QCOMPARE(s.state.debugDisplay, 1);
    }

    void fontSectionIsSharedWhateverItsCase() {
        ProgramRun::Options o;
        // The section and every key are in capitals, and the test expects them to be found all the
        // same.
        o.settings = "[FONT]\nCHARSET=128\nNAME=DejaVu Serif\nSIZE_MAIN=14\nSIZE_PRINT=11\n";
        ProgramRun s(o);
        s.Start();
        QCOMPARE(s.form->Memo->font().family(), QString("DejaVu Serif"));
        QCOMPARE(s.form->Memo->font().pointSize(), 14);
        QCOMPARE(s.form->FileNameEdit->font().family(), QString("DejaVu Serif"));
        QCOMPARE(s.form->MainFontDialogFont().family(), QString("DejaVu Serif"));
        QCOMPARE(s.form->MainFontDialogFont().pointSize(), 14);
        QCOMPARE(s.state.printTextFont->family(), QString("DejaVu Serif"));
        QCOMPARE(s.state.printTextFont->pointSize(), 11);
        QCOMPARE(s.state.fontCharset, 128);
    }

    void fontCommand() {
        ProgramRun::Options o;
        o.settings = "[FONT]\nNAME=DejaVu Serif\nSIZE_PRINT=11\n";
        ProgramRun s(o);
        s.Start();
        // No answer is queued in platform.fontAnswers, so the scripted dialog counts as cancelled.
        // The next checks show that one dialog opened with the current face and that the file is
        // untouched.
        s.form->FontTaviCodeMenu->trigger();  // cancelled: nothing changes
        QCOMPARE(s.platform.fontDialogs.size(), size_t{1});
        QCOMPARE(s.platform.fontDialogs[0].family(), QString("DejaVu Serif"));
        QCOMPARE(ReadFile(s.state.settingsFile),
                 QByteArray("[FONT]\nNAME=DejaVu Serif\nSIZE_PRINT=11\n"));
        QFont chosen("DejaVu Sans Mono", 13);
        s.platform.fontAnswers.push_back(chosen);
        s.form->FontTaviCodeMenu->trigger();
        QCOMPARE(s.form->Memo->font().family(), QString("DejaVu Sans Mono"));
        QCOMPARE(s.form->Memo->font().pointSize(), 13);
        QCOMPARE(s.form->FileNameEdit->font().family(), QString("DejaVu Sans Mono"));
        QCOMPARE(s.state.printTextFont->family(), QString("DejaVu Sans Mono"));
        QCOMPARE(s.state.printTextFont->pointSize(), 11);  // its size stays
        // NAME is rewritten in place and SIZE_PRINT keeps 11. CHARSET and SIZE_MAIN, absent
        // before, are appended in that order.
        QCOMPARE(
            ReadFile(s.state.settingsFile),
            QByteArray("[FONT]\nNAME=DejaVu Sans Mono\nSIZE_PRINT=11\nCHARSET=1\nSIZE_MAIN=13\n"));
    }

    void printDialogFontCommandSharesTheFace() {
        ProgramRun s;
        s.Start();
        // Choosing a print font changes the face of the main window as well, but not its size,
        // which stays 9. With no settings file before, the file is created with a "[Font]" section
        // of three keys plus CHARSET=1.
        s.form->PrintFontChosen(QFont("DejaVu Serif", 20));
        QCOMPARE(s.form->Memo->font().family(), QString("DejaVu Serif"));
        QCOMPARE(s.form->Memo->font().pointSize(), 9);
        QCOMPARE(s.state.printTextFont->pointSize(), 20);
        QCOMPARE(ReadFile(s.state.settingsFile),
                 QByteArray("[Font]\nCHARSET=1\nNAME=DejaVu Serif\nSIZE_PRINT=20\n"));
    }

    void badSettingsFilesGiveTheDefaults_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("truncated") << QByteArray("[Enc");
        QTest::newRow("truncated key") << QByteArray("[Encode]\nCellSizeWid");
        QByteArray garbage;
        for (int i = 0; i < 20000; ++i) {
            // The bytes are a fixed function of the index, so every run of the test feeds the same
            // garbage.
            garbage.append(static_cast<char>((i * 2654435761u) >> 24));
        }
        QTest::newRow("garbage") << garbage;
        QTest::newRow("binary zeros") << QByteArray(1000, '\0');
        // This row is ten bytes over kMaxIniFileSize, the largest file the program reads.
        QTest::newRow("huge") << QByteArray(kMaxIniFileSize + 10, '[');
    }

    void badSettingsFilesGiveTheDefaults() {
        QFETCH(QByteArray, contents);
        ProgramRun::Options o;
        o.settings = contents;
        ProgramRun s(o);
        s.Start();
        QVERIFY(s.form->isVisible());
        QCOMPARE(s.state.reg.InkSpread, 100);
        QCOMPARE(s.state.reg.TextMargineLeft, 40.0);
        QCOMPARE(s.state.reg.CellDotWidth, 6.0);
        s.SetMemo("Hello");
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 5"));
        s.form->close();
        const QByteArray after = ReadFile(s.state.settingsFile);
        // Close may add to the file, but each bad file's original bytes must still be at its
        // start.
        QVERIFY(after.startsWith(contents));  // the old content is never lost
    }

    void unreadableSettingsFileGivesTheDefaults() {
        ProgramRun s;
        // A folder stands at the settings path, so reading it fails and close cannot replace it.
        // The final check shows that the folder is still there.
        QDir().mkpath(s.state.settingsFile);  // a folder where the file should be
        s.Start();
        QVERIFY(s.form->isVisible());
        QCOMPARE(s.state.reg.InkSpread, 100);
        s.form->close();
        QVERIFY(QFileInfo(s.state.settingsFile).isDir());
    }

    void failedWriteAtCloseLeavesTheOldFile() {
        ProgramRun::Options o;
        o.settings = "[Encode]\nInkSpread=90\n";
        ProgramRun s(o);
        s.Start();
        QCOMPARE(s.state.reg.InkSpread, 90);
        s.state.reg.InkSpread = 50;
        const QString folder = QFileInfo(s.state.settingsFile).absolutePath();
        // Root ignores permission bits, so for root the write is made to fail by a file longer
        // than kMaxIniFileSize. The whole oversized file must then be unchanged after close.
        if (geteuid() == 0) {
            // root writes anywhere: make the write fail by a file too large to be rewritten
            QByteArray big = "[Encode]\nInkSpread=90\n";
            big.append(QByteArray(kMaxIniFileSize, ';'));
            WriteFile(s.state.settingsFile, big);
            s.form->close();
            QCOMPARE(ReadFile(s.state.settingsFile), big);
            return;
        }
        // The owner may only read and enter the folder, and only read the file. Close therefore
        // can neither create a file in the folder nor write the old one.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        QFile::setPermissions(s.state.settingsFile, QFile::ReadOwner);
        s.form->close();
        // Write permission is given back before the check, so that QTemporaryDir can still remove
        // the folder when the run ends.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(ReadFile(s.state.settingsFile), QByteArray("[Encode]\nInkSpread=90\n"));
    }

    void settingsFileLocation() {
        QTemporaryDir dir;
        const QString exe = dir.filePath("bin/TaviEncoder");
        QDir().mkpath(dir.filePath("bin"));
        QCOMPARE(SettingsFileBeside(exe), dir.filePath("bin/TaviEncoder.ini"));
        QCOMPARE(SettingsFileBeside(dir.filePath("bin/Tavi.exe")), dir.filePath("bin/Tavi.ini"));
        // The executable's folder exists and can be written, so the file beside the executable is
        // chosen.
        QCOMPARE(ChooseSettingsFile(exe, dir.filePath("config")),
                 dir.filePath("bin/TaviEncoder.ini"));
        // An executable folder that does not exist (so cannot be written): the user's folder.
        QCOMPARE(ChooseSettingsFile(dir.filePath("gone/TaviEncoder"), dir.filePath("config")),
                 dir.filePath("config/TaviEncoder.ini"));
        // Choosing the user's folder also creates that folder.
        QVERIFY(QFileInfo(dir.filePath("config")).isDir());
    }

    void settingsFileThatCannotBeReplacedGoesToTheUsersFolder() {
        // A writable settings file in a folder the user cannot write: the file cannot be
        // replaced whole (that needs a temporary file in the folder), so the per-user file is
        // used. Checked as a user without rights (root writes anywhere).
        QTemporaryDir dir;
        // QTemporaryDir creates its folder for the owner only. Opening it to everyone lets the
        // dropped user reach bin and config below it, since in Qt's flags each hex digit holds one
        // class of user.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
        const QString bin = dir.filePath("bin");
        const QString config = dir.filePath("config");
        QDir().mkpath(bin);
        QDir().mkpath(config);
        WriteFile(bin + "/TaviEncoder.ini", "[Encode]\n");
        // With 0x6666 the file itself is readable and writable by everyone, so only the folder's
        // rights can rule it out.
        QFile::setPermissions(bin + "/TaviEncoder.ini", QFileDevice::Permissions(0x6666));
        // With 0x5555 bin can be read and entered by everyone but written by no one, so no
        // temporary file can be made beside the settings file.
        QFile::setPermissions(bin, QFileDevice::Permissions(0x5555));
        QFile::setPermissions(config, QFileDevice::Permissions(0x7777));
        const QString chosen = ChooseAsUserWithoutRights(bin + "/TaviEncoder", config);
        // Full rights are given back before the comparison, so that a failing check still leaves
        // the folder removable.
        QFile::setPermissions(bin, QFileDevice::Permissions(0x7777));
        QCOMPARE(chosen, config + "/TaviEncoder.ini");
    }

    void encryptSwitch() {
        ProgramRun::Options o;
        o.settings = "[Others]\nEncrypt=1\n";
        ProgramRun s(o);
        s.Start();
        QVERIFY(s.form->EncryptMenuItem->isVisible());
        QVERIFY(s.encrypt->FeatureEnabled());
        QVERIFY(s.encrypt->isEnabled());
    }
};

// QTEST_MAIN builds the QApplication that the windows in each ProgramRun need.
QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
