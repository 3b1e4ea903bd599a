/*
 * Implements the scripted platform: each call logs what was asked and answers from the front of
 * its queue. BeginPrintJob appends a RecordedPrintJob with one blank page and returns a
 * ScriptedPrintJob. That job's QPainter paints on a RecordingDevice, whose RecordingEngine appends
 * each drawn shape, mapped into device dots, to the last page of that job. Job and page are found
 * by index into printJobs on every draw, so later jobs may grow the vector freely.
 */
#include "platform/testing/ScriptedPlatform.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <climits>

namespace tavi {

namespace {

// Used by Describe; a value outside the listed enumerators gives an empty name.
QString IconName(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None:
            return QStringLiteral("none");
        case MsgIcon::Information:
            return QStringLiteral("information");
        case MsgIcon::Exclamation:
            return QStringLiteral("exclamation");
        case MsgIcon::Error:
            return QStringLiteral("error");
        case MsgIcon::Question:
            return QStringLiteral("question");
    }
    return {};
}

// Records what is painted into the pages of one recorded print job.
class RecordingEngine : public QPaintEngine {
  public:
    // Claiming every feature keeps QPainter from emulating anything, so drawing calls reach these
    // overrides with the painter's transform delivered through updateState.
    RecordingEngine(ScriptedPlatform& owner, size_t job)
        : QPaintEngine(QPaintEngine::AllFeatures), owner_(owner), job_(job) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only the transform and font are tracked; pen, brush and clip changes are dropped, so
    // recorded shapes carry no colours. Texts take their font from the text item.
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform) {
            transform_ = state.transform();
        }
        if (state.state() & QPaintEngine::DirtyFont) {
            font_ = state.font();
        }
    }
    // Rectangles are mapped through the current transform so pages hold device dots: with a scale
    // of 2, a 10x10 rectangle at (5,5) is recorded as 20x20 at (10,10).
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override {
        Page().images.push_back(transform_.mapRect(r));
    }
    void drawImage(const QRectF& r, const QImage&, const QRectF&,
                   Qt::ImageConversionFlags) override {
        Page().images.push_back(transform_.mapRect(r));
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        Page().texts.push_back({transform_.map(p), item.text(), item.font()});
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            Page().rects.push_back(transform_.mapRect(rects[i]));
        }
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            Page().rects.push_back(transform_.mapRect(QRectF(rects[i])));
        }
    }
    void drawEllipse(const QRectF& r) override { Page().ellipses.push_back(transform_.mapRect(r)); }
    void drawEllipse(const QRect& r) override {
        Page().ellipses.push_back(transform_.mapRect(QRectF(r)));
    }
    void drawPath(const QPainterPath& path) override {
        // The transformed path is split into its subpath polygons, so a path of two separate
        // rectangles adds two entries to areas.
        for (const QPolygonF& figure : transform_.map(path).toSubpathPolygons()) {
            Page().areas.push_back(figure);
        }
    }
    // These are only counted, with no geometry kept.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++Page().otherPrimitives; }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { ++Page().otherPrimitives; }
    void drawLines(const QLineF*, int) override { ++Page().otherPrimitives; }
    void drawLines(const QLine*, int) override { ++Page().otherPrimitives; }
    void drawPoints(const QPointF*, int) override { ++Page().otherPrimitives; }
    void drawPoints(const QPoint*, int) override { ++Page().otherPrimitives; }

  private:
    // Looked up anew on each call because printJobs can reallocate when another job begins;
    // drawing always lands on the newest page, the one NewPage last appended.
    RecordedPage& Page() { return owner_.printJobs[job_].pages.back(); }

    ScriptedPlatform& owner_;
    size_t job_;
    QTransform transform_;
    QFont font_;
};

class RecordingDevice : public QPaintDevice {
  public:
    RecordingDevice(ScriptedPlatform& owner, size_t job, const PrinterMetrics& metrics)
        : engine_(owner, job), metrics_(metrics) {}
    ~RecordingDevice() override = default;

    // paintEngine is const, yet QPainter drives the engine through it, so the member is handed out
    // without const.
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&engine_); }

  protected:
    // Sizes come from the metrics copied at job start, so code that measures the device sees the
    // same dots and millimetres as SelectedPrinterMetrics; any other metric reports 0.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return metrics_.widthDots;
            case PdmHeight:
                return metrics_.heightDots;
            case PdmWidthMM:
                return metrics_.widthMm;
            case PdmHeightMM:
                return metrics_.heightMm;
            case PdmNumColors:
                return INT_MAX;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmPhysicalDpiX:
                return metrics_.dpiX;
            case PdmDpiY:
            case PdmPhysicalDpiY:
                return metrics_.dpiY;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return 0;
        }
    }

  private:
    RecordingEngine engine_;
    PrinterMetrics metrics_;
};

class ScriptedPrintJob : public PrintJob {
  public:
    // The device and metrics_ copy printerMetrics now, so a later change on the owner does not
    // affect this job. Members are built in declaration order, device_ before painter_, so
    // painter_ begins on a finished device.
    ScriptedPrintJob(ScriptedPlatform& owner, size_t job)
        : owner_(owner),
          job_(job),
          device_(owner, job, owner.printerMetrics),
          metrics_(owner.printerMetrics) {
        painter_.begin(&device_);
    }
    // Destroying a job that was never ended ends it, which marks it ended unless printerFailsAtEnd
    // is set.
    ~ScriptedPrintJob() override { End(); }
    QPainter& Painter() override { return painter_; }
    PrinterMetrics Metrics() const override { return metrics_; }
    bool NewPage() override {
        owner_.printJobs[job_].pages.emplace_back();
        return true;
    }
    bool End() override {
        // A second End finds the painter finished and repeats the stored outcome: false after a
        // failed end, true after a successful one.
        if (!painter_.isActive()) {
            return owner_.printJobs[job_].ended;
        }
        painter_.end();
        if (owner_.printerFailsAtEnd) {
            return false;
        }
        owner_.printJobs[job_].ended = true;
        return true;
    }
    // Only aborted is set; ended keeps its value and pages drawn so far stay recorded.
    void Abort() override {
        if (painter_.isActive()) {
            painter_.end();
        }
        owner_.printJobs[job_].aborted = true;
    }

  private:
    ScriptedPlatform& owner_;
    size_t job_;
    RecordingDevice device_;
    PrinterMetrics metrics_;
    QPainter painter_;
};

// Pops the front answer, or returns whenEmpty when nothing is queued, which the callers use as the
// cancel answer.
template <typename T>
T Take(std::deque<T>& queue, T whenEmpty) {
    if (queue.empty()) {
        return whenEmpty;
    }
    T value = queue.front();
    queue.pop_front();
    return value;
}

// A queued nullopt is consumed and means cancel, the same as an empty queue.
std::optional<QString> TakeName(std::deque<std::optional<QString>>& queue) {
    if (queue.empty() || !queue.front().has_value()) {
        if (!queue.empty()) {
            queue.pop_front();
        }
        return std::nullopt;
    }
    const QString name = *queue.front();
    queue.pop_front();
    return name;
}

}  // namespace

// Counts only the beeps in the shared log, not the message boxes.
int ScriptedPlatform::Beeps() const {
    int n = 0;
    for (const Event& e : events) {
        n += e.kind == EventKind::Beep ? 1 : 0;
    }
    return n;
}

std::vector<ScriptedPlatform::Event> ScriptedPlatform::Boxes() const {
    std::vector<Event> boxes;
    for (const Event& e : events) {
        if (e.kind == EventKind::MessageBox) {
            boxes.push_back(e);
        }
    }
    return boxes;
}

QStringList ScriptedPlatform::BoxTexts() const {
    QStringList texts;
    for (const Event& e : Boxes()) {
        texts << e.text;
    }
    return texts;
}

// Answer queues, printer settings and busyDepth are kept; only busyCount is reset, so a busy
// cursor still on stays counted as nested.
void ScriptedPlatform::ClearLog() {
    events.clear();
    fileDialogs.clear();
    fontDialogs.clear();
    printDialogs = 0;
    printerSetups = 0;
    printJobs.clear();
    clipboardImages.clear();
    helpTopics.clear();
    busyCount = 0;
}

// Beeps and boxes come out in log order, then all help topics after them, so the order between
// help and boxes is not kept. A box reads like: box [Error] "text" (error).
QString ScriptedPlatform::Describe() const {
    QStringList lines;
    for (const Event& e : events) {
        if (e.kind == EventKind::Beep) {
            lines << QStringLiteral("beep");
        } else {
            lines
                << QStringLiteral("box [%1] \"%2\" (%3)").arg(e.caption, e.text, IconName(e.icon));
        }
    }
    for (const QString& topic : helpTopics) {
        lines << QStringLiteral("help %1").arg(topic);
    }
    return lines.join(QLatin1Char('\n'));
}

MsgResult ScriptedPlatform::MessageBox(QWidget*, const QString& caption, const QString& text,
                                       MsgIcon icon, MsgButtons buttons) {
    // The box is logged before the answer is taken; with no answer queued it returns Ok.
    events.push_back(Event{EventKind::MessageBox, caption, text, icon, buttons});
    return Take(messageAnswers, MsgResult::Ok);
}

void ScriptedPlatform::Beep() {
    events.push_back(Event::Beep());
}

std::optional<QString> ScriptedPlatform::GetOpenFileName(QWidget*,
                                                         const FileDialogOptions& options) {
    fileDialogs.push_back({FileDialogKind::Open, options});
    return TakeName(openFileAnswers);
}

std::optional<QString> ScriptedPlatform::GetSaveFileName(QWidget*,
                                                         const FileDialogOptions& options) {
    fileDialogs.push_back({FileDialogKind::Save, options});
    return TakeName(saveFileAnswers);
}

std::optional<QString> ScriptedPlatform::GetSavePictureFileName(QWidget*,
                                                                const FileDialogOptions& options) {
    fileDialogs.push_back({FileDialogKind::SavePicture, options});
    return TakeName(savePictureAnswers);
}

std::optional<QFont> ScriptedPlatform::ChooseFont(QWidget*, const QFont& initial) {
    fontDialogs.push_back(initial);
    return Take(fontAnswers, std::optional<QFont>());
}

bool ScriptedPlatform::PrintDialog(QWidget*) {
    ++printDialogs;
    return Take(printDialogAnswers, false);
}

bool ScriptedPlatform::PrinterSetup(QWidget*) {
    ++printerSetups;
    const bool ok = Take(printerSetupAnswers, false);
    // A choice is consumed only by a dialog that ends with OK; a name not in installedPrinters is
    // consumed yet leaves the selected printer as it was.
    if (ok && !printerSetupChoices.empty()) {
        const QString chosen = printerSetupChoices.front();
        printerSetupChoices.pop_front();
        const auto printer = installedPrinters.find(chosen);
        if (printer != installedPrinters.end()) {
            printerName = chosen;
            printerMetrics = printer->second;
        }
    }
    return ok;
}

std::unique_ptr<PrintJob> ScriptedPlatform::BeginPrintJob(const QString& documentName) {
    if (printerFails) {
        return nullptr;
    }
    // Every job starts with one page, so drawing before any NewPage lands on page 1, and the first
    // NewPage adds page 2.
    printJobs.push_back(RecordedPrintJob{documentName, {RecordedPage{}}, false, false});
    return std::make_unique<ScriptedPrintJob>(*this, printJobs.size() - 1);
}

void ScriptedPlatform::SetClipboardImage(const QImage& image) {
    clipboardImages.push_back(image);
}

// busyDepth never goes below zero: an extra "off" is ignored.
void ScriptedPlatform::SetBusyCursor(bool on) {
    if (on) {
        ++busyDepth;
        ++busyCount;
    } else if (busyDepth > 0) {
        --busyDepth;
    }
}

void ScriptedPlatform::ShowHelpTopic(const QString& helpFile, const QString& topic) {
    // Joined with no separator: helpFile "h" and topic "::/x.htm" give "h::/x.htm".
    helpTopics << helpFile + topic;
}

}  // namespace tavi
