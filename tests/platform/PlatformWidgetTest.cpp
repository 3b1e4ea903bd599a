// Qt Test of the platform layer's widgets and of the scripted double.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "platform/FirstShow.h"
#include "platform/KeyFilter.h"
#include "platform/Platform.h"
#include "platform/SpinEdit.h"
#include "platform/testing/ScriptedPlatform.h"

using namespace tavi;

class PlatformWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    // Steps go by the set step and stop at the range ends; a step that would pass an end lands on
    // it.
    void spinEditStepsWithinRange() {
        SpinEdit spin;
        spin.SetRange(9, 189);
        spin.SetStep(3);
        spin.setText("18");
        QSignalSpy changed(&spin, &SpinEdit::textChanged);
        QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
        QCOMPARE(spin.text(), QString("21"));
        // One click gives exactly one textChanged.
        QCOMPARE(changed.count(), 1);
        spin.setText("188");
        spin.StepUp();
        QCOMPARE(spin.text(), QString("189"));
        changed.clear();
        spin.StepUp();  // no wrap, no change
        QCOMPARE(spin.text(), QString("189"));
        // No signal either, since the text stays the same.
        QCOMPARE(changed.count(), 0);
        spin.setText("10");
        spin.StepDown();
        // 10 - 3 = 7 is below 9, so the step stops at 9.
        QCOMPARE(spin.text(), QString("9"));
        spin.StepDown();
        QCOMPARE(spin.text(), QString("9"));
    }

    // setText neither clamps nor rejects; the range applies only when stepping.
    void spinEditKeepsFreeText() {
        SpinEdit spin;
        spin.SetRange(0, 99);
        spin.setText("");
        QCOMPARE(spin.text(), QString(""));
        spin.setText("ab");
        QCOMPARE(spin.text(), QString("ab"));  // free text stays as typed
        spin.SetPosition(15);
        spin.StepUp();  // not a number: steps from the last position
        // With no step set, 15 goes to 16.
        QCOMPARE(spin.text(), QString("16"));
        spin.setText("500");
        spin.StepDown();  // out of range: clamped first
        // 500 is first clamped to 99, then one step down gives 98.
        QCOMPARE(spin.text(), QString("98"));
    }

    void spinEditArrowKeys() {
        SpinEdit spin;
        spin.SetRange(6, 189);
        spin.SetStep(3);
        spin.setText("18");
        // Up and Down in the edit act as the step buttons: 18 + 3 = 21, then 21 - 3 - 3 = 15.
        QTest::keyClick(spin.Edit(), Qt::Key_Up);
        QCOMPARE(spin.text(), QString("21"));
        QTest::keyClick(spin.Edit(), Qt::Key_Down);
        QTest::keyClick(spin.Edit(), Qt::Key_Down);
        QCOMPARE(spin.text(), QString("15"));
    }

    // F1 opens help once per press: an auto-repeated release does nothing and other keys pass.
    // The digit filter drops what a number field cannot hold, with the beep.
    void keyFiltersOfTheWindows() {
        QWidget window;
        auto* whole = new QLineEdit(&window);
        auto* real = new QLineEdit(&window);
        int helps = 0;
        int beeps = 0;
        InstallHelpKey(&window, [&] { ++helps; });
        (new DigitKeyFilter(&window, false, [&] { ++beeps; }))->Watch({whole});
        (new DigitKeyFilter(&window, true, [&] { ++beeps; }))->Watch({real});

        // The last argument marks this release as auto-repeated.
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(whole, &repeat);
        QCOMPARE(helps, 0);
        QTest::keyRelease(whole, Qt::Key_F1);
        QTest::keyRelease(&window, Qt::Key_F1);
        // A release on the child and one on the window itself each open help once.
        QCOMPARE(helps, 2);

        // In the whole-number field "a" and "." are dropped, leaving "123", and Backspace then
        // removes the 3; in the real field only "x" is dropped, so the three beeps are for "a",
        // "." and "x".
        QTest::keyClicks(whole, "1a2.3");
        QTest::keyClick(whole, Qt::Key_Backspace);
        QTest::keyClicks(real, "4.5x");
        QCOMPARE(whole->text(), QString("12"));
        QCOMPARE(real->text(), QString("4.5"));
        QCOMPARE(beeps, 3);
    }

    // The first show runs the window's steps; hiding and showing again does not.
    void firstShowRunsOnce() {
        QWidget window;
        int runs = 0;
        // The steps must not run at registration, only at the first show.
        CallOnFirstShow(&window, [&] { ++runs; });
        QCOMPARE(runs, 0);
        window.show();
        window.hide();
        window.show();
        QCOMPARE(runs, 1);
    }

    void scriptedPlatformRecordsInOrder() {
        ScriptedPlatform platform;
        // Each error beeps before its box; the captions differ, "Error" for input and "Encode
        // Error" for encoding.
        ShowInputError(platform, nullptr, "X Cells Out of Range.");
        ShowEncodeError(platform, nullptr, "Too much data (-41)");
        QCOMPARE(platform.Beeps(), 2);
        QVERIFY((platform.events ==
                 std::vector<ScriptedPlatform::Event>{
                     ScriptedPlatform::Event::Beep(),
                     ScriptedPlatform::Event::Box("Error", "X Cells Out of Range."),
                     ScriptedPlatform::Event::Beep(),
                     ScriptedPlatform::Event::Box("Encode Error", "Too much data (-41)")}));
        QCOMPARE(platform.Boxes()[0].icon, MsgIcon::Exclamation);
    }

    void scriptedPlatformAnswersFromQueues() {
        ScriptedPlatform platform;
        platform.openFileAnswers.push_back(QString("/tmp/a.txt"));
        platform.openFileAnswers.push_back(std::nullopt);
        // Answers come from the front of the queue in order; once it runs dry the dialog reports a
        // cancel.
        QCOMPARE(platform.GetOpenFileName(nullptr, {}).value_or(""), QString("/tmp/a.txt"));
        QVERIFY(!platform.GetOpenFileName(nullptr, {}).has_value());
        QVERIFY(!platform.GetOpenFileName(nullptr, {}).has_value());  // empty queue: cancel
        // Every call is recorded, whether it had an answer or not.
        QCOMPARE(platform.fileDialogs.size(), size_t{3});
        // An empty print answer queue means the dialog was cancelled.
        QVERIFY(!platform.PrintDialog(nullptr));
        platform.printDialogAnswers.push_back(true);
        QVERIFY(platform.PrintDialog(nullptr));
        {
            // BusyCursor raises the depth for its lifetime and counts each use, so balance and use
            // can both be checked.
            BusyCursor busy(platform);
            QCOMPARE(platform.busyDepth, 1);
        }
        QCOMPARE(platform.busyDepth, 0);
        QCOMPARE(platform.busyCount, 1);
    }

    void scriptedPrinterRecordsPages() {
        ScriptedPlatform platform;
        platform.printerMetrics = PrinterMetrics{100, 200, 1000, 2000, 254, 254};
        auto job = platform.BeginPrintJob("doc");
        QVERIFY(job);
        // The painter's device takes its size from these metrics: a width of 1000 dots and a
        // height of 200 mm.
        QCOMPARE(job->Painter().device()->width(), 1000);
        QCOMPARE(job->Painter().device()->heightMM(), 200);
        job->Painter().drawText(QPointF(0, 50), "first");
        job->Painter().drawRect(QRectF(10, 20, 30, 40));
        // NewPage closes the first page's record; drawings after it go to the second page.
        QVERIFY(job->NewPage());
        job->Painter().drawEllipse(QRectF(1, 2, 3, 4));
        job->Painter().drawText(QPointF(5, 60), "second");
        QVERIFY(job->End());
        QCOMPARE(platform.printJobs.size(), size_t{1});
        const RecordedPrintJob& rec = platform.printJobs[0];
        QVERIFY(rec.ended);
        QCOMPARE(rec.pages.size(), size_t{2});
        QCOMPARE(rec.pages[0].texts.size(), size_t{1});
        QCOMPARE(rec.pages[0].texts[0].text, QString("first"));
        QCOMPARE(rec.pages[0].texts[0].position, QPointF(0, 50));
        QCOMPARE(rec.pages[0].rects.size(), size_t{1});
        QCOMPARE(rec.pages[0].rects[0], QRectF(10, 20, 30, 40));
        QCOMPARE(rec.pages[1].ellipses.size(), size_t{1});
        QCOMPARE(rec.pages[1].texts[0].text, QString("second"));
    }

    void helpTopicUrls() {
        QCOMPARE(HelpFilePath("/opt/tavi"), QString("/opt/tavi/help/index.htm"));
        // The "::/" prefix of a topic resolves against the help file's folder, and an anchor is
        // kept.
        QCOMPARE(HelpTopicUrl("/opt/tavi/help/index.htm", "::/MainForm.htm"),
                 QString("file:///opt/tavi/help/MainForm.htm"));
        QCOMPARE(HelpTopicUrl("/opt/tavi/help/index.htm", "::/PrintCodeForm.htm#CodeTabSheet"),
                 QString("file:///opt/tavi/help/PrintCodeForm.htm#CodeTabSheet"));
        ScriptedPlatform platform;
        platform.ShowHelpTopic("/x/help/index.htm", "::/Intro.htm");
        // The scripted double records the help file and topic joined as given, without resolving
        // them.
        QCOMPARE(platform.helpTopics, QStringList{"/x/help/index.htm::/Intro.htm"});
    }
};

QTEST_MAIN(PlatformWidgetTest)
#include "PlatformWidgetTest.moc"
