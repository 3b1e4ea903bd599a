// The bitmap export dialog as a user drives it: the coupled size fields, the key filter, saving
// (read back at the chosen cell size), the refusals, cancel and help.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "platform/SpinEdit.h"
#include "platform/testing/ScriptedPlatform.h"
#include "platform/testing/UserInput.h"
#include "render/widgets/Bmpsave.h"
#include "tests/render/RenderSupport.h"

using namespace tavi;
using Event = ScriptedPlatform::Event;

namespace {

const QString kHelpFile = QStringLiteral("/opt/tavi/help/index.htm");

// 12 x 12 cells; the dark cells tell the corners and both directions apart.
EncParameter Corners() {
    // The pairs name dark cells as matrix row then column, so the record holds row 0 columns 0 and
    // 1, row 1 column 0, and row 11 column 11, the top-right cell.
    EncParameter r = test::Record(3, 3, {{0, 0}, {0, 1}, {1, 0}, {11, 11}});
    // The dialog's text-length field shows this value, so the opening test expects "5".
    r.DataLength = 5;
    return r;
}

// The first mismatch between a picture and the record's cells as cw x ch blocks with a one-cell
// white border (matrix row 0 at the bottom), or an empty text.
QString CompareWithCells(const QImage& picture, const EncParameter& r, int cw, int ch) {
    // Each cell is a cw x ch block with one blank cell all round; at cw 3 and ch 5 a 12 x 12
    // matrix must be (12 + 2) * 3 = 42 wide and (12 + 2) * 5 = 70 high.
    const int w = r.MatrixWidth(), h = r.MatrixHeight();
    if (picture.size() != QSize((w + 2) * cw, (h + 2) * ch)) {
        return QString("size %1x%2").arg(picture.width()).arg(picture.height());
    }
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // The minus one skips the border: with cw 3, x 0 to 2 give column -1 (border) and x 3
            // gives column 0; fromTop counts cell rows down from the top.
            const int col = x / cw - 1, fromTop = y / ch - 1;
            const bool inside = col >= 0 && col < w && fromTop >= 0 && fromTop < h;
            // Pictures have matrix row 0 at the bottom, so picture row fromTop reads matrix row h
            // - 1 - fromTop; at h 12, fromTop 0 is matrix row 11.
            const bool dark = inside && r.Matrix[size_t(h - 1 - fromTop) * w + col] != 0;
            // Dark is judged by grey level below 128, so the check works for indexed, grey and
            // colour pictures alike.
            if ((qGray(picture.pixel(x, y)) < 128) != dark) {
                return QString("pixel (%1, %2)").arg(x).arg(y);
            }
        }
    }
    return {};
}

// Members are built in declaration order, so the folder and the platform exist before the form is
// constructed with the platform, and the form is destroyed before either.
struct Dialog {
    explicit Dialog(const EncParameter& record)
        : form(std::make_unique<TBMPSaveForm>(platform, kHelpFile, record)) {
        form->show();
        // The form must be on screen before the tests send it mouse clicks and key events.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    QStringList Sizes() const {
        // The order is cell width, cell height, symbol width, symbol height; every expected list
        // below uses it.
        return {form->CellWidthEdit->text(), form->CellHeightEdit->text(),
                form->CodeWidthEdit->text(), form->CodeHeightEdit->text()};
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Files in the folder, temporary ones included.
    QStringList Files() const {
        // Hidden and system entries are listed too, so a temporary file left by a failed write
        // would make the empty-folder checks fail.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir dir;
    ScriptedPlatform platform;
    std::unique_ptr<TBMPSaveForm> form;
};

}  // namespace

class BmpSaveTest : public QObject {
    Q_OBJECT

  private slots:
    void openingShowsTheCountsAndTheStartingSizes() {
        Dialog d(Corners());
        QCOMPARE(d.form->windowTitle(), QString("Save Tavi Code"));
        QCOMPARE(d.form->XCellsEdit->text(), QString("12"));
        QCOMPARE(d.form->YCellsEdit->text(), QString("12"));
        QCOMPARE(d.form->TextLenEdit->text(), QString("5"));
        // Cell sizes start at 4 and each symbol size is cells times cell size: 12 * 4 = 48.
        QCOMPARE(d.Sizes(), (QStringList{"4", "4", "48", "48"}));
        for (QLineEdit* e : {d.form->XCellsEdit, d.form->YCellsEdit, d.form->TextLenEdit}) {
            QVERIFY(e->isReadOnly());
            QCOMPARE(e->focusPolicy(), Qt::NoFocus);
        }
        // A record of other sizes: the counts are the matrix columns and rows.
        Dialog e(test::WorkedExample());
        QCOMPARE(e.form->XCellsEdit->text(), QString("21"));
        QCOMPARE(e.form->YCellsEdit->text(), QString("18"));
        QCOMPARE(e.form->TextLenEdit->text(), QString("2"));
        // 21 * 4 = 84 and 18 * 4 = 72.
        QCOMPARE(e.Sizes(), (QStringList{"4", "4", "84", "72"}));
    }

    // The cell size is the typed symbol size over the cell count, rounded to the nearest whole
    // number with halves going up (54 / 12 = 4.5 gives 5, 63 / 18 = 3.5 gives 4), never below 1 (5
    // / 12 gives 1).
    void symbolSizeSetsTheCellSize_data() {
        QTest::addColumn<bool>("wide");  // 21 x 18 cells, else 12 x 12
        QTest::addColumn<bool>("height");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");
        QTest::newRow("100/21 = 4.76") << true << false << "100"
                                       << "5";
        QTest::newRow("94/21 = 4.48") << true << false << "94"
                                      << "4";
        QTest::newRow("105/21 = 5") << true << false << "105"
                                    << "5";
        QTest::newRow("115/21 = 5.476") << true << false << "115"
                                        << "5";
        QTest::newRow("116/21 = 5.524") << true << false << "116"
                                        << "6";
        QTest::newRow("54/12 = 4.5") << false << false << "54"
                                     << "5";
        QTest::newRow("height 62/18 = 3.44") << true << true << "62"
                                             << "3";
        QTest::newRow("height 63/18 = 3.5") << true << true << "63"
                                            << "4";
        QTest::newRow("height 5/12 = 0.42") << false << true << "5"
                                            << "1";
        QTest::newRow("width 9999/12") << false << false << "9999"
                                       << "833";
    }
    // Typing a symbol size changes only the cell size on that axis; the typed text is left as
    // typed rather than replaced by cells times the new cell size (100 stays 100, not 105).
    void symbolSizeSetsTheCellSize() {
        QFETCH(bool, wide);
        QFETCH(bool, height);
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        Dialog d(wide ? test::WorkedExample() : Corners());
        SpinEdit* code = height ? d.form->CodeHeightEdit : d.form->CodeWidthEdit;
        SpinEdit* other = height ? d.form->CodeWidthEdit : d.form->CodeHeightEdit;
        const QString otherBefore = other->text();
        Type(code, typed);
        QCOMPARE((height ? d.form->CellHeightEdit : d.form->CellWidthEdit)->text(), cell);
        QCOMPARE(code->text(), typed);  // the typed value stays
        QCOMPARE(other->text(), otherBefore);
        // The cell size on the other axis keeps its starting 4.
        QCOMPARE((height ? d.form->CellWidthEdit : d.form->CellHeightEdit)->text(), QString("4"));
    }

    void cellSizeSetsTheSymbolSize() {
        Dialog d(Corners());
        d.form->CellWidthEdit->UpButton()->click();
        // Each cell-size change multiplies through the 12 cells: 5 * 12 = 60, then 3 * 12 = 36,
        // then 20 * 12 = 240.
        QCOMPARE(d.Sizes(), (QStringList{"5", "4", "60", "48"}));
        d.form->CellHeightEdit->DownButton()->click();
        QCOMPARE(d.Sizes(), (QStringList{"5", "3", "60", "36"}));
        Type(d.form->CellWidthEdit, "20");
        QCOMPARE(d.Sizes(), (QStringList{"20", "3", "240", "36"}));
        // The symbol size is held to 9999, the cell size to 999 by its spin buttons.
        Type(d.form->CellWidthEdit, "999");
        // 999 * 12 = 11988 exceeds the limit, so the symbol width shows 9999.
        QCOMPARE(d.form->CodeWidthEdit->text(), QString("9999"));
        d.form->CellWidthEdit->UpButton()->click();
        QCOMPARE(d.form->CellWidthEdit->text(), QString("999"));
        Type(d.form->CellHeightEdit, "1");
        d.form->CellHeightEdit->DownButton()->click();
        QCOMPARE(d.form->CellHeightEdit->text(), QString("1"));
        // At cell height 1 the down button does nothing, and the symbol height is 1 * 12.
        QCOMPARE(d.form->CodeHeightEdit->text(), QString("12"));
    }

    void clearedSymbolSizeGivesCellSizeOne() {
        Dialog d(Corners());
        Type(d.form->CodeWidthEdit, "");
        // An empty symbol width counts as cell width 1, while the other fields keep their values.
        QCOMPARE(d.Sizes(), (QStringList{"1", "4", "", "48"}));
        Type(d.form->CellHeightEdit, "");  // a cleared cell size gives symbol size 1
        // The cleared symbol width stays empty, because only the height fields change here.
        QCOMPARE(d.Sizes(), (QStringList{"1", "", "", "1"}));
    }

    void onlyDigitsCanBeTyped() {
        Dialog d(Corners());
        for (SpinEdit* field : {d.form->CellWidthEdit, d.form->CellHeightEdit,
                                d.form->CodeWidthEdit, d.form->CodeHeightEdit}) {
            d.platform.ClearLog();
            // Of the five keys only the digits are taken, and each of the three others beeps once.
            Type(field, "1x2.-");
            QCOMPARE(field->text(), QString("12"));
            QCOMPARE(d.platform.Beeps(), 3);
            QTest::keyClick(field->Edit(), Qt::Key_Backspace);
            QCOMPARE(field->text(), QString("1"));
            // Backspace edits without a beep, so the count is still 3.
            QCOMPARE(d.platform.Beeps(), 3);
        }
        QVERIFY(d.platform.Boxes().empty());
    }

    void savingWritesTheSymbolAtTheCellSizeAndStaysOpen() {
        Dialog d(Corners());
        Type(d.form->CellWidthEdit, "3");
        Type(d.form->CellHeightEdit, "5");
        // Each file dialog the form opens takes the next queued answer: a.bmp on this click, then
        // b.png and c.svg on the two later clicks.
        d.platform.savePictureAnswers = {d.Path("a.bmp"), d.Path("b.png"), d.Path("c.svg")};
        QTest::mouseClick(d.form->SaveBtn, Qt::LeftButton);
        // Saving does not close the dialog, so the user can save again at other sizes.
        QVERIFY(d.form->isVisible());

        QCOMPARE(d.platform.fileDialogs.size(), size_t{1});
        const FileDialogOptions& o = d.platform.fileDialogs[0].options;
        QVERIFY(o.filter.startsWith(QString::fromUtf8("ビットマップ (*.bmp)")));
        QVERIFY(o.filter.contains("*.png") && o.filter.contains("*.svg"));
        // The default suffix is BMP, and overwriting asks first.
        QCOMPARE(o.defaultSuffix, QString("BMP"));
        QVERIFY(o.confirmOverwrite);

        QImage bmp(d.Path("a.bmp"), "BMP");
        QCOMPARE(bmp.format(), QImage::Format_Indexed8);
        // Cell 3 x 5 on 12 x 12 cells with the border gives 42 x 70 pixels.
        QString why = CompareWithCells(bmp, Corners(), 3, 5);  // 42 x 70
        QVERIFY2(why.isEmpty(), qPrintable(why));

        // Again at another size, as PNG and SVG by their extensions.
        Type(d.form->CellWidthEdit, "2");
        Type(d.form->CellHeightEdit, "2");
        d.form->SaveBtn->click();
        QImage png(d.Path("b.png"), "PNG");
        why = CompareWithCells(png, Corners(), 2, 2);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // The second file dialog starts at the path chosen the first time.
        QCOMPARE(d.platform.fileDialogs[1].options.initialPath, d.Path("a.bmp"));

        d.form->SaveBtn->click();
        QFile svg(d.Path("c.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray text = svg.readAll();
        // 14 cells at 2 pixels each gives 28.
        QVERIFY(text.contains("width=\"28\" height=\"28\""));
        // Matrix row 0, columns 0 and 1, is one run at the bottom left inside the quiet zone;
        // matrix row 11, column 11 is the top-right cell (each outline a quarter pixel in).
        QVERIFY2(text.contains("M2.25 24.25H5.75V25.75H2.25Z"), text);
        // Top-right cell: column 11 spans x 24 to 26 and matrix row 11 spans y 2 to 4.
        QVERIFY2(text.contains("M24.25 2.25H25.75V3.75H24.25Z"), text);

        QCOMPARE(d.Files(), (QStringList{"a.bmp", "b.png", "c.svg"}));
        QVERIFY(d.platform.events.empty());
        // Whatever busy state the saves entered has been left again.
        QCOMPARE(d.platform.busyDepth, 0);
        QVERIFY(d.form->isVisible());
    }

    void refusalsWriteNothing() {
        Dialog d(Corners());
        // A cell size that reads as 0: refused before the file dialog.
        Type(d.form->CellWidthEdit, "");
        d.form->SaveBtn->click();
        // The size check comes before the file dialog, so a bad size never asks for a file name.
        QVERIFY(d.platform.fileDialogs.empty());
        QCOMPARE(d.platform.Beeps(), 1);
        QCOMPARE(d.platform.Boxes().size(), size_t{1});
        QCOMPARE(d.platform.Boxes()[0].caption, QString("Error"));
        QCOMPARE(d.platform.Boxes()[0].text,
                 QString("The cell size must be 1 to 999 pixels wide and high."));
        Type(d.form->CellWidthEdit, "4");
        Type(d.form->CellHeightEdit, "0");
        d.form->SaveBtn->click();
        QVERIFY(d.platform.fileDialogs.empty());
        // The zero height gives a second error box, again with no file dialog.
        QCOMPARE(d.platform.Boxes().size(), size_t{2});
        Type(d.form->CellHeightEdit, "4");

        // The file dialog cancelled.
        d.platform.ClearLog();
        d.form->SaveBtn->click();
        QCOMPARE(d.platform.fileDialogs.size(), size_t{1});
        // A cancelled dialog records no event and writes nothing.
        QVERIFY(d.platform.events.empty());

        // A type of file the dialog cannot write.
        d.platform.savePictureAnswers = {d.Path("a.jpg")};
        d.form->SaveBtn->click();
        // The type is judged by the extension of the chosen name; only bmp, png and svg are
        // accepted.
        QCOMPARE(d.platform.BoxTexts(),
                 QStringList{"Cannot save a picture as \"jpg\": choose a file name ending in "
                             ".bmp, .png or .svg."});

        // A folder that does not exist.
        d.platform.ClearLog();
        d.platform.savePictureAnswers = {d.Path("missing/a.bmp")};
        d.form->SaveBtn->click();
        QCOMPARE(d.platform.Boxes().size(), size_t{1});
        QVERIFY2(d.platform.Boxes()[0].text.startsWith("Cannot write"),
                 qPrintable(d.platform.Describe()));
        // A failed write leaves no file behind, temporary ones included.
        QVERIFY(d.Files().isEmpty());
        QVERIFY(d.form->isVisible());
    }

    void tooLargeAPictureGivesNotEnoughMemory() {
        // At 999 pixels per cell, (192 + 2) * 999 = 193806 pixels a side, which the test expects
        // to be refused for both raster formats.
        EncParameter largest = test::Record(63, 63, {{0, 0}});  // 192 x 192 cells
        Dialog d(largest);
        Type(d.form->CellWidthEdit, "999");
        Type(d.form->CellHeightEdit, "999");
        for (const char* name : {"big.bmp", "big.png"}) {
            d.platform.ClearLog();
            d.platform.savePictureAnswers = {d.Path(name)};
            d.form->SaveBtn->click();
            QCOMPARE(d.platform.BoxTexts(), QStringList{"Not Enough Memory!!!!"});
            // The program's own caption, as in the preview's and the view's boxes.
            QCOMPARE(d.platform.Boxes()[0].caption, QString("Tavi code Encoder"));
        }
        QVERIFY(d.Files().isEmpty());
        // The busy state is left even when the save fails.
        QCOMPARE(d.platform.busyDepth, 0);
    }

    void cancelAndEscapeClose() {
        Dialog d(Corners());
        d.form->CancelBtn->click();
        QVERIFY(!d.form->isVisible());
        // Cancel hides the dialog with the Rejected result.
        QCOMPARE(d.form->result(), int(QDialog::Rejected));
        d.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.form.get()));
        QTest::keyClick(d.form->CodeWidthEdit->Edit(), Qt::Key_Escape);
        QVERIFY(!d.form->isVisible());
        QVERIFY(d.Files().isEmpty());
        // Neither closing changes the record the dialog holds.
        QCOMPARE(d.form->Record(), Corners());
    }

    void helpOpensTheDialogsTopic() {
        Dialog d(Corners());
        // The help button, and F1 released over an edit field, over a button or over the form, all
        // open the same topic, giving four entries.
        d.form->HelpBtn->click();
        QTest::keyRelease(d.form->CellHeightEdit->Edit(), Qt::Key_F1);
        QTest::keyRelease(d.form->SaveBtn, Qt::Key_F1);
        QTest::keyRelease(d.form.get(), Qt::Key_F1);
        QCOMPARE(d.platform.helpTopics, QStringList(4, kHelpFile + "::/SaveCodeImageForm.htm"));
        QVERIFY(d.platform.fileDialogs.empty());
    }
};

// QTEST_MAIN builds the application object, so the widgets can be made inside the test slots.
QTEST_MAIN(BmpSaveTest)
#include "BmpSaveTest.moc"
