// The main window wired to the real code view and export windows, as the program wires them:
// View opens the code view (one window, reused), live edits reach it, its Exit hands the View
// command back to the main window, and Save opens the export dialog on the encoded symbol.
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "ProgramRun.h"
#include "app/Windows.h"
#include "platform/SpinEdit.h"
#include "print/Codeprint.h"
#include "render/widgets/Bmpsave.h"
#include "render/widgets/Codeview.h"

using namespace tavi;
using namespace tavi::testing;

namespace {

std::vector<TCodeViewForm*> CodeViews() {
    std::vector<TCodeViewForm*> views;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* v = qobject_cast<TCodeViewForm*>(w)) {
            views.push_back(v);
        }
    }
    return views;
}

ProgramRun::Options WithoutFakeView() {
    ProgramRun::Options o;
    o.withView = false;
    return o;
}

}  // namespace

class WindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void viewOpensTheCodeViewAndExitHandsItBack() {
        ProgramRun run(WithoutFakeView());
        run.form->SetCodeWindowHooks(MakeCodeWindowHooks(run.state, *run.form));
        run.Start();

        // Start-up: the empty memo opens the view blank.
        auto views = CodeViews();
        QCOMPARE(views.size(), size_t(1));
        TCodeViewForm* view = views[0];
        QVERIFY(view->isVisible());
        QCOMPARE(view->windowTitle(), QString("View Tavi Code"));
        QCOMPARE(view->StatusPanels[2]->text(), QString("Cells:"));

        // Typing reaches the view at once, with the size the main window chose.
        run.SetMemo("Lot 4711");
        const int cells = run.form->XCellsEdit->Edit()->text().toInt() + 3;
        QCOMPARE(view->StatusPanels[2]->text(), QString("Cells: %1x%1").arg(cells));
        QCOMPARE(view->StatusPanels[0]->text(), QString("Zoom: x3"));

        // Exit hides the view and the main window's View command is up again.
        view->Exit1->trigger();
        QVERIFY(!view->isVisible());
        QVERIFY(!run.state.viewShown);
        QVERIFY(!run.form->MakeImageTaviCodeMenu->isChecked());

        // View shows the same window again.
        run.form->MakeImageTaviCodeMenu->trigger();
        QCOMPARE(CodeViews().size(), size_t(1));
        QVERIFY(view->isVisible());
        QVERIFY(run.form->MakeImageTaviCodeMenu->isChecked());
        QVERIFY2(run.Boxes().isEmpty(), qPrintable(run.Boxes().join('\n')));
    }

    void saveOpensTheExportDialogOnTheSymbol() {
        ProgramRun run(WithoutFakeView());
        run.form->SetCodeWindowHooks(MakeCodeWindowHooks(run.state, *run.form));
        run.Start();
        run.SetMemo("Lot 4711");
        QString title;
        OnNextModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<TBMPSaveForm*>(modal)) {
                title = dialog->windowTitle();
            }
            modal->close();
        });
        run.form->SaveImageTaviCodeMenu->trigger();
        QCOMPARE(title, QString("Save Tavi Code"));
        QVERIFY2(run.Boxes().isEmpty(), qPrintable(run.Boxes().join('\n')));
    }

    void mainWindowAndViewShareOneIconSet() {
        ProgramRun run(WithoutFakeView());
        run.form->SetCodeWindowHooks(MakeCodeWindowHooks(run.state, *run.form));
        run.Start();
        TCodeViewForm* view = CodeViews().at(0);
        auto pixels = [](const QIcon& icon) { return icon.pixmap(24, 24).toImage(); };
        const std::pair<QToolButton*, QToolButton*> same[] = {
            {run.form->HelpToolButton, view->HelpSBtn},
            {run.form->ExitToolButton, view->ExitSBtn},
            {run.form->SaveImageToolButton, view->BMPSaveSBtn}};
        for (const auto& [main, inView] : same) {
            QVERIFY(!pixels(main->icon()).isNull());
            QVERIFY2(pixels(main->icon()) == pixels(inView->icon()),
                     qPrintable(main->objectName() + " / " + inView->objectName()));
        }
    }

    void emptyViewSaysWhy() {
        ProgramRun run(WithoutFakeView());
        run.form->SetCodeWindowHooks(MakeCodeWindowHooks(run.state, *run.form));
        run.Start();
        TCodeViewForm* view = CodeViews().at(0);
        run.SetMemo(QString(4000, 'A'));
        QVERIFY(view->ReasonLabel->isVisible());
        QCOMPARE(view->ReasonLabel->text(), QString("Too much data (-41)"));
        QCOMPARE(view->StatusPanels[2]->text(), QString("Cells:"));
        run.SetMemo("Lot 4711");
        QVERIFY(!view->ReasonLabel->isVisible());
        QVERIFY2(run.Boxes().isEmpty(), qPrintable(run.Boxes().join('\n')));
    }

    void printDialogWritesTheSettingsWhenItStoresThem() {
        // What the print dialog stores is in the settings file at once, not only at exit.
        ProgramRun run(WithoutFakeView());
        run.form->SetCodeWindowHooks(MakeCodeWindowHooks(run.state, *run.form));
        run.Start();
        run.SetMemo("Lot 4711");
        run.platform.printDialogAnswers.push_back(true);
        OnNextModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<TCodePrintForm*>(modal)) {
                dialog->InkSpreadEdit->setText("80");
                dialog->PrintBtnClick();
            }
            modal->close();
        });
        run.form->PrintImageTaviCodeMenu->trigger();
        QCOMPARE(run.platform.printJobs.size(), size_t(1));
        QCOMPARE(run.state.reg.InkSpread, 80);
        const QByteArray written = ReadFile(run.state.settingsFile);
        QVERIFY2(written.contains("InkSpread=80"), written.constData());
        QVERIFY(run.form->isVisible());  // still running: written before any exit
    }
};

QTEST_MAIN(WindowsTest)
#include "WindowsTest.moc"
