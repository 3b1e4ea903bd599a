// What the print windows need around them in Qt tests: the scripted platform with a printer of
// chosen metrics, the program-wide print state, a temporary folder, an encoded symbol, and
// functions that type, click and answer modal windows as a user does.
#pragma once

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "encoder/Encoder.h"
#include "encoder/Encparam.h"
#include "platform/testing/ScriptedPlatform.h"
#include "platform/testing/UserInput.h"
#include "print/PrintContext.h"
#include "render/core/Encsub.h"

namespace tavi::testing {

// An encoded symbol of (3 * xChars + 3) x (3 * yChars + 3) cells holding text.
inline EncParameter EncodedRecord(int32_t xChars, int32_t yChars, const QByteArray& text) {
    QByteArray scratch = text;
    scratch.append(QByteArray(16, '\0'));
    EncParameter record(xChars, yChars, int32_t(text.size()),
                        reinterpret_cast<const uint8_t*>(scratch.constData()), OptParameter{});
    const int32_t status = EncodeFront(record.ToEncoderParams());
    if (status < 0) {
        qFatal("test symbol does not encode: %d", status);
    }
    return record;
}

struct PrintFixture {
    PrintFixture() {
        helpFile = dir.filePath("help/index.htm");
        record = EncodedRecord(6, 6, "Hello, Tavi");  // 21 x 21 cells
    }

    PrintContext Context() {
        return PrintContext{platform,
                            reg,
                            printTextFont,
                            cellSizeByDots,
                            contiguous,
                            rectangular,
                            printedFromPreview,
                            helpFile,
                            mainFontDialogFont
                                ? std::function<QFont()>([this] { return *mainFontDialogFont; })
                                : std::function<QFont()>(),
                            [this](const QFont& f) { chosenFonts.push_back(f); },
                            [this] { ++settingsWritten; }};
    }

    // A printer whose printable area is widthMm x heightMm millimetres and widthDots x
    // heightDots dots.
    void Printer(int widthMm, int heightMm, int widthDots, int heightDots) {
        platform.printerMetrics =
            PrinterMetrics{widthMm,
                           heightMm,
                           widthDots,
                           heightDots,
                           widthMm > 0 ? int(widthDots * 25.4 / widthMm + 0.5) : 0,
                           heightMm > 0 ? int(heightDots * 25.4 / heightMm + 0.5) : 0};
    }

    QTemporaryDir dir;
    QString helpFile;
    ScriptedPlatform platform;
    RegParameter reg;
    std::optional<QFont> printTextFont;
    bool cellSizeByDots = true;
    bool contiguous = true;
    bool rectangular = true;
    bool printedFromPreview = false;
    std::optional<QFont> mainFontDialogFont;
    std::vector<QFont> chosenFonts;
    int settingsWritten = 0;  // how often the stored settings were handed on to be written
    EncParameter record;
};

// Runs action on the next modal window of type T once it shows (for exec()-style windows);
// the action must close it. Polls the event loop for up to two seconds.
template <typename T>
void OnNextModal(std::function<void(T*)> action) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (modal != nullptr && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (++*tries > 200) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// The bounding box of the black pixels of an image (empty when there are none).
inline QRect InkBox(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    int left = grey.width(), top = grey.height(), right = -1, bottom = -1;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            if (row[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The bounding box of the dark cells of a record in cells, rows counted from the top of the
// printed symbol (matrix row H - 1 is printed first).
inline QRect DarkCellBox(const EncParameter& record) {
    const int w = record.MatrixWidth();
    const int h = record.MatrixHeight();
    int left = w, top = h, right = -1, bottom = -1;
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            if (record.Matrix[size_t(row) * w + x] != 0) {
                const int y = h - 1 - row;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace tavi::testing
