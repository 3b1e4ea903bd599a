/*
 * Shows an encoded record as a zoomable picture of its cell matrix, with a toolbar, menus and a
 * status bar. SymbolPicture holds one SymbolBitmap and a zoom factor, and paints only the exposed
 * part of the enlarged cells. TCodeViewForm builds its controls in the constructor, then drives
 * everything from codeValid_: SetCode stores the record, Redraw rebuilds the bitmap at the clamped
 * zoom, and UpdateStatus fills the status panels and the optional debug labels. Each command does
 * nothing unless codeValid_ is 1, and UpdateCommands keeps the matching buttons and menu items
 * enabled to match.
 */
#include "render/Codeview.h"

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

#include <algorithm>
#include <cmath>

#include "platform/Convert.h"
#include "platform/Platform.h"
#include "render/Bmpsave.h"
#include "render/QtImage.h"

namespace tavi {

// ---------------------------------------------------------------------------------------------
// The picture

SymbolPicture::SymbolPicture(QWidget* parent) : QWidget(parent) {
    // paintEvent fills its whole exposed rect itself, so Qt does not need to clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The widget has no size until SetPicture gives it one, so the scroll area shows nothing
    // before the first drawing.
    setFixedSize(0, 0);
}

void SymbolPicture::SetPicture(const SymbolBitmap& bitmap, int32_t zoom) {
    bitmap_ = bitmap;
    // A zoom below 1 is raised to 1, which keeps the divisions in paintEvent from dividing by
    // zero. For example, a 30 x 30 bitmap at zoom 4 gives a fixed size of 120 x 120.
    zoom_ = std::max(zoom, 1);
    size_ = QSize(bitmap_.Width * zoom_, bitmap_.Height * zoom_);
    setFixedSize(size_);
    update();
}

// zoom_ is kept. A bitmap of width 0 makes paintEvent stop after the white fill.
void SymbolPicture::Clear() {
    bitmap_ = SymbolBitmap{};
    size_ = QSize(0, 0);
    setFixedSize(size_);
    update();
}

// Uses the same zoom in both directions. After Clear, the source bitmap is empty.
QImage SymbolPicture::Render() const {
    return EnlargedQImage(bitmap_, zoom_, zoom_);
}

void SymbolPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Only the damaged rect is repainted, so large zooms paint just the visible cells.
    const QRect area = event->rect();
    painter.fillRect(area, Qt::white);
    if (bitmap_.Width <= 0 || bitmap_.Height <= 0) {
        return;
    }
    const int32_t z = zoom_;
    // Widget pixels become cell indices, clamped into the bitmap. For example, at zoom 4 an
    // exposed span from x 10 to x 25 gives cells 2 to 6.
    const int32_t x0 = std::clamp(area.left() / z, 0, bitmap_.Width - 1);
    const int32_t x1 = std::clamp(area.right() / z, 0, bitmap_.Width - 1);
    const int32_t y0 = std::clamp(area.top() / z, 0, bitmap_.Height - 1);
    const int32_t y1 = std::clamp(area.bottom() / z, 0, bitmap_.Height - 1);
    // Runs of one colour-table entry become one block; white is already there.
    for (int32_t y = y0; y <= y1; ++y) {
        const uint8_t* row = bitmap_.Row(y);
        for (int32_t x = x0; x <= x1;) {
            int32_t end = x + 1;
            while (end <= x1 && row[end] == row[x]) {
                ++end;
            }
            // The whole run takes the colour of its first cell's table entry.
            const PaletteEntry& e = bitmap_.ColorTable[row[x]];
            const QColor colour(e.Red, e.Green, e.Blue);
            // Skipping white blocks saves painting over the fill that was already done.
            if (colour != Qt::white) {
                painter.fillRect(QRect(x * z, y * z, (end - x) * z, z), colour);
            }
            x = end;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Tool button icons

namespace {

// The toolbar uses the same size, so icons are drawn at one-to-one scale.
constexpr int kIconSize = 24;

QPixmap BlankIcon() {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A small matrix symbol in the top-left part of an icon.
void DrawSymbolGlyph(QPainter& p, int left, int top, int cell) {
    // Each '1' in the 7 x 7 table becomes a black square of cell pixels.
    static const char* const kCells[] = {"1111111", "1010101", "1101001", "1011011",
                                         "1100101", "1011001", "1111111"};
    // A white backing one pixel wider on every side keeps the glyph readable on a transparent
    // icon.
    p.fillRect(left - 1, top - 1, 7 * cell + 2, 7 * cell + 2, Qt::white);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            if (kCells[y][x] == '1') {
                p.fillRect(left + cell * x, top + cell * y, cell, cell, Qt::black);
            }
        }
    }
}

QIcon SaveIcon() {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    // With 2-pixel cells at (2, 2), the glyph covers pixels 2 to 15, which leaves the right side
    // free for the arrow.
    DrawSymbolGlyph(p, 2, 2, 2);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 90, 200), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(19, 9), QPointF(19, 21));
    p.drawLine(QPointF(15, 17), QPointF(19, 21));
    p.drawLine(QPointF(23, 17), QPointF(19, 21));
    return QIcon(pixmap);
}

QIcon CopyIcon() {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::white);
    p.drawRect(3, 2, 12, 15);
    p.drawRect(9, 7, 12, 15);
    p.setPen(QPen(QColor(110, 110, 110), 1));
    for (int y = 11; y <= 19; y += 3) {
        p.drawLine(12, y, 18, y);
    }
    return QIcon(pixmap);
}

// Both zoom icons share the lens and the minus stroke. Only zoom-in adds the vertical stroke that
// turns it into a plus.
QIcon ZoomIcon(bool in) {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 60, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(21.5, 21.5));
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(225, 240, 255));
    p.drawEllipse(QPointF(10, 10), 7, 7);
    p.setPen(QPen(QColor(0, 90, 200), 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
    if (in) {
        p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
    }
    return QIcon(pixmap);
}

QIcon HelpIcon() {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 90, 200));
    p.drawEllipse(QPointF(12, 12), 10, 10);
    QFont font;
    font.setBold(true);
    font.setPixelSize(15);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(pixmap);
}

QIcon ExitIcon() {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    // A door frame and an arrow leaving it.
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(200, 170, 120));
    p.drawRect(3, 2, 11, 20);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(9, 12), QPointF(21, 12));
    p.drawLine(QPointF(17, 8), QPointF(21, 12));
    p.drawLine(QPointF(17, 16), QPointF(21, 12));
    return QIcon(pixmap);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The window

QString RsRatioText(double ratio) {
    // Rounded half up in extended precision, then truncated toward zero.
    const long double scaled = static_cast<long double>(ratio) * 10000.0L + 0.5L;
    // The clamp keeps the cast in range for huge or infinite ratios. For example, ratio 0.12345
    // gives 1234.5 + 0.5 = 1235, which is shown as 12.35.
    const int32_t a =
        static_cast<int32_t>(std::clamp<long double>(std::trunc(scaled), -2e9L, 2e9L));
    if (a < 0) {
        // Only records that do not fit have a negative share; keep the sign in front.
        return Format("RS[%%]: -%d.%02d", -a / 100, -a % 100);
    }
    // For example, ratio 0.5 gives a = 5000, which is shown as 50.00.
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
    // The controls must exist before BuildMenus and UpdateCommands run, because those use the
    // buttons and status bar created here.
    BuildControls();
    BuildMenus();
    // The width is at least 359 pixels, or more if the status panels need it. The menu bar height
    // is added so that the client area keeps 346 pixels.
    resize(std::max(359, statusBar()->sizeHint().width()), 346 + menuBar()->sizeHint().height());
    // The buttons and menu items take their enabled state from whatever codeValid_ holds at
    // construction.
    UpdateCommands();
}

TCodeViewForm::~TCodeViewForm() = default;

void TCodeViewForm::BuildControls() {
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName("ToolBarPanel");
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setIconSize(QSize(kIconSize, kIconSize));
    // Hiding the toggle action stops the toolbar from being switched off through the context menu.
    toolBar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, toolBar);
    // Each button calls the same handler as its menu item, so both paths run the same checks.
    auto button = [&](const char* name, const char* hint, const QIcon& icon,
                      void (TCodeViewForm::*handler)()) {
        auto* b = new QToolButton(toolBar);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setIcon(icon);
        b->setAutoRaise(true);
        // NoFocus keeps keyboard focus, and with it key handling, on the window.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, handler);
        toolBar->addWidget(b);
        return b;
    };
    BMPSaveSBtn =
        button("BMPSaveSBtn", "Save Tavi Code...", SaveIcon(), &TCodeViewForm::BMPSaveSBtnClick);
    toolBar->addSeparator();
    CopySBtn = button("CopySBtn", "Copy", CopyIcon(), &TCodeViewForm::CopySBtnClick);
    toolBar->addSeparator();
    ZoomInSBtn = button("ZoomInSBtn", "Zoom In", ZoomIcon(true), &TCodeViewForm::ZoomInSBtnClick);
    ZoomOutSBtn =
        button("ZoomOutSBtn", "Zoom Out", ZoomIcon(false), &TCodeViewForm::ZoomOutSBtnClick);
    toolBar->addSeparator();
    HelpSBtn = button("HelpSBtn", "Help...", HelpIcon(), &TCodeViewForm::Contents1Click);
    toolBar->addSeparator();
    ExitSBtn = button("ExitSBtn", "Exit", ExitIcon(), &TCodeViewForm::ExitSBtnClick);

    clientPanel_ = new QWidget(this);
    clientPanel_->setObjectName("ClientPanel");
    auto* layout = new QVBoxLayout(clientPanel_);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(clientPanel_);
    ScrollBox1->setObjectName("ScrollBox1");
    // With widgetResizable off, the picture keeps its fixed zoomed size and the scroll area
    // scrolls it rather than stretching it.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setBackgroundRole(QPalette::Window);
    Image1 = new SymbolPicture;
    Image1->setObjectName("Image1");
    ScrollBox1->setWidget(Image1);
    layout->addWidget(ScrollBox1);
    setCentralWidget(clientPanel_);

    // The encoding figures float over the top-right corner of the scroll box.
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(13);
    // The labels are children of the scroll box, not of the picture, so they stay in place while
    // the picture scrolls.
    auto label = [&](const char* name) {
        auto* l = new QLabel(QString::fromLatin1(name), ScrollBox1);
        l->setObjectName(QString::fromLatin1(name) + "Label");
        l->setFont(mono);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Clicks pass through to the picture underneath.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The labels stay hidden unless UpdateStatus shows them because debugDisplay_ is nonzero.
        l->hide();
        return l;
    };
    dbcntLabel = label("dbcnt");
    PrSILabel = label("PrSI");
    rslenLabel = label("rslen");
    ninemsglenLabel = label("ninemsglen");
    numRScdwdsLabel = label("numRScdwds");
    // The filter lets eventFilter re-place the labels whenever the scroll box changes size or
    // layout.
    ScrollBox1->installEventFilter(this);

    static constexpr std::array<int, 4> kWidths = {60, 88, 104, 96};
    static constexpr std::array<const char*, 4> kTexts = {
        "Zoom: ", "RS[%]: ", "Cells: ", "Image: "};
    static constexpr std::array<const char*, 4> kWidest = {"Zoom: x100", "RS[%]: 100.00",
                                                           "Cells: 192x192", "Image: 19400x19400"};
    statusBar()->setObjectName("StatusBar1");
    statusBar()->setSizeGripEnabled(true);
    // The loop indexes the four-entry tables above, so StatusPanels must not hold more than four
    // panels.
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
        // WindowShortcut makes the keys work anywhere in this window, even though the toolbar
        // buttons take no focus.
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
    QMenu* help = menuBar()->addMenu("&Help");
    Contents1 = item(help, "Contents1", "&Contents...", {}, &TCodeViewForm::Contents1Click);
}

void TCodeViewForm::PlaceDebugLabels() {
    // Right-aligned at the top-right corner, clear of the vertical scroll bar.
    const QLabel* widest = ninemsglenLabel;
    int width = 0;
    // All the labels get one shared width, so their right edges line up.
    for (QLabel* l : {dbcntLabel, PrSILabel, rslenLabel, ninemsglenLabel, numRScdwdsLabel}) {
        width = std::max(width, l->sizeHint().width());
    }
    // The sample width reserves room for five-digit figures, so the column does not jump when the
    // numbers change.
    width = std::max(width, widest->fontMetrics().horizontalAdvance("numRScdwds = 99999"));
    // The right edge comes from the viewport rather than the scroll box, which keeps the labels
    // clear of the vertical scroll bar.
    const int right = ScrollBox1->viewport()->geometry().right() - 8;
    int top = 8;
    for (QLabel* l : {dbcntLabel, PrSILabel, rslenLabel, ninemsglenLabel, numRScdwdsLabel}) {
        // The labels are stacked 24 pixels apart starting at y 8. raise() keeps them above the
        // viewport.
        l->setGeometry(right - width, top, width, l->sizeHint().height());
        l->raise();
        top += 24;
    }
}

bool TCodeViewForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ScrollBox1 &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
         event->type() == QEvent::LayoutRequest)) {
        PlaceDebugLabels();
    }
    // The event is always passed on, so the scroll box still handles it itself.
    return QMainWindow::eventFilter(watched, event);
}

void TCodeViewForm::UpdateCommands() {
    // Only the exact value 1 counts as valid. Help and Exit are never disabled.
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

void TCodeViewForm::SetCode(const EncParameter& record, uint8_t valid) {
    // The flag and the command states change before drawing, so an invalid code disables the
    // commands even if nothing else happens.
    codeValid_ = valid;
    UpdateCommands();
    if (valid == 1) {
        // The stored record is replaced only for a valid code. Otherwise the old record stays, but
        // the picture is cleared.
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
    // The clamp keeps zoom_ in range before it is used, however it was changed.
    zoom_ = std::clamp(zoom_, kMinZoom, kMaxZoom);
    {
        // The busy cursor lasts only for this block. It ends before the message box below.
        BusyCursor busy(platform_);
        SymbolBitmap bitmap;
        MakeSymbolBitmap(bitmap, record_);
        // The products are taken in 64 bits so that large zooms cannot overflow before the size
        // check. When the check fails, the old picture and status stay as they were.
        if (ImageSizeFits(int64_t(bitmap.Width) * zoom_, int64_t(bitmap.Height) * zoom_)) {
            Image1->SetPicture(bitmap, zoom_);
            UpdateStatus();
            return;
        }
    }
    // The status bar keeps its texts; zooming out works again.
    platform_.MessageBox(this, QGuiApplication::applicationDisplayName(), kMsgNotEnoughMemory,
                         MsgIcon::None, MsgButtons::Ok);
}

void TCodeViewForm::UpdateStatus() {
    const std::array<QLabel*, 5> labels = {dbcntLabel, PrSILabel, rslenLabel, ninemsglenLabel,
                                           numRScdwdsLabel};
    // With no valid code, the panels show only their captions, and the debug labels show their own
    // names.
    if (codeValid_ != 1) {
        StatusPanels[0]->setText("Zoom:");
        StatusPanels[1]->setText("RS[%]: ");
        StatusPanels[2]->setText("Cells:");
        StatusPanels[3]->setText("Image:");
        if (debugDisplay_ != 0) {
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
    // Statistics are recomputed from the record on every status update and kept in statistics_.
    statistics_ = ComputeStatistics(record_.ToEncoderParams());
    StatusPanels[1]->setText(RsRatioText(statistics_.ratio));
    StatusPanels[2]->setText(Format("Cells: %dx%d", record_.MatrixWidth(), record_.MatrixHeight()));
    // The image size comes from the picture widget, so it reflects the zoom that was actually set.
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
    // At kMaxZoom the zoom stays the same, but Redraw still runs.
    if (zoom_ < kMaxZoom) {
        ++zoom_;
    }
    Redraw();
}

void TCodeViewForm::ZoomOutSBtnClick() {
    if (codeValid_ != 1) {
        return;
    }
    // The zoom never drops below kMinZoom, even if zoom_ was already below it.
    zoom_ = zoom_ > kMinZoom ? zoom_ - 1 : kMinZoom;
    Redraw();
}

void TCodeViewForm::CopySBtnClick() {
    if (codeValid_ != 1) {
        return;
    }
    {
        BusyCursor busy(platform_);
        // The image is rendered at the current zoom. A null image is reported as not enough
        // memory.
        const QImage picture = Image1->Render();
        if (!picture.isNull()) {
            platform_.SetClipboardImage(picture);
            return;
        }
    }
    platform_.MessageBox(this, QGuiApplication::applicationDisplayName(), kMsgNotEnoughMemory,
                         MsgIcon::None, MsgButtons::Ok);
}

void TCodeViewForm::BMPSaveSBtnClick() {
    if (codeValid_ != 1) {
        return;
    }
    // The dialog is modal. This method returns only after it closes.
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
    // Spontaneous shows come from the window system, such as a restore after minimising. Only
    // shows started by the program redraw.
    if (!event->spontaneous()) {
        Redraw();  // FormShow
    }
}

void TCodeViewForm::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // The close is always accepted. Closed tells the owner that the window went away.
    event->accept();
    emit Closed();  // FormClose: the window is only hidden
}

void TCodeViewForm::keyReleaseEvent(QKeyEvent* event) {
    // Acting on release and ignoring auto-repeat means that holding F1 opens help only once.
    if (event->key() == Qt::Key_F1 && !event->isAutoRepeat()) {
        Contents1Click();  // FormKeyUp
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

}  // namespace tavi
