/*
 * Builds the shared numeric fields of the print windows: fixed-width, right-aligned edits, labels
 * tied to a buddy, and two grid group boxes. NewPairGroup stacks two label and field rows.
 * NewSizeGroup puts the "[mm]" and "[dot]" heads in row 0, then the width and height rows, each
 * with its millimetre field in column 1 and its dot field in column 2. Only the millimetre field
 * becomes the row label's buddy, so a mnemonic lands there.
 */
#include "print/FormFields.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace tavi {

QLineEdit* NewEdit(QWidget* parent, const char* name, bool readOnly) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    // The fixed 80-pixel width makes the fields of different groups line up in columns of the same
    // width.
    edit->setFixedWidth(80);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QLabel* NewLabel(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text);
    // With no buddy, the label's mnemonic has no field to focus.
    if (buddy != nullptr) {
        label->setBuddy(buddy);
    }
    return label;
}

// Neither label is made here; the caller passes label widgets, for example ones from NewLabel, and
// their order sets the rows.
QGroupBox* NewPairGroup(QWidget* parent, const QString& title, QWidget* firstLabel, QWidget* first,
                        QWidget* secondLabel, QWidget* second) {
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    grid->addWidget(firstLabel, 0, 0);
    grid->addWidget(first, 0, 1);
    grid->addWidget(secondLabel, 1, 0);
    grid->addWidget(second, 1, 1);
    return group;
}

QGroupBox* NewSizeGroup(QWidget* parent, const QString& title, const QString& widthLabel,
                        QWidget* widthMm, QWidget* widthDots, const QString& heightLabel,
                        QWidget* heightMm, QWidget* heightDots) {
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    grid->addWidget(NewLabel(QStringLiteral("[mm]")), 0, 1, Qt::AlignHCenter);
    grid->addWidget(NewLabel(QStringLiteral("[dot]")), 0, 2, Qt::AlignHCenter);
    grid->addWidget(NewLabel(widthLabel, widthMm), 1, 0);
    grid->addWidget(widthMm, 1, 1);
    grid->addWidget(widthDots, 1, 2);
    grid->addWidget(NewLabel(heightLabel, heightMm), 2, 0);
    grid->addWidget(heightMm, 2, 1);
    grid->addWidget(heightDots, 2, 2);
    return group;
}

}  // namespace tavi
