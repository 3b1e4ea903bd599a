// Printing for real, as a user does: the print dialog of the program on Qt's print support,
// Qt's own print dialog answered by choosing a printer and pressing Print, and the printed page
// measured. The symbol must measure the cell size that was asked for, in dots or millimetres,
// with no scaling anywhere on the way: the page of the PDF file is the printer's paper and the
// symbol's extent on it is its size in printer dots.
//
// Two printers: Qt's "Print to File (PDF)", always; and a CUPS queue of the cups-pdf driver,
// whose jobs land as PDF files in a folder. The CUPS test uses a running server with the
// queue TaviPDF (tools/cups.sh start), or starts one itself through that script and stops it
// afterwards; where cupsd cannot run it is skipped with the reason.
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include "PrintFixture.h"
#include "platform/PrinterSetup.h"
#include "platform/QtPlatform.h"
#include "print/Codeprint.h"
#include "tests/render/Rasterise.h"

using namespace tavi;
using namespace tavi::testing;

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

Run RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 60000) {
    QProcess p;
    p.start(program, arguments);
    Run r;
    if (!p.waitForStarted(10000)) {
        r.err = program + " did not start";
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = program + " did not finish";
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// "key=value" lines of the CUPS script.
QString Value(const QString& lines, const QString& key) {
    for (const QString& line : lines.split('\n')) {
        if (line.startsWith(key + "=")) {
            return line.mid(key.size() + 1).trimmed();
        }
    }
    return {};
}

// The size of the first page of a PDF file in points, by pdfinfo.
QSizeF PdfPageSize(const QString& pdf) {
    const Run r = RunTool("pdfinfo", {pdf});
    const QRegularExpression re(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)");
    const auto m = re.match(r.out);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

}  // namespace

class RealPrintTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    bool startedCups_ = false;
    QString cupsOutput_;

    // Opens the print dialog on a 21 x 21 symbol, sets the cell size and the ink spread (with
    // joined cells), presses Print and
    // answers Qt's print dialog by choosing printerEntry (and, for a file, its name). Returns
    // what the page was built from.
    struct Printed {
        CodePrintParameter code;
        EncParameter record;
        int dpi = 0;
        QRect paintRect;  // the printable area on the paper, in printer dots
        QSizeF paperPoints;
        bool ok = false;
    };
    Printed PrintThroughTheDialog(QtPlatform& platform, const QString& printerEntry,
                                  const QString& fileName, const QString& cellField,
                                  const QString& cellValue, int32_t inkSpread) {
        RegParameter reg;
        reg.InkSpread = inkSpread;
        std::optional<QFont> font = QFont("DejaVu Sans", 10);
        bool byDots = true, contiguous = true, rectangular = true, fromPreview = false;
        PrintContext context{platform,   reg,         font,        byDots,
                             contiguous, rectangular, fromPreview, dir_.filePath("help.htm"),
                             {},         {},          {}};
        Printed printed;
        printed.record = EncodedRecord(6, 6, "Tavi Code printed for real");
        TCodePrintForm form(nullptr, context, printed.record);
        form.show();
        form.PageControl->setCurrentWidget(form.CodeTabSheet);
        for (const QString& name : {cellField, QString(cellField).replace("Width", "Height")}) {
            Type(form.findChild<QLineEdit*>(name), cellValue);
        }
        QString dialogError;
        OnNextModal<QPrintDialog>([&](QPrintDialog* dialog) {
            auto* printers = dialog->findChild<QComboBox*>("printers");
            const int index = printers != nullptr ? printers->findText(printerEntry) : -1;
            if (index < 0) {
                dialogError = "no printer \"" + printerEntry + "\" in the print dialog";
                dialog->reject();
                return;
            }
            printers->setCurrentIndex(index);
            if (!fileName.isEmpty()) {
                auto* file = dialog->findChild<QLineEdit*>("filename");
                if (file == nullptr) {
                    dialogError = "no file name field in the print dialog";
                    dialog->reject();
                    return;
                }
                file->setText(fileName);
            }
            dialog->accept();
        });
        QTest::mouseClick(form.PrintBtn, Qt::LeftButton);
        if (!dialogError.isEmpty()) {
            qWarning("%s", qPrintable(dialogError));
            return printed;
        }
        QPrinter& printer = platform.Printer();
        printed.code = form.CodeParameter();
        printed.dpi = printer.resolution();
        printed.paintRect = printer.pageLayout().paintRectPixels(printed.dpi);
        printed.paperPoints = printer.pageLayout().fullRect(QPageLayout::Point).size();
        printed.ok = true;
        return printed;
    }

    // The printed page: the paper of the PDF file is the printer's paper, and rasterised at the
    // printer's resolution by Ghostscript (the renderer of PostScript printers and of the CUPS
    // raster filters) and by poppler and cairo without antialiasing, its dark dots around the
    // symbol are exactly those of the page geometry.
    void CheckPage(const QString& pdf, const Printed& printed, int symbolDotsX, int symbolDotsY) {
        const QSizeF paper = PdfPageSize(pdf);
        QVERIFY2(paper.isValid(), qPrintable("pdfinfo cannot read " + pdf));
        QVERIFY2(std::abs(paper.width() - printed.paperPoints.width()) < 1.0 &&
                     std::abs(paper.height() - printed.paperPoints.height()) < 1.0,
                 qPrintable(QString("PDF page %1 x %2 pt, printer paper %3 x %4 pt")
                                .arg(paper.width())
                                .arg(paper.height())
                                .arg(printed.paperPoints.width())
                                .arg(printed.paperPoints.height())));

        const CodePrintParameter& code = printed.code;
        QCOMPARE(code.SymbolWidth, symbolDotsX);
        QCOMPARE(code.SymbolHeight, symbolDotsY);
        CodePrintParameter onPaper = code;
        onPaper.MarginLeft += printed.paintRect.left();
        onPaper.MarginTop += printed.paintRect.top();
        const PageGeometry geometry = PrinterPageGeometry(printed.record, onPaper, {}, nullptr);
        const Box region{onPaper.MarginLeft - 40, onPaper.MarginTop - 40,
                         onPaper.MarginLeft + code.SymbolWidth + 40,
                         onPaper.MarginTop + code.SymbolHeight + 40};
        for (const auto r : {test::Rasteriser::Ghostscript, test::Rasteriser::PopplerAliased,
                             test::Rasteriser::CairoAliased}) {
            QVERIFY2(test::HaveRasteriser(r),
                     qPrintable(QString(test::RasteriserName(r)) + " is missing (tools/deps.sh)"));
            const test::DotPage page = test::RasterisePdf(pdf.toStdString(), printed.dpi, r);
            QVERIFY2(page.Width > 0,
                     qPrintable(QString(test::RasteriserName(r)) + " could not render " + pdf));
            const test::DotPage expected = test::GeometryDots(geometry, page.Width, page.Height);
            const std::string diff =
                test::CompareDots(test::Crop(page, region), test::Crop(expected, region));
            qInfo("%s at %d dpi: %s", test::RasteriserName(r), printed.dpi,
                  diff.empty() ? "exact" : diff.c_str());
            QVERIFY2(diff.empty(), qPrintable(QString(test::RasteriserName(r)) + ": " +
                                              QString::fromStdString(diff)));
        }
    }

    // A ready CUPS queue: found running, or started here. Empty, with the reason, when not.
    QString EnsureCups(QString& reason) {
        const QString script = QStringLiteral(TAVI_SOURCE_DIR "/tools/cups.sh");
        Run status = RunTool("bash", {script, "status"});
        if (status.code == 0) {
            return Value(status.out, "queue");
        }
        Run start = RunTool("bash", {script, "start"});
        if (start.code != 0) {
            reason = "CUPS cannot run here: " + (start.err.trimmed().isEmpty()
                                                     ? QString("tools/cups.sh start failed")
                                                     : start.err.trimmed());
            return {};
        }
        startedCups_ = true;
        return Value(start.out, "queue");
    }

    // A value the CUPS script reports for its running server ("output", "queue2").
    static QString CupsValue(const QString& key) {
        const Run status =
            RunTool("bash", {QStringLiteral(TAVI_SOURCE_DIR "/tools/cups.sh"), "status"});
        const QString value = Value(status.out, key);
        if (value.isEmpty()) {
            qWarning("tools/cups.sh status gives no %s: %s", qPrintable(key),
                     qPrintable(status.out + status.err));
        }
        return value;
    }

  private slots:
    void cleanupTestCase() {
        if (startedCups_) {
            RunTool("bash", {QStringLiteral(TAVI_SOURCE_DIR "/tools/cups.sh"), "stop"});
        }
    }

    void printToPdfFile() {
        if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) {
            QFAIL("pdftoppm (poppler-utils) is needed to measure the printed page");
        }
        QtPlatform platform;
        const QString pdf = dir_.filePath("file-printer.pdf");
        const Printed printed = PrintThroughTheDialog(platform, "Print to File (PDF)", pdf,
                                                      "CellDotWidthEdit", "12", 100);
        QVERIFY(printed.ok);
        QVERIFY2(QFileInfo::exists(pdf), "no PDF file was written");
        CheckPage(pdf, printed, 21 * 12, 21 * 12);
    }

    // Both queues: the driver's 1200 dpi with cells shrunk (ink spread 80 %), and the 600 dpi
    // queue with cells grown (120 %).
    void printThroughCups_data() {
        QTest::addColumn<QString>("queueKey");
        QTest::addColumn<int>("inkSpread");
        QTest::newRow("TaviPDF, 80 %") << "queue" << 80;
        QTest::newRow("TaviPDF600, 120 %") << "queue2" << 120;
    }

    void printThroughCups() {
        QFETCH(QString, queueKey);
        QFETCH(int, inkSpread);
        QString reason;
        if (EnsureCups(reason).isEmpty()) {
            QSKIP(qPrintable(reason));
        }
        const QString queue = CupsValue(queueKey);
        QVERIFY2(!queue.isEmpty(), qPrintable("tools/cups.sh names no " + queueKey));
        const QString output = CupsValue("output");
        QVERIFY(!output.isEmpty());
        QDir().mkpath(output);
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
        const QStringList before = QDir(output).entryList({"*.pdf"}, QDir::Files);

        QtPlatform platform;
        // Cells of 0.5 mm: the dots per cell follow from the printer's resolution.
        const Printed printed =
            PrintThroughTheDialog(platform, queue, QString(), "CellWidthEdit", "0.5", inkSpread);
        QVERIFY(printed.ok);
        QCOMPARE(platform.Printer().printerName(), queue);

        // cups-pdf writes the job into the output folder after a moment.
        QString pdf;
        QElapsedTimer waited;
        waited.start();
        while (pdf.isEmpty() && waited.elapsed() < 90000) {
            QTest::qWait(250);
            for (const QFileInfo& f : QDir(output).entryInfoList({"*.pdf"}, QDir::Files)) {
                if (!before.contains(f.fileName()) && f.lastModified() >= started && f.size() > 0) {
                    pdf = f.filePath();
                }
            }
        }
        QVERIFY2(!pdf.isEmpty(), qPrintable("no PDF arrived in " + output));
        QTest::qWait(500);  // the file is complete once cups-pdf has renamed it
        // 21 cells of 0.5 mm: a symbol 10.5 mm wide and high in the printer's dots.
        const CodePrintParameter& c = printed.code;
        const double perMmX = double(c.PrintableWidthDots) / c.PrintableWidthMm;
        const double perMmY = double(c.PrintableHeightDots) / c.PrintableHeightMm;
        CheckPage(pdf, printed, RoundHalfAway(10.5 * perMmX), RoundHalfAway(10.5 * perMmY));
        QVERIFY2(
            std::abs(c.SymbolWidth * 25.4 / printed.dpi - 10.5) < 0.1,
            qPrintable(QString("symbol %1 dots at %2 dpi").arg(c.SymbolWidth).arg(printed.dpi)));
        QFile::remove(pdf);
    }

    void printerSetupChoosesAPrinterOfAnotherResolution() {
        // "Printer Setup..." lists the installed printers; choosing the 600 dpi queue makes it
        // the program's printer, and the print dialog re-lays its fields for it.
        QString reason;
        const QString queue = EnsureCups(reason);
        if (queue.isEmpty()) {
            QSKIP(qPrintable(reason));
        }
        const QString queue600 = CupsValue("queue2");
        QVERIFY(!queue600.isEmpty());

        QtPlatform platform;
        platform.Printer().setPrinterName(queue);
        const int dpiBefore = platform.Printer().resolution();
        QVERIFY2(dpiBefore != 600, "the first queue must print at another resolution");
        RegParameter reg;
        std::optional<QFont> font = QFont("DejaVu Sans", 10);
        bool byDots = true, contiguous = true, rectangular = true, fromPreview = false;
        PrintContext context{platform,   reg,         font,        byDots,
                             contiguous, rectangular, fromPreview, dir_.filePath("help.htm"),
                             {},         {},          {}};
        TCodePrintForm form(nullptr, context, EncodedRecord(6, 6, "printer setup"));
        form.show();
        const QString dotsBefore = form.PaperPixelXEdit->text();

        QString error;
        QStringList listed;
        OnNextModal<PrinterSetupDialog>([&](PrinterSetupDialog* dialog) {
            for (int i = 0; i < dialog->PrinterCBox->count(); ++i) {
                listed << dialog->PrinterCBox->itemText(i);
            }
            const int index = dialog->PrinterCBox->findText(queue600);
            if (index < 0 || dialog->PrinterCBox->currentText() != queue) {
                error = "the printer setup does not list and select the queues";
                dialog->reject();
                return;
            }
            dialog->PrinterCBox->setCurrentIndex(index);
            if (dialog->PaperCBox->count() == 0 || dialog->ResolutionCBox->currentData() != 600) {
                error = "no paper or resolution of " + queue600 + ": " +
                        dialog->ResolutionCBox->currentText();
            }
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(form.PrintSetupBtn, Qt::LeftButton);
        QVERIFY2(error.isEmpty(), qPrintable(error + " (" + listed.join(", ") + ")"));
        QVERIFY(listed.contains(queue));
        QCOMPARE(platform.Printer().printerName(), queue600);
        QCOMPARE(platform.Printer().resolution(), 600);
        QCOMPARE(form.PaperPixelXEdit->text(), QString::number(platform.Printer().width()));
        QVERIFY(form.PaperPixelXEdit->text() != dotsBefore);
        QCOMPARE(form.CellDotWidthEdit->text(), QString("  6"));  // whole dots are kept
    }
};

QTEST_MAIN(RealPrintTest)
#include "RealPrintTest.moc"
