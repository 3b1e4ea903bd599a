/*
 * Reads a chosen file into a grey picture, decodes it and hands the result to a new TVerifyForm.
 * PDF files are rasterised page by page and decoded until one page succeeds. Other files go to the
 * program's own readers, and to Qt when the format is not recognised. The busy cursor covers only
 * the reading and decoding; the error box or the form appears after it ends.
 */
#include "app/VerifyImage.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "print/PrintContext.h"
#include "render/core/PdfRead.h"
#include "render/core/PictureRead.h"

namespace tavi {

namespace {

// Pictures Qt reads that the program's own readers do not (JPEG, TIFF, GIF, ...).
bool ReadThroughQt(const std::vector<uint8_t>& bytes, GreyPicture& out, std::string& error) {
    QImage image = QImage::fromData(bytes.data(), int(bytes.size()));
    if (image.isNull()) {
        error = "not a picture this program reads";
        return false;
    }
    // Width times height is computed in 64 bits so a huge picture cannot overflow int before the
    // comparison; for example, 50000 by 50000 is 2.5 billion.
    if (int64_t(image.width()) * image.height() > kMaxReadPixels) {
        error = "the picture is too large";
        return false;
    }
    // The picture is painted over white first, so transparent areas read as white paper once the
    // grey conversion drops the alpha channel.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    image = image.convertToFormat(QImage::Format_Grayscale8);
    out.Width = image.width();
    out.Height = image.height();
    out.Pixels.resize(size_t(out.Width) * out.Height);
    // Copied row by row because QImage pads each scan line to a multiple of four bytes: a width of
    // 10 gives 12-byte scan lines but 10-byte rows in Pixels.
    for (int32_t y = 0; y < out.Height; ++y) {
        std::memcpy(out.Pixels.data() + size_t(y) * out.Width, image.constScanLine(y),
                    size_t(out.Width));
    }
    return true;
}

// Moves the pixels out of picture, so the caller must not use picture afterwards.
decode::DecodeResult Decode(GreyPicture& picture) {
    const decode::GreyImage image{picture.Width, picture.Height, std::move(picture.Pixels)};
    return decode::DecodeImage(image);
}

}  // namespace

TVerifyForm* VerifyImageFile(QWidget* owner, Platform& platform, const QString& helpFile) {
    FileDialogOptions options;
    options.caption = QStringLiteral("Verify Image");
    options.filter = QString::fromLatin1(kVerifyImageFilter);
    options.mustExist = true;
    const std::optional<QString> chosen = platform.GetOpenFileName(owner, options);
    if (!chosen || chosen->isEmpty()) {
        return nullptr;
    }
    const QString path = *chosen;
    QString source = QFileInfo(path).fileName();
    std::string error;
    std::optional<decode::DecodeResult> result;
    {
        BusyCursor busy(platform);
        std::vector<uint8_t> bytes;
        const Result loaded = ReadFileBytes(path.toStdString(), size_t(1) << 30, bytes);
        error = loaded.message;
        if (loaded) {
            if (SniffPictureFormat(bytes.data(), bytes.size()) == PictureFormat::Pdf) {
                int32_t pages = 0, shown = 0;
                const Result opened =
                    RasterizePdf(bytes, kVerifyPdfDotsPerInch,
                                 [&](int32_t page, GreyPicture& picture, const std::string& why) {
                                     ++pages;
                                     // Once a page has decoded, later pages are only counted, not
                                     // decoded.
                                     if (result && result->status == decode::kDecoded) {
                                         return;
                                     }
                                     decode::DecodeResult r;
                                     if (why.empty()) {
                                         r = Decode(picture);
                                     } else {
                                         r.message = why;
                                     }
                                     // The first page's result is kept until a decoded one
                                     // replaces it. If page 1 fails, page 2 decodes and page 3 is
                                     // skipped, then shown is 2 and pages is 3, giving "scan.pdf,
                                     // page 2 of 3 at 600 dots per inch".
                                     if (!result || r.status == decode::kDecoded) {
                                         result = std::move(r);
                                         shown = page;
                                     }
                                 });
                error = opened.message;
                if (opened) {
                    source += QStringLiteral(", page %1 of %2 at %3 dots per inch")
                                  .arg(shown)
                                  .arg(pages)
                                  .arg(kVerifyPdfDotsPerInch);
                }
            } else {
                GreyPicture picture;
                const Result own = ReadGreyPicture(bytes.data(), bytes.size(), picture);
                // Qt is tried only when the format sniff finds nothing it knows, so a PNG that the
                // own reader rejects is not retried through Qt.
                const bool read = own || (SniffPictureFormat(bytes.data(), bytes.size()) ==
                                              PictureFormat::Unknown &&
                                          ReadThroughQt(bytes, picture, error));
                if (read) {
                    result = Decode(picture);
                } else if (error.empty()) {
                    error = own.message;
                }
            }
        }
    }
    if (!result) {
        ShowPrintError(platform, owner,
                       QStringLiteral("Cannot read the picture \"%1\":\n%2")
                           .arg(path, QString::fromStdString(error)));
        return nullptr;
    }
    // The form is parented to owner and shown without blocking, so the command returns while the
    // form stays open.
    auto* form = new TVerifyForm(owner, platform, helpFile, source, *result);
    form->show();
    return form;
}

}  // namespace tavi
