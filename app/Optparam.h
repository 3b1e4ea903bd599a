// TOptParamForm: the modal dialog that edits the option parameters XYR, Z, L, G,
// Tn, Tt and CL on a working copy, written back to the caller's record only on a valid OK.
#pragma once

#include <QDialog>

#include "encoder/Encparam.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavi {

class Platform;

class TOptParamForm : public QDialog {
    Q_OBJECT

  public:
    // Works on a copy of options; OK writes the copy back into options.
    TOptParamForm(Platform& platform, OptParameter& options, QString helpFile,
                  QWidget* parent = nullptr);

    QCheckBox* XYRCBox;
    QLabel* CLLabel;
    QLineEdit* CLEdit;
    QCheckBox* ZCBox;
    QLabel* ZLabel;
    QLineEdit* ZEdit;
    QCheckBox* LCBox;
    QLabel* LLabel;
    QLineEdit* LEdit;
    QCheckBox* GCBox;
    QLabel* GLabel;
    QLineEdit* GEdit;
    QCheckBox* TnCBox;
    QLabel* TnLabel;
    QLineEdit* TnEdit;
    QCheckBox* TtCBox;
    QLabel* TtLabel;
    QLineEdit* TtEdit;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    void ZCBoxClick();
    void LCBoxClick();
    void GCBoxClick();
    void TnCBoxClick();
    void TtCBoxClick();
    void OkBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();

    const OptParameter& WorkingCopy() const { return work_; }

  private:
    void FormShow();

    Platform& platform_;
    OptParameter& options_;
    OptParameter work_;
    QString helpFile_;
};

}  // namespace tavi
