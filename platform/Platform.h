// The platform interface: everything in the program that waits for a person or touches the
// outside world (message boxes, the beep, file/font/print dialogs, the printer, the clipboard,
// the busy cursor, the help browser) goes through one abstract class, so that tests replace it
// with the scripted double of platform/testing/ScriptedPlatform.h.
//
// How to use it in a window:
//   - take a `tavi::Platform&` in the constructor and keep it;
//   - never call QMessageBox, QFileDialog, QFontDialog, QPrintDialog, QApplication::beep,
//     QClipboard or QDesktopServices directly: call the interface;
//   - the input-error box ("Error", exclamation icon, OK, after a beep) is
//     ShowInputError(); the encoder-error box ("Encode Error") is ShowEncodeError();
//   - a long drawing operation holds a `BusyCursor` for its duration;
//   - a print job is `auto job = platform.BeginPrintJob("title")`, then draw with
//     `job->Painter()`, `job->NewPage()` between pages, `job->End()` at the end.
//
// The Qt implementation is QtPlatform (platform/QtPlatform.h); main.cpp creates one.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

#include "platform/Constants.h"

class QPainter;
class QWidget;

namespace tavi {

// Icon of a message box. Exclamation is the "exclamation icon" (a warning triangle).
enum class MsgIcon { None, Information, Exclamation, Error, Question };
// Buttons of a message box.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
// Which button closed the box (Cancel also for Escape or the window's close button).
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

// Options of the open / save / save-picture file dialogs.
struct FileDialogOptions {
    QString caption;               // window title; empty for the platform's default
    QString filter;                // Qt syntax: "Text File(*.txt);;All(*.*)"
    QString defaultSuffix;         // appended when the typed name has no extension, e.g. "txt"
    QString initialPath;           // preset file name (with or without folder) or starting folder
    bool mustExist = true;         // open: the chosen file must exist
    bool confirmOverwrite = true;  // save: ask before replacing an existing file
};

// Metrics of a printer (or of the page of a print job), as the device-capability values HORZSIZE,
// VERTSIZE, HORZRES and VERTRES: the printable area in millimetres (HORZSIZE, VERTSIZE) and in dots
// (HORZRES, VERTRES), and the resolution in dots per inch per axis.
struct PrinterMetrics {
    int widthMm = 0;
    int heightMm = 0;
    int widthDots = 0;
    int heightDots = 0;
    int dpiX = 0;
    int dpiY = 0;
};

// One print document on the selected printer. Draw with Painter() in printer dots, origin at
// the top-left corner of the printable area. Destroying an unfinished job ends it.
class PrintJob {
  public:
    virtual ~PrintJob() = default;
    virtual QPainter& Painter() = 0;
    virtual PrinterMetrics Metrics() const = 0;
    // Starts a new page. false when the printer refuses.
    virtual bool NewPage() = 0;
    // Ends the document (sends it to the printer). false when printing failed.
    virtual bool End() = 0;
    // Abandons the document after a failure: the printer drops it where it can (a print
    // engine that cannot withdraw a begun document closes it), and the painter is closed.
    virtual void Abort() = 0;
};

class Platform {
  public:
    virtual ~Platform() = default;

    // --- Messages ---------------------------------------------------------------------------
    // A modal message box centred on parent (or the screen when parent is null).
    virtual MsgResult MessageBox(QWidget* parent, const QString& caption, const QString& text,
                                 MsgIcon icon = MsgIcon::None,
                                 MsgButtons buttons = MsgButtons::Ok) = 0;
    // The system's warning sound.
    virtual void Beep() = 0;

    // --- File and font dialogs -----------------------------------------------------------------
    // Each returns the chosen full path, or nothing when the user cancelled.
    virtual std::optional<QString> GetOpenFileName(QWidget* parent,
                                                   const FileDialogOptions& options) = 0;
    virtual std::optional<QString> GetSaveFileName(QWidget* parent,
                                                   const FileDialogOptions& options) = 0;
    // The save dialog for pictures (bitmap export, preview save).
    virtual std::optional<QString> GetSavePictureFileName(QWidget* parent,
                                                          const FileDialogOptions& options) = 0;
    // The font dialog starting on initial; nothing when cancelled.
    virtual std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) = 0;

    // --- Printer ----------------------------------------------------------------------------
    // The platform keeps one selected printer for the whole run.
    // The standard print dialog on the selected printer; true when the user pressed Print/OK.
    virtual bool PrintDialog(QWidget* parent) = 0;
    // The printer (page) setup dialog on the selected printer; true on OK.
    virtual bool PrinterSetup(QWidget* parent) = 0;
    // Name of the selected printer (empty when there is none).
    virtual QString PrinterName() = 0;
    // Metrics of the selected printer's printable area.
    virtual PrinterMetrics SelectedPrinterMetrics() = 0;
    // Starts a document on the selected printer; nullptr when it cannot be started.
    virtual std::unique_ptr<PrintJob> BeginPrintJob(const QString& documentName) = 0;

    // --- Clipboard, cursor, help --------------------------------------------------------------
    // Puts a bitmap on the clipboard.
    virtual void SetClipboardImage(const QImage& image) = 0;
    // Turns the hourglass (busy) cursor on or off; calls nest. Use BusyCursor instead.
    virtual void SetBusyCursor(bool on) = 0;
    // Opens a help topic. helpFile is the help index's full path (HelpFilePath()), topic the
    // topic string, e.g. "::/MainForm.htm" or "::/PrintCodeForm.htm#CodeTabSheet".
    virtual void ShowHelpTopic(const QString& helpFile, const QString& topic) = 0;
};

// The hourglass cursor for the lifetime of the guard.
class BusyCursor {
  public:
    explicit BusyCursor(Platform& platform) : platform_(platform) { platform_.SetBusyCursor(true); }
    ~BusyCursor() { platform_.SetBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    Platform& platform_;
};

// Sets the application's names: "TaviEncoder" (settings folder) and the display name
// kProgramTitle, so that every box and dialog Qt captions itself carries the program's title.
void SetApplicationNames();

// The program's own message box: captioned kProgramTitle, with icon and an OK button. Every
// window shows its general errors and "Not Enough Memory!!!!" with it.
void ShowProgramMessage(Platform& platform, QWidget* parent, const QString& text,
                        MsgIcon icon = MsgIcon::None);

// The input-error report: a beep, then a box captioned "Error" with the exclamation
// icon and an OK button.
void ShowInputError(Platform& platform, QWidget* parent, const QString& text);

// The encoder-error report: a beep, then a box captioned "Encode Error" with the
// exclamation icon and an OK button.
void ShowEncodeError(Platform& platform, QWidget* parent, const QString& text);

// The allocation-failure report: "Not Enough Memory!!!!" in the program's own message box.
void ShowNotEnoughMemory(Platform& platform, QWidget* parent);

// Full path of the help index (the help file) in the given program folder:
// programFolder + "/help/index.htm". Every window builds its help path with this.
QString HelpFilePath(const QString& programFolder);

// The file URL a help topic opens: the topic's page (the part after "::/") in the help
// index's folder, with its "#anchor" as the fragment.
// HelpTopicUrl("/opt/help/index.htm", "::/PrintCodeForm.htm#CodeTabSheet")
//   == file:///opt/help/PrintCodeForm.htm#CodeTabSheet
QString HelpTopicUrl(const QString& helpFile, const QString& topic);

}  // namespace tavi
