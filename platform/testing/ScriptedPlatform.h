// The scripted double of the platform interface for tests (library tavi_platform_testing).
//
// It records every beep and message box in one ordered log, answers every dialog from a queue
// that the test fills beforehand (an empty queue means the user cancelled), records help
// topics, clipboard images and busy-cursor use, and prints into recorded pages instead of a
// printer, so a test reads like a person at the program:
//
//   tavi::ScriptedPlatform platform;
//   platform.openFileAnswers.push_back("/tmp/x/a.txt");     // the user picks this file
//   ... press the button ...
//   EXPECT(platform.events == {Beep, Box("Error", "Y Cells over than X Cells.")})
//
// Message boxes never block; they answer messageAnswers.front() (Ok when the queue is empty).
#pragma once

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "platform/Platform.h"

namespace tavi {

// What a print job drew on one page, in device coordinates (printer dots).
struct RecordedText {
    QPointF position;  // the baseline start, as QPainter::drawText got it
    QString text;
    QFont font;
};
struct RecordedPage {
    std::vector<RecordedText> texts;
    std::vector<QRectF> rects;     // rectangles (filled or outlined)
    std::vector<QRectF> ellipses;  // ellipses by their bounding rectangles
    std::vector<QRectF> images;    // target rectangles of drawn images and pixmaps
    std::vector<QPolygonF> areas;  // the closed figures of filled paths
    int otherPrimitives = 0;       // polygons, lines, points
};
struct RecordedPrintJob {
    QString documentName;
    std::vector<RecordedPage> pages;
    bool ended = false;
    bool aborted = false;
};

class ScriptedPlatform : public Platform {
  public:
    enum class EventKind { Beep, MessageBox };
    struct Event {
        EventKind kind = EventKind::Beep;
        QString caption;  // message box only
        QString text;     // message box only
        MsgIcon icon = MsgIcon::None;
        MsgButtons buttons = MsgButtons::Ok;

        static Event Beep() { return Event{}; }
        static Event Box(const QString& caption, const QString& text) {
            return Event{EventKind::MessageBox, caption, text, MsgIcon::None, MsgButtons::Ok};
        }
        // Compares kind, caption and text (not icon and buttons).
        bool operator==(const Event& other) const {
            return kind == other.kind && caption == other.caption && text == other.text;
        }
    };
    enum class FileDialogKind { Open, Save, SavePicture };
    struct FileDialogRequest {
        FileDialogKind kind;
        FileDialogOptions options;
    };

    // --- what the user answers (fill before acting) ---
    std::deque<MsgResult> messageAnswers;
    std::deque<std::optional<QString>> openFileAnswers;
    std::deque<std::optional<QString>> saveFileAnswers;
    std::deque<std::optional<QString>> savePictureAnswers;
    std::deque<std::optional<QFont>> fontAnswers;
    std::deque<bool> printDialogAnswers;
    std::deque<bool> printerSetupAnswers;
    // The selected printer: A4 at 600 dots per inch unless the test chooses other metrics.
    PrinterMetrics printerMetrics{203, 289, 4794, 6834, 600, 600};
    QString printerName = QStringLiteral("Scripted Printer");
    // The other printers installed, by name; the printer setup answers below choose among them.
    std::map<QString, PrinterMetrics> installedPrinters;
    // Printers chosen in the printer setup dialogs that end with OK (printerSetupAnswers):
    // each such dialog takes the next name and makes that printer the selected one.
    std::deque<QString> printerSetupChoices;
    bool printerFails = false;       // BeginPrintJob returns nullptr
    bool printerFailsAtEnd = false;  // a begun document fails: End returns false

    // --- what happened ---
    std::vector<Event> events;  // beeps and message boxes, in order
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<QFont> fontDialogs;  // initial font of each font dialog
    int printDialogs = 0;
    int printerSetups = 0;
    std::vector<RecordedPrintJob> printJobs;
    std::vector<QImage> clipboardImages;
    QStringList helpTopics;  // helpFile + topic, as a help viewer would get it
    int busyDepth = 0;       // current nesting of the busy cursor
    int busyCount = 0;       // how many times it was turned on

    int Beeps() const;
    // The message boxes only.
    std::vector<Event> Boxes() const;
    // Texts of the message boxes only.
    QStringList BoxTexts() const;
    // Forgets everything that happened (not the answers).
    void ClearLog();
    // The log as readable text, for failure messages.
    QString Describe() const;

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
    QString PrinterName() override { return printerName; }
    PrinterMetrics SelectedPrinterMetrics() override { return printerMetrics; }
    std::unique_ptr<PrintJob> BeginPrintJob(const QString& documentName) override;
    void SetClipboardImage(const QImage& image) override;
    void SetBusyCursor(bool on) override;
    void ShowHelpTopic(const QString& helpFile, const QString& topic) override;
};

}  // namespace tavi
