/*
 * Builds the fixed-size about box: a bold title, the program's version and description, a
 * right-aligned fixed-pitch label that shows the encoder library's version string, and a centred
 * OK button that accepts the dialog. The constructor lays out the widgets, connects OK and then
 * calls FormCreate, so the library version is in place before the box is first shown. The three
 * mouse handlers share dragging_ and dragOffset_. A left press either hands the move to the window
 * system or records where the window was grabbed. Later moves follow the cursor, and any release
 * ends the drag.
 */
#include "app/About.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "encoder/Encoder.h"

namespace tavi {

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutForm");
    setWindowTitle("Version");
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    TitleLabel = new QLabel("Tavi Code Encoder", this);
    TitleLabel->setObjectName("TitleLabel");
    QFont title = TitleLabel->font();
    title.setBold(true);
    title.setPixelSize(24);
    TitleLabel->setFont(title);
    VersionLabel = new QLabel("Ver 1.1.5 Alpha", this);
    VersionLabel->setObjectName("VersionLabel");
    CommentLabel = new QLabel("Turns text and files into Tavi Code symbols.", this);
    CommentLabel->setObjectName("CommentLabel");
    lblLibVer = new QLabel("Library Version Number", this);
    lblLibVer->setObjectName("lblLibVer");
    lblLibVer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblLibVer->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    // As the default button, OK is also triggered by Enter.
    OKBtn->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TitleLabel);
    layout->addWidget(VersionLabel);
    layout->addWidget(CommentLabel);
    layout->addWidget(lblLibVer);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // SetFixedSize keeps the dialog at the size its labels need, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    FormCreate();
}

void TAboutForm::FormCreate() {
    lblLibVer->setText(QString::fromLatin1(EncoderVersion()));
}

void TAboutForm::OKBtnClick() {
    accept();
}

void TAboutForm::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // FormMouseDown: move the window as if its caption bar had been grabbed. The window
        // system does it where it can; elsewhere the box follows the mouse itself.
        if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
            return;
        }
        dragging_ = true;
        // The offset is measured from the frame's corner because move() places the frame. For
        // example, with the frame at (100,100) and a press at (150,120), the offset is (50,20). A
        // cursor at (300,200) then moves the frame to (250,180).
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
        return;
    }
    // Only the left button drags; other buttons keep QDialog's handling.
    QDialog::mousePressEvent(event);
}

void TAboutForm::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        move(event->globalPosition().toPoint() - dragOffset_);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void TAboutForm::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared on every release. A system move never sets it, so it stays false after one.
    dragging_ = false;
    QDialog::mouseReleaseEvent(event);
}

}  // namespace tavi
