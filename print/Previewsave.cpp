/*
 * The "Save Preview" dialog. It shows the printable paper size in millimetres and proposes pixel
 * sizes from the preview's zoom step. On Save it checks the pixel fields, asks for a file name,
 * draws the page at the chosen size, turns it into an 8-bit grey bitmap and writes it as a BMP
 * file. The dialog accepts only after the file was written; every failure shows a box and leaves
 * the dialog open. BuildControls must run before FormCreate, which fills the fields that
 * BuildControls makes.
 */
#include "print/Previewsave.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <new>

#include "platform/Convert.h"
#include "platform/KeyFilter.h"
#include "render/core/BmpFile.h"
#include "render/core/PrintRecords.h"
#include "render/qt/QtPainter.h"

namespace tavi {

namespace {

// The page bitmap as an 8-bit picture with a grey colour table, for the BMP writer.
bool ToGreyBitmap(const QImage& image, SymbolBitmap& out) {
    // Running out of memory while resizing the pixel buffer is caught and answered with false, so
    // the caller can report it instead of the exception leaving the dialog.
    try {
        out.Width = image.width();
        out.Height = image.height();
        // Entry k holds grey level k in red, green and blue, so each pixel byte is its own grey
        // level.
        for (size_t k = 0; k < out.ColorTable.size(); ++k) {
            out.ColorTable[k] = PaletteEntry{uint8_t(k), uint8_t(k), uint8_t(k), 0};
        }
        out.Pixels.resize(size_t(out.Width) * size_t(out.Height));
        // Rows are copied one at a time because QImage pads each scan line to a multiple of 4
        // bytes, while Pixels is packed. For a width of 5, each source line is 8 bytes long but
        // only 5 are copied. The copy takes one byte per pixel, so the image must be 8 bits deep.
        for (int y = 0; y < out.Height; ++y) {
            std::memcpy(out.Pixels.data() + size_t(y) * size_t(out.Width), image.constScanLine(y),
                        size_t(out.Width));
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

TPreviewSaveForm::TPreviewSaveForm(QWidget* owner, PrintContext context, int32_t zoom,
                                   const QFont& font, const TextPrintParameter& text,
                                   const CodePrintParameter& code, const EncParameter& record)
    : QDialog(owner),
      context_(std::move(context)),
      zoom_(zoom),
      font_(font),
      text_(text),
      code_(code),
      record_(record) {
    // FormCreate writes into the edits, so they must exist first.
    BuildControls();
    FormCreate();
}

TPreviewSaveForm::~TPreviewSaveForm() = default;

void TPreviewSaveForm::BuildControls() {
    setWindowTitle(QStringLiteral("Save Preview"));
    setObjectName(QStringLiteral("PreViewSaveForm"));

    // Read-only fields are drawn without a frame, so only the two pixel fields look editable.
    auto edit = [this](const char* name, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        e->setFrame(!readOnly);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(80);
        return e;
    };
    PaperWidthEdit = edit("PaperWidthEdit", true);
    PaperHeightEdit = edit("PaperHeightEdit", true);
    XPixelsEdit = edit("XPixelsEdit", false);
    YPixelsEdit = edit("YPixelsEdit", false);

    auto* paper = new QGroupBox(QStringLiteral("Paper Size [mm]"), this);
    auto* paperGrid = new QGridLayout(paper);
    paperGrid->addWidget(new QLabel(QStringLiteral("Width :")), 0, 0);
    paperGrid->addWidget(PaperWidthEdit, 0, 1);
    paperGrid->addWidget(new QLabel(QStringLiteral("Height :")), 1, 0);
    paperGrid->addWidget(PaperHeightEdit, 1, 1);

    auto* pixels = new QGroupBox(QStringLiteral("BMP Size [pixel]"), this);
    auto* pixelGrid = new QGridLayout(pixels);
    auto* widthLabel = new QLabel(QStringLiteral("&Width :"));
    widthLabel->setBuddy(XPixelsEdit);
    auto* heightLabel = new QLabel(QStringLiteral("Hei&ght :"));
    heightLabel->setBuddy(YPixelsEdit);
    pixelGrid->addWidget(widthLabel, 0, 0);
    pixelGrid->addWidget(XPixelsEdit, 0, 1);
    pixelGrid->addWidget(heightLabel, 1, 0);
    pixelGrid->addWidget(YPixelsEdit, 1, 1);

    SaveBtn = new QPushButton(QStringLiteral("&Save..."), this);
    SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    SaveBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // With autoDefault off, Enter keeps pressing Save even while Cancel or Help has the focus.
    CancelBtn->setAutoDefault(false);
    HelpBtn = new QPushButton(QStringLiteral("&Help"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    HelpBtn->setAutoDefault(false);

    auto* groups = new QHBoxLayout;
    groups->addWidget(paper);
    groups->addWidget(pixels);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(SaveBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // F1 on the form and every control; the key filter on the pixel fields.
    InstallHelpKey(this, [this] { HelpBtnClick(); });
    (new DigitKeyFilter(this, false, [this] {
        context_.platform.Beep();
    }))->Watch({XPixelsEdit, YPixelsEdit});

    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
}

void TPreviewSaveForm::FormCreate() {
    PaperWidthEdit->setText(QString::number(code_.PrintableWidthMm));
    PaperHeightEdit->setText(QString::number(code_.PrintableHeightMm));
    // The proposed size is the printable area in dots times the zoom scale, truncated. For
    // example, 4961 dots at the preview's first step, -6, gives 4961 / 6 = 826.8, shown as 826.
    const double scale = ZoomScale(zoom_);
    XPixelsEdit->setText(QString::number(TruncateToInt(code_.PrintableWidthDots * scale)));
    YPixelsEdit->setText(QString::number(TruncateToInt(code_.PrintableHeightDots * scale)));
    helpFile_ = context_.helpFile;
}

bool TPreviewSaveForm::ValidateBmpSize() {
    bool ok = true;
    // Text that StrictInt rejects counts as 0, so "", "abc", "0" and "-5" all fail. Both fields
    // are checked even when the first fails, so two messages can appear; the focus ends on the
    // last field that failed.
    auto check = [this, &ok](QLineEdit* edit, const char* message) {
        int32_t value = 0;
        try {
            value = StrictInt(edit->text());
        } catch (const ConversionError&) {
            value = 0;
        }
        if (value <= 0) {
            ShowInputError(context_.platform, this, QString::fromLatin1(message));
            edit->setFocus();
            ok = false;
        }
    };
    check(XPixelsEdit, "BMP Size Width Out of Range.");
    check(YPixelsEdit, "BMP Size Height Out of Range.");
    return ok;
}

void TPreviewSaveForm::SaveBtnClick() {
    if (!ValidateBmpSize()) {
        return;
    }
    FileDialogOptions options;
    options.filter = QStringLiteral("BMP File(*.BMP)");
    options.defaultSuffix = QStringLiteral("BMP");
    options.mustExist = false;
    options.confirmOverwrite = true;
    // Without a path nothing is drawn and the dialog stays open.
    const std::optional<QString> path = context_.platform.GetSavePictureFileName(this, options);
    if (!path) {
        return;
    }
    // Both fields passed ValidateBmpSize above, so each holds a whole number above 0.
    const int32_t width = StrictInt(XPixelsEdit->text());
    const int32_t height = StrictInt(YPixelsEdit->text());
    // Each axis gets its own factor of pixels per printer dot. Saving 2400 x 3300 dots as 600 x
    // 600 gives fx = 0.25 and fy ≈ 0.18, so the page is squeezed more in height than in width.
    // When there are no dots, the factor is 0 rather than a division by zero.
    const double fx = code_.PrintableWidthDots > 0 ? double(width) / code_.PrintableWidthDots : 0;
    const double fy =
        code_.PrintableHeightDots > 0 ? double(height) / code_.PrintableHeightDots : 0;
    SymbolBitmap bitmap;
    {
        // The busy cursor ends with this block, before any message box appears.
        BusyCursor busy(context_.platform);
        const QImage page = DrawPageImage(record_, code_, text_, font_, width, height, fx, fy);
        // An empty Pixels is the one failure signal checked below. Clearing it also keeps a partly
        // filled bitmap from being written.
        if (page.isNull() || !ToGreyBitmap(page, bitmap)) {
            bitmap.Pixels.clear();
        }
    }
    if (bitmap.Pixels.empty()) {
        ShowNotEnoughMemory(context_.platform, this);
        return;
    }
    const WriteStatus status = WriteBmp(path->toStdString(), bitmap);
    // A failed write shows the writer's message; only a successful write closes the dialog with
    // accept.
    if (!status) {
        ShowPrintError(context_.platform, this, QString::fromStdString(status.message));
        return;
    }
    accept();
}

void TPreviewSaveForm::CancelBtnClick() {
    reject();
}

void TPreviewSaveForm::HelpBtnClick() {
    context_.platform.ShowHelpTopic(helpFile_, QStringLiteral("::/PreviewImageSaveForm.htm"));
}

}  // namespace tavi
