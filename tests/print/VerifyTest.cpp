// The preview's Verify command as a user meets it: the page as it will print read back, with
// its grade and unused error correction; a page that does not read says why; help and keys.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "PrintFixture.h"
#include "print/Preview.h"
#include "print/Verify.h"

using namespace tavi;
using namespace tavi::testing;

class VerifyTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<PrintFixture> s;
    QFont font{"DejaVu Sans", 10};

    // The preview of the fixture's symbol (21 x 21 cells) on an A4 page of 600 dots per inch,
    // verified with the toolbar button.
    TVerifyForm* Verify(const CodePrintParameter& code) {
        preview = std::make_unique<TPreviewForm>(nullptr, s->Context(), font, TextPrintParameter{},
                                                 code, s->record);
        preview->show();
        const int busy = s->platform.busyCount;
        QTest::mouseClick(preview->VerifySBtn, Qt::LeftButton);
        const auto forms = preview->findChildren<TVerifyForm*>();
        if (forms.size() != 1) {
            return nullptr;
        }
        // The busy cursor was on while the page was read, and is off again.
        if (s->platform.busyCount <= busy || s->platform.busyDepth != 0) {
            return nullptr;
        }
        return forms[0];
    }

    std::unique_ptr<TPreviewForm> preview;

  private slots:
    void init() {
        s = std::make_unique<PrintFixture>();
        s->Printer(203, 289, 4794, 6834);
    }
    void cleanup() {
        preview.reset();
        s.reset();
    }

    void pagesThatRead_data() {
        QTest::addColumn<int>("dots");  // per cell
        QTest::addColumn<int>("spread");
        QTest::addColumn<int>("contiguous");
        QTest::addColumn<int>("shape");
        QTest::newRow("6 dots, square") << 6 << 0 << 0 << 1;
        QTest::newRow("12 dots, shrunk") << 12 << 3 << 0 << 1;
        QTest::newRow("12 dots, shrunk, joined") << 12 << 3 << 1 << 1;
        QTest::newRow("10 dots, round") << 10 << 1 << 0 << 0;
        QTest::newRow("8 dots, grown") << 8 << -1 << 0 << 1;
    }
    void pagesThatRead() {
        QFETCH(int, dots);
        QFETCH(int, spread);
        QFETCH(int, contiguous);
        QFETCH(int, shape);
        const int size = 21 * dots;
        const CodePrintParameter code{203,
                                      289,
                                      4794,
                                      6834,
                                      size,
                                      size,
                                      240,
                                      300,
                                      spread,
                                      spread,
                                      uint8_t(contiguous),
                                      uint8_t(shape)};
        TVerifyForm* form = Verify(code);
        QVERIFY(form != nullptr);
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(), QString("Verify"));
        QCOMPARE(form->StatusLabel->text(), QString("Decoded"));
        QVERIFY2(form->GradeLabel->text().startsWith("Grade "),
                 qPrintable(form->GradeLabel->text()));
        QVERIFY(form->GradeLabel->text().contains("Unused error correction 100 %"));
        QCOMPARE(form->DataMemo->toPlainText(), QString("Hello, Tavi"));
        QVERIFY(form->FiguresMemo->toPlainText().contains("Data area: 18 x 18 cells"));
        QVERIFY(form->FiguresMemo->toPlainText().contains("Overall grade: "));
        QCOMPARE(form->Result().data.size(), size_t(11));
        QVERIFY(s->platform.Boxes().empty());
    }

    void pageThatDoesNotReadSaysWhy() {
        // The printable area ends inside the symbol: the printer cannot draw its right part.
        s->Printer(20, 289, 400, 6834);
        const CodePrintParameter code{20, 289, 400, 6834, 252, 252, 240, 300, 0, 0, 0, 1};
        TVerifyForm* form = Verify(code);
        QVERIFY(form != nullptr);
        QVERIFY2(form->StatusLabel->text().startsWith("Not decodable: "),
                 qPrintable(form->StatusLabel->text()));
        QVERIFY(form->StatusLabel->text().size() > QString("Not decodable: ").size());
        QVERIFY(!form->GradeLabel->text().contains("Unused"));
        QCOMPARE(form->DataLabel->text(), QString("Data: none"));
        QVERIFY(!form->DataMemo->isEnabled());
    }

    void symbolTooLargeToReadSaysSo() {
        // 21 cells of 500 dots: the grid stretched over 10501 dots and three cells of margin on
        // each side, more pixels than the reader takes.
        s->Printer(2000, 2000, 48000, 48000);
        const CodePrintParameter code{2000, 2000, 48000, 48000, 10500, 10500, 240, 300, 0, 0, 0, 1};
        TVerifyForm* form = Verify(code);
        QVERIFY(form != nullptr);
        QCOMPARE(form->StatusLabel->text(),
                 QString("Not decodable: the symbol is too large to be read at one pixel per dot "
                         "(13501 x 13501 dots)"));
    }

    void helpKeyAndClose() {
        const CodePrintParameter code{203, 289, 4794, 6834, 126, 126, 240, 300, 0, 0, 0, 1};
        TVerifyForm* form = Verify(code);
        QVERIFY(form != nullptr);
        QTest::keyClick(form, Qt::Key_F1);
        QTest::mouseClick(form->HelpBtn, Qt::LeftButton);
        QCOMPARE(s->platform.helpTopics, QStringList({s->helpFile + "::/VerifyForm.htm",
                                                      s->helpFile + "::/VerifyForm.htm"}));
        QPointer<TVerifyForm> guard(form);
        QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());  // closed and deleted
        // The menu command does the same as the button.
        preview->Verify1->trigger();
        QCOMPARE(preview->findChildren<TVerifyForm*>().size(), qsizetype(1));
    }
};

QTEST_MAIN(VerifyTest)
#include "VerifyTest.moc"
