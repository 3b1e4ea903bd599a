/*
 * Shows the encryption dialog: an Encryption check box, a masked password field, the cipher
 * version and an OK button. The main window reads Cipher() for the next encode. It yields a
 * password only when SetFeatureEnabled has turned the feature on and the box is checked. The
 * dialog is built unchecked and disabled, and the version label is filled on each show.
 */
#include "app/Encryptunit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "encoder/Cipher.h"

namespace tavi {

TEncryptForm::TEncryptForm(QWidget* parent) : QDialog(parent) {
    setObjectName("EncryptForm");
    setWindowTitle("Encrypt");
    // Together with the SetFixedSize layout constraint below, the dialog cannot be resized.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    EncryptionCheckBox = new QCheckBox("&Encryption", this);
    EncryptionCheckBox->setObjectName("EncryptionCheckBox");
    EncryptPassLabel = new QLabel("Encryption &password::", this);
    EncryptPassLabel->setObjectName("EncryptPassLabel");
    EncryptPassEdit = new QLineEdit(this);
    EncryptPassEdit->setObjectName("EncryptPassEdit");
    EncryptPassEdit->setEchoMode(QLineEdit::Password);
    EncryptPassEdit->setStyleSheet(
        "QLineEdit[echoMode=\"2\"] { lineedit-password-character: 42; }");
    EncryptPassLabel->setBuddy(EncryptPassEdit);
    VersionLabel = new QLabel("Version", this);
    VersionLabel->setObjectName("VersionLabel");
    VersionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    OkButton = new QPushButton("OK", this);
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(EncryptionCheckBox);
    layout->addWidget(EncryptPassLabel);
    layout->addWidget(EncryptPassEdit);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(VersionLabel, 1);
    bottom->addWidget(OkButton);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    EncryptPassEdit->setMinimumWidth(240);

    connect(EncryptionCheckBox, &QCheckBox::clicked, this, [this] { EncryptionCheckBoxClick(); });
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });

    // Running the handler with the box still unchecked disables the password field and paints it
    // in the button colour.
    EncryptionCheckBoxClick();  // disabled, button-face colour
    QDialog::setEnabled(false);
}

void TEncryptForm::SetFeatureEnabled(bool enabled) {
    featureEnabled_ = enabled;
    // The feature flag is kept apart from the widget's enabled state, so Cipher() ignores a
    // checked box whenever the feature is off.
    setEnabled(enabled);
}

CipherSetting TEncryptForm::Cipher() const {
    CipherSetting cipher;
    // For example, with the feature off and the box checked, enabled is false and the password
    // stays empty.
    cipher.enabled = featureEnabled_ && EncryptionCheckBox->isChecked();
    if (cipher.enabled) {
        // toStdString gives the password's UTF-8 bytes.
        cipher.password = EncryptPassEdit->text().toStdString();
    }
    return cipher;
}

void TEncryptForm::EncryptionCheckBoxClick() {
    const bool on = EncryptionCheckBox->isChecked();
    EncryptPassEdit->setEnabled(on);
    QPalette palette = EncryptPassEdit->palette();
    // Colours are taken from a fresh default palette rather than the edit's own, so repeated
    // toggling always lands on the same two colours.
    const QColor background = on ? QPalette().color(QPalette::Active, QPalette::Base)
                                 : QPalette().color(QPalette::Active, QPalette::Button);
    // The Disabled group is set as well, because the field is disabled whenever the box is off and
    // would otherwise show that group's own Base colour.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, background);
    }
    EncryptPassEdit->setPalette(palette);
}

void TEncryptForm::OkButtonClick() {
    // OK only accepts; the password is not checked here.
    accept();
}

void TEncryptForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TEncryptForm::FormShow() {
    // The version text is read again at each show and treated as Latin-1 bytes.
    VersionLabel->setText(QString::fromLatin1(CipherVersion()));
}

}  // namespace tavi
