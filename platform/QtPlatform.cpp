/*
 * Implements Platform with Qt. Each call maps its options onto a modal Qt dialog or a QApplication
 * service, then maps the result back. One QPrinter, created on first use by Printer(), is shared
 * by the print dialog, the printer setup, the metrics and every print job, so a choice made in
 * either dialog carries into later printing. QtPrintJob paints on that printer with its own
 * QPainter, and a single help window is created on demand and reused for each topic.
 */
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

#include "platform/HelpWindow.h"
#include "platform/PrinterResolutions.h"
#include "platform/PrinterSetup.h"

namespace tavi {

namespace {

// Holds a reference to the platform's printer, so it must not outlive the QtPlatform. Begin must
// succeed before any other call; BeginPrintJob drops the job when it fails.
class QtPrintJob : public PrintJob {
  public:
    explicit QtPrintJob(QPrinter& printer) : printer_(printer) {}
    ~QtPrintJob() override {
        if (painter_.isActive()) {
            painter_.end();
        }
    }
    bool Begin() { return painter_.begin(&printer_); }
    QPainter& Painter() override { return painter_; }
    PrinterMetrics Metrics() const override { return MetricsOf(printer_); }
    bool NewPage() override { return printer_.newPage(); }
    // Returns false when the painter is no longer active, as after Abort or a second End.
    bool End() override { return painter_.isActive() ? painter_.end() : false; }
    // The printer is aborted while painting is still active, and only then is the painter closed.
    // A job that has already ended does nothing here.
    void Abort() override {
        if (painter_.isActive()) {
            printer_.abort();
            painter_.end();
        }
    }

  private:
    QPrinter& printer_;
    QPainter painter_;
};

// Shared by the three file dialogs. An open dialog with mustExist false accepts any name, and
// overwrite confirmation is turned off only for a save dialog.
std::optional<QString> RunFileDialog(QWidget* parent, const FileDialogOptions& options, bool save) {
    QFileDialog dialog(parent, options.caption);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save || !options.mustExist ? QFileDialog::AnyFile
                                                  : QFileDialog::ExistingFile);
    if (!options.filter.isEmpty()) {
        dialog.setNameFilter(options.filter);
    }
    if (!options.defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(options.defaultSuffix);
    }
    if (save && !options.confirmOverwrite) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!options.initialPath.isEmpty()) {
        const QFileInfo info(options.initialPath);
        // A folder becomes the starting directory; anything else is preselected as a file name.
        if (info.isDir()) {
            dialog.setDirectory(info.absoluteFilePath());
        } else {
            dialog.selectFile(options.initialPath);
        }
    }
    // An accepted dialog with no selected file is treated as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

}  // namespace

// The dot sizes follow the resolution set on the printer: a printable width of 200 mm at 600 dpi
// gives about 200 / 25.4 × 600 ≈ 4724 dots.
PrinterMetrics MetricsOf(QPrinter& printer) {
    PrinterMetrics m;
    m.widthMm = printer.widthMM();
    m.heightMm = printer.heightMM();
    m.widthDots = printer.width();
    m.heightDots = printer.height();
    m.dpiX = printer.logicalDpiX();
    m.dpiY = printer.logicalDpiY();
    return m;
}

QtPlatform::QtPlatform() = default;
QtPlatform::~QtPlatform() = default;

// Created on first use in HighResolution mode, so that drawing uses the printer's own resolution
// rather than the screen's.
QPrinter& QtPlatform::Printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *printer_;
}

MsgResult QtPlatform::MessageBox(QWidget* parent, const QString& caption, const QString& text,
                                 MsgIcon icon, MsgButtons buttons) {
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
        case MsgIcon::None:
            qicon = QMessageBox::NoIcon;
            break;
        case MsgIcon::Information:
            qicon = QMessageBox::Information;
            break;
        case MsgIcon::Exclamation:
            qicon = QMessageBox::Warning;
            break;
        case MsgIcon::Error:
            qicon = QMessageBox::Critical;
            break;
        case MsgIcon::Question:
            qicon = QMessageBox::Question;
            break;
    }
    QMessageBox::StandardButtons qbuttons = QMessageBox::Ok;
    switch (buttons) {
        case MsgButtons::Ok:
            qbuttons = QMessageBox::Ok;
            break;
        case MsgButtons::OkCancel:
            qbuttons = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case MsgButtons::YesNo:
            qbuttons = QMessageBox::Yes | QMessageBox::No;
            break;
        case MsgButtons::YesNoCancel:
            qbuttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        case MsgButtons::RetryCancel:
            qbuttons = QMessageBox::Retry | QMessageBox::Cancel;
            break;
    }
    QMessageBox box(qicon, caption, text, qbuttons, parent);
    switch (box.exec()) {
        case QMessageBox::Ok:
            return MsgResult::Ok;
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        case QMessageBox::Retry:
            return MsgResult::Retry;
        default:
            // Cancel, Escape and the close button all fall here and give Cancel. An OK-only box
            // has no other answer to report, so it gives Ok.
            return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
    }
}

void QtPlatform::Beep() {
    QApplication::beep();
}

std::optional<QString> QtPlatform::GetOpenFileName(QWidget* parent,
                                                   const FileDialogOptions& options) {
    return RunFileDialog(parent, options, false);
}

std::optional<QString> QtPlatform::GetSaveFileName(QWidget* parent,
                                                   const FileDialogOptions& options) {
    return RunFileDialog(parent, options, true);
}

std::optional<QString> QtPlatform::GetSavePictureFileName(QWidget* parent,
                                                          const FileDialogOptions& options) {
    return RunFileDialog(parent, options, true);
}

std::optional<QFont> QtPlatform::ChooseFont(QWidget* parent, const QFont& initial) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    if (!ok) {
        return std::nullopt;
    }
    return font;
}

bool QtPlatform::PrintDialog(QWidget* parent) {
    // The name is recorded before the dialog so that the resolution is changed only when the user
    // switched printers.
    const QString before = Printer().printerName();
    QPrintDialog dialog(&Printer(), parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // Another printer chosen here prints at its own resolution, as in the printer setup.
    if (Printer().printerName() != before && Printer().outputFormat() == QPrinter::NativeFormat) {
        const PrinterResolutions resolutions = ResolutionsOf(Printer().printerName());
        if (resolutions.defaultDpi > 0) {
            Printer().setResolution(resolutions.defaultDpi);
        }
    }
    return true;
}

bool QtPlatform::PrinterSetup(QWidget* parent) {
    PrinterSetupDialog dialog(Printer(), parent);
    return dialog.exec() == QDialog::Accepted;
}

QString QtPlatform::PrinterName() {
    return Printer().printerName();
}

PrinterMetrics QtPlatform::SelectedPrinterMetrics() {
    return MetricsOf(Printer());
}

std::unique_ptr<PrintJob> QtPlatform::BeginPrintJob(const QString& documentName) {
    // The document name is set before the job begins, because the painter's begin starts the
    // document under that name.
    Printer().setDocName(documentName);
    auto job = std::make_unique<QtPrintJob>(Printer());
    if (!job->Begin()) {
        return nullptr;
    }
    return job;
}

void QtPlatform::SetClipboardImage(const QImage& image) {
    QApplication::clipboard()->setImage(image);
}

// Override cursors stack, and each restore removes one. This is why nested BusyCursor guards turn
// the cursor off only when the outermost one ends.
void QtPlatform::SetBusyCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void QtPlatform::ShowHelpTopic(const QString& helpFile, const QString& topic) {
    // The help window is created on the first request and reused for every later topic.
    if (!help_) {
        help_ = std::make_unique<HelpWindow>();
    }
    help_->ShowTopic(helpFile, topic);
}

}  // namespace tavi
