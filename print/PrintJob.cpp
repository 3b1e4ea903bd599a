/*
 * Prints one page of the symbol. The job is started under the name "Tavi Code WxH" and drawn. It
 * is ended when drawing succeeded, and abandoned on any failure, after which one error box
 * explains why.
 */
#include "print/PrintJob.h"

#include <QPainter>

#include <exception>
#include <memory>
#include <new>

#include "print/PrintContext.h"
#include "render/qt/QtPainter.h"

namespace tavi {

void ShowPrintError(Platform& platform, QWidget* parent, const QString& text) {
    ShowProgramMessage(platform, parent, text, MsgIcon::Error);
}

QString PrintDocumentName(const EncParameter& record) {
    return QStringLiteral("Tavi Code %1x%2").arg(record.MatrixWidth()).arg(record.MatrixHeight());
}

bool PrintSymbolPage(Platform& platform, QWidget* parent, const EncParameter& record,
                     const CodePrintParameter& code, const TextPrintParameter& text,
                     const QFont& font) {
    // The error text stays empty exactly when the page reached the printer; it is the only result
    // signal checked below.
    QString error;
    {
        // The busy cursor ends with this block, so the error box appears with the normal cursor.
        BusyCursor busy(platform);
        std::unique_ptr<PrintJob> job = platform.BeginPrintJob(PrintDocumentName(record));
        if (!job) {
            error = QStringLiteral("The printer \"%1\" could not start the document.")
                        .arg(platform.PrinterName());
        } else {
            bool drawn = false;
            try {
                DrawSymbolToPrinter(job->Painter(), record, code, text, font);
                // A painter that is no longer active after drawing is taken as the printer having
                // stopped.
                drawn = job->Painter().isActive();
                if (!drawn) {
                    error = QStringLiteral("The printer \"%1\" stopped while the page was drawn.")
                                .arg(platform.PrinterName());
                }
            } catch (const std::bad_alloc&) {
                error = QString::fromLatin1(kMsgNotEnoughMemory);
            } catch (const std::exception& e) {
                error = QString::fromLocal8Bit(e.what());
            }
            // Drawing that threw, or that left the painter inactive, leaves drawn false, so the
            // job is aborted rather than ended.
            if (!drawn) {
                job->Abort();
            } else if (!job->End()) {
                job->Abort();
                error = QStringLiteral("The printer \"%1\" failed; the page was not printed.")
                            .arg(platform.PrinterName());
            }
        }
    }
    if (!error.isEmpty()) {
        ShowPrintError(platform, parent, error);
        return false;
    }
    return true;
}

}  // namespace tavi
