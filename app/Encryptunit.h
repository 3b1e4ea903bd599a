// TEncryptForm: the encryption dialog. Created once at start, hidden, living until
// the program ends. Its enabled state is the switch of the whole encryption feature (set by
// the settings load from "Others"/"Encrypt"); its check box and password are read by every
// encode through Cipher().
#pragma once

#include <QDialog>

#include "encoder/Encoder.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavi {

class TEncryptForm : public QDialog {
    Q_OBJECT

  public:
    explicit TEncryptForm(QWidget* parent = nullptr);

    QCheckBox* EncryptionCheckBox;
    QLabel* EncryptPassLabel;
    QLineEdit* EncryptPassEdit;
    QLabel* VersionLabel;
    QPushButton* OkButton;

    // The feature switch: enables the dialog (Load step 2).
    void SetFeatureEnabled(bool enabled);
    bool FeatureEnabled() const { return featureEnabled_; }

    // What the encode front gets: on when the feature is enabled and the box is checked, with
    // the password edit's text in UTF-8.
    CipherSetting Cipher() const;

    void EncryptionCheckBoxClick();
    void OkButtonClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormShow();

    bool featureEnabled_ = false;
};

}  // namespace tavi
