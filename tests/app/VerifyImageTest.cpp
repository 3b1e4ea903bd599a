// Verify Image of the main window's File menu as a user meets it: a picture chosen in the
// file dialog is read back and shown as text or as hexadecimal with its figures and grades;
// cancelling does nothing; a file that is no picture gets an error box.
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "ProgramRun.h"
#include "app/VerifyImage.h"
#include "encoder/Encoder.h"
#include "render/core/PngFile.h"

using namespace tavi;
using namespace tavi::testing;

namespace {

// A symbol of data as an 8-bit bitmap, enlarged scale times.
SymbolBitmap SymbolPicture(const QByteArray& data, int32_t scale) {
    QByteArray scratch = data + QByteArray(16, '\0');
    EncParameter record(9, 9, int32_t(data.size()),
                        reinterpret_cast<const uint8_t*>(scratch.constData()), OptParameter{});
    if (EncodeFront(record.ToEncoderParams()) < 0) {
        qFatal("test symbol does not encode");
    }
    SymbolBitmap bitmap, big;
    MakeSymbolBitmap(bitmap, record);
    EnlargeSymbolBitmap(bitmap, scale, scale, big);
    return big;
}

QImage ToQImage(const SymbolBitmap& b) {
    QImage image(b.Width, b.Height, QImage::Format_Grayscale8);
    for (int32_t y = 0; y < b.Height; ++y) {
        for (int32_t x = 0; x < b.Width; ++x) {
            image.scanLine(y)[x] = b.IsBlack(x, y) ? 0 : 255;
        }
    }
    return image;
}

}  // namespace

class VerifyImageTest : public QObject {
    Q_OBJECT

    TVerifyForm* VerifyThrough(ProgramRun& s) {
        s.form->VerifyImageMenu->trigger();
        const auto forms = s.form->findChildren<TVerifyForm*>();
        return forms.empty() ? nullptr : forms.back();
    }

  private slots:
    void showsTextOrHex() {
        ProgramRun s;
        s.Start();
        s.platform.ClearLog();
        // Text in the project's own PNG; bytes that are not text in a JPEG, read through Qt.
        QVERIFY(WritePng(s.Path("text.png").toStdString(), SymbolPicture("Verify me", 3)));
        const QByteArray binary("\x00\x01\xfe\xff\x80", 5);
        QVERIFY(ToQImage(SymbolPicture(binary, 6)).save(s.Path("bytes.jpg"), "JPG", 95));

        s.platform.openFileAnswers.push_back(s.Path("text.png"));
        TVerifyForm* form = VerifyThrough(s);
        QVERIFY(form != nullptr);
        QCOMPARE(s.platform.fileDialogs.size(), size_t(1));
        QCOMPARE(s.platform.fileDialogs[0].options.caption, QString("Verify Image"));
        QCOMPARE(s.platform.fileDialogs[0].options.filter, QString(kVerifyImageFilter));
        QCOMPARE(form->SourceLabel->text(), QString("text.png"));
        QCOMPARE(form->StatusLabel->text(), QString("Decoded"));
        QCOMPARE(form->DataLabel->text(), QString("Data (text, 9 bytes):"));
        QCOMPARE(form->DataMemo->toPlainText(), QString("Verify me"));
        QVERIFY(form->FiguresMemo->toPlainText().contains("Data area: 27 x 27 cells"));
        QVERIFY(form->FiguresMemo->toPlainText().contains("Pixels per cell: 3.0"));
        QVERIFY(s.platform.busyCount >= 1);
        QCOMPARE(s.platform.busyDepth, 0);

        s.platform.openFileAnswers.push_back(s.Path("bytes.jpg"));
        form = VerifyThrough(s);
        QVERIFY(form != nullptr);
        QCOMPARE(form->StatusLabel->text(), QString("Decoded"));
        QCOMPARE(form->DataLabel->text(), QString("Data (hexadecimal, 5 bytes):"));
        QCOMPARE(form->DataMemo->toPlainText(), QString("00 01 fe ff 80"));
        QVERIFY2(s.platform.Boxes().empty(), qPrintable(s.platform.Describe()));
    }

    void cancelAndFilesThatAreNoPicture() {
        ProgramRun s;
        s.Start();
        s.platform.ClearLog();
        s.platform.openFileAnswers.push_back(std::nullopt);
        QVERIFY(VerifyThrough(s) == nullptr);
        QVERIFY(s.platform.events.empty());

        WriteFile(s.Path("notes.txt"), "just text");
        const QImage white = [] {
            QImage i(60, 60, QImage::Format_Grayscale8);
            i.fill(255);
            return i;
        }();
        QVERIFY(white.save(s.Path("white.png")));
        s.platform.openFileAnswers.push_back(s.Path("notes.txt"));
        QVERIFY(VerifyThrough(s) == nullptr);
        QCOMPARE(s.platform.Boxes().size(), size_t(1));
        QCOMPARE(s.platform.Boxes()[0].caption, QString("Tavi code Encoder"));
        QVERIFY2(s.platform.Boxes()[0].text.startsWith("Cannot read the picture \"" +
                                                       s.Path("notes.txt") + "\":\n"),
                 qPrintable(s.platform.Describe()));
        QCOMPARE(s.platform.busyDepth, 0);

        // A picture without a symbol is read, and says why it does not decode.
        s.platform.openFileAnswers.push_back(s.Path("white.png"));
        TVerifyForm* form = VerifyThrough(s);
        QVERIFY(form != nullptr);
        QVERIFY(form->StatusLabel->text().startsWith("Not decodable: "));
        QCOMPARE(form->DataLabel->text(), QString("Data: none"));
    }
};

QTEST_MAIN(VerifyImageTest)
#include "VerifyImageTest.moc"
