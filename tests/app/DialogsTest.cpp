// The option dialog, the encryption dialog, the about box and help.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ProgramRun.h"
#include "app/About.h"
#include "app/Optparam.h"
#include "encoder/Cipher.h"
#include "encoder/Encoder.h"

using namespace tavi;
using namespace tavi::testing;

namespace {

// Clicks only when the state differs, so calling it twice with the same value changes nothing. The
// click lands near the left edge at mid-height.
void Check(QCheckBox* box, bool on) {
    if (box->isChecked() != on) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    }
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void optionDialogShowsTheOptions() {
        ScriptedPlatform platform;
        OptParameter options;
        options.ZEnabled = 1;
        options.Z = 7;
        options.G = 99;
        options.XYR = 1;
        TOptParamForm dialog(platform, options, "/h/help/index.htm");
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString("Parameters"));
        QVERIFY(dialog.XYRCBox->isChecked());
        // CL is never set here, yet the field shows 8, the value a default OptParameter gives.
        QCOMPARE(dialog.CLEdit->text(), QString("8"));
        QVERIFY(dialog.ZCBox->isChecked());
        QCOMPARE(dialog.ZEdit->text(), QString("7"));
        QVERIFY(dialog.ZEdit->isEnabled() && dialog.ZLabel->isEnabled());
        QVERIFY(!dialog.GCBox->isChecked());
        QCOMPARE(dialog.GEdit->text(), QString("99"));  // shown although off
        // An unchecked option's edit and label are disabled, and checking the box enables both.
        QVERIFY(!dialog.GEdit->isEnabled() && !dialog.GLabel->isEnabled());
        Check(dialog.GCBox, true);
        QVERIFY(dialog.GEdit->isEnabled() && dialog.GLabel->isEnabled());
    }

    // All five options are checked and every field is given a value one past the largest accepted.
    // Each OK then reports only the first failing field, in the order CL, Z, L, G, Tn, Tt.
    void optionChecksInOrder() {
        ScriptedPlatform platform;
        OptParameter options;
        const OptParameter before = options;
        TOptParamForm dialog(platform, options, "/h/help/index.htm");
        dialog.show();
        for (QCheckBox* b :
             {dialog.ZCBox, dialog.LCBox, dialog.GCBox, dialog.TnCBox, dialog.TtCBox}) {
            Check(b, true);
        }
        Type(dialog.CLEdit, "9");
        Type(dialog.ZEdit, "64");
        Type(dialog.LEdit, "64");
        Type(dialog.GEdit, "4096");
        Type(dialog.TnEdit, "256");
        Type(dialog.TtEdit, "256");
        const QStringList expected{"CL value is out of range.", "Z value is out of range.",
                                   "L value is out of range.",  "G value is out of range.",
                                   "Tn value is out of range.", "Tt value is out of range."};
        QLineEdit* edits[] = {dialog.CLEdit, dialog.ZEdit,  dialog.LEdit,
                              dialog.GEdit,  dialog.TnEdit, dialog.TtEdit};
        // One below each rejected value: these pass.
        const QString good[] = {"8", "63", "63", "4095", "255", "255"};
        for (int i = 0; i < 6; ++i) {
            platform.ClearLog();
            QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
            // For each failure: one box captioned "Error" with the exclamation icon, one beep,
            // focus on the failing edit, the dialog still open and the caller's options untouched.
            QCOMPARE(platform.BoxTexts(), QStringList{expected[i]});  // only the first failure
            QCOMPARE(platform.Beeps(), 1);
            QCOMPARE(platform.Boxes()[0].caption, QString("Error"));
            QCOMPARE(platform.Boxes()[0].icon, MsgIcon::Exclamation);
            QCOMPARE(dialog.focusWidget(), edits[i]);
            QVERIFY(dialog.isVisible());
            QVERIFY(options == before);
            Type(edits[i], good[i]);
        }
        platform.ClearLog();
        QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
        // With all fields valid, OK shows nothing, accepts the dialog and writes the values and
        // enabled flags into options.
        QVERIFY(platform.events.empty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(options.CL, 8);
        QCOMPARE(options.Z, 63);
        QCOMPARE(options.G, 4095);
        QCOMPARE(options.Tt, 255);
        QCOMPARE(options.TtEnabled, uint8_t{1});
    }

    void emptyAndUncheckedValues() {
        ScriptedPlatform platform;
        OptParameter options;
        TOptParamForm dialog(platform, options, "/h/help/index.htm");
        dialog.show();
        // An empty CL and a CL of 0 are both out of range.
        Type(dialog.CLEdit, "");
        QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
        QCOMPARE(platform.BoxTexts(), QStringList{"CL value is out of range."});
        Type(dialog.CLEdit, "0");
        QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
        QCOMPARE(platform.BoxTexts().size(), 2);
        Type(dialog.CLEdit, "3");
        Check(dialog.GCBox, true);
        Type(dialog.GEdit, "4096");
        Check(dialog.GCBox, false);  // unchecked: not validated, stored
        Check(dialog.ZCBox, true);
        Type(dialog.ZEdit, "abc");
        Check(dialog.ZCBox, false);  // unchecked, not a number: stored as 0
        Check(dialog.XYRCBox, true);
        Check(dialog.TnCBox, true);
        Type(dialog.TnEdit, "");  // checked, empty: reads 0 and passes
        platform.ClearLog();
        QTest::mouseClick(dialog.OkBtn, Qt::LeftButton);
        QVERIFY(platform.events.empty());
        QCOMPARE(options.CL, 3);
        QCOMPARE(options.G, 4096);
        QCOMPARE(options.GEnabled, uint8_t{0});
        // Z was unchecked while holding "abc", which is stored as 0.
        QCOMPARE(options.Z, 0);
        QCOMPARE(options.XYR, uint8_t{1});
        QCOMPARE(options.TnEnabled, uint8_t{1});
        QCOMPARE(options.Tn, 0);
    }

    void cancelLeavesTheMainWindowsOptions() {
        ProgramRun s;
        s.Start();
        s.SetMemo("Hello");
        const OptParameter before = s.form->Options();
        const size_t refreshes = s.view.records.size();
        // The callback receives the next modal window. It changes fields and then cancels, so the
        // main window's options stay as they were.
        OnNextModal([](QWidget* w) {
            auto* d = qobject_cast<TOptParamForm*>(w);
            QVERIFY(d);
            d->XYRCBox->setChecked(true);
            d->CLEdit->setText("5");
            d->ZCBox->setChecked(true);
            QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
        });
        s.form->CustomTaviCodeMenu->trigger();
        QVERIFY(s.form->Options() == before);
        QCOMPARE(s.view.records.size(), refreshes);  // no refresh after Cancel

        OnNextModal([](QWidget* w) {
            auto* d = qobject_cast<TOptParamForm*>(w);
            QVERIFY(d);
            d->CLEdit->setText("5");
            QTest::mouseClick(d->OkBtn, Qt::LeftButton);
        });
        s.form->CustomTaviCodeMenu->trigger();
        QCOMPARE(s.form->Options().CL, 5);
        QCOMPARE(s.view.records.size(), refreshes + 1);  // OK refreshes the view
        QCOMPARE(s.view.records.back().Options.CL, 5);
    }

    void helpOfTheOptionDialog() {
        ScriptedPlatform platform;
        OptParameter options;
        TOptParamForm dialog(platform, options, "/h/help/index.htm");
        dialog.show();
        QTest::mouseClick(dialog.HelpBtn, Qt::LeftButton);
        QTest::keyClick(dialog.GEdit, Qt::Key_F1);
        QTest::keyClick(dialog.XYRCBox, Qt::Key_F1);
        QTest::keyClick(&dialog, Qt::Key_F1);
        // The Help button and F1 on an edit, on a check box and on the dialog itself all open the
        // same topic: the help file followed by "::/ParametersForm.htm".
        QCOMPARE(platform.helpTopics, QStringList(4, "/h/help/index.htm::/ParametersForm.htm"));
    }

    void encryptionDialog() {
        TEncryptForm form;
        QCOMPARE(form.windowTitle(), QString("Encrypt"));
        // The form and its password field stay disabled until SetFeatureEnabled(true).
        QVERIFY(!form.isEnabled());
        QVERIFY(!form.EncryptPassEdit->isEnabled());
        QCOMPARE(form.EncryptPassEdit->echoMode(), QLineEdit::Password);
        form.SetFeatureEnabled(true);
        form.show();
        QCOMPARE(form.VersionLabel->text(), QString("Pellcrypt-2.1.0"));
        // The field's base colour while disabled. Enabling changes it, and disabling brings it
        // back.
        const QColor grey = form.EncryptPassEdit->palette().color(QPalette::Base);
        Check(form.EncryptionCheckBox, true);
        QVERIFY(form.EncryptPassEdit->isEnabled());
        const QColor window = form.EncryptPassEdit->palette().color(QPalette::Base);
        QVERIFY(grey != window);
        QTest::keyClicks(form.EncryptPassEdit, "secret");
        QCOMPARE(form.Cipher().enabled, true);
        QCOMPARE(form.Cipher().password, std::string("secret"));
        Check(form.EncryptionCheckBox, false);
        QVERIFY(!form.EncryptPassEdit->isEnabled());
        QCOMPARE(form.EncryptPassEdit->palette().color(QPalette::Base), grey);
        QCOMPARE(form.EncryptPassEdit->text(), QString("secret"));  // the password stays
        // Cipher().enabled follows the check box, while the password text is kept.
        QCOMPARE(form.Cipher().enabled, false);
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }

    void encipheredEncodeLeavesTheDataUnchanged() {
        ProgramRun::Options o;
        // This settings text switches the encryption feature on.
        o.settings = "[Others]\nEncrypt=1\n";
        ProgramRun s(o);
        s.Start();
        s.SetMemo("Secret message");
        // A copy of the record from before encryption was switched on.
        const EncParameter plain = s.view.records.back();
        OnNextModal([](QWidget* w) {
            auto* d = qobject_cast<TEncryptForm*>(w);
            QVERIFY(d);
            QCOMPARE(d->VersionLabel->text(), QString("Pellcrypt-2.1.0"));
            Check(d->EncryptionCheckBox, true);
            QTest::keyClicks(d->EncryptPassEdit, "pass");
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
        });
        s.form->EncryptMenuItem->trigger();
        const size_t before = s.view.records.size();
        s.form->MakeImageTaviCodeMenu->trigger();  // updates the view with the enciphered symbol
        QCOMPARE(s.view.records.size(), before + 1);
        const EncParameter& secret = s.view.records.back();
        QCOMPARE(secret.DataLength, plain.DataLength);
        QVERIFY(secret.Data == plain.Data);  // the record keeps the plain data
        QVERIFY(secret.Matrix != plain.Matrix);

        // The same with the encoder directly: the enciphered symbol.
        EncParameter check = plain;
        // Encoding the plain data with the same password reproduces the view's symbol, so the view
        // got exactly the enciphered encoding of unchanged data.
        EncodeFront(check.ToEncoderParams(), CipherSetting{true, "pass"});
        QVERIFY(check.Matrix == secret.Matrix);
    }

    void encryptionSwitchedOffNeverEnciphers() {
        ProgramRun s;  // no settings file: the feature is off
        s.Start();
        QVERIFY(!s.form->EncryptMenuItem->isVisible());
        // The hidden dialog's controls are set directly. With the feature off, the symbol still
        // equals the plain encoding and CurrentCipher reports encryption off.
        s.encrypt->EncryptionCheckBox->setChecked(true);
        s.encrypt->EncryptPassEdit->setText("pass");
        s.SetMemo("Secret message");
        const EncParameter& r = s.view.records.back();
        EncParameter plain = r;
        EncodeFront(plain.ToEncoderParams(), CipherSetting{});
        QVERIFY(plain.Matrix == r.Matrix);
        QCOMPARE(s.form->CurrentCipher().enabled, false);
    }

    void tooLongPasswordIsAnEncodeError() {
        ProgramRun::Options o;
        o.settings = "[Others]\nEncrypt=1\n";
        ProgramRun s(o);
        s.Start();
        s.HideView();
        s.encrypt->EncryptionCheckBox->setChecked(true);
        // A 300-character password makes Encode fail. The result is a single "Encode Error" box
        // whose text ends in "(-20)".
        s.encrypt->EncryptPassEdit->setText(QString(300, 'p'));
        s.SetMemo("Hello");
        s.platform.ClearLog();
        s.form->MakeImageTaviCodeMenu->trigger();
        QCOMPARE(s.platform.Boxes().size(), size_t{1});
        QCOMPARE(s.platform.Boxes()[0].caption, QString("Encode Error"));
        QVERIFY(s.Boxes()[0].endsWith("(-20)"));
    }

    void aboutBox() {
        TAboutForm about;
        QCOMPARE(about.windowTitle(), QString("Version"));
        QCOMPARE(about.TitleLabel->text(), QString("Tavi Code Encoder"));
        QVERIFY(about.TitleLabel->font().bold());
        QCOMPARE(about.TitleLabel->font().pixelSize(), 24);
        QCOMPARE(about.VersionLabel->text(), QString("Ver 1.1.5 Alpha"));
        // The library label shows the text EncoderVersion returns.
        QCOMPARE(about.lblLibVer->text(), QString::fromLatin1(EncoderVersion()));
        QVERIFY(about.lblLibVer->text().contains("3.3.1"));
        about.move(100, 100);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QPoint start = about.pos();
        // The drag starts near the top centre, and the move event carries the left button as held.
        // The box follows the mouse by exactly 40, 30.
        const QPoint grab(about.width() / 2, 5);
        QTest::mousePress(&about, Qt::LeftButton, {}, grab);
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(40, 30)),
                         QPointF(about.mapToGlobal(grab + QPoint(40, 30))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&about, &move);
        QTest::mouseRelease(&about, Qt::LeftButton, {}, grab + QPoint(40, 30));
        QCOMPARE(about.pos(), start + QPoint(40, 30));
        QTest::mouseClick(about.OKBtn, Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }

    void aboutFromTheMenu() {
        ProgramRun s;
        s.Start();
        bool seen = false;
        // seen proves the About menu item opened a TAboutForm as a modal window, and Escape closes
        // it.
        OnNextModal([&seen](QWidget* w) {
            auto* about = qobject_cast<TAboutForm*>(w);
            seen = about != nullptr;
            if (about) {
                QTest::keyClick(about, Qt::Key_Escape);
            }
        });
        s.form->AboutHelpMenu->trigger();
        QVERIFY(seen);
    }
};

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
