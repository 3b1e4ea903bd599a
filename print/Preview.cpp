/*
 * Shows one print page scaled by a signed zoom step, and prints, copies, saves or verifies it.
 * TPreviewForm keeps its own copies of the code and text parameters and the record. BuildPageImage
 * turns the zoom step into a scale, checks that the scaled page fits, and hands a PagePainter to
 * PageImageView. That view paints only the exposed part on demand, and builds a full grayscale
 * image only when the page is copied. Zoom steps skip zero. A filter on every child makes an
 * Escape release close the window and Ctrl with the wheel zoom.
 */
#include "print/Preview.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

#include "platform/Convert.h"
#include "platform/Icons.h"
#include "platform/KeyFilter.h"
#include "print/Previewsave.h"
#include "print/PrintJob.h"
#include "print/Verify.h"
#include "render/core/PrintRecords.h"
#include "render/qt/QtPainter.h"

namespace tavi {

// ---------------------------------------------------------------------------------------------

PageImageView::PageImageView(QWidget* parent) : QWidget(parent) {
    // Opaque is correct because paintEvent fills the whole exposed page rectangle white before
    // drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The page's pixel size becomes the widget's fixed size, so the scroll area's scroll bars follow
// the zoomed page; update() then repaints with the new painter.
void PageImageView::SetPage(PagePainter page, const QSize& size) {
    page_ = std::move(page);
    size_ = size;
    setFixedSize(size_);
    update();
}

QImage PageImageView::Render() const {
    // An empty image means either a size ImageSizeFits rejects or an allocation failure;
    // CopySBtnClick reports both as not enough memory.
    if (!ImageSizeFits(size_.width(), size_.height())) {
        return {};
    }
    try {
        QImage image(size_, QImage::Format_Grayscale8);
        if (image.isNull()) {
            return {};
        }
        // 255 is white in Format_Grayscale8, the same background paintEvent uses on screen.
        image.fill(255);
        QPainter painter(&image);
        page_.Paint(painter, image.rect());
        return image;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void PageImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The exposed area is cut to the page, so any part of the widget beyond size_ is never
    // painted.
    const QRect r = event->rect() & QRect(QPoint(0, 0), size_);
    if (r.isEmpty()) {
        return;
    }
    painter.setClipRect(r);
    painter.fillRect(r, Qt::white);
    page_.Paint(painter, r);
}

// ---------------------------------------------------------------------------------------------

TPreviewForm::TPreviewForm(QWidget* owner, PrintContext context, const QFont& font,
                           const TextPrintParameter& text, const CodePrintParameter& code,
                           const EncParameter& record)
    : QDialog(owner),
      context_(std::move(context)),
      font_(font),
      text_(text),
      code_(code),
      record_(record) {
    // The zoom starts six steps below x1; ShowZoom later displays it as "x-6".
    zoom_ = -6;
    // printedFromPreview stays false unless PrintSBtnClick gets a successful print, so the caller
    // can tell whether this window printed.
    context_.printedFromPreview = false;
    BuildControls();
    FormCreate();
}

TPreviewForm::~TPreviewForm() = default;

void TPreviewForm::BuildControls() {
    setWindowTitle(QStringLiteral("Preview"));
    setObjectName(QStringLiteral("PreviewForm"));
    setSizeGripEnabled(true);

    MainMenu = new QMenuBar(this);
    // Each action is also added to the dialog itself, so its shortcut works from anywhere in the
    // window, not only through the menu.
    auto action = [this](const QString& text, const char* name, auto handler) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        addAction(a);
        return a;
    };
    Print1 = action(QStringLiteral("&Print..."), "Print1", [this] { PrintSBtnClick(); });
    PrinterSetup1 = action(QStringLiteral("P&rinter Setup..."), "PrinterSetup1",
                           [this] { PrinterSetupSBtnClick(); });
    SavePreview1 =
        action(QStringLiteral("&Save Preview..."), "SavePreview1", [this] { BMPSaveSBtnClick(); });
    Exit1 = action(QStringLiteral("&Exit"), "Exit1", [this] { ExitSBtnClick(); });
    Exit1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    Copy1 = action(QStringLiteral("&Copy"), "Copy1", [this] { CopySBtnClick(); });
    Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Verify1 = action(QStringLiteral("&Verify"), "Verify1", [this] { VerifySBtnClick(); });
    ZoomIn1 = action(QStringLiteral("Zoom &In"), "ZoomIn1", [this] { ZoomInSBtnClick(); });
    // Shift+Insert as ever, and the usual Ctrl++ (also Ctrl+= on keyboards where + is shifted).
    ZoomIn1->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_Insert),
                           QKeySequence(Qt::CTRL | Qt::Key_Plus),
                           QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ZoomOut1 = action(QStringLiteral("Zoom &Out"), "ZoomOut1", [this] { ZoomOutSBtnClick(); });
    ZoomOut1->setShortcuts(
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    Contents1 = action(QStringLiteral("&Contents..."), "Contents1", [this] { Contents1Click(); });

    QMenu* print = MainMenu->addMenu(QStringLiteral("&Print"));
    print->addAction(Print1);
    print->addAction(PrinterSetup1);
    print->addAction(SavePreview1);
    print->addAction(Verify1);
    print->addSeparator();
    print->addAction(Exit1);
    MainMenu->addMenu(QStringLiteral("&Edit"))->addAction(Copy1);
    QMenu* zoom = MainMenu->addMenu(QStringLiteral("&Zoom"));
    zoom->addAction(ZoomIn1);
    zoom->addAction(ZoomOut1);
    MainMenu->addMenu(QStringLiteral("&Help"))->addAction(Contents1);

    ToolBar1 = new QToolBar(this);
    auto speed = [this](const QString& text, const QString& hint, const char* name, auto handler) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        // Tool buttons take no focus, so clicking them leaves keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, handler);
        ToolBar1->addWidget(b);
        return b;
    };
    PrintSBtn = speed(QStringLiteral("Print"), QStringLiteral("Print..."), "PrintSBtn",
                      [this] { PrintSBtnClick(); });
    PrinterSetupSBtn = speed(QStringLiteral("Setup"), QStringLiteral("Printer Setup..."),
                             "PrinterSetupSBtn", [this] { PrinterSetupSBtnClick(); });
    BMPSaveSBtn = speed(QStringLiteral("Save"), QStringLiteral("Save Preview..."), "BMPSaveSBtn",
                        [this] { BMPSaveSBtnClick(); });
    CopySBtn = speed(QStringLiteral("Copy"), QStringLiteral("Copy"), "CopySBtn",
                     [this] { CopySBtnClick(); });
    VerifySBtn = speed(QStringLiteral("Verify"), QStringLiteral("Verify"), "VerifySBtn",
                       [this] { VerifySBtnClick(); });
    ToolBar1->addSeparator();
    ZoomInSBtn = speed(QStringLiteral("Zoom In"), QStringLiteral("Zoom In"), "ZoomInSBtn",
                       [this] { ZoomInSBtnClick(); });
    ZoomOutSBtn = speed(QStringLiteral("Zoom Out"), QStringLiteral("Zoom Out"), "ZoomOutSBtn",
                        [this] { ZoomOutSBtnClick(); });
    ToolBar1->addSeparator();
    HelpSBtn = speed(QStringLiteral("Help"), QStringLiteral("Help..."), "HelpSBtn",
                     [this] { Contents1Click(); });
    ExitSBtn = speed(QStringLiteral("Exit"), QStringLiteral("Exit"), "ExitSBtn",
                     [this] { ExitSBtnClick(); });
    // The program's icon set, as in the main window and the code view.
    const std::pair<QToolButton*, IconRole> icons[] = {
        {PrintSBtn, IconRole::Print},        {PrinterSetupSBtn, IconRole::PrinterSetup},
        {BMPSaveSBtn, IconRole::SaveSymbol}, {CopySBtn, IconRole::Copy},
        {ZoomInSBtn, IconRole::ZoomIn},      {ZoomOutSBtn, IconRole::ZoomOut},
        {HelpSBtn, IconRole::Help},          {ExitSBtn, IconRole::Exit}};
    for (const auto& [button, role] : icons) {
        button->setIcon(ProgramIcon(role));
    }

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    Image1 = new PageImageView;
    Image1->setObjectName(QStringLiteral("Image1"));
    ScrollBox1->setWidget(Image1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel = new QLabel(QStringLiteral("Zoom :"));
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusBar1->addWidget(StatusPanel, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu);
    layout->addWidget(ToolBar1);
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(StatusBar1);
    resize(720, 640);
    // Only the children that exist at this point get the filter, so key releases and wheel events
    // over any of them pass through eventFilter.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->installEventFilter(this);
    }
    InstallHelpKey(this, [this] { Contents1Click(); });
}

void TPreviewForm::FormCreate() {
    // The first page is built at the starting zoom; if it does not fit, BuildPageImage has already
    // shown the message.
    BuildPageImage();
    ShowZoom();
    context_.printedFromPreview = false;
    helpFile_ = context_.helpFile;
}

bool TPreviewForm::BuildPageImage() {
    bool fits = false;
    {
        BusyCursor busy(context_.platform);
        // The size is the printable area in dots times the scale, rounded half up. For example,
        // 4801 dots at scale 0.125 gives 600.125 + 0.5, which truncates to 600 pixels.
        const double scale = ZoomScale(zoom_);
        // Never less than one pixel: a far zoomed-out page is a dot, not an error.
        const int64_t width =
            std::max<int64_t>(1, TruncateToInt(code_.PrintableWidthDots * scale + 0.5));
        const int64_t height =
            std::max<int64_t>(1, TruncateToInt(code_.PrintableHeightDots * scale + 0.5));
        // The page is painted on demand, so only a size no window can take, or distances beyond
        // the drawing's coordinates, stop it.
        fits = width <= QWIDGETSIZE_MAX && height <= QWIDGETSIZE_MAX &&
               ScaledPageFits(code_, text_, scale, scale);
        if (fits) {
            try {
                Image1->SetPage(PagePainter(ScaledPage(record_, code_, text_, font_, int32_t(width),
                                                       scale, scale),
                                            font_),
                                QSize(int(width), int(height)));
            } catch (const std::bad_alloc&) {
                // An allocation failure while building the scaled page counts as not fitting, and
                // the view keeps the page it had.
                fits = false;
            }
        }
    }
    // The message comes after the busy block ends, so the busy cursor is already restored while it
    // is shown.
    if (!fits) {
        ShowNotEnoughMemory(context_.platform, this);
        return false;
    }
    return true;
}

void TPreviewForm::ShowZoom() {
    StatusPanel->setText(Format("Zoom : x%d", zoom_));
}

void TPreviewForm::ZoomInSBtnClick() {
    // Steps stop at the int32 limits and jump over 0. Zooming in from -1 goes to 1 and zooming out
    // from 1 goes to -1, so ZoomScale never gets 0.
    if (zoom_ < std::numeric_limits<int32_t>::max()) {
        ++zoom_;
    }
    if (zoom_ == 0) {
        zoom_ = 1;
    }
    BuildPageImage();
    ShowZoom();
}

void TPreviewForm::ZoomOutSBtnClick() {
    if (zoom_ > std::numeric_limits<int32_t>::min()) {
        --zoom_;
    }
    if (zoom_ == 0) {
        zoom_ = -1;
    }
    BuildPageImage();
    ShowZoom();
}

void TPreviewForm::PrintSBtnClick() {
    // A cancelled print dialog prints nothing; the flag is set only when PrintSymbolPage reports
    // success.
    if (!context_.platform.PrintDialog(this)) {
        return;
    }
    if (PrintSymbolPage(context_.platform, this, record_, code_, text_, font_)) {
        context_.printedFromPreview = true;
    }
}

void TPreviewForm::PrinterSetupSBtnClick() {
    context_.platform.PrinterSetup(this);
    // After setup the printable area of the selected printer is read again, with negatives clamped
    // to 0, and the page is rebuilt at the same zoom step; the rebuild may report not enough
    // memory.
    const PrinterMetrics m = context_.platform.SelectedPrinterMetrics();
    code_.PrintableWidthDots = std::max(0, m.widthDots);
    code_.PrintableHeightDots = std::max(0, m.heightDots);
    code_.PrintableWidthMm = uint32_t(std::max(0, m.widthMm));
    code_.PrintableHeightMm = uint32_t(std::max(0, m.heightMm));
    BuildPageImage();
}

void TPreviewForm::CopySBtnClick() {
    QImage image;
    {
        BusyCursor busy(context_.platform);
        // Rendering can be slow for a large zoom, so it runs under the busy cursor; any message is
        // shown only after the cursor is restored.
        image = Image1->Render();
    }
    if (image.isNull()) {
        ShowNotEnoughMemory(context_.platform, this);
        return;
    }
    context_.platform.SetClipboardImage(image);
}

void TPreviewForm::VerifySBtnClick() {
    VerifyPrintedPage(this, context_.platform, helpFile_, record_, code_);
}

void TPreviewForm::BMPSaveSBtnClick() {
    // The save dialog gets the current zoom and the parameters as this window now holds them,
    // including printer metrics read by a setup done here.
    TPreviewSaveForm save(this, context_, zoom_, font_, text_, code_, record_);
    save.exec();
}

void TPreviewForm::Contents1Click() {
    context_.platform.ShowHelpTopic(helpFile_, QStringLiteral("::/PreviewForm.htm"));
}

void TPreviewForm::ExitSBtnClick() {
    close();
}

void TPreviewForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();  // the window closes when the key is released
        return;
    }
    QDialog::keyPressEvent(event);
}

void TPreviewForm::keyReleaseEvent(QKeyEvent* event) {
    if (!KeyUp(*event)) {
        QDialog::keyReleaseEvent(event);
    }
}

bool TPreviewForm::KeyUp(const QKeyEvent& event) {
    // Auto-repeated releases are ignored, so only the real release of a held Escape closes the
    // window. A return of true tells the caller that the key was used.
    if (event.isAutoRepeat()) {
        return false;
    }
    if (event.key() == Qt::Key_Escape) {
        ExitSBtnClick();
        return true;
    }
    return false;
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease && KeyUp(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    // Ctrl + wheel zooms, a step a notch (away from the user: in); the wheel alone scrolls.
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Deltas add up in wheel_, so a wheel that sends parts of a 120-unit notch still zooms
            // once per whole notch. For example, 60 then 90 makes 150: one zoom in, with 30 kept
            // for later.
            wheel_ += wheel->angleDelta().y();
            for (; wheel_ >= 120; wheel_ -= 120) {
                ZoomInSBtnClick();
            }
            for (; wheel_ <= -120; wheel_ += 120) {
                ZoomOutSBtnClick();
            }
            // A Ctrl+wheel event is consumed even when no full notch has built up yet, so the
            // scroll area never scrolls on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tavi
