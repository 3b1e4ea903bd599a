// The main window wired to the real code view and export windows, as the program wires them:
// View opens the code view (one window, reused), live edits reach it, its Exit hands the View
// command back to the main window, and Save opens the export dialog on the encoded symbol.
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "ProgramRun.h"
#include "app/Windows.h"
#include "render/Bmpsave.h"
#include "render/Codeview.h"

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
};

QTEST_MAIN(WindowsTest)
#include "WindowsTest.moc"
