// The main window driven as a user does: start-up, validation, sizing, aspect,
// the step buttons, the key filter, live refresh and the View toggle.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ProgramRun.h"
#include "encoder/Encoder.h"
#include "encoder/Sizing.h"

using namespace tavi;
using namespace tavi::testing;
using Event = ScriptedPlatform::Event;

// Each slot builds its own ProgramRun, which holds the form, a scripted platform that logs beeps,
// boxes and dialogs, and a record of every encode the view received; ClearLog before an action
// leaves only the events that action caused.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // With no argument the program beeps but shows no box, and the blank view is created once.
    // Defaults are 18 x 18 cells (6 x 6 characters, cells divided by 3) and ratio 15. Automatic
    // mode is on, so the ratio edit is enabled while the size edits and step buttons are greyed.
    void startWithoutArgument() {
        ProgramRun s;
        s.Start();
        QVERIFY2(s.platform.Beeps() >= 1, qPrintable(s.platform.Describe()));
        QVERIFY2(s.Boxes().isEmpty(), qPrintable(s.platform.Describe()));
        QCOMPARE(s.form->windowTitle(), QString("Tavi Code Encoder"));
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 0"));
        QCOMPARE(s.view.created, 1);
        QVERIFY(s.view.visible);
        QCOMPARE(s.view.valid.back(), 0);  // blank
        QVERIFY(s.state.viewShown);
        QVERIFY(s.form->MakeImageTaviCodeMenu->isChecked());
        QVERIFY(s.form->MakeImageToolButton->isChecked());
        QCOMPARE(s.form->XCellsEdit->text(), QString("18"));
        QCOMPARE(s.form->YCellsEdit->text(), QString("18"));
        QCOMPARE(s.form->XCharsLabel->text(), QString("6"));
        QCOMPARE(s.form->YCharsLabel->text(), QString("6"));
        QCOMPARE(s.form->AspectLabel->text(), QString("Aspect [X/Y]: 1"));
        QCOMPARE(s.form->ECorrectEdit->text(), QString("15"));
        QVERIFY(s.form->AutoCBox->isChecked());
        QVERIFY(s.form->ECorrectEdit->isEnabled());
        QVERIFY(!s.form->XCellsEdit->isEnabled());
        QVERIFY(!s.form->XYUPSBtn->isEnabled());
        QCOMPARE(s.form->focusWidget(), s.form->Memo);
        QVERIFY(!s.form->EncryptMenuItem->isVisible());
    }

    // The viewShown flag and the status length are kept even when no view window exists, and View
    // still toggles the flag and the menu check.
    void startWithoutViewWindowStillTracksTheViewFlag() {
        ProgramRun::Options o;
        o.withView = false;
        ProgramRun s(o);
        s.Start();
        QVERIFY(s.state.viewShown);
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 0"));
        s.SetMemo("Hello");
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 5"));
        s.form->MakeImageTaviCodeMenu->trigger();  // View while shown: closes
        QVERIFY(!s.state.viewShown);
        QVERIFY(!s.form->MakeImageTaviCodeMenu->isChecked());
    }

    // The missing help index is reported by exactly one box while the program is being
    // constructed, before Start is called; the expected text names the help file path kept in the
    // state.
    void missingHelpIndexIsReportedAtStart() {
        ProgramRun::Options o;
        o.helpPages = false;
        ProgramRun s(o);
        QCOMPARE(s.platform.Boxes().size(), size_t{1});
        QCOMPARE(s.platform.Boxes()[0].text, "Help file not found\n" + s.state.helpFile);
        QCOMPARE(s.platform.Boxes()[0].caption, QString("Tavi code Encoder"));
    }

    // Typing a bad value only beeps and writes the status bar. The explicit View command instead
    // reports every failed check as a beep and a box, in order, and still shows the blank view.
    void validationMessagesInOrder() {
        ProgramRun s;
        s.Start();
        s.HideView();
        s.Manual();
        s.SetMemo("Hello");
        s.platform.ClearLog();
        Type(s.form->XCellsEdit, "");  // typing: the status bar says it, no box
        QVERIFY2(s.Boxes().isEmpty(), qPrintable(s.platform.Describe()));
        QCOMPARE(s.platform.Beeps(), 1);
        QCOMPARE(s.form->MessagePanel->text(), QString("'' is not a valid integer value"));
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        QVERIFY2((s.platform.events ==
                  std::vector<Event>{Event::Beep(), Event::Box("Error", kMsgXOutOfRange),
                                     Event::Beep(), Event::Box("Error", kMsgYOverX)}),
                 qPrintable(s.platform.Describe()));
        QCOMPARE(s.platform.Boxes()[0].icon, MsgIcon::Exclamation);
        QVERIFY(s.state.viewShown);  // the blank view
        QCOMPARE(s.view.valid.back(), 0);
        QCOMPARE(s.view.created, 1);
        s.HideView();

        // Y = 9 and X = 10 pass the range checks, so the only box is the multiple check: 10 is not
        // a multiple of 3.
        Type(s.form->YCellsEdit, "9");
        Type(s.form->XCellsEdit, "10");
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        QCOMPARE(s.Boxes(), QStringList{kMsgXMultiple});

        s.HideView();
        // X = 192 is above the accepted range, while the step button tests show 189 and 191 being
        // reached.
        Type(s.form->XCellsEdit, "192");
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        QCOMPARE(s.Boxes(), QStringList{kMsgXOutOfRange});
    }

    // Every check runs rather than stopping at the first failure. X = 10 fails the multiple check,
    // Y = 5 is below the Y minimum of 6, and ratio -1 is out of range. The empty memo comes last,
    // as a beep with no box, and focus goes to the memo.
    void allChecksRunAndTheMemoCheckComesLast() {
        ProgramRun s;
        s.Start();
        s.HideView();
        s.Manual();
        Type(s.form->XCellsEdit, "10");
        Type(s.form->YCellsEdit, "5");
        s.form->ECorrectEdit->setText("-1");
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        QVERIFY2(
            (s.platform.events ==
             std::vector<Event>{Event::Beep(), Event::Box("Error", kMsgXMultiple), Event::Beep(),
                                Event::Box("Error", kMsgYOutOfRange), Event::Beep(),
                                Event::Box("Error", kMsgRatioOutOfRange), Event::Beep()}),
            qPrintable(s.platform.Describe()));
        QCOMPARE(s.form->focusWidget(), s.form->Memo);
    }

    // X = 12 with Y = 15 puts Y above X. While the view is shown this only beeps, blanks the view
    // and sets the status length to 0. View then closes without a box, and View again reports the
    // box and shows the blank view.
    void yOverXOnlyWhileTheViewIsHidden() {
        ProgramRun s;
        s.Start();
        s.SetMemo("Hello");
        s.Manual();
        QVERIFY(s.state.viewShown);
        Type(s.form->XCellsEdit, "12");
        s.platform.ClearLog();
        Type(s.form->YCellsEdit, "15");  // live refresh: only a beep
        QVERIFY2(s.Boxes().isEmpty(), qPrintable(s.platform.Describe()));
        QVERIFY(s.platform.Beeps() >= 1);
        QCOMPARE(s.view.valid.back(), 0);
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 0"));
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();  // View with bad input while shown: closes
        QVERIFY(!s.state.viewShown);
        QVERIFY(s.Boxes().isEmpty());
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        QCOMPARE(s.Boxes(), QStringList{kMsgYOverX});
        QVERIFY(s.state.viewShown);  // View with bad input shows the blank view
        QCOMPARE(s.view.valid.back(), 0);
    }

    // In automatic mode non-numeric ratio text is accepted without a box and the view is shown,
    // but a parsed negative ratio still fails its range check.
    void ratioTextIsReadLeniently() {
        ProgramRun s;
        s.Start();
        s.HideView();
        s.SetMemo("Hello");
        Type(s.form->ECorrectEdit, "ab");
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        QVERIFY2(s.Boxes().isEmpty(), qPrintable(s.platform.Describe()));
        QVERIFY(s.state.viewShown);
        s.HideView();
        Type(s.form->ECorrectEdit, "-1");
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        QCOMPARE(s.Boxes(), QStringList{kMsgRatioOutOfRange});
    }

    void automaticSizeOfShortData() {
        // The size is the automatic size of a 20 x 20-character probe, at least 9 x 6 cells.
        // With the encoder's formula (T >= 9 characters) the side is never below 9 cells, so
        // the smallest symbol is 9 x 9 and the 6-cell floor of Y is never reached.
        ProgramRun s;
        s.Start();
        s.SetMemo("A");  // live refresh sizes the symbol
        // One character gives 12 x 12 cells, which is 4 x 4 characters.
        QCOMPARE(s.form->XCellsEdit->text(), QString("12"));
        QCOMPARE(s.form->YCellsEdit->text(), QString("12"));
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 1"));
        QCOMPARE(s.view.valid.back(), 1);
        QCOMPARE(s.view.records.back().XChars, 4);
        QCOMPARE(s.view.records.back().YChars, 4);
        // Size writes the edits with updates off, and the labels follow the size chosen.
        QCOMPARE(s.form->XCharsLabel->text(), QString("4"));
        QCOMPARE(s.form->YCharsLabel->text(), QString("4"));
        QCOMPARE(s.form->AspectLabel->text(), QString("Aspect [X/Y]: 1"));
        // Updates are back on after Size, so the window keeps repainting.
        QVERIFY(s.form->UpdatesEnabled());

        const QString empty = s.Path("empty.bin");
        WriteFile(empty, QByteArray());
        Type(s.form->ECorrectEdit, "0");
        // An empty file with ratio 0 gives the floor size: 9 x 9 cells, 3 x 3 characters, length
        // 0.
        QVERIFY(s.form->LoadDroppedFile(empty, true));
        QCOMPARE(s.form->XCellsEdit->text(), QString("9"));
        QCOMPARE(s.form->YCellsEdit->text(), QString("9"));
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 0"));
        QCOMPARE(s.view.records.back().XChars, 3);
        QCOMPARE(s.view.records.back().YChars, 3);
    }

    // When automatic sizing fails, the explicit command reports the encoder's error under the
    // "Encode Error" caption. The size edits keep their previous 18 x 18, and the view stays
    // hidden.
    void automaticSizeReportsTooMuchData() {
        ProgramRun s;
        s.Start();
        s.HideView();
        s.SetMemo(QString(4000, 'A'));
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        QVERIFY2(
            (s.platform.events ==
             std::vector<Event>{Event::Beep(), Event::Box("Encode Error", "Too much data (-41)")}),
            qPrintable(s.platform.Describe()));
        QCOMPARE(s.form->XCellsEdit->text(), QString("18"));
        QCOMPARE(s.form->YCellsEdit->text(), QString("18"));
        QVERIFY(!s.state.viewShown);
        QCOMPARE(s.form->MessagePanel->text(), QString("Too much data (-41)"));  // stays said
    }

    void liveProblemsGoToTheStatusBarAndTheView() {
        // While the user types, no box: a beep, the status bar and the empty view say why.
        ProgramRun s;
        s.Start();
        s.SetMemo("Hello");
        QCOMPARE(s.view.valid.back(), 1);
        s.platform.ClearLog();
        s.SetMemo(QString(4000, 'A'));  // a paste of too much data
        QVERIFY2(s.Boxes().isEmpty(), qPrintable(s.platform.Describe()));
        QCOMPARE(s.platform.Beeps(), 1);
        QCOMPARE(s.view.valid.back(), 0);  // no stale symbol
        QCOMPARE(s.view.reasons.back(), QString("Too much data (-41)"));
        QCOMPARE(s.form->MessagePanel->text(), QString("Too much data (-41)"));
        s.form->Memo->moveCursor(QTextCursor::End);
        s.form->Memo->setFocus();
        QTest::keyClick(s.form->Memo, Qt::Key_Backspace);  // every key: still no box
        QTest::keyClick(s.form->Memo, Qt::Key_Backspace);
        QVERIFY(s.Boxes().isEmpty());
        s.SetMemo("Hello");
        QCOMPARE(s.view.valid.back(), 1);
        QCOMPARE(s.form->MessagePanel->text(), QString());

        // Manual sizes while typing: the same, with the encoder's error from the encode.
        s.Manual();
        s.SetMemo(QString(4457, 'A'));
        Type(s.form->XCellsEdit, "189");
        s.platform.ClearLog();
        Type(s.form->YCellsEdit, "189");
        QVERIFY2(s.Boxes().isEmpty(), qPrintable(s.platform.Describe()));
        QCOMPARE(s.view.reasons.back(), QString("C value is out of range (-19)"));
        s.platform.ClearLog();
        // Y = 192 fails the form's own range check before any encode, so the reason is the range
        // message.
        Type(s.form->YCellsEdit, "192");
        QVERIFY(s.Boxes().isEmpty());
        QCOMPARE(s.view.reasons.back(), QString(kMsgYOutOfRange));
        QCOMPARE(s.form->MessagePanel->text(), QString(kMsgYOutOfRange));
        // The explicit command still shows its box.
        s.HideView();
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        // On the explicit command, Y = 192 fails both its range check and the Y-over-X check
        // against X = 189, giving two boxes.
        QCOMPARE(s.Boxes(), (QStringList{kMsgYOutOfRange, kMsgYOverX}));
    }

    // Manual values that would fail (Y = 183 over X = 180) are not checked once Automatic is
    // ticked. The refresh sizes the symbol to 12 and the view becomes valid, and a later hide and
    // show raises no beep or box.
    void automaticSkipsTheChecksOfTheGreyedSizes() {
        ProgramRun s;
        s.Start();
        s.SetMemo("Hello");
        s.Manual();
        Type(s.form->XCellsEdit, "180");
        Type(s.form->YCellsEdit, "183");  // Y over X: the view is blank
        QCOMPARE(s.view.valid.back(), 0);
        s.platform.ClearLog();
        QTest::mouseClick(s.form->AutoCBox, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(s.view.valid.back(), 1);
        QCOMPARE(s.form->XCellsEdit->text(), QString("12"));
        s.platform.ClearLog();
        s.HideView();
        s.form->MakeImageTaviCodeMenu->trigger();  // update and close
        s.form->MakeImageTaviCodeMenu->trigger();  // show
        QVERIFY2(s.platform.events.empty(), qPrintable(s.platform.Describe()));
        QCOMPARE(s.view.valid.back(), 1);
    }

    // Warnings from the encoder do not block Save or Print: nothing is logged, the export happens
    // once, and the status bar carries the warning.
    void saveAndPrintGoOnWithTheEncodersWarnings() {
        // Status 1 (no data) and status 2 (check codewords below 30 %) encode a symbol: Save
        // opens the export dialog as Print opens the print dialog, and the status bar says it.
        ProgramRun s;
        s.Start();
        s.HideView();
        const QString empty = s.Path("empty.bin");
        WriteFile(empty, QByteArray());
        // The false argument loads the dropped file without the live refresh path used in the
        // earlier test, and Save then exports it.
        QVERIFY(s.form->LoadDroppedFile(empty, false));
        s.form->SaveImageTaviCodeMenu->trigger();
        QCOMPARE(s.exported.size(), size_t{1});
        QCOMPARE(s.form->MessagePanel->text(),
                 QString("Warning: the symbol holds no data codewords (status 1)"));

        // The shortest text that leaves fewer than 30 % check codewords in 18 x 18 cells.
        ProgramRun t;
        t.Start();
        t.HideView();
        t.Manual();
        Type(t.form->XCellsEdit, "18");
        Type(t.form->YCellsEdit, "18");
        QString text;
        // Searches for the smallest run of 'A's that the encoder answers with status 2 at 6 x 6
        // characters, the same 18 x 18 cells typed above; the bound of 200 keeps the loop finite
        // and a failed search fails the test below.
        for (int n = 1; n < 200 && text.isEmpty(); ++n) {
            const QByteArray data(n, 'A');
            EncParameter r(6, 6, n, reinterpret_cast<const uint8_t*>(data.constData()),
                           OptParameter());
            if (EncodeFront(r.ToEncoderParams(), CipherSetting{}) == 2) {
                text = QString(n, 'A');
            }
        }
        QVERIFY(!text.isEmpty());
        t.SetMemo(text);
        t.platform.ClearLog();
        t.form->SaveImageTaviCodeMenu->trigger();
        // Status 2 raises no beep or box on Save, and the export carries the full text length.
        QVERIFY2(t.platform.events.empty(), qPrintable(t.platform.Describe()));
        QCOMPARE(t.exported.size(), size_t{1});
        QCOMPARE(t.exported.back().DataLength, int32_t(text.size()));
        QCOMPARE(t.form->MessagePanel->text(),
                 QString("Warning: check codewords are below 30 % of the symbol (status 2)"));
        t.form->PrintImageTaviCodeMenu->trigger();
        QCOMPARE(t.printed.size(), size_t{1});
    }

    // The Encrypt menu only appears when the settings enable it. Each OK in the dialog re-encodes
    // the shown view at once, so the matrix changes after enabling the cipher and again after a
    // new password.
    void encryptDialogReencodesTheViewAtOnce() {
        ProgramRun::Options o;
        o.settings = "[Others]\nEncrypt=1\n";
        ProgramRun s(o);
        s.Start();
        s.SetMemo("Hello");
        const std::vector<uint8_t> plain = s.view.records.back().Matrix;
        // OnNextModal runs the handler on the next modal dialog, which is how the dialog is filled
        // in and accepted while trigger blocks.
        OnNextModal([&s](QWidget*) {
            QTest::mouseClick(s.encrypt->EncryptionCheckBox, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::keyClicks(s.encrypt->EncryptPassEdit, "secret");
            QTest::mouseClick(s.encrypt->OkButton, Qt::LeftButton);
        });
        s.form->EncryptMenuItem->trigger();
        QVERIFY(s.encrypt->Cipher().enabled);
        QCOMPARE(s.view.valid.back(), 1);
        QVERIFY(s.view.records.back().Matrix != plain);  // the view shows the enciphered symbol
        const std::vector<uint8_t> enciphered = s.view.records.back().Matrix;
        OnNextModal([&s](QWidget*) {
            s.encrypt->EncryptPassEdit->setText("other");
            QTest::mouseClick(s.encrypt->OkButton, Qt::LeftButton);
        });
        s.form->EncryptMenuItem->trigger();
        QVERIFY(s.view.records.back().Matrix != enciphered);  // and follows a new password
    }

    void keysOfADesktopProgram() {
        ProgramRun s;
        s.Start();
        s.SetMemo("Hello");
        // The window must be active for the Ctrl shortcuts to reach their actions. Ctrl+O and
        // Ctrl+S open one file dialog each, Ctrl+P opens the print dialog, and Ctrl+Q closes the
        // window.
        s.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.form.get()));
        s.form->Memo->setFocus();
        s.platform.ClearLog();
        QTest::keyClick(s.form->Memo, Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(s.form->Memo, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(s.form->Memo, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(s.platform.fileDialogs.size(), size_t{2});
        QCOMPARE(s.platform.fileDialogs[0].kind, ScriptedPlatform::FileDialogKind::Open);
        QCOMPARE(s.platform.fileDialogs[1].kind, ScriptedPlatform::FileDialogKind::Save);
        QCOMPARE(s.platform.printDialogs, 1);
        QTest::keyClick(s.form->Memo, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!s.form->isVisible());
    }

    void encoderErrorIsReported() {
        ProgramRun s;
        s.Start();
        s.HideView();
        s.Manual();
        s.SetMemo(QString(4457, 'A'));
        Type(s.form->XCellsEdit, "189");
        Type(s.form->YCellsEdit, "189");
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        // At 189 x 189 the size checks pass, so the only box is the encoder's own error, under its
        // own caption.
        QCOMPARE(s.Boxes(), QStringList{"C value is out of range (-19)"});
        QCOMPARE(s.platform.Boxes()[0].caption, QString("Encode Error"));
    }

    // The characters per side are cells divided by 3. The expected aspect values match (XChars +
    // 1) / (YChars + 1), rounded to three decimals, with an exact 1 shown as "1". For X = 21 and Y
    // = 18 that is 8/7 = 1.143, and for X = 18 and Y = 9 it is 7/4 = 1.750.
    void aspectLabel() {
        ProgramRun s;
        s.Start();
        s.Manual();
        QCOMPARE(s.form->AspectLabel->text(), QString("Aspect [X/Y]: 1"));
        Type(s.form->XCellsEdit, "21");
        QCOMPARE(s.form->AspectLabel->text(), QString("Aspect [X/Y]: 1.143"));
        QCOMPARE(s.form->XCharsLabel->text(), QString("7"));
        Type(s.form->XCellsEdit, "18");
        Type(s.form->YCellsEdit, "9");
        QCOMPARE(s.form->AspectLabel->text(), QString("Aspect [X/Y]: 1.750"));
        QCOMPARE(s.form->YCharsLabel->text(), QString("3"));
    }

    void stepButtons() {
        ProgramRun s;
        s.Start();
        s.Manual();
        // In manual mode the step buttons enable and the ratio edit greys, the reverse of
        // automatic.
        QVERIFY(s.form->XYUPSBtn->isEnabled());
        QVERIFY(!s.form->ECorrectEdit->isEnabled());
        Type(s.form->XCellsEdit, "186");
        Type(s.form->YCellsEdit, "180");
        // Up adds 3 to both sides, taking 186 x 180 to 189 x 183 (63 characters).
        QTest::mouseClick(s.form->XYUPSBtn, Qt::LeftButton);
        QCOMPARE(s.form->XCellsEdit->text(), QString("189"));
        QCOMPARE(s.form->YCellsEdit->text(), QString("183"));
        QCOMPARE(s.form->XCharsLabel->text(), QString("63"));
        QTest::mouseClick(s.form->XYUPSBtn, Qt::LeftButton);  // X = 189: nothing
        QCOMPARE(s.form->XCellsEdit->text(), QString("189"));
        QCOMPARE(s.form->YCellsEdit->text(), QString("183"));
        // Down subtracts 3 from both sides. It does nothing when Y is already at its minimum of 6,
        // or when X is at its minimum of 9.
        QTest::mouseClick(s.form->XYDownSBtn, Qt::LeftButton);
        QCOMPARE(s.form->XCellsEdit->text(), QString("186"));
        QCOMPARE(s.form->YCellsEdit->text(), QString("180"));
        Type(s.form->XCellsEdit, "12");
        Type(s.form->YCellsEdit, "6");
        QTest::mouseClick(s.form->XYDownSBtn, Qt::LeftButton);  // Y = 6: nothing
        QCOMPARE(s.form->XCellsEdit->text(), QString("12"));
        QCOMPARE(s.form->YCellsEdit->text(), QString("6"));
        Type(s.form->XCellsEdit, "9");
        Type(s.form->YCellsEdit, "9");
        QTest::mouseClick(s.form->XYDownSBtn, Qt::LeftButton);  // X = 9: nothing
        QCOMPARE(s.form->XCellsEdit->text(), QString("9"));
        Type(s.form->XCellsEdit, "188");
        Type(s.form->YCellsEdit, "9");
        // Up is refused only when X is above 188, so X = 188 still steps to 191 while Y goes from
        // 9 to 12.
        QTest::mouseClick(s.form->XYUPSBtn, Qt::LeftButton);  // 188 is not above 188
        QCOMPARE(s.form->XCellsEdit->text(), QString("191"));
        QCOMPARE(s.form->YCellsEdit->text(), QString("12"));
    }

    void spinButtonsOfTheSizeEdits() {
        ProgramRun s;
        s.Start();
        s.Manual();
        // The spin buttons step by 3 (18 to 21) and stop at the minimum, so Y stays at 6.
        QTest::mouseClick(s.form->XCellsEdit->UpButton(), Qt::LeftButton);
        QCOMPARE(s.form->XCellsEdit->text(), QString("21"));
        Type(s.form->YCellsEdit, "6");
        QTest::mouseClick(s.form->YCellsEdit->DownButton(), Qt::LeftButton);
        QCOMPARE(s.form->YCellsEdit->text(), QString("6"));
    }

    void keyFilterOfTheSizeEdits() {
        ProgramRun s;
        s.Start();
        s.HideView();
        s.Manual();
        s.platform.ClearLog();
        // The filter works on the inner line edit. With the cursor at the end, a letter and a dot
        // are each rejected with a beep and no box. A digit is accepted silently, so after one
        // backspace "5" gives "15".
        QLineEdit* x = s.form->XCellsEdit->Edit();
        x->setFocus();
        x->end(false);
        QTest::keyClicks(x, "a.");
        QCOMPARE(x->text(), QString("18"));
        QCOMPARE(s.platform.Beeps(), 2);
        QVERIFY(s.Boxes().isEmpty());
        QTest::keyClick(x, Qt::Key_Backspace);
        QTest::keyClicks(x, "5");
        QCOMPARE(x->text(), QString("15"));
        QCOMPARE(s.platform.Beeps(), 2);
    }

    // Two keystrokes produce exactly two encodes, because Size's own writes to the edits start no
    // refresh.
    void liveRefreshEncodesOncePerChange() {
        ProgramRun s;
        s.Start();
        s.SetMemo("Hello");
        const size_t before = s.view.records.size();
        s.form->Memo->moveCursor(QTextCursor::End);
        s.form->Memo->setFocus();
        QTest::keyClick(s.form->Memo, Qt::Key_Return);
        QTest::keyClicks(s.form->Memo, "W");
        // Two changes, two encodes: Size's writes to the edits start no refresh of their own.
        QCOMPARE(s.view.records.size(), before + 2);
        // Return is stored as CR LF, so "Hello", 2 and 1 give 8, and the encoded bytes contain
        // "\r\n".
        QCOMPARE(s.form->MainFormStatusBarPanel->text(), QString("Len: 8"));  // CR LF
        const EncParameter& r = s.view.records.back();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.Data.data()), r.DataLength),
                 QByteArray("Hello\r\nW"));
    }

    // View while shown first re-encodes the view and then closes it. The tool button shows the
    // same window again without creating a new one, and both the menu and the button track the
    // state. Closing the window from its side unchecks both, and memo changes while hidden do not
    // encode.
    void viewToggles() {
        ProgramRun s;
        s.Start();
        s.SetMemo("Hello");
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();  // updates the view, then closes it
        QCOMPARE(s.view.valid.back(), 1);
        QVERIFY(!s.view.visible);
        QVERIFY(!s.state.viewShown);
        QVERIFY(!s.form->MakeImageTaviCodeMenu->isChecked());
        QVERIFY(!s.form->MakeImageToolButton->isChecked());
        QTest::mouseClick(s.form->MakeImageToolButton, Qt::LeftButton);  // shows it again
        QVERIFY(s.view.visible);
        QVERIFY(s.state.viewShown);
        QVERIFY(s.form->MakeImageTaviCodeMenu->isChecked());
        QVERIFY(s.form->MakeImageToolButton->isChecked());
        QCOMPARE(s.view.created, 1);  // reused
        s.form->CodeViewClosed();     // the user closes the view window
        QVERIFY(!s.form->MakeImageTaviCodeMenu->isChecked());
        QVERIFY(!s.form->MakeImageToolButton->isChecked());
        const size_t before = s.view.records.size();
        s.SetMemo("Hello again");  // no refresh while hidden
        QCOMPARE(s.view.records.size(), before);
    }

    // With a view window, Save and Print each export or print once with the 5-byte memo. Without
    // one they encode and then stop, logging no beep, box or dialog.
    void saveAndPrintStopAfterTheEncodeUntilTheirWindowsExist() {
        ProgramRun s;
        s.Start();
        s.SetMemo("Hello");
        s.form->SaveImageTaviCodeMenu->trigger();
        s.form->PrintImageTaviCodeMenu->trigger();
        QCOMPARE(s.exported.size(), size_t{1});
        QCOMPARE(s.printed.size(), size_t{1});
        QCOMPARE(s.exported[0].DataLength, 5);
        ProgramRun::Options o;
        o.withView = false;
        ProgramRun bare(o);
        bare.Start();
        bare.SetMemo("Hello");
        bare.platform.ClearLog();
        bare.form->SaveImageTaviCodeMenu->trigger();
        bare.form->PrintImageTaviCodeMenu->trigger();
        QVERIFY(bare.platform.events.empty());
    }

    // Ticking Automatic moves the enabled state from the size controls to the ratio controls and
    // refreshes at once, sizing "Hello" to 12 cells with labels 4, 4 and aspect 1.
    void automaticToggleAppliesTheMode() {
        ProgramRun s;
        s.Start();
        s.SetMemo("Hello");
        s.Manual();
        Type(s.form->XCellsEdit, "21");
        Type(s.form->YCellsEdit, "15");
        QVERIFY(!s.form->ECorrectEdit->isEnabled());
        QVERIFY(!s.form->ECorrectLabel->isEnabled());
        QVERIFY(s.form->YCellsEdit->isEnabled());
        QVERIFY(s.form->YCellsLabel->isEnabled());
        QVERIFY(s.form->XYDownSBtn->isEnabled());
        QTest::mouseClick(s.form->AutoCBox, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(s.form->ECorrectEdit->isEnabled());
        QVERIFY(!s.form->YCellsEdit->isEnabled());
        // The refresh sized the symbol, and the labels follow it.
        QCOMPARE(s.form->XCellsEdit->text(), QString("12"));
        QCOMPARE(s.form->XCharsLabel->text(), QString("4"));
        QCOMPARE(s.form->YCharsLabel->text(), QString("4"));
        QCOMPARE(s.form->AspectLabel->text(), QString("Aspect [X/Y]: 1"));
    }

    // F1 in the memo, Contents, and F1 in the X edit all open the main window page, while
    // Introduction opens Intro. Each topic is the help file path followed by "::/" and the page.
    void helpTopicsOfTheMainWindow() {
        ProgramRun s;
        s.Start();
        s.platform.ClearLog();
        s.form->Memo->setFocus();
        QTest::keyClick(s.form->Memo, Qt::Key_F1);
        s.form->ContentsHelpMenu->trigger();
        s.form->Introduction1->trigger();
        QTest::keyClick(s.form->XCellsEdit->Edit(), Qt::Key_F1);
        QCOMPARE(
            s.platform.helpTopics,
            (QStringList{s.state.helpFile + "::/MainForm.htm", s.state.helpFile + "::/MainForm.htm",
                         s.state.helpFile + "::/Intro.htm", s.state.helpFile + "::/MainForm.htm"}));
        QCOMPARE(s.form->HelpToolButton->defaultAction(), s.form->ContentsHelpMenu);
        QCOMPARE(s.form->HelpToolButton->toolTip(), QString("Help..."));
    }

    // These are checked on a form that was never started, so they come from construction alone.
    // The ratio edit takes at most 2 characters, X starts at 9, Y starts at 6, and Y steps by 3.
    void menusAndToolBar() {
        ProgramRun s;
        QCOMPARE(s.form->OpenTextFileMenu->text(), QString("&Open Text..."));
        QCOMPARE(s.form->CustomTaviCodeMenu->text(), QString("Pa&ramters..."));
        QCOMPARE(s.form->MakeImageTaviCodeMenu->objectName(), QString("MakeImageTaviCodeMenu"));
        QCOMPARE(s.form->SaveImageToolButton->toolTip(), QString("Save Tavi Code..."));
        QCOMPARE(s.form->ExitToolButton->defaultAction(), s.form->ExitFileMenu);
        QCOMPARE(s.form->XYUPSBtn->toolTip(), QString("XY Cells Up"));
        QCOMPARE(s.form->ECorrectEdit->Edit()->maxLength(), 2);
        QCOMPARE(s.form->XCellsEdit->Minimum(), 9);
        QCOMPARE(s.form->YCellsEdit->Minimum(), 6);
        QCOMPARE(s.form->YCellsEdit->Step(), 3);
    }

    // Exit hides the view together with the main window and clears the viewShown flag.
    void exitClosesTheWindowAndTheView() {
        ProgramRun s;
        s.Start();
        QVERIFY(s.view.visible);
        s.form->ExitFileMenu->trigger();
        QVERIFY(!s.form->isVisible());
        QVERIFY(!s.view.visible);
        QVERIFY(!s.state.viewShown);
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a separate test.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
