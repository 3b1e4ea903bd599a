// The code view window as a user sees it: the enlarged symbol, the status bar, the encoding
// figures, zoom, copy, save, help and closing.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>
#include <memory>

#include "platform/testing/ScriptedPlatform.h"
#include "render/widgets/Bmpsave.h"
#include "render/widgets/Codeview.h"
#include "tests/render/RenderSupport.h"

using namespace tavi;

namespace {

// Help topics are expected as this path plus the window's page.
const QString kHelpFile = QStringLiteral("/opt/tavi/help/index.htm");

// A 12 x 12 matrix whose dark cells tell the corners and both directions apart: matrix row 0
// columns 0 and 1, row 1 column 0, and the top-right cell.
EncParameter Corners() {
    return test::Record(3, 3, {{0, 0}, {0, 1}, {1, 0}, {11, 11}});
}

// The figures of this record are known: dbcnt 4, PrSI 9, ninemsglen 78, numRScdwds 1,
// rslen -2. They depend on every option, so they show whether the window reads them all.
EncParameter WithOptions() {
    // The expected figures in the comment above are checked against the debug labels in
    // debugFiguresOnlyWithTheSetting.
    const std::vector<uint8_t> data(100, 'a');
    OptParameter o;
    o.CL = 7;
    o.XYR = 1;
    o.GEnabled = 1;
    o.G = 70;
    o.TtEnabled = 1;
    o.Tt = 20;
    return EncParameter(10, 9, 100, data.data(), o);
}

QStringList Panels(const TCodeViewForm& form) {
    QStringList texts;
    // Panels come in this order: zoom, RS ratio, cell count, picture size.
    for (const QLabel* l : form.StatusPanels) {
        texts << l->text();
    }
    return texts;
}

std::array<QLabel*, 5> DebugLabels(const TCodeViewForm& form) {
    // This order is both the expected text order and the top-to-bottom order the layout check
    // requires.
    return {form.dbcntLabel, form.PrSILabel, form.rslenLabel, form.ninemsglenLabel,
            form.numRScdwdsLabel};
}

// The first mismatch between a picture and the record's cells enlarged by zoom with a one-cell
// white border (matrix row 0 at the bottom), or an empty text.
QString CompareWithCells(const QImage& picture, const EncParameter& r, int zoom) {
    const int w = r.MatrixWidth(), h = r.MatrixHeight();
    // The picture is the matrix plus a one-cell border, scaled by zoom: (12 + 2) * 3 = 42.
    if (picture.size() != QSize((w + 2) * zoom, (h + 2) * zoom)) {
        return QString("size %1x%2").arg(picture.width()).arg(picture.height());
    }
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int col = x / zoom - 1, fromTop = y / zoom - 1;
            const bool inside = col >= 0 && col < w && fromTop >= 0 && fromTop < h;
            const bool dark = inside && r.Matrix[size_t(h - 1 - fromTop) * w + col] != 0;
            const QRgb p = picture.pixel(x, y);
            const QRgb want = dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            // Alpha is masked off, but the colour must be exactly black or white, so any smoothing
            // or grey edge counts as a mismatch.
            if ((p & 0xFFFFFF) != (want & 0xFFFFFF)) {
                return QString("pixel (%1, %2)").arg(x).arg(y);
            }
        }
    }
    return {};
}

// Runs action on the modal dialog the next command opens, then closes it. The poll gives up
// after two seconds; deleting the returned timer stops it at once.
QTimer* OnNextModal(std::function<void(QWidget*)> action) {
    // The timer is parented to the application, so it outlives the command that opens the dialog
    // and fires inside the dialog's own event loop while that dialog is modal.
    auto* timer = new QTimer(qApp);
    // The counter sits in shared storage because the lambda is not mutable and cannot change a
    // captured int.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            // The action runs before the close, so it can still inspect the open dialog.
            action(modal);
            modal->close();
        } else if (++*tries >= 200) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
    return timer;
}

struct View {
    explicit View(const EncParameter& first, int32_t debug = 0)
        : form(std::make_unique<TCodeViewForm>(platform, kHelpFile, first, debug)) {}
    void Show() {
        form->show();
        form->activateWindow();
        // The window must be active so the key presses sent to the form reach its shortcuts.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    ScriptedPlatform platform;
    std::unique_ptr<TCodeViewForm> form;
};

}  // namespace

class CodeViewTest : public QObject {
    Q_OBJECT

  private slots:
    void twelveByTwelveAtInitialZoom() {
        View v(Corners());
        v.Show();
        QCOMPARE(v.form->windowTitle(), QString("View Tavi Code"));
        const QStringList panels = Panels(*v.form);
        QCOMPARE(panels[0], QString("Zoom: x3"));
        QVERIFY2(QRegularExpression(R"(^RS\[%\]: \d+\.\d\d$)").match(panels[1]).hasMatch(),
                 qPrintable(panels[1]));
        QCOMPARE(panels[2], QString("Cells: 12x12"));
        // (12 + 2) * 3 = 42 at the starting zoom of 3.
        QCOMPARE(panels[3], QString("Image: 42x42"));
        QCOMPARE(v.form->Image1->size(), QSize(42, 42));
        QCOMPARE(v.platform.busyDepth, 0);
        // A busy state was entered during set-up and left again.
        QVERIFY(v.platform.busyCount > 0);
    }

    void rsRatioRounding_data() {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("text");
        // The ratio is shown as a percentage with two decimals: 0.253456 gives 25.3456, shown as
        // 25.35, while 0.123449 gives 12.3449, shown as 12.34.
        QTest::newRow("up") << 0.253456 << "RS[%]: 25.35";
        QTest::newRow("whole") << 0.05 << "RS[%]: 5.00";
        QTest::newRow("just below half") << 0.123449 << "RS[%]: 12.34";
        QTest::newRow("zero") << 0.0 << "RS[%]: 0.00";
        QTest::newRow("all") << 1.0 << "RS[%]: 100.00";
        QTest::newRow("negative") << -0.0232 << "RS[%]: -2.31";
    }
    void rsRatioRounding() {
        QFETCH(double, ratio);
        QFETCH(QString, text);
        QCOMPARE(RsRatioText(ratio), text);
    }

    void pictureIsTheSymbolEnlargedByTheZoom() {
        View v(Corners());
        v.Show();
        QString why = CompareWithCells(v.form->Image1->grab().toImage(), Corners(), 3);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        v.form->ZoomInSBtn->click();
        v.form->ZoomInSBtn->click();
        // Two steps take zoom 3 to 5, and (12 + 2) * 5 = 70.
        QCOMPARE(v.form->StatusPanels[3]->text(), QString("Image: 70x70"));
        why = CompareWithCells(v.form->Image1->grab().toImage(), Corners(), 5);
        QVERIFY2(why.isEmpty(), qPrintable(why));

        // A real symbol, scrolled: what is painted is still the enlarged matrix.
        const EncParameter example = test::WorkedExample();
        v.form->SetCode(example, 1);
        why = CompareWithCells(v.form->Image1->grab().toImage(), example, 5);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void copyPutsThePictureOnTheClipboard() {
        View v(Corners());
        v.Show();
        // Zoom out steps from 3 to 2.
        v.form->ZoomOutSBtn->click();  // zoom 2
        QTest::keyClick(v.form.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(v.platform.clipboardImages.size(), size_t{1});
        // The clipboard picture is converted so the exact colour comparison does not depend on the
        // stored format.
        const QImage copied = v.platform.clipboardImages[0].convertToFormat(QImage::Format_RGB32);
        const QString why = CompareWithCells(copied, Corners(), 2);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        v.form->CopySBtn->click();
        v.form->Copy1->trigger();
        // Ctrl+C, the button and the menu item each copy once.
        QCOMPARE(v.platform.clipboardImages.size(), size_t{3});
        QCOMPARE(v.platform.busyDepth, 0);
    }

    void zoomStopsAtItsLimits() {
        View v(Corners());
        v.Show();
        // 96 steps from 3 reach 99.
        for (int k = 0; k < 96; ++k) {
            v.form->ZoomInSBtn->click();
        }
        QCOMPARE(v.form->Zoom(), 99);
        QTest::keyClick(v.form.get(), Qt::Key_Insert, Qt::ShiftModifier);
        // Shift+Insert is one more zoom-in step, reaching the upper limit of 100.
        QCOMPARE(v.form->Zoom(), 100);
        v.form->ZoomIn1->trigger();
        v.form->ZoomInSBtn->click();
        QCOMPARE(v.form->Zoom(), 100);
        QCOMPARE(Panels(*v.form)[0], QString("Zoom: x100"));
        // (12 + 2) * 100 = 1400.
        QCOMPARE(Panels(*v.form)[3], QString("Image: 1400x1400"));
        QCOMPARE(v.form->Image1->size(), QSize(1400, 1400));

        for (int k = 0; k < 98; ++k) {
            v.form->ZoomOutSBtn->click();
        }
        // 98 steps from 100 reach 2, and one more reaches the lower limit of 1.
        QCOMPARE(v.form->Zoom(), 2);
        QTest::keyClick(v.form.get(), Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(v.form->Zoom(), 1);
        v.form->ZoomOut1->trigger();
        v.form->ZoomOutSBtn->click();
        QCOMPARE(v.form->Zoom(), 1);
        QCOMPARE(Panels(*v.form)[0], QString("Zoom: x1"));
        // (12 + 2) * 1 = 14; at zoom 1 each cell is a single pixel.
        QCOMPARE(Panels(*v.form)[3], QString("Image: 14x14"));
        const QString why = CompareWithCells(v.form->Image1->grab().toImage(), Corners(), 1);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void desktopZoomKeysAndTheWheel() {
        // Besides Shift+Insert / Shift+Delete: Ctrl++ (also Ctrl+=), Ctrl+- and Ctrl with the
        // wheel over the picture; the wheel without Ctrl scrolls and leaves the zoom alone.
        View v(Corners());
        v.Show();
        QCOMPARE(v.form->Zoom(), 3);
        QTest::keyClick(v.form.get(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(v.form->Zoom(), 4);
        QTest::keyClick(v.form.get(), Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(v.form->Zoom(), 5);
        QTest::keyClick(v.form.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(v.form->Zoom(), 4);
        QWidget* viewport = v.form->ScrollBox1->viewport();
        auto wheel = [viewport](int delta, Qt::KeyboardModifiers modifiers) {
            const QPointF at(5, 5);
            // A vertical angle delta of 120 is one wheel notch; positive zooms in and negative
            // zooms out while Ctrl is held.
            QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
        wheel(120, Qt::ControlModifier);
        QCOMPARE(v.form->Zoom(), 5);
        wheel(-120, Qt::ControlModifier);
        wheel(-120, Qt::ControlModifier);
        QCOMPARE(v.form->Zoom(), 3);
        wheel(120, Qt::NoModifier);
        QCOMPARE(v.form->Zoom(), 3);
        QCOMPARE(Panels(*v.form)[0], QString("Zoom: x3"));
    }

    void invalidCodeEmptiesTheViewAndDisablesItsCommands() {
        View v(Corners());
        v.Show();
        v.form->ZoomInSBtn->click();  // zoom 4
        // A record with this zero length and no data, passed with 0 as the second argument, leaves
        // CodeValid at 0 and empties the panels.
        v.form->SetCode(EncParameter(3, 3, 0, nullptr, {}), 0);
        QCOMPARE(Panels(*v.form), (QStringList{"Zoom:", "RS[%]: ", "Cells:", "Image:"}));
        QCOMPARE(v.form->Image1->size(), QSize(0, 0));
        QCOMPARE(v.form->CodeValid(), uint8_t{0});
        // The record was not taken.
        QCOMPARE(v.form->Record(), Corners());

        // Buttons, menu items, short-cuts and the handlers themselves all do nothing.
        for (QToolButton* b :
             {v.form->ZoomInSBtn, v.form->ZoomOutSBtn, v.form->CopySBtn, v.form->BMPSaveSBtn}) {
            QVERIFY(!b->isEnabled());
            b->click();
        }
        for (QAction* a : {v.form->ZoomIn1, v.form->ZoomOut1, v.form->Copy1, v.form->BMPSave1}) {
            QVERIFY(!a->isEnabled());
            a->trigger();
        }
        QTest::keyClick(v.form.get(), Qt::Key_Insert, Qt::ShiftModifier);
        QTest::keyClick(v.form.get(), Qt::Key_C, Qt::ControlModifier);
        bool dialogOpened = false;
        // If any handler opened a modal dialog, the poll would catch it and set the flag; a
        // QPointer is used because the timer may already have deleted itself.
        const QPointer<QTimer> guard = OnNextModal([&](QWidget*) { dialogOpened = true; });
        // The handlers are called directly as well, so each must check the code state itself, not
        // only rely on being disabled.
        v.form->ZoomInSBtnClick();
        v.form->ZoomOutSBtnClick();
        v.form->CopySBtnClick();
        v.form->BMPSaveSBtnClick();
        // This gives the 10 ms poll a few runs before it is stopped.
        QTest::qWait(50);
        delete guard.data();
        QVERIFY(!dialogOpened);
        // The zoom set before the invalid record (4) is kept.
        QCOMPARE(v.form->Zoom(), 4);
        QVERIFY(v.platform.clipboardImages.empty());
        QCOMPARE(Panels(*v.form)[0], QString("Zoom:"));
        QCOMPARE(v.form->Image1->size(), QSize(0, 0));

        // Hidden and shown again while invalid: still empty, not the old symbol.
        v.form->hide();
        v.form->show();
        QCOMPARE(v.form->Image1->size(), QSize(0, 0));
        QCOMPARE(Panels(*v.form)[3], QString("Image:"));

        // Exit and help still work.
        v.form->HelpSBtn->click();
        QCOMPARE(v.platform.helpTopics.size(), 1);

        // The next valid record comes back at the zoom the window had.
        v.form->SetCode(test::WorkedExample(), 1);
        QVERIFY(v.form->ZoomInSBtn->isEnabled() && v.form->Copy1->isEnabled());
        QCOMPARE(Panels(*v.form)[0], QString("Zoom: x4"));
        QCOMPARE(Panels(*v.form)[2], QString("Cells: 21x18"));
        // The zoom carries over: (21 + 2) * 4 = 92 and (18 + 2) * 4 = 80.
        QCOMPARE(Panels(*v.form)[3], QString("Image: 92x80"));
    }

    void closingOnlyHidesAndKeepsTheZoom() {
        View v(Corners());
        QSignalSpy closed(v.form.get(), &TCodeViewForm::Closed);
        v.Show();
        v.form->ZoomInSBtn->click();
        v.form->ZoomInSBtn->click();  // zoom 5
        // Alt+X closes the window, which only hides it and emits Closed once.
        QTest::keyClick(v.form.get(), Qt::Key_X, Qt::AltModifier);
        QVERIFY(!v.form->isVisible());
        QCOMPARE(closed.count(), 1);

        v.form->SetCode(test::WorkedExample(), 1);  // a new record while hidden
        v.Show();
        QCOMPARE(v.form->Zoom(), 5);
        QCOMPARE(Panels(*v.form)[0], QString("Zoom: x5"));
        // The new record is shown at the kept zoom: (21 + 2) * 5 = 115 and (18 + 2) * 5 = 100.
        QCOMPARE(Panels(*v.form)[3], QString("Image: 115x100"));

        v.form->ExitSBtn->click();
        QCOMPARE(closed.count(), 2);
        v.Show();
        v.form->Exit1->trigger();
        // Each way of closing emits Closed, one per close.
        QCOMPARE(closed.count(), 3);
        QVERIFY(!v.form->isVisible());
    }

    void debugFiguresOnlyWithTheSetting() {
        View quiet(WithOptions(), 0);
        quiet.Show();
        quiet.form->ZoomInSBtn->click();
        // With the debug argument 0, the labels stay hidden even after zooming and a new record.
        quiet.form->SetCode(EncParameter(), 0);
        for (QLabel* l : DebugLabels(*quiet.form)) {
            QVERIFY(!l->isVisible());
        }

        View v(WithOptions(), 1);
        v.Show();
        QStringList texts;
        for (QLabel* l : DebugLabels(*v.form)) {
            QVERIFY(l->isVisible());
            texts << l->text();
        }
        QCOMPARE(texts, (QStringList{"dbcnt = 4", "PrSI = 9", "rslen = -2", "ninemsglen = 78",
                                     "numRScdwds = 1"}));
        // Right-aligned at the top-right corner of the scroll box, in this order.
        const QRect viewport = v.form->ScrollBox1->viewport()->geometry();
        int lastTop = -1;
        for (QLabel* l : DebugLabels(*v.form)) {
            QVERIFY(l->geometry().right() <= viewport.right());
            QVERIFY(l->geometry().right() > viewport.center().x());
            // Tops must strictly increase, so the labels are stacked top to bottom in list order.
            QVERIFY(l->geometry().top() > lastTop);
            lastTop = l->geometry().top();
        }

        v.form->SetCode(EncParameter(), 0);
        texts.clear();
        for (QLabel* l : DebugLabels(*v.form)) {
            QVERIFY(l->isVisible());
            texts << l->text();
        }
        // After the empty record, the labels show only the figure names, without values.
        QCOMPARE(texts, (QStringList{"dbcnt", "PrSI", "rslen", "ninemsglen", "numRScdwds"}));
    }

    void saveOpensTheExportDialogWithTheHeldRecord() {
        View v(Corners());
        v.Show();
        const EncParameter example = test::WorkedExample();
        v.form->SetCode(example, 1);
        int opened = 0;
        // The dialog is modal, so these checks run from the poll while the click is still inside
        // the dialog's event loop.
        auto check = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TBMPSaveForm*>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->Record(), example);
            QCOMPARE(dialog->XCellsEdit->text(), QString("21"));
            // The export dialog is a child of the view window.
            QCOMPARE(dialog->parentWidget(), v.form.get());
            ++opened;
        };
        // The poll must be started before the click, because the click does not return until the
        // dialog is closed.
        OnNextModal(check);
        v.form->BMPSaveSBtn->click();
        OnNextModal(check);
        v.form->BMPSave1->trigger();
        QCOMPARE(opened, 2);
        // Saving leaves the view's record unchanged.
        QCOMPARE(v.form->Record(), example);
    }

    void helpOpensTheWindowsTopic() {
        View v(Corners());
        v.Show();
        v.form->HelpSBtn->click();
        v.form->Contents1->trigger();
        QTest::keyRelease(v.form.get(), Qt::Key_F1);
        // The button, the Contents menu item and F1 each open the same page, giving three entries.
        QCOMPARE(v.platform.helpTopics, QStringList(3, kHelpFile + "::/ViewCodeForm.htm"));
    }
};

// QTEST_MAIN builds the application object, so the widgets can be made inside the test slots.
QTEST_MAIN(CodeViewTest)
#include "CodeViewTest.moc"
