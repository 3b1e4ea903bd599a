/*
 * Shows one encoding record's symbol enlarged in a scrolling window, with save, copy and zoom
 * commands and a status bar of figures. SetCode stores the record and its validity; Redraw builds
 * the symbol bitmap at the current zoom and hands it to SymbolPicture, which paints only the cells
 * of the exposed area; UpdateStatus then fills the panels and, when debugDisplay_ is non-zero, the
 * floating encoder figures. Every command except help and exit is enabled only while codeValid_ is
 * 1, and each handler checks it again. A non-spontaneous show redraws, and closing emits Closed.
 */
#include "render/widgets/Codeview.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "platform/Convert.h"
#include "platform/Icons.h"
#include "platform/KeyFilter.h"
#include "platform/Platform.h"
#include "render/qt/QtImage.h"
#include "render/widgets/Bmpsave.h"

namespace tavi {

// ---------------------------------------------------------------------------------------------
// The picture

SymbolPicture::SymbolPicture(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole exposed area itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Zero size until a picture is set, so the scroll area has nothing to scroll.
    setFixedSize(0, 0);
}

void SymbolPicture::SetPicture(const SymbolBitmap& bitmap, int32_t zoom) {
    bitmap_ = bitmap;
    // The zoom is at least 1, so paintEvent never divides by zero.
    zoom_ = std::max(zoom, 1);
    size_ = QSize(bitmap_.Width * zoom_, bitmap_.Height * zoom_);
    // The fixed size is the enlarged bitmap, for example 25 x 25 cells at zoom 4 gives 100 x 100
    // pixels, and it sets the scroll area's range.
    setFixedSize(size_);
    update();
}

void SymbolPicture::Clear() {
    // The zoom stays as it was; only the bitmap and the size are reset.
    bitmap_ = SymbolBitmap{};
    size_ = QSize(0, 0);
    setFixedSize(size_);
    update();
}

QImage SymbolPicture::Render() const {
    // The same factor on both axes, giving the picture exactly as shown; CopySBtnClick treats a
    // null image as out of memory.
    return EnlargedQImage(bitmap_, zoom_, zoom_);
}

void SymbolPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, Qt::white);
    // An empty bitmap leaves the area white.
    if (bitmap_.Width <= 0 || bitmap_.Height <= 0) {
        return;
    }
    const int32_t z = zoom_;
    // Exposed pixels map to cells by dividing by the zoom; right and bottom are inclusive, so at
    // zoom 4 pixels 10 to 37 give cells 2 to 9. Clamping keeps an area beyond the bitmap inside
    // it.
    const int32_t x0 = std::clamp(area.left() / z, 0, bitmap_.Width - 1);
    const int32_t x1 = std::clamp(area.right() / z, 0, bitmap_.Width - 1);
    const int32_t y0 = std::clamp(area.top() / z, 0, bitmap_.Height - 1);
    const int32_t y1 = std::clamp(area.bottom() / z, 0, bitmap_.Height - 1);
    // Runs of one colour-table entry become one block; white is already there.
    for (int32_t y = y0; y <= y1; ++y) {
        const uint8_t* row = bitmap_.Row(y);
        for (int32_t x = x0; x <= x1;) {
            int32_t end = x + 1;
            // The run grows while the next cell has the same colour-table index, so a row of
            // identical cells costs a single fill.
            while (end <= x1 && row[end] == row[x]) {
                ++end;
            }
            const PaletteEntry& e = bitmap_.ColorTable[row[x]];
            const QColor colour(e.Red, e.Green, e.Blue);
            // White runs are skipped because the whole exposed area was filled white above.
            if (colour != Qt::white) {
                painter.fillRect(QRect(x * z, y * z, (end - x) * z, z), colour);
            }
            x = end;
        }
    }
}

namespace {

// Pixel size of the toolbar icons.
constexpr int kIconSize = 24;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The window

QString RsRatioText(double ratio) {
    // Rounded half up in extended precision, then truncated toward zero.
    const long double scaled = static_cast<long double>(ratio) * 10000.0L + 0.5L;
    const int32_t a =
        static_cast<int32_t>(std::clamp<long double>(std::trunc(scaled), -2e9L, 2e9L));
    if (a < 0) {
        // Only records that do not fit have a negative share; keep the sign in front.
        return Format("RS[%%]: -%d.%02d", -a / 100, -a % 100);
    }
    return Format("RS[%%]: %d.%02d", a / 100, a % 100);
}

TCodeViewForm::TCodeViewForm(Platform& platform, const QString& helpFile,
                             const EncParameter& record, int32_t debugDisplay, QWidget* parent)
    : QMainWindow(parent),
      platform_(platform),
      helpFile_(helpFile),
      record_(record),
      debugDisplay_(debugDisplay) {
    setObjectName("CodeViewForm");
    setWindowTitle("View Tavi Code");
    // Controls come before menus so the later sizing can read the status bar's hint; the width is
    // at least 359 and at least what the status panels need.
    BuildControls();
    BuildMenus();
    resize(std::max(359, statusBar()->sizeHint().width()), 346 + menuBar()->sizeHint().height());
    // Enables or disables the commands from whatever codeValid_ holds at construction.
    UpdateCommands();
}

TCodeViewForm::~TCodeViewForm() = default;

void TCodeViewForm::BuildControls() {
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName("ToolBarPanel");
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setIconSize(QSize(kIconSize, kIconSize));
    // The toolbar cannot be hidden from the context menu, since its toggle action is not shown.
    toolBar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, toolBar);
    auto button = [&](const char* name, const char* hint, const QIcon& icon,
                      void (TCodeViewForm::*handler)()) {
        auto* b = new QToolButton(toolBar);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(icon);
        b->setAutoRaise(true);
        // Toolbar buttons take no focus, so clicking them leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, handler);
        toolBar->addWidget(b);
        return b;
    };
    BMPSaveSBtn = button("BMPSaveSBtn", "Save Tavi Code...", ProgramIcon(IconRole::SaveSymbol),
                         &TCodeViewForm::BMPSaveSBtnClick);
    toolBar->addSeparator();
    CopySBtn =
        button("CopySBtn", "Copy", ProgramIcon(IconRole::Copy), &TCodeViewForm::CopySBtnClick);
    toolBar->addSeparator();
    ZoomInSBtn = button("ZoomInSBtn", "Zoom In", ProgramIcon(IconRole::ZoomIn),
                        &TCodeViewForm::ZoomInSBtnClick);
    ZoomOutSBtn = button("ZoomOutSBtn", "Zoom Out", ProgramIcon(IconRole::ZoomOut),
                         &TCodeViewForm::ZoomOutSBtnClick);
    toolBar->addSeparator();
    HelpSBtn =
        button("HelpSBtn", "Help...", ProgramIcon(IconRole::Help), &TCodeViewForm::Contents1Click);
    toolBar->addSeparator();
    ExitSBtn =
        button("ExitSBtn", "Exit", ProgramIcon(IconRole::Exit), &TCodeViewForm::ExitSBtnClick);

    clientPanel_ = new QWidget(this);
    clientPanel_->setObjectName("ClientPanel");
    auto* layout = new QVBoxLayout(clientPanel_);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(clientPanel_);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setBackgroundRole(QPalette::Window);
    // Created without a parent; setWidget makes the scroll area its owner.
    Image1 = new SymbolPicture;
    Image1->setObjectName("Image1");
    ScrollBox1->setWidget(Image1);
    ScrollBox1->viewport()->installEventFilter(this);  // Ctrl+wheel zooms
    ReasonLabel = new QLabel(clientPanel_);
    ReasonLabel->setObjectName("ReasonLabel");
    ReasonLabel->setWordWrap(true);
    ReasonLabel->setMargin(8);
    // Hidden until ShowReason gives it text while the code is invalid.
    ReasonLabel->hide();
    layout->addWidget(ReasonLabel);
    layout->addWidget(ScrollBox1);
    setCentralWidget(clientPanel_);

    // The encoding figures float over the top-right corner of the scroll box.
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(13);
    auto label = [&](const char* name) {
        // Parented to the scroll area but kept out of the layout, so PlaceDebugLabels positions
        // them by hand over the picture.
        auto* l = new QLabel(QString::fromLatin1(name), ScrollBox1);
        l->setObjectName(QString::fromLatin1(name) + "Label");
        l->setFont(mono);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Mouse events pass through to the scroll area underneath.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->hide();
        return l;
    };
    dbcntLabel = label("dbcnt");
    PrSILabel = label("PrSI");
    rslenLabel = label("rslen");
    ninemsglenLabel = label("ninemsglen");
    numRScdwdsLabel = label("numRScdwds");
    // The scroll area's resize, show and layout events re-place the floating labels.
    ScrollBox1->installEventFilter(this);
    (new HelpKeyFilter(this, [this](QObject*) { Contents1Click(); }))->Watch({this});  // FormKeyUp

    static constexpr std::array<int, 4> kWidths = {60, 88, 104, 96};
    static constexpr std::array<const char*, 4> kTexts = {
        "Zoom: ", "RS[%]: ", "Cells: ", "Image: "};
    static constexpr std::array<const char*, 4> kWidest = {"Zoom: x100", "RS[%]: 100.00",
                                                           "Cells: 192x192", "Image: 19400x19400"};
    statusBar()->setObjectName("StatusBar1");
    statusBar()->setSizeGripEnabled(true);
    // The loop reads kWidths, kTexts and kWidest by the panel index, so StatusPanels must have no
    // more entries than these four-element arrays.
    for (size_t k = 0; k < StatusPanels.size(); ++k) {
        auto* panel = new QLabel(QString::fromLatin1(kTexts[k]), this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(k));
        // Wide enough for the largest figures of each panel.
        panel->setMinimumWidth(
            std::max(kWidths[k], panel->fontMetrics().horizontalAdvance(kWidest[k]) + 8));
        statusBar()->addWidget(panel);
        StatusPanels[k] = panel;
    }
}

void TCodeViewForm::BuildMenus() {
    auto item = [this](QMenu* menu, const char* name, const char* caption,
                       const QKeySequence& shortcut, void (TCodeViewForm::*handler)()) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(name);
        a->setShortcut(shortcut);
        // Window context: the shortcut works anywhere in this window, not in other windows.
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenu* file = menuBar()->addMenu("&File");
    BMPSave1 = item(file, "BMPSave1", "&Save Tavi Code...", {}, &TCodeViewForm::BMPSaveSBtnClick);
    file->addSeparator();
    Exit1 = item(file, "Exit1", "E&xit", QKeySequence(Qt::ALT | Qt::Key_X),
                 &TCodeViewForm::ExitSBtnClick);
    QMenu* edit = menuBar()->addMenu("&Edit");
    Copy1 = item(edit, "Copy1", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C),
                 &TCodeViewForm::CopySBtnClick);
    QMenu* zoom = menuBar()->addMenu("&Zoom");
    ZoomIn1 = item(zoom, "ZoomIn1", "Zoom &In", QKeySequence(Qt::SHIFT | Qt::Key_Insert),
                   &TCodeViewForm::ZoomInSBtnClick);
    ZoomOut1 = item(zoom, "ZoomOut1", "Zoom &Out", QKeySequence(Qt::SHIFT | Qt::Key_Delete),
                    &TCodeViewForm::ZoomOutSBtnClick);
    // Besides the window's own keys, the zoom keys of every desktop program (Ctrl+= for
    // keyboards where + needs Shift).
    ZoomIn1->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_Insert), QKeySequence::ZoomIn,
                           QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ZoomOut1->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_Delete), QKeySequence::ZoomOut});
    QMenu* help = menuBar()->addMenu("&Help");
    Contents1 = item(help, "Contents1", "&Contents...", {}, &TCodeViewForm::Contents1Click);
}

void TCodeViewForm::PlaceDebugLabels() {
    // Right-aligned at the top-right corner, clear of the vertical scroll bar.
    const QLabel* widest = ninemsglenLabel;
    // One width for all five labels, the widest of their current texts and of a sample five-digit
    // figure, so the right-aligned figures line up and do not jump as values change.
    int width = 0;
    for (QLabel* l : {dbcntLabel, PrSILabel, rslenLabel, ninemsglenLabel, numRScdwdsLabel}) {
        width = std::max(width, l->sizeHint().width());
    }
    // All five labels share one font, so measuring in one of them holds for all.
    width = std::max(width, widest->fontMetrics().horizontalAdvance("numRScdwds = 99999"));
    // 8 pixels in from the viewport's right edge, which lies left of the vertical scroll bar.
    const int right = ScrollBox1->viewport()->geometry().right() - 8;
    int top = 8;
    for (QLabel* l : {dbcntLabel, PrSILabel, rslenLabel, ninemsglenLabel, numRScdwdsLabel}) {
        l->setGeometry(right - width, top, width, l->sizeHint().height());
        // Raised so the labels stay above the viewport and the picture.
        l->raise();
        top += 24;
    }
}

bool TCodeViewForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            // Each wheel event moves one zoom step whatever the size of its delta.
            if (delta > 0) {
                ZoomInSBtnClick();
            } else if (delta < 0) {
                ZoomOutSBtnClick();
            }
            // Ctrl+wheel is consumed even with a zero delta, so the scroll area does not scroll as
            // well.
            return true;
        }
    }
    if (watched == ScrollBox1 &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
         event->type() == QEvent::LayoutRequest)) {
        PlaceDebugLabels();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TCodeViewForm::UpdateCommands() {
    // Only a code flagged exactly 1 enables saving, copying and zooming; help and exit stay
    // enabled.
    const bool valid = codeValid_ == 1;
    for (QToolButton* b : {BMPSaveSBtn, CopySBtn, ZoomInSBtn, ZoomOutSBtn}) {
        b->setEnabled(valid);
    }
    for (QAction* a : {BMPSave1, Copy1, ZoomIn1, ZoomOut1}) {
        a->setEnabled(valid);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing and status

void TCodeViewForm::ShowReason(const QString& text) {
    ReasonLabel->setText(text);
    // The reason shows only for an invalid code and a non-empty text.
    ReasonLabel->setVisible(codeValid_ != 1 && !text.isEmpty());
}

void TCodeViewForm::SetCode(const EncParameter& record, uint8_t valid) {
    // The flag is set before UpdateCommands and Redraw, which both read it.
    codeValid_ = valid;
    UpdateCommands();
    // Any earlier reason text is cleared and its label hidden.
    ShowReason(QString());
    if (valid == 1) {
        // The record is copied only for a valid code; an invalid one leaves the last valid record
        // stored but not shown.
        record_ = record;
        Redraw();
    } else {
        Image1->Clear();
        UpdateStatus();
    }
}

void TCodeViewForm::Redraw() {
    if (codeValid_ != 1) {
        // Nothing valid to show: the picture stays empty.
        Image1->Clear();
        UpdateStatus();
        return;
    }
    // Clamped here as well as in the zoom commands, so any zoom_ value reaching Redraw lies within
    // the limits.
    zoom_ = std::clamp(zoom_, kMinZoom, kMaxZoom);
    {
        BusyCursor busy(platform_);
        SymbolBitmap bitmap;
        // The bitmap is rebuilt from the record at every redraw, including each zoom step.
        MakeSymbolBitmap(bitmap, record_);
        // The enlarged size is multiplied in int64, so a large bitmap at a high zoom cannot
        // overflow before ImageSizeFits judges it.
        if (ImageSizeFits(int64_t(bitmap.Width) * zoom_, int64_t(bitmap.Height) * zoom_)) {
            Image1->SetPicture(bitmap, zoom_);
            // The status bar is updated only after SetPicture, because it reads the new picture
            // size.
            UpdateStatus();
            return;
        }
    }
    // The status bar keeps its texts; zooming out works again.
    ShowNotEnoughMemory(platform_, this);
}

void TCodeViewForm::UpdateStatus() {
    const std::array<QLabel*, 5> labels = {dbcntLabel, PrSILabel, rslenLabel, ninemsglenLabel,
                                           numRScdwdsLabel};
    if (codeValid_ != 1) {
        // An invalid code shows the panel captions with no figures.
        StatusPanels[0]->setText("Zoom:");
        StatusPanels[1]->setText("RS[%]: ");
        StatusPanels[2]->setText("Cells:");
        StatusPanels[3]->setText("Image:");
        if (debugDisplay_ != 0) {
            // Without a code the debug labels show their names only.
            static constexpr std::array<const char*, 5> kCaptions = {"dbcnt", "PrSI", "rslen",
                                                                     "ninemsglen", "numRScdwds"};
            for (size_t k = 0; k < labels.size(); ++k) {
                labels[k]->setText(QString::fromLatin1(kCaptions[k]));
                labels[k]->show();
            }
            PlaceDebugLabels();
        }
        return;
    }
    StatusPanels[0]->setText(Format("Zoom: x%d", zoom_));
    // The statistics are recomputed from the record at every status update and kept in
    // statistics_.
    statistics_ = ComputeStatistics(record_.ToEncoderParams());
    StatusPanels[1]->setText(RsRatioText(statistics_.ratio));
    StatusPanels[2]->setText(Format("Cells: %dx%d", record_.MatrixWidth(), record_.MatrixHeight()));
    // The image panel shows the picture widget's enlarged size, not the cell count.
    const QSize picture = Image1->PictureSize();
    StatusPanels[3]->setText(Format("Image: %dx%d", picture.width(), picture.height()));
    if (debugDisplay_ != 0) {
        dbcntLabel->setText(Format("dbcnt = %d", statistics_.dbcnt));
        PrSILabel->setText(Format("PrSI = %d", statistics_.PrSI));
        rslenLabel->setText(Format("rslen = %d", statistics_.rslen));
        ninemsglenLabel->setText(Format("ninemsglen = %d", statistics_.ninemsglen));
        numRScdwdsLabel->setText(Format("numRScdwds = %d", statistics_.numRScdwds));
        for (QLabel* l : labels) {
            l->show();
        }
        PlaceDebugLabels();
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void TCodeViewForm::ZoomInSBtnClick() {
    if (codeValid_ != 1) {
        return;
    }
    // At the maximum the zoom stays, but the picture is still redrawn.
    if (zoom_ < kMaxZoom) {
        ++zoom_;
    }
    Redraw();
}

void TCodeViewForm::ZoomOutSBtnClick() {
    if (codeValid_ != 1) {
        return;
    }
    // The zoom never goes below kMinZoom.
    zoom_ = zoom_ > kMinZoom ? zoom_ - 1 : kMinZoom;
    Redraw();
}

void TCodeViewForm::CopySBtnClick() {
    if (codeValid_ != 1) {
        return;
    }
    {
        BusyCursor busy(platform_);
        // Rendered at the current zoom, so the clipboard gets the picture as shown.
        const QImage picture = Image1->Render();
        if (!picture.isNull()) {
            platform_.SetClipboardImage(picture);
            return;
        }
    }
    // Reached only when the render failed; the busy cursor is already gone.
    ShowNotEnoughMemory(platform_, this);
}

void TCodeViewForm::BMPSaveSBtnClick() {
    if (codeValid_ != 1) {
        return;
    }
    // A modal dialog on the stack, given the current record; exec returns when the user closes it.
    TBMPSaveForm dialog(platform_, helpFile_, record_, this);
    dialog.exec();
}

void TCodeViewForm::ExitSBtnClick() {
    close();
}

void TCodeViewForm::Contents1Click() {
    platform_.ShowHelpTopic(helpFile_, QStringLiteral("::/ViewCodeForm.htm"));
}

// ---------------------------------------------------------------------------------------------
// Events

void TCodeViewForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only a show the program asks for redraws; a show from the window system, such as restoring,
    // keeps the picture.
    if (!event->spontaneous()) {
        Redraw();  // FormShow
    }
}

void TCodeViewForm::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // The close is accepted after the base handler, whatever that handler decided.
    event->accept();
    emit Closed();  // FormClose: the window is only hidden
}

}  // namespace tavi
