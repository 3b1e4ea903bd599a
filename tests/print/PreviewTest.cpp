// The preview and the preview image save as a user meets them: the page image at each zoom
// step, printing, printer setup, copy, keys and help, a page too large to hold; the default
// pixel sizes, the size checks, the saved bitmap and its failures.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "PrintFixture.h"
#include "print/Preview.h"
#include "print/Previewsave.h"

using namespace tavi;
using namespace tavi::testing;
using Event = ScriptedPlatform::Event;

class PreviewTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<PrintFixture> s;
    CodePrintParameter code;
    TextPrintParameter text;
    QFont font{"DejaVu Sans", 10};

    std::unique_ptr<TPreviewForm> OpenPreview() {
        auto p = std::make_unique<TPreviewForm>(nullptr, s->Context(), font, text, code, s->record);
        p->show();
        p->activateWindow();  // for the shortcuts
        if (!QTest::qWaitForWindowActive(p.get())) {
            qWarning("the preview did not become active");
        }
        return p;
    }
    // Where the dark cells of the fixture's symbol land when the grid is stretched over
    // width x height pixels from (left, top).
    QRect SymbolInk(int left, int top, int width, int height) const {
        const QRect cells = DarkCellBox(s->record);
        const std::vector<int32_t> x = StretchEdges(21, left, width);
        const std::vector<int32_t> y = StretchEdges(21, top, height);
        return QRect(QPoint(x[cells.left()], y[cells.top()]),
                     QPoint(x[cells.right() + 1] - 1, y[cells.bottom() + 1] - 1));
    }
    std::unique_ptr<TPreviewSaveForm> OpenSave(int32_t zoom) {
        auto d = std::make_unique<TPreviewSaveForm>(nullptr, s->Context(), zoom, font, text, code,
                                                    s->record);
        d->show();
        return d;
    }

  private slots:
    void init() {
        s = std::make_unique<PrintFixture>();
        // A page of 4801 x 6601 dots (shows the rounding of the image size) with a symbol of
        // 21 cells of 12 dots at (300, 240) and no text block.
        s->Printer(203, 279, 4801, 6601);
        code = CodePrintParameter{203, 279, 4801, 6601, 252, 252, 240, 300, 0, 0, 1, 1};
        text = TextPrintParameter{};
    }
    void cleanup() { s.reset(); }

    void zoomSteps() {
        s->printedFromPreview = true;
        auto p = OpenPreview();
        QVERIFY(!s->printedFromPreview);  // cleared when the window is created
        QCOMPARE(p->windowTitle(), QString("Preview"));
        struct Step {
            int zoom;
            QSize size;
        };
        // Zoom in five times to -1, a sixth time to 1, then out to -1 and -2.
        const std::vector<Step> steps = {
            {-6, {800, 1100}},  {-5, {960, 1320}},  {-4, {1200, 1650}},
            {-3, {1600, 2200}}, {-2, {2401, 3301}}, {-1, {4801, 6601}},
            {1, {4801, 6601}},  {-1, {4801, 6601}}, {-2, {2401, 3301}}};
        for (size_t k = 0; k < steps.size(); ++k) {
            if (k > 0 && k < 7) {
                p->ZoomInSBtnClick();
            } else if (k >= 7) {
                p->ZoomOutSBtnClick();
            }
            const Step& step = steps[k];
            QCOMPARE(p->PreviewZoom(), step.zoom);
            QCOMPARE(p->StatusPanel->text(), QString("Zoom : x%1").arg(step.zoom));
            QCOMPARE(p->PageImage().size(), step.size);
            QCOMPARE(p->Image1->size(), step.size);
            // The symbol at the scaled margins and size.
            const double f = ZoomScale(step.zoom);
            QCOMPARE(InkBox(p->PageImage()),
                     SymbolInk(RoundHalfAway(300 * f), RoundHalfAway(240 * f),
                               RoundHalfAway(252 * f), RoundHalfAway(252 * f)));
        }
        QCOMPARE(s->platform.busyDepth, 0);
        QVERIFY(s->platform.busyCount >= int(steps.size()));
    }

    void shortcutsZoomAndCopy() {
        auto p = OpenPreview();
        QTest::keyClick(p.get(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(p->PreviewZoom(), -5);
        QTest::keyClick(p.get(), Qt::Key_Delete, Qt::ShiftModifier);
        QTest::keyClick(p.get(), Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(p->PreviewZoom(), -7);
        QTest::keyClick(p.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(s->platform.clipboardImages.size(), size_t(1));
        QCOMPARE(s->platform.clipboardImages[0], p->PageImage());
    }

    // A zoom far beyond what one bitmap of the page could hold opens at once: the part in view
    // is painted from the page geometry. Copy still needs the whole picture and refuses it.
    void largeZoomPaintsWhatIsInView() {
        auto p = OpenPreview();
        for (int k = 0; k < 25; ++k) {
            p->ZoomInSBtnClick();
        }
        QCOMPARE(p->PreviewZoom(), 20);
        QVERIFY(s->platform.Boxes().empty());
        QCOMPARE(p->Image1->size(), QSize(4801 * 20, 6601 * 20));
        const QRect ink = SymbolInk(300 * 20, 240 * 20, 252 * 20, 252 * 20);
        // The symbol's top-left corner and its dark cells' bottom-right corner, as shown.
        for (const QPoint corner : {ink.topLeft(), ink.bottomRight()}) {
            const QRect part(corner - QPoint(50, 50), QSize(100, 100));
            p->ScrollBox1->ensureVisible(corner.x(), corner.y(), 100, 100);
            const QImage shown = p->Image1->grab(part).toImage();
            QCOMPARE(shown.size(), part.size());
            QCOMPARE(InkBox(shown).translated(part.topLeft()) & part, ink & part);
        }
        p->CopySBtnClick();
        QCOMPARE(s->platform.BoxTexts(), QStringList{"Not Enough Memory!!!!"});
        QVERIFY(s->platform.clipboardImages.empty());
        QCOMPARE(s->platform.busyDepth, 0);
    }

    // Ctrl++ and Ctrl+- zoom beside Shift+Insert and Shift+Delete, and so does Ctrl + wheel (a
    // step a notch); the wheel alone scrolls.
    void zoomKeysAndWheel() {
        auto p = OpenPreview();
        QTest::keyClick(p.get(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(p->PreviewZoom(), -5);
        QTest::keyClick(p.get(), Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(p.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(p->PreviewZoom(), -7);
        auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
            const QPointF at(10, 10);
            QWheelEvent e(at, p->Image1->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(p->Image1, &e);
        };
        wheel(240, Qt::ControlModifier);  // two notches away: two steps in
        QCOMPARE(p->PreviewZoom(), -5);
        wheel(60, Qt::ControlModifier);  // half a notch: nothing yet
        QCOMPARE(p->PreviewZoom(), -5);
        wheel(60, Qt::ControlModifier);
        QCOMPARE(p->PreviewZoom(), -4);
        wheel(-120, Qt::ControlModifier);
        QCOMPARE(p->PreviewZoom(), -5);
        wheel(-120, Qt::NoModifier);
        QCOMPARE(p->PreviewZoom(), -5);
        QCOMPARE(p->StatusPanel->text(), QString("Zoom : x-5"));
    }

    void printerSetupResizesThePage() {
        auto p = OpenPreview();
        p->ZoomInSBtnClick();
        p->ZoomInSBtnClick();
        p->ZoomInSBtnClick();
        p->ZoomInSBtnClick();
        p->ZoomInSBtnClick();  // step -1: one pixel per dot
        const QRect symbol = InkBox(p->PageImage());
        s->Printer(190, 270, 2244, 3189);                  // a 300 dpi printer
        s->platform.printerSetupAnswers.push_back(false);  // its answer does not matter
        QTest::mouseClick(p->PrinterSetupSBtn, Qt::LeftButton);
        QCOMPARE(s->platform.printerSetups, 1);
        QCOMPARE(p->PageImage().size(), QSize(2244, 3189));
        QCOMPARE(InkBox(p->PageImage()), symbol);  // the symbol keeps its dots
        QCOMPARE(p->CodeParameter().PrintableWidthMm, 190u);
    }

    void printFromThePreview() {
        auto p = OpenPreview();
        s->platform.printDialogAnswers.push_back(false);
        QTest::mouseClick(p->PrintSBtn, Qt::LeftButton);
        QVERIFY(s->platform.printJobs.empty());
        QVERIFY(!s->printedFromPreview);

        s->Printer(100, 100, 1000, 1000);  // another printer: the dots are not converted again
        s->platform.printDialogAnswers.push_back(true);
        p->Print1->trigger();
        QCOMPARE(s->platform.printJobs.size(), size_t(1));
        QVERIFY(s->platform.printJobs[0].ended);
        QVERIFY(s->printedFromPreview);
        QRectF ink;
        for (const QPolygonF& area : s->platform.printJobs[0].pages[0].areas) {
            ink = ink.united(area.boundingRect());
        }
        const QRect cells = DarkCellBox(s->record);
        // 252 + 1 dots over 21 cells: the edges of a stretch of 12 or 13 dots per cell, the
        // outline pulled in by the printer's fraction of a dot.
        const std::vector<int32_t> x = StretchEdges(21, 300, 253);
        const std::vector<int32_t> y = StretchEdges(21, 240, 253);
        QCOMPARE(ink, QRectF(QPointF(x[cells.left()], y[cells.top()]),
                             QPointF(x[cells.right() + 1], y[cells.bottom() + 1]))
                          .adjusted(kDotInset, kDotInset, -kDotInset, -kDotInset));

        s->platform.printerFailsAtEnd = true;  // a failing print keeps the earlier success
        s->platform.printDialogAnswers.push_back(true);
        p->PrintSBtnClick();
        QCOMPARE(s->platform.Boxes().size(), size_t(1));
        QVERIFY(s->printedFromPreview);
        QCOMPARE(s->platform.busyDepth, 0);
    }

    void keysAndHelp() {
        auto p = OpenPreview();
        QTest::keyRelease(p.get(), Qt::Key_F1);
        p->Contents1->trigger();
        QCOMPARE(s->platform.helpTopics, QStringList(2, s->helpFile + "::/PreviewForm.htm"));
        QTest::keyPress(p.get(), Qt::Key_Escape);
        QVERIFY(p->isVisible());  // closes when the key is released
        QTest::keyRelease(p.get(), Qt::Key_Escape);
        QVERIFY(!p->isVisible());
        auto q = OpenPreview();
        QTest::keyClick(q.get(), Qt::Key_X, Qt::AltModifier);
        QVERIFY(!q->isVisible());
    }

    void pageTooLargeKeepsTheImage() {
        auto p = OpenPreview();
        const QImage before = p->PageImage();
        s->Printer(2000, 2000, 2000000000, 2000000000);
        p->PrinterSetupSBtnClick();
        QCOMPARE(s->platform.BoxTexts(), QStringList{"Not Enough Memory!!!!"});
        QCOMPARE(p->PageImage(), before);
        QCOMPARE(s->platform.busyDepth, 0);
        p->ZoomOutSBtnClick();  // the new step stands and shows
        QCOMPARE(p->PreviewZoom(), -7);
        QCOMPARE(p->StatusPanel->text(), QString("Zoom : x-7"));
        QCOMPARE(p->PageImage(), before);
        s->Printer(203, 279, 4801, 6601);
        p->PrinterSetupSBtnClick();  // recovers
        QCOMPARE(p->PageImage().size(), QSize(686, 943));
    }

    // --- Preview image save ---

    void saveDefaultsFromTheZoomStep_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::newRow("-6") << -6 << "800"
                            << "1100";
        QTest::newRow("-2, no rounding up") << -2 << "2400"
                                            << "3300";
        QTest::newRow("3") << 3 << "14400"
                           << "19800";
    }
    void saveDefaultsFromTheZoomStep() {
        QFETCH(int, zoom);
        QFETCH(QString, width);
        QFETCH(QString, height);
        code.PrintableWidthDots = 4800;
        code.PrintableHeightDots = 6600;
        auto d = OpenSave(zoom);
        QCOMPARE(d->windowTitle(), QString("Save Preview"));
        QCOMPARE(d->PaperWidthEdit->text(), QString("203"));
        QCOMPARE(d->PaperHeightEdit->text(), QString("279"));
        QVERIFY(d->PaperWidthEdit->isReadOnly());
        QCOMPARE(d->XPixelsEdit->text(), width);
        QCOMPARE(d->YPixelsEdit->text(), height);
    }

    void saveChecksBothSizes_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("focus");
        QTest::newRow("both bad") << "0"
                                  << ""
                                  << QStringList{"BMP Size Width Out of Range.",
                                                 "BMP Size Height Out of Range."}
                                  << "YPixelsEdit";
        QTest::newRow("width zero")
            << "0"
            << "100" << QStringList{"BMP Size Width Out of Range."} << "XPixelsEdit";
        QTest::newRow("height too long")
            << "100"
            << "99999999999" << QStringList{"BMP Size Height Out of Range."} << "YPixelsEdit";
    }
    void saveChecksBothSizes() {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QStringList, messages);
        QFETCH(QString, focus);
        auto d = OpenSave(-6);
        d->XPixelsEdit->setText(width);
        d->YPixelsEdit->setText(height);
        d->SaveBtn->setFocus();
        QTest::mouseClick(d->SaveBtn, Qt::LeftButton);
        std::vector<Event> expected;
        for (const QString& m : messages) {
            expected.push_back(Event::Beep());
            expected.push_back(Event::Box("Error", m));
        }
        QVERIFY2(s->platform.events == expected, qPrintable(s->platform.Describe()));
        QCOMPARE(d->focusWidget()->objectName(), focus);
        QVERIFY(s->platform.fileDialogs.empty());  // nothing written
        QVERIFY(d->isVisible());
    }

    void lettersCannotBeTyped() {
        auto d = OpenSave(-6);
        Type(d->XPixelsEdit, "12a.5");
        QCOMPARE(d->XPixelsEdit->text(), QString("125"));
        QCOMPARE(s->platform.Beeps(), 2);
    }

    void saveWritesTheBitmap() {
        code.PrintableWidthDots = 4800;
        code.PrintableHeightDots = 6600;
        text = TextPrintParameter{1, 1200, 1500, 2000, 600};  // with a text block
        auto p = OpenPreview();
        const QString path = s->dir.filePath("page.bmp");
        auto d = OpenSave(p->PreviewZoom());
        s->platform.savePictureAnswers.push_back(path);
        QTest::mouseClick(d->SaveBtn, Qt::LeftButton);
        QVERIFY(!d->isVisible());
        QCOMPARE(s->platform.fileDialogs.size(), size_t(1));
        QCOMPARE(s->platform.fileDialogs[0].options.defaultSuffix, QString("BMP"));
        QCOMPARE(s->platform.fileDialogs[0].options.filter, QString("BMP File(*.BMP)"));
        QVERIFY(s->platform.fileDialogs[0].options.confirmOverwrite);
        const QImage saved(path, "BMP");
        QCOMPARE(saved.size(), QSize(800, 1100));
        // The same page as the preview shows at that step, text block included.
        QCOMPARE(saved.convertToFormat(QImage::Format_Grayscale8), p->PageImage());
        QVERIFY(InkBox(saved).bottom() > 200);  // the text starts at 1200 / 6
        QCOMPARE(s->platform.busyDepth, 0);

        // Doubling the width stretches the symbol and its margins across only.
        text = TextPrintParameter{};
        auto wide = OpenSave(-6);
        wide->XPixelsEdit->setText("1600");
        s->platform.savePictureAnswers.push_back(path);
        wide->SaveBtnClick();
        const QImage stretched(path, "BMP");
        QCOMPARE(stretched.size(), QSize(1600, 1100));
        QCOMPARE(InkBox(stretched), SymbolInk(100, 40, 84, 42));
    }

    void saveCancelledOrFailingKeepsTheDialog() {
        auto d = OpenSave(-6);
        d->XPixelsEdit->setText("640");
        s->platform.savePictureAnswers.push_back(std::nullopt);
        d->SaveBtnClick();
        QVERIFY(d->isVisible());
        QCOMPARE(d->XPixelsEdit->text(), QString("640"));

        const QString path = s->dir.filePath("no such folder/page.bmp");
        s->platform.savePictureAnswers.push_back(path);
        d->SaveBtnClick();
        QVERIFY(d->isVisible());
        const auto boxes = s->platform.Boxes();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].caption, QString("Tavi code Encoder"));
        QVERIFY2(boxes[0].text.contains("page.bmp"), qPrintable(boxes[0].text));
        QVERIFY(!QFile::exists(path));

        s->platform.ClearLog();
        d->XPixelsEdit->setText("2000000");
        d->YPixelsEdit->setText("2000000");
        s->platform.savePictureAnswers.push_back(s->dir.filePath("huge.bmp"));
        d->SaveBtnClick();
        QCOMPARE(s->platform.BoxTexts(), QStringList{"Not Enough Memory!!!!"});
        QCOMPARE(s->platform.Boxes()[0].caption, QString("Tavi code Encoder"));
        QVERIFY(!QFile::exists(s->dir.filePath("huge.bmp")));
        QVERIFY(d->isVisible());

        // A bitmap that could be had, but the page stretched beyond any coordinate.
        s->platform.ClearLog();
        d->XPixelsEdit->setText("2000000000");
        d->YPixelsEdit->setText("1");
        s->platform.savePictureAnswers.push_back(s->dir.filePath("huge.bmp"));
        d->SaveBtnClick();
        QCOMPARE(s->platform.BoxTexts(), QStringList{"Not Enough Memory!!!!"});
        QVERIFY(!QFile::exists(s->dir.filePath("huge.bmp")));
    }

    void saveHelpAndCancel() {
        auto d = OpenSave(-6);
        QTest::keyRelease(d->XPixelsEdit, Qt::Key_F1);
        QTest::mouseClick(d->HelpBtn, Qt::LeftButton);
        QCOMPARE(s->platform.helpTopics,
                 QStringList(2, s->helpFile + "::/PreviewImageSaveForm.htm"));
        QTest::keyClick(d.get(), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
    }
};

QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
