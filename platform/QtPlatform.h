// The Qt implementation of the platform interface (platform/Platform.h).
#pragma once

#include <memory>

#include "platform/Platform.h"

class QPrinter;

namespace tavi {

class HelpWindow;

class QtPlatform : public Platform {
  public:
    QtPlatform();
    ~QtPlatform() override;

    MsgResult MessageBox(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon,
                         MsgButtons buttons) override;
    void Beep() override;
    std::optional<QString> GetOpenFileName(QWidget* parent,
                                           const FileDialogOptions& options) override;
    std::optional<QString> GetSaveFileName(QWidget* parent,
                                           const FileDialogOptions& options) override;
    std::optional<QString> GetSavePictureFileName(QWidget* parent,
                                                  const FileDialogOptions& options) override;
    std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) override;
    bool PrintDialog(QWidget* parent) override;
    bool PrinterSetup(QWidget* parent) override;
    QString PrinterName() override;
    PrinterMetrics SelectedPrinterMetrics() override;
    std::unique_ptr<PrintJob> BeginPrintJob(const QString& documentName) override;
    void SetClipboardImage(const QImage& image) override;
    void SetBusyCursor(bool on) override;
    void ShowHelpTopic(const QString& helpFile, const QString& topic) override;

    // The selected printer, for code that needs Qt's own printer object.
    QPrinter& Printer();
    // The help window, once a help topic was shown (else null).
    HelpWindow* Help() const { return help_.get(); }

  private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<HelpWindow> help_;
};

// Metrics of any printer in the form of PrinterMetrics.
PrinterMetrics MetricsOf(QPrinter& printer);

}  // namespace tavi
