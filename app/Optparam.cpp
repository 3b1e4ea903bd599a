/*
 * Edits a working copy of the caller's OptParameter in a fixed-size dialog: one top row (XYR box,
 * CL edit) and five groups, each with a check box that greys or enables its own label and edit.
 * FormShow runs on the first show and loads work_ into the controls. OkBtnClick range-checks the
 * enabled fields, stores every control into work_ and copies work_ into the caller's record.
 * Cancel closes without writing the caller's record.
 */
#include "app/Optparam.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Convert.h"
#include "platform/FirstShow.h"
#include "platform/KeyFilter.h"
#include "platform/Platform.h"

namespace tavi {

namespace {

// A group with a check box and a labelled edit.
QGroupBox* ParameterGroup(QWidget* parent, const char* title, const char* boxName,
                          const char* boxCaption, const char* labelName, const char* labelCaption,
                          const char* editName, const char* text, QCheckBox*& box, QLabel*& label,
                          QLineEdit*& edit) {
    // Every widget is parented to the group, so the group's parent owns them all; the caller gets
    // the box, label and edit back through the reference arguments to keep as members.
    auto* group = new QGroupBox(title, parent);
    box = new QCheckBox(boxCaption, group);
    box->setObjectName(boxName);
    label = new QLabel(labelCaption, group);
    label->setObjectName(labelName);
    edit = new QLineEdit(text, group);
    edit->setObjectName(editName);
    edit->setFixedWidth(64);
    label->setBuddy(edit);
    auto* layout = new QGridLayout(group);
    layout->addWidget(box, 0, 0, 1, 2);
    layout->addWidget(label, 1, 0);
    layout->addWidget(edit, 1, 1);
    return group;
}

}  // namespace

TOptParamForm::TOptParamForm(Platform& platform, OptParameter& options, QString helpFile,
                             QWidget* parent)
    : QDialog(parent), platform_(platform), options_(options), helpFile_(std::move(helpFile)) {
    setObjectName("OptParamForm");
    setWindowTitle("Parameters");
    // FormShow runs on the first show, after the constructor has created every control it writes
    // to.
    CallOnFirstShow(this, [this] { FormShow(); });
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    work_ = OptParameter();
    // From here on work_ holds the caller's values; the controls are filled from it in FormShow,
    // not now.
    work_ = options_;

    XYRCBox = new QCheckBox("&XYR", this);
    XYRCBox->setObjectName("XYRCBox");
    CLLabel = new QLabel("&CL : ", this);
    CLLabel->setObjectName("CLLabel");
    CLEdit = new QLineEdit("8", this);
    CLEdit->setObjectName("CLEdit");
    CLEdit->setFixedWidth(64);
    CLLabel->setBuddy(CLEdit);

    // The three trailing arguments of each call fill the matching members. The edit's starting
    // text, here "0", is overwritten by FormShow with work_'s value.
    QGroupBox* z = ParameterGroup(this, "Z", "ZCBox", "&Z Enabled", "ZLabel", "&Z : ", "ZEdit", "0",
                                  ZCBox, ZLabel, ZEdit);
    QGroupBox* l = ParameterGroup(this, "L", "LCBox", "&L Enabled", "LLabel", "&L : ", "LEdit", "0",
                                  LCBox, LLabel, LEdit);
    QGroupBox* g = ParameterGroup(this, "G", "GCBox", "&G Enabled", "GLabel", "&G : ", "GEdit", "1",
                                  GCBox, GLabel, GEdit);
    QGroupBox* tn = ParameterGroup(this, "Tn : ", "TnCBox", "T&n Enabled", "TnLabel",
                                   "T&n : ", "TnEdit", "0", TnCBox, TnLabel, TnEdit);
    QGroupBox* tt = ParameterGroup(this, "Tt", "TtCBox", "&Tt Enabled", "TtLabel",
                                   "&Tt : ", "TtEdit", "0", TtCBox, TtLabel, TtEdit);

    OkBtn = new QPushButton("OK", this);
    OkBtn->setObjectName("OkBtn");
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    HelpBtn = new QPushButton("&Help", this);
    HelpBtn->setObjectName("HelpBtn");
    // With auto-default off on every button, a focused button does not become the default, so
    // Return keeps triggering OK.
    for (QPushButton* b : {OkBtn, CancelBtn, HelpBtn}) {
        b->setAutoDefault(false);
    }
    OkBtn->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(XYRCBox);
    top->addStretch(1);
    top->addWidget(CLLabel);
    top->addWidget(CLEdit);
    auto* groups = new QGridLayout;
    groups->addWidget(z, 0, 0);
    groups->addWidget(l, 0, 1);
    groups->addWidget(g, 0, 2);
    groups->addWidget(tn, 1, 0);
    groups->addWidget(tt, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ZCBox, &QCheckBox::toggled, this, [this] { ZCBoxClick(); });
    connect(LCBox, &QCheckBox::toggled, this, [this] { LCBoxClick(); });
    connect(GCBox, &QCheckBox::toggled, this, [this] { GCBoxClick(); });
    connect(TnCBox, &QCheckBox::toggled, this, [this] { TnCBoxClick(); });
    connect(TtCBox, &QCheckBox::toggled, this, [this] { TtCBoxClick(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

    // F1KeyUp on every control and the dialog itself.
    InstallHelpKey(this, [this] { HelpBtnClick(); });
}

// Calls every box handler after setting the boxes because setChecked emits toggled only when the
// state changes. A flag of 0 leaves an unchecked box unchanged, so without these calls its edit
// would stay enabled.
void TOptParamForm::FormShow() {
    XYRCBox->setChecked(work_.XYR != 0);
    CLEdit->setText(QString::number(work_.CL));
    ZCBox->setChecked(work_.ZEnabled != 0);
    ZEdit->setText(QString::number(work_.Z));
    LCBox->setChecked(work_.LEnabled != 0);
    LEdit->setText(QString::number(work_.L));
    GCBox->setChecked(work_.GEnabled != 0);
    GEdit->setText(QString::number(work_.G));
    TnCBox->setChecked(work_.TnEnabled != 0);
    TnEdit->setText(QString::number(work_.Tn));
    TtCBox->setChecked(work_.TtEnabled != 0);
    TtEdit->setText(QString::number(work_.Tt));
    ZCBoxClick();
    LCBoxClick();
    GCBoxClick();
    TnCBoxClick();
    TtCBoxClick();
}

// Each of the five handlers enables the label and edit only while its box is checked, matching
// OkBtnClick, which range-checks only fields whose box is checked.
void TOptParamForm::ZCBoxClick() {
    ZEdit->setEnabled(ZCBox->isChecked());
    ZLabel->setEnabled(ZCBox->isChecked());
}

void TOptParamForm::LCBoxClick() {
    LEdit->setEnabled(LCBox->isChecked());
    LLabel->setEnabled(LCBox->isChecked());
}

void TOptParamForm::GCBoxClick() {
    GEdit->setEnabled(GCBox->isChecked());
    GLabel->setEnabled(GCBox->isChecked());
}

void TOptParamForm::TnCBoxClick() {
    TnEdit->setEnabled(TnCBox->isChecked());
    TnLabel->setEnabled(TnCBox->isChecked());
}

void TOptParamForm::TtCBoxClick() {
    TtEdit->setEnabled(TtCBox->isChecked());
    TtLabel->setEnabled(TtCBox->isChecked());
}

void TOptParamForm::OkBtnClick() {
    // One row per field: the edit to parse, the inclusive range its value must fall in and the
    // message shown when it does not.
    struct Check {
        QCheckBox* box;  // nullptr: always checked
        QLineEdit* edit;
        int32_t low;
        int32_t high;
        const char* message;
    };
    // Rows are checked in table order and the first failure wins. With CL "9" and G "0", only the
    // CL error shows, since 9 is above CL's high of 8.
    const Check checks[] = {
        {nullptr, CLEdit, 1, 8, "CL value is out of range."},
        {ZCBox, ZEdit, 0, 63, "Z value is out of range."},
        {LCBox, LEdit, 0, 63, "L value is out of range."},
        {GCBox, GEdit, 1, 4095, "G value is out of range."},
        {TnCBox, TnEdit, 0, 255, "Tn value is out of range."},
        {TtCBox, TtEdit, 0, 255, "Tt value is out of range."},
    };
    for (const Check& c : checks) {
        // An unchecked box skips its field entirely, so a disabled Z edit holding "99" does not
        // block OK.
        if (c.box != nullptr && !c.box->isChecked()) {
            continue;
        }
        // The bounds apply to the number LenientInt(text, 0) gives. G "0" fails because 0 is below
        // G's low of 1.
        const int32_t value = LenientInt(c.edit->text(), 0);
        if (value < c.low || value > c.high) {
            c.edit->setFocus();
            ShowInputError(platform_, this, QString::fromLatin1(c.message));
            // Returning here keeps the dialog open with focus on the offending edit; both work_
            // and the caller's record stay as they were.
            return;
        }
    }
    // Every value is stored, including those of unchecked fields, with each flag set to 1 or 0
    // from its box.
    work_.XYR = XYRCBox->isChecked() ? 1 : 0;
    work_.CL = LenientInt(CLEdit->text(), 0);
    work_.ZEnabled = ZCBox->isChecked() ? 1 : 0;
    work_.Z = LenientInt(ZEdit->text(), 0);
    work_.LEnabled = LCBox->isChecked() ? 1 : 0;
    work_.L = LenientInt(LEdit->text(), 0);
    work_.GEnabled = GCBox->isChecked() ? 1 : 0;
    work_.G = LenientInt(GEdit->text(), 0);
    work_.TnEnabled = TnCBox->isChecked() ? 1 : 0;
    work_.Tn = LenientInt(TnEdit->text(), 0);
    work_.TtEnabled = TtCBox->isChecked() ? 1 : 0;
    work_.Tt = LenientInt(TtEdit->text(), 0);
    // This line is reached only when every enabled field passed, so the caller's record changes
    // only on a valid OK.
    options_ = work_;
    accept();
}

void TOptParamForm::CancelBtnClick() {
    reject();
}

void TOptParamForm::HelpBtnClick() {
    // Opens this dialog's page inside the help file given at construction.
    platform_.ShowHelpTopic(helpFile_, "::/ParametersForm.htm");
}

}  // namespace tavi
