// The print dialog reached from the main window's print command, wired as the program wires
// it: the dialog opens on the encoded symbol, its font button makes the print text font and
// writes the font keys of the settings file, printing stores the settings, and the main
// window writes them to the file when it closes.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "PrintFixture.h"
#include "app/AppState.h"
#include "app/Encmain.h"
#include "app/Encryptunit.h"
#include "app/Windows.h"
#include "platform/IniFile.h"
#include "print/Codeprint.h"

using namespace tavi;
using namespace tavi::testing;

class PrintFromMainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void printCommandOpensThePrintDialog() {
        QTemporaryDir dir;
        ScriptedPlatform platform;
        platform.printerMetrics = PrinterMetrics{200, 280, 5600, 7840, 711, 711};
        AppState state(platform);
        QDir().mkpath(dir.filePath("help"));
        state.helpFile = HelpFilePath(dir.path());
        QFile help(state.helpFile);
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        state.settingsFile = dir.filePath("TaviEncoder.ini");

        TEncMainForm main(state, {});
        TEncryptForm encrypt(&main);
        main.SetEncryptForm(&encrypt);
        // The program's own wiring, watched on its way to the print dialog.
        CodeWindowHooks hooks = MakeCodeWindowHooks(state, main);
        int opened = 0;
        EncParameter handed;
        hooks.openPrintDialog = [&, open = hooks.openPrintDialog](const EncParameter& record) {
            ++opened;
            handed = record;
            open(record);
        };
        main.SetCodeWindowHooks(std::move(hooks));
        main.show();
        main.Memo->setPlainText("Printed from the main window");

        QFont chosen("DejaVu Serif");
        chosen.setPointSize(16);
        platform.fontAnswers.push_back(chosen);
        platform.printDialogAnswers.push_back(true);
        QString cells;
        OnNextModal<TCodePrintForm>([&](TCodePrintForm* d) {
            cells = d->XCellsEdit->text();
            d->PrintTextCBox->setChecked(true);
            d->FontBtn->click();
            Type(d->MargineTopEdit, "15");
            d->PrintBtn->click();
            d->CancelBtn->click();
        });
        main.PrintImageTaviCodeMenu->trigger();
        QCOMPARE(opened, 1);
        QVERIFY2(platform.Boxes().empty(), qPrintable(platform.Describe()));
        QCOMPARE(cells, QString::number(handed.MatrixWidth()));
        QVERIFY(handed.MatrixWidth() >= 21);

        // The font button: the print text font and the main window's text area share the face,
        // and the font keys are in the settings file at once.
        QCOMPARE(state.printTextFont->family(), QString("DejaVu Serif"));
        QCOMPARE(state.printTextFont->pointSize(), 16);
        QCOMPARE(main.Memo->font().family(), QString("DejaVu Serif"));
        IniFile ini(state.settingsFile);
        QCOMPARE(ini.ReadString("FONT", "NAME", ""), QString("DejaVu Serif"));
        QCOMPARE(ini.ReadInteger("FONT", "SIZE_PRINT", 0), 16);

        // The page was printed with the text block in that font, and the settings stored.
        QCOMPARE(platform.printJobs.size(), size_t(1));
        const RecordedPage& page = platform.printJobs[0].pages[0];
        QVERIFY(!page.texts.empty());
        QCOMPARE(page.texts[0].text, QString("Printed from the main window"));
        QCOMPARE(page.texts[0].font.family(), QString("DejaVu Serif"));
        QCOMPARE(state.reg.CodeMargineTop, 15.0);
        QCOMPARE(state.reg.PrintText, uint8_t(1));

        // They reach the file when the main window closes.
        main.close();
        QCOMPARE(ini.ReadString("Encode", "CodeMargineTop", ""), QString("15.000000"));
        QCOMPARE(ini.ReadString("Encode", "PrintText", ""), QString("1"));
    }
};

QTEST_MAIN(PrintFromMainWindowTest)
#include "PrintFromMainWindowTest.moc"
