// The print dialog as a user meets it: what it shows on opening for a printer of given
// metrics, the live millimetre / dot coupling, the page records in dots, storing the settings
// (and not storing them), the check boxes, the key filter, help, the font button, printing and
// the printer failing.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "PrintFixture.h"
#include "platform/SpinEdit.h"
#include "print/Codeprint.h"
#include "print/Preview.h"

using namespace tavi;
using namespace tavi::testing;
using Event = ScriptedPlatform::Event;

class CodePrintTest : public QObject {
    Q_OBJECT

  private:
    // A fresh fixture for each test function, made in init and freed in cleanup, so one test's
    // settings, printer and recorded events never reach the next.
    std::unique_ptr<PrintFixture> s;

    // Opens the dialog on the fixture's symbol (its first show fills the fields).
    std::unique_ptr<TCodePrintForm> Open() {
        // Each call makes a new dialog on the fixture's context and symbol record; show runs the
        // first-show filling, so fields can be read at once.
        auto form = std::make_unique<TCodePrintForm>(nullptr, s->Context(), s->record);
        form->show();
        return form;
    }

    // Text colour in the active palette, which the form sets to mark master and derived fields.
    static QColor TextColour(const QLineEdit* e) {
        return e->palette().color(QPalette::Active, QPalette::Text);
    }
    // Whether the dot fields are shown as the master and the millimetre fields as derived.
    static bool DotsLookMaster(const TCodePrintForm& f) {
        const QColor master = TCodePrintForm::MasterTextColor();
        const QColor derived = TCodePrintForm::DerivedTextColor();
        bool ok = true;
        for (QLineEdit* e :
             {f.CellDotWidthEdit, f.CellDotHeightEdit, f.CodeDotWidthEdit, f.CodeDotHeightEdit}) {
            ok = ok && TextColour(e) == master;
        }
        for (QLineEdit* e :
             {f.CellWidthEdit, f.CellHeightEdit, f.CodeWidthEdit, f.CodeHeightEdit}) {
            ok = ok && TextColour(e) == derived;
        }
        return ok;
    }
    // DotsLookMaster with the roles of the two field groups swapped.
    static bool MillimetresLookMaster(const TCodePrintForm& f) {
        const QColor master = TCodePrintForm::MasterTextColor();
        const QColor derived = TCodePrintForm::DerivedTextColor();
        bool ok = true;
        for (QLineEdit* e :
             {f.CellWidthEdit, f.CellHeightEdit, f.CodeWidthEdit, f.CodeHeightEdit}) {
            ok = ok && TextColour(e) == master;
        }
        for (QLineEdit* e :
             {f.CellDotWidthEdit, f.CellDotHeightEdit, f.CodeDotWidthEdit, f.CodeDotHeightEdit}) {
            ok = ok && TextColour(e) == derived;
        }
        return ok;
    }

  private slots:
    void init() {
        s = std::make_unique<PrintFixture>();
        // 200 mm over 5600 dots on both axes gives 28 dots per millimetre, the base of the worked
        // numbers below.
        s->Printer(200, 200, 5600, 5600);  // 28 dots per millimetre
    }
    void cleanup() { s.reset(); }

    void storedDefaultsKeepWholeDots() {
        // The colour checks mean something only if the two colours differ.
        QVERIFY(TCodePrintForm::MasterTextColor() != TCodePrintForm::DerivedTextColor());
        // Stored in millimetre mode, but the stored cell dots are whole, so opening switches to
        // dots.
        s->cellSizeByDots = false;
        auto f = Open();
        QCOMPARE(f->windowTitle(), QString("Print Tavi Code"));
        QCOMPARE(f->PageControl->currentWidget(), f->TextTabSheet);
        QCOMPARE(f->XCellsEdit->text(), QString("21"));
        QCOMPARE(f->YCellsEdit->text(), QString("21"));
        QCOMPARE(f->TextLenEdit->text(), QString("11"));
        for (QLineEdit* e : {f->CellDotWidthEdit, f->CellDotHeightEdit}) {
            // 6 whole dots, shown without decimals in a field three wide.
            QCOMPARE(e->text(), QString("  6"));
        }
        for (QLineEdit* e : {f->CodeDotWidthEdit, f->CodeDotHeightEdit}) {
            // 21 cells of 6 dots give 126 dots.
            QCOMPARE(e->text(), QString(" 126"));
        }
        for (QLineEdit* e : {f->CellWidthEdit, f->CellHeightEdit}) {
            // 6 / 28 = 0.2143, shown with three decimals.
            QCOMPARE(e->text(), QString("  0.214"));
        }
        for (QLineEdit* e : {f->CodeWidthEdit, f->CodeHeightEdit}) {
            // 126 / 28 = 4.5 mm, shown with two decimals.
            QCOMPARE(e->text(), QString("   4.50"));
        }
        QVERIFY(s->cellSizeByDots);
        QVERIFY(DotsLookMaster(*f));
        QCOMPARE(f->MargineTopEdit->text(), QString("10"));
        QCOMPARE(f->TextMargineLeftEdit->text(), QString("40"));
        QCOMPARE(f->InkSpreadEdit->text(), QString("100"));
        QCOMPARE(f->PaperXEdit->text(), QString("200"));
        QCOMPARE(f->PaperPixelXEdit->text(), QString("5600"));
        // Without a print text font the text block uses the form's own font, 9 points.
        QCOMPARE(f->FontDialogFont().family(), QString::fromUtf8("ＭＳ Ｐゴシック"));
        QCOMPARE(f->FontDialogFont().pointSize(), 9);
        // Print text off: the text block's controls are disabled.
        QVERIFY(!f->PrintTextCBox->isChecked());
        QVERIFY(!f->TextAreaWidthEdit->isEnabled());
        QVERIFY(!f->FontBtn->isEnabled());
        QVERIFY(!f->HeightLabel->isEnabled());
    }

    void fractionalDotsMakeMillimetresMaster() {
        s->reg.CellDotWidth = 6.5;
        auto f = Open();
        // A cell dot width of 6.5 is not whole, so millimetres become master, and on both axes.
        QVERIFY(!s->cellSizeByDots);
        QVERIFY(MillimetresLookMaster(*f));
        // 0.2117 mm at 28 dots per millimetre, 21 cells.
        QCOMPARE(f->CellWidthEdit->text(), QString("  0.212"));
        QCOMPARE(f->CodeWidthEdit->text(), QString("   4.45"));
        // The millimetres as shown ("  0.212") are the master.
        QCOMPARE(f->CellDotWidthEdit->text(), QString("  5.936"));
        QCOMPARE(f->CodeDotWidthEdit->text(), QString(" 124.66"));
        // The height shows fractional dots too, though only the width was fractional: one mode
        // serves both axes.
        QCOMPARE(f->CellDotHeightEdit->text(), QString("  5.936"));
    }

    // Each row types into one width field and lists the four width texts after it, cell mm, cell
    // dots, symbol mm and symbol dots, plus the resulting mode.
    void typingCouplesItsAxis_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("widthAxis");  // cell mm, cell dots, symbol mm, dots
        QTest::addColumn<bool>("byDots");
        // 3 dots: 3 / 28 = 0.107 mm; the symbol is 63 dots, and 63 / 28 = 2.25 mm.
        QTest::newRow("3 cell dots")
            << "CellDotWidthEdit"
            << "3" << QStringList{"  0.107", "3", "   2.25", "  63"} << true;
        // 2.5 dots stays dots-master though fractional, because it was typed into a dot field; the
        // symbol's 52.5 dots show as 53, and 52.5 / 28 = 1.875 shows as 1.88.
        QTest::newRow("2.5 cell dots")
            << "CellDotWidthEdit"
            << "2.5" << QStringList{"  0.089", "2.5", "   1.88", "  53"} << true;
        // A 0.5 mm cell: 0.5 × 28 = 14 dots, symbol 10.5 mm and 294 dots; the dot fields, now
        // derived, show decimals.
        QTest::newRow("0.5 mm cell")
            << "CellWidthEdit"
            << "0.5" << QStringList{"0.5", " 14.000", "  10.50", " 294.00"} << false;
        // A 9 mm symbol: cell 9 / 21 = 0.429 mm, and cell dots 12.000 come from 9 / 21 × 28
        // exactly, not from the shown 0.429, which would give 12.012.
        QTest::newRow("9 mm symbol")
            << "CodeWidthEdit"
            << "9" << QStringList{"  0.429", " 12.000", "9", " 252.00"} << false;
        // An empty entry stays empty, and the fields derived from it read as zero.
        QTest::newRow("not a number")
            << "CellWidthEdit"
            << "" << QStringList{"", "  0.000", "   0.00", "   0.00"} << false;
    }
    void typingCouplesItsAxis() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QStringList, widthAxis);
        QFETCH(bool, byDots);
        auto f = Open();
        f->PageControl->setCurrentWidget(f->CodeTabSheet);
        const QString heightBefore = f->CodeHeightEdit->text();
        Type(f->findChild<QLineEdit*>(field), typed);
        QCOMPARE(f->CellWidthEdit->text(), widthAxis[0]);
        QCOMPARE(f->CellDotWidthEdit->text(), widthAxis[1]);
        QCOMPARE(f->CodeWidthEdit->text(), widthAxis[2]);
        QCOMPARE(f->CodeDotWidthEdit->text(), widthAxis[3]);
        QCOMPARE(f->CodeHeightEdit->text(), heightBefore);  // the other axis keeps its texts
        QCOMPARE(s->cellSizeByDots, byDots);
        QVERIFY(byDots ? DotsLookMaster(*f) : MillimetresLookMaster(*f));
        QVERIFY(f->Guard());
    }

    void heightEditRecoloursBothAxes() {
        auto f = Open();
        // Typing the symbol height makes millimetres master, which recolours the width fields too
        // while their texts stay.
        Type(f->CodeHeightEdit, "9");
        QVERIFY(MillimetresLookMaster(*f));
        // 9 / 21 = 0.429 mm per cell.
        QCOMPARE(f->CellHeightEdit->text(), QString("  0.429"));
        QCOMPARE(f->CellDotWidthEdit->text(), QString("  6"));  // width axis untouched
        // Typing into a width dot field switches both axes back to dots.
        Type(f->CellDotWidthEdit, "7");
        QVERIFY(DotsLookMaster(*f));
    }

    // The page records in dots: ink spread by cell dots, margins and the text block per axis.
    void pageRecordsInDots_data() {
        // Each row gives the typed ink spread in percent and the spread in dots expected on each
        // axis for 6-dot cells.
        QTest::addColumn<QString>("ink");
        QTest::addColumn<int>("spreadX");
        QTest::addColumn<int>("spreadY");
        // With 6-dot cells, 80 % gives R(6 × 10 × 0.01) = R(0.6) = 1, 200 % gives 6 × −50 × 0.01 =
        // −3, and 0 % gives 6 × 50 × 0.01 = 3.
        QTest::newRow("100 %") << "100" << 0 << 0;
        QTest::newRow("80 %") << "80" << 1 << 1;
        QTest::newRow("200 %") << "200" << -3 << -3;
        QTest::newRow("250 % typed") << "250" << -5 << -5;  // R(-4.5) = -5
        QTest::newRow("0 %") << "0" << 3 << 3;
    }
    void pageRecordsInDots() {
        QFETCH(QString, ink);
        QFETCH(int, spreadX);
        QFETCH(int, spreadY);
        // Different resolutions per axis show that vertical values use 40 dots/mm and horizontal
        // ones 28.
        s->Printer(200, 250, 5600, 10000);  // 28 dots/mm across, 40 dots/mm down
        // Print text is on so that the text block's record is filled.
        s->reg.PrintText = 1;
        s->contiguous = false;
        auto f = Open();
        Type(f->InkSpreadEdit->Edit(), ink);
        // Turns the fields into the dot records read back below.
        f->BuildPrintParameters();
        const CodePrintParameter& c = f->CodeParameter();
        QCOMPARE(c.PrintableWidthMm, 200u);
        QCOMPARE(c.PrintableHeightMm, 250u);
        QCOMPARE(c.PrintableWidthDots, 5600);
        QCOMPARE(c.PrintableHeightDots, 10000);
        QCOMPARE(c.SymbolWidth, 126);
        QCOMPARE(c.SymbolHeight, 126);
        QCOMPARE(c.SpreadX, spreadX);
        QCOMPARE(c.SpreadY, spreadY);
        QCOMPARE(c.MarginTop, 400);   // 10 mm at 40 dots/mm
        QCOMPARE(c.MarginLeft, 280);  // 10 mm at 28 dots/mm
        QCOMPARE(c.Contiguous, uint8_t(0));
        QCOMPARE(c.Shape, kShapeRectangle);
        const TextPrintParameter& t = f->TextParameter();
        QCOMPARE(t.PrintFlag, uint8_t(1));
        QCOMPARE(t.MarginTop, 400);
        // 1120 is 40 mm at 28 dots/mm; 2800 and 4000 are 100 mm at 28 and at 40 dots/mm.
        QCOMPARE(t.MarginLeft, 1120);
        QCOMPARE(t.AreaWidth, 2800);
        QCOMPARE(t.AreaHeight, 4000);
    }

    void millimetreMasterRoundsSymbolDots() {
        auto f = Open();
        Type(f->CodeWidthEdit, "4.51");   // 126.28 dots
        Type(f->CellHeightEdit, "0.25");  // 7 dots, symbol 147
        f->BuildPrintParameters();
        // 126.28 dots round to 126.
        QCOMPARE(f->CodeParameter().SymbolWidth, 126);
        // 0.25 mm is 7 dots, and 21 × 7 = 147.
        QCOMPARE(f->CodeParameter().SymbolHeight, 147);
        Type(f->InkSpreadEdit->Edit(), "80");
        f->BuildPrintParameters();
        QCOMPARE(f->CodeParameter().SpreadY, 1);  // R(7 * 10 * 0.01)
    }

    // Absurd sizes are limited to a million dots, so the page can be drawn and printed.
    void hugeEntriesAreLimited() {
        auto f = Open();
        Type(f->CellDotWidthEdit, "99999999999");
        Type(f->MargineLeftEdit, "99999999");
        Type(f->InkSpreadEdit->Edit(), "80");
        f->BuildPrintParameters();
        const CodePrintParameter& c = f->CodeParameter();
        // The symbol width, the left margin and the spread derived from the huge cell dots all
        // stop at 1000000; the height axis keeps its 126.
        QCOMPARE(c.SymbolWidth, 1000000);
        QCOMPARE(c.MarginLeft, 1000000);
        QCOMPARE(c.SpreadX, 1000000);
        QCOMPARE(c.SymbolHeight, 126);
        s->platform.printDialogAnswers.push_back(true);
        f->PrintBtnClick();
        // The limited page still prints, and the job runs to its end.
        QCOMPARE(s->platform.printJobs.size(), size_t(1));
        QVERIFY(s->platform.printJobs[0].ended);
        QSize shown;
        OnNextModal<TPreviewForm>([&](TPreviewForm* p) {
            // Six zoom steps leave the rendered page at the printer's 5600 by 5600 dots.
            for (int k = 0; k < 6; ++k) {
                p->ZoomInSBtnClick();
            }
            shown = p->PageImage().size();
            p->ExitSBtnClick();
        });
        f->PreViewBtnClick();
        QCOMPARE(shown, QSize(5600, 5600));
        // No error box appeared at any step; if one did, the log is printed.
        QVERIFY2(s->platform.Boxes().empty(), qPrintable(s->platform.Describe()));
    }

    // Ink spread runs from 0 to 200, and steps past either end stop there.
    void inkSpreadArrowsStayInRange() {
        auto f = Open();
        f->InkSpreadEdit->setText("199");
        f->InkSpreadEdit->StepUp();
        f->InkSpreadEdit->StepUp();
        QCOMPARE(f->InkSpreadEdit->text(), QString("200"));
        f->InkSpreadEdit->setText("1");
        f->InkSpreadEdit->StepDown();
        f->InkSpreadEdit->StepDown();
        QCOMPARE(f->InkSpreadEdit->text(), QString("0"));
    }

    void printerSetupRederivesByWholeDots() {
        auto f = Open();
        // The user chooses another printer, 600 dpi.
        s->platform.installedPrinters["Office 600"] =
            PrinterMetrics{203, 289, 4794, 6834, 600, 600};
        s->platform.printerSetupChoices.push_back("Office 600");
        s->platform.printerSetupAnswers.push_back(true);
        QTest::mouseClick(f->PrintSetupBtn, Qt::LeftButton);
        QCOMPARE(s->platform.printerSetups, 1);
        // The paper fields follow the chosen printer.
        QCOMPARE(f->PaperXEdit->text(), QString("203"));
        QCOMPARE(f->PaperPixelYEdit->text(), QString("6834"));
        QCOMPARE(f->CellDotWidthEdit->text(), QString("  6"));  // whole dots are kept
        QCOMPARE(f->CodeDotWidthEdit->text(), QString(" 126"));
        QCOMPARE(f->CellWidthEdit->text(), QString("  0.254"));  // 6 / (4794 / 203)

        Type(f->CellWidthEdit, "0.5");  // now millimetres are kept
        s->Printer(200, 200, 5600, 5600);
        s->platform.printerSetupAnswers.push_back(false);  // cancelled: refreshed all the same
        QTest::mouseClick(f->PrintSetupBtn, Qt::LeftButton);
        // With millimetres master, 0.5 stays and the dots are rederived: 0.5 × 28 = 14.
        QCOMPARE(f->CellWidthEdit->text(), QString("0.5"));
        QCOMPARE(f->CellDotWidthEdit->text(), QString(" 14.000"));
    }

    void printerWithoutAreaDoesNotBreakTheFields() {
        // A zero paper size gives no dots per millimetre, yet the millimetre fields must still
        // show plain numbers.
        s->Printer(0, 0, 0, 0);
        auto f = Open();
        QCOMPARE(f->PaperXEdit->text(), QString("0"));
        for (QLineEdit* e : {f->CellWidthEdit, f->CodeWidthEdit}) {
            QVERIFY2(!e->text().contains("inf") && !e->text().contains("nan"),
                     qPrintable(e->text()));
        }
    }

    void cancelStoresNothing() {
        const RegParameter before = s->reg;
        auto f = Open();
        Type(f->MargineTopEdit, "25");
        Type(f->CellDotWidthEdit, "9");
        QTest::mouseClick(f->CancelBtn, Qt::LeftButton);
        // Cancel hides the dialog.
        QVERIFY(!f->isVisible());
        QCOMPARE(s->reg, before);
        // Nothing was logged: no box, beep or dialog.
        QVERIFY(s->platform.events.empty());
    }

    void printDialogCancelledPrintsAndStoresNothing() {
        const RegParameter before = s->reg;
        auto f = Open();
        Type(f->MargineTopEdit, "25");
        // The print dialog answers with cancel.
        s->platform.printDialogAnswers.push_back(false);
        QTest::mouseClick(f->PrintBtn, Qt::LeftButton);
        QCOMPARE(s->platform.printDialogs, 1);
        QVERIFY(s->platform.printJobs.empty());
        QCOMPARE(s->reg, before);
    }

    void printPrintsOnePageAndStores() {
        auto f = Open();
        Type(f->MargineLeftEdit, "20");
        Type(f->CellDotHeightEdit, "8");
        // One answer for each of the two prints in this test.
        s->platform.printDialogAnswers = {true, true};
        QTest::mouseClick(f->PrintBtn, Qt::LeftButton);
        QVERIFY(f->isVisible());  // stays open for another print
        QCOMPARE(s->platform.printJobs.size(), size_t(1));
        const RecordedPrintJob& job = s->platform.printJobs[0];
        // The document is named after the symbol's 21 by 21 cells.
        QCOMPARE(job.documentName, QString("Tavi Code 21x21"));
        QVERIFY(job.ended);
        QCOMPARE(job.pages.size(), size_t(1));
        // No spread, rectangles: the grid stretched over symbol + 1 dots at the margins, its
        // outline pulled in by the printer's fraction of a dot.
        QRectF ink;
        for (const QPolygonF& area : job.pages[0].areas) {
            ink = ink.united(area.boundingRect());
        }
        // The ink must span exactly the edges of the cells that DarkCellBox reports as holding
        // ink.
        const QRect cells = DarkCellBox(s->record);
        // Horizontal: a 20 mm margin at 28 dots/mm = 560, over 126 + 1 = 127 dots; vertical: 10 mm
        // = 280, over 21 × 8 + 1 = 169 dots.
        const std::vector<int32_t> x = StretchEdges(21, 560, 127);
        const std::vector<int32_t> y = StretchEdges(21, 280, 169);
        QCOMPARE(ink, QRectF(QPointF(x[cells.left()], y[cells.top()]),
                             QPointF(x[cells.right() + 1], y[cells.bottom() + 1]))
                          .adjusted(kDotInset, kDotInset, -kDotInset, -kDotInset));
        QCOMPARE(s->reg.CodeMargineLeft, 20.0);
        QCOMPARE(s->reg.CellDotHeight, 8.0);
        // 8 dots / 28 = 0.2857 mm, stored rounded to 0.286.
        QCOMPARE(s->reg.CellSizeHeight, 0.286);
        QCOMPARE(s->settingsWritten, 1);  // handed on to the settings file at once
        // The busy cursor is balanced after printing and was used at least once.
        QCOMPARE(s->platform.busyDepth, 0);
        QVERIFY(s->platform.busyCount > 0);
        QVERIFY(s->platform.events.empty());

        // The printer chosen in the print dialog has another resolution: whole dots per cell
        // are kept.
        s->Printer(203, 289, 4794, 6834);
        QTest::mouseClick(f->PrintBtn, Qt::LeftButton);
        QCOMPARE(s->platform.printJobs.size(), size_t(2));
        // Whole dots are kept: the symbol stays 21 × 6 = 126 dots on the new printer.
        QCOMPARE(f->CodeParameter().SymbolWidth, 126);
        QCOMPARE(f->CodeParameter().MarginLeft, 472);  // 20 mm at 4794 / 203 dots/mm
        QCOMPARE(f->PaperPixelXEdit->text(), QString("4794"));
    }

    void printerFailureLeavesEverythingSound_data() {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("cannot start") << true;
        QTest::newRow("fails in the document") << false;
    }
    void printerFailureLeavesEverythingSound() {
        QFETCH(bool, atStart);
        const RegParameter before = s->reg;
        auto f = Open();
        Type(f->MargineTopEdit, "25");
        // atStart makes the job fail before it starts; otherwise it fails at its end and is
        // aborted.
        s->platform.printerFails = atStart;
        s->platform.printerFailsAtEnd = !atStart;
        s->platform.printDialogAnswers.push_back(true);
        QTest::mouseClick(f->PrintBtn, Qt::LeftButton);
        // The busy cursor is released even when printing fails.
        QCOMPARE(s->platform.busyDepth, 0);
        const auto boxes = s->platform.Boxes();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].caption, QString("Tavi code Encoder"));
        // The one box uses the program's caption and names the printer.
        QVERIFY2(boxes[0].text.contains("Scripted Printer"), qPrintable(boxes[0].text));
        QCOMPARE(s->reg, before);  // nothing printed, nothing stored
        if (!atStart) {
            QCOMPARE(s->platform.printJobs.size(), size_t(1));
            QVERIFY(s->platform.printJobs[0].aborted);
            QVERIFY(!s->platform.printJobs[0].ended);
        }
    }

    // A field that is not a number: the strict store, Print and PreView.
    void strictStoreKeepsSettingsOnBadField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Each message is the field's label, then the text as typed in quotes; ink spread is
        // checked as an integer.
        QTest::newRow("two points")
            << "CellWidthEdit"
            << "1.2.3"
            << "Cell width [mm]: '1.2.3' is not a valid floating point value";
        QTest::newRow("empty") << "TextAreaHeightEdit"
                               << ""
                               << "Text Area Height [mm]: '' is not a valid floating point value";
        QTest::newRow("empty text top margin")
            << "TextMargineTopEdit"
            << ""
            << "Text Margine Top [mm]: '' is not a valid floating point value";
        QTest::newRow("a lone point")
            << "MargineLeftEdit"
            << "."
            << "Margine Left [mm]: '.' is not a valid floating point value";
        QTest::newRow("empty ink spread") << "InkSpreadEdit"
                                          << ""
                                          << "Ink Spread [%]: '' is not a valid integer value";
    }
    void strictStoreKeepsSettingsOnBadField() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        s->reg.PrintText = 1;
        const RegParameter before = s->reg;
        auto f = Open();
        Type(f->MargineTopEdit, "12");  // a good field before the bad one
        QLineEdit* bad =
            field == "InkSpreadEdit" ? f->InkSpreadEdit->Edit() : f->findChild<QLineEdit*>(field);
        Type(bad, typed);
        f->PageControl->setCurrentWidget(f->TextTabSheet);
        f->PrintBtn->setFocus();
        // Storing fails at the bad field and shows one box; nothing is stored, not even the good
        // margin typed before it.
        QVERIFY(!f->StorePrintSettings());
        QCOMPARE(s->platform.BoxTexts(), QStringList{message});
        QCOMPARE(s->reg, before);
        // Focus moves to the bad field, and it is made visible even when it lies on a tab other
        // than the current one.
        QCOMPARE(f->focusWidget(), bad);
        QVERIFY(bad->isVisible());

        // Print and PreView check every field before anything is printed or previewed: the
        // field is named and focused, and nothing is printed, stored or written.
        for (QPushButton* button : {f->PrintBtn, f->PreViewBtn}) {
            s->platform.ClearLog();
            s->platform.printDialogAnswers = {true};
            f->PrintBtn->setFocus();
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(s->platform.BoxTexts(), QStringList{message});
            // The check stops both buttons before any print dialog opens.
            QCOMPARE(s->platform.printDialogs, 0);
            QVERIFY(s->platform.printJobs.empty());
            QCOMPARE(f->focusWidget(), bad);
        }
        QCOMPARE(s->reg, before);
        // The settings file was never written.
        QCOMPARE(s->settingsWritten, 0);
    }

    void printFromPreviewThenCancelStores() {
        auto f = Open();
        Type(f->MargineTopEdit, "15");
        bool printed = false;
        // The callback drives the preview that PreViewBtn opens: it prints from it, then closes
        // it.
        OnNextModal<TPreviewForm>([&](TPreviewForm* p) {
            s->platform.printDialogAnswers.push_back(true);
            p->PrintSBtnClick();
            printed = s->printedFromPreview;
            p->ExitSBtnClick();
        });
        QTest::mouseClick(f->PreViewBtn, Qt::LeftButton);
        QVERIFY(printed);
        QCOMPARE(s->platform.printJobs.size(), size_t(1));
        QCOMPARE(s->reg.CodeMargineTop, 15.0);  // stored when the preview closed
        Type(f->MargineLeftEdit, "30");
        QTest::keyClick(f.get(), Qt::Key_Escape);  // Esc is Cancel
        QVERIFY(!f->isVisible());
        // Because this dialog printed from the preview, its Cancel stores too, so the 30 mm margin
        // is kept.
        QCOMPARE(s->reg.CodeMargineLeft, 30.0);

        // A new dialog starts afresh: its Cancel does not store.
        auto g = Open();
        // A new dialog clears the printed-from-preview flag.
        QVERIFY(!s->printedFromPreview);
        Type(g->MargineLeftEdit, "35");
        QTest::mouseClick(g->CancelBtn, Qt::LeftButton);
        QCOMPARE(s->reg.CodeMargineLeft, 30.0);
    }

    void previewWithoutPrintingStoresOnClose() {
        s->reg.PrintText = 1;
        auto f = Open();
        Type(f->TextAreaWidthEdit, "55");
        OnNextModal<TPreviewForm>([](TPreviewForm* p) { p->ExitSBtnClick(); });
        QTest::mouseClick(f->PreViewBtn, Qt::LeftButton);
        // Closing the preview stores the fields even without printing.
        QCOMPARE(s->reg.TextAreaWidth, 55.0);
        QVERIFY(!s->printedFromPreview);
        const RegParameter stored = s->reg;
        Type(f->TextAreaWidthEdit, "66");
        QTest::mouseClick(f->CancelBtn, Qt::LeftButton);
        // Cancel afterwards keeps the stored 55 and drops the 66.
        QCOMPARE(s->reg, stored);
    }

    void checkBoxesAndCarriedChoices() {
        auto f = Open();
        f->PageControl->setCurrentWidget(f->CodeTabSheet);
        QVERIFY(f->ContCellCBox->isChecked());
        QVERIFY(f->ContCellCBox->isEnabled());
        QTest::mouseClick(f->CellShapeCBox, Qt::LeftButton, {}, QPoint(5, 5));
        // Turning cell shape off makes Shape 0 and disables the contiguous-cells box.
        QVERIFY(!f->CellShapeCBox->isChecked());
        QVERIFY(!f->ContCellCBox->isEnabled());
        QVERIFY(f->ContCellCBox->isChecked());  // disabled, tick kept
        // The shape choice reaches the fixture at once.
        QVERIFY(!s->rectangular);
        f->BuildPrintParameters();
        QCOMPARE(f->CodeParameter().Shape, uint8_t(0));
        f->reject();

        auto g = Open();  // the next dialog opens with the carried choices
        QVERIFY(!g->CellShapeCBox->isChecked());
        QVERIFY(!g->ContCellCBox->isEnabled());
        g->PageControl->setCurrentWidget(g->TextTabSheet);
        QTest::mouseClick(g->PrintTextCBox, Qt::LeftButton, {}, QPoint(5, 5));
        // Turning print text on enables the text block's fields, font button and labels.
        QVERIFY(g->TextMargineTopEdit->isEnabled());
        QVERIFY(g->FontBtn->isEnabled());
        QVERIFY(g->TopLabel->isEnabled());
    }

    void keyFilter_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        // In "1a-2.5" the letter and the minus beep and are dropped.
        QTest::newRow("letter and minus dropped") << "MargineTopEdit"
                                                  << "1a-2.5"
                                                  << "12.5" << 2;
        QTest::newRow("text top margin filtered too") << "TextMargineTopEdit"
                                                      << "5a.5"
                                                      << "5.5" << 1;
        QTest::newRow("ink spread digits") << "InkSpreadEdit"
                                           << "9x0"
                                           << "90" << 1;
        // The ink spread field takes whole numbers only, so the point is dropped.
        QTest::newRow("ink spread takes no point") << "InkSpreadEdit"
                                                   << "8.5"
                                                   << "85" << 1;
    }
    void keyFilter() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        s->reg.PrintText = 1;
        auto f = Open();
        QLineEdit* e =
            field == "InkSpreadEdit" ? f->InkSpreadEdit->Edit() : f->findChild<QLineEdit*>(field);
        // Fields whose names start with "Text" lie on the text tab; showing the right tab lets the
        // field take keys.
        f->PageControl->setCurrentWidget(field.startsWith("Text") ? f->TextTabSheet
                                                                  : f->CodeTabSheet);
        Type(e, typed);
        QCOMPARE(e->text(), shown);
        QCOMPARE(s->platform.Beeps(), beeps);
        QTest::keyClick(e, Qt::Key_Backspace);  // control keys pass
        QCOMPARE(e->text(), shown.chopped(1));
    }

    void helpTopicsFollowTheFocus() {
        s->reg.PrintText = 1;
        auto f = Open();
        const QString file = s->helpFile;
        f->PageControl->setCurrentWidget(f->CodeTabSheet);
        f->CellWidthEdit->setFocus();
        QTest::keyRelease(f->CellWidthEdit, Qt::Key_F1);
        f->PageControl->setCurrentWidget(f->TextTabSheet);
        f->TextAreaWidthEdit->setFocus();
        QTest::keyRelease(f->TextAreaWidthEdit, Qt::Key_F1);
        f->PrintBtn->setFocus();
        QTest::keyRelease(f->PrintBtn, Qt::Key_F1);
        QTest::mouseClick(f->HelpButton, Qt::LeftButton);
        // F1 follows the focused control: a field on a tab opens the form's page at that tab's
        // anchor, while the Print button and the Help button open the page without an anchor.
        QCOMPARE(s->platform.helpTopics,
                 (QStringList{file + "::/PrintCodeForm.htm#CodeTabSheet",
                              file + "::/PrintCodeForm.htm#TextTabSheet",
                              file + "::/PrintCodeForm.htm", file + "::/PrintCodeForm.htm"}));
    }

    void fontButtonSetsThePrintTextFont() {
        QFont print("DejaVu Serif");
        print.setPointSize(14);
        print.setBold(true);
        s->printTextFont = print;
        QFont main("DejaVu Sans Mono");
        main.setPointSize(9);
        s->mainFontDialogFont = main;
        s->reg.PrintText = 1;
        auto f = Open();
        // The dialog's font took the print text font's face, size and style.
        QCOMPARE(f->FontDialogFont().family(), QString("DejaVu Serif"));
        QCOMPARE(f->FontDialogFont().pointSize(), 14);
        QVERIFY(f->FontDialogFont().bold());

        s->platform.fontAnswers.push_back(std::nullopt);  // cancelled
        QTest::mouseClick(f->FontBtn, Qt::LeftButton);
        QCOMPARE(s->platform.fontDialogs.size(), size_t(1));
        // The font dialog opens with the main window's face but the print text font's size.
        QCOMPARE(s->platform.fontDialogs[0].family(), QString("DejaVu Sans Mono"));
        QCOMPARE(s->platform.fontDialogs[0].pointSize(), 14);
        QCOMPARE(s->printTextFont->family(), QString("DejaVu Serif"));
        // A cancelled font dialog changes nothing and hands no font on.
        QVERIFY(s->chosenFonts.empty());

        QFont chosen("DejaVu Sans");
        chosen.setPointSize(20);
        chosen.setItalic(true);
        s->platform.fontAnswers.push_back(chosen);
        QTest::mouseClick(f->FontBtn, Qt::LeftButton);
        QCOMPARE(s->printTextFont->family(), QString("DejaVu Sans"));
        QCOMPARE(s->printTextFont->pointSize(), 20);
        QVERIFY(s->printTextFont->italic());
        // The chosen font replaces the print text font whole, so bold is not carried over.
        QVERIFY(!s->printTextFont->bold());
        QCOMPARE(s->chosenFonts.size(), size_t(1));
        // The dialog's own font follows the new choice.
        QCOMPARE(f->FontDialogFont().family(), QString("DejaVu Sans"));
    }
};

QTEST_MAIN(CodePrintTest)
#include "CodePrintTest.moc"
