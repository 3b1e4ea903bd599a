/*
 * Builds the controls of the "Text" tab on the sheet it is given. The print check box and the font
 * button share a top row. The margin and area edits sit, each beside its label, in two
 * side-by-side groups. The read-only text length comes last. The controls are stored in the
 * struct's pointer fields, which stay null until this runs.
 */
#include "print/TextTab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "print/FormFields.h"

namespace tavi {

void TextTab::BuildTextTab(QWidget* sheet) {
    PrintTextCBox = new QCheckBox(QStringLiteral("P&rint"), sheet);
    PrintTextCBox->setObjectName(QStringLiteral("PrintTextCBox"));
    FontBtn = new QPushButton(QStringLiteral("&Font..."), sheet);
    FontBtn->setObjectName(QStringLiteral("FontBtn"));
    TextMargineTopEdit = NewEdit(sheet, "TextMargineTopEdit");
    TextMargineLeftEdit = NewEdit(sheet, "TextMargineLeftEdit");
    TextAreaWidthEdit = NewEdit(sheet, "TextAreaWidthEdit");
    TextAreaHeightEdit = NewEdit(sheet, "TextAreaHeightEdit");
    TextLenEdit = NewEdit(sheet, "TextLenEdit", true);
    // Each label is made together with the edit it names.
    TopLabel = NewLabel(QStringLiteral("&Top:"), TextMargineTopEdit);
    LeftLabel = NewLabel(QStringLiteral("&Left:"), TextMargineLeftEdit);
    WidthLabel = NewLabel(QStringLiteral("&Width:"), TextAreaWidthEdit);
    HeightLabel = NewLabel(QStringLiteral("Hei&ght:"), TextAreaHeightEdit);

    // Each group holds two label-and-edit pairs: top and left margins, then area width and height.
    auto* textMarginGBox = NewPairGroup(sheet, QStringLiteral("Margine [mm]"), TopLabel,
                                        TextMargineTopEdit, LeftLabel, TextMargineLeftEdit);
    auto* areaGBox = NewPairGroup(sheet, QStringLiteral("Text Area [mm]"), WidthLabel,
                                  TextAreaWidthEdit, HeightLabel, TextAreaHeightEdit);

    auto* printRow = new QHBoxLayout;
    printRow->addWidget(PrintTextCBox);
    printRow->addStretch(1);
    printRow->addWidget(FontBtn);
    auto* lenRow = new QHBoxLayout;
    lenRow->addWidget(NewLabel(QStringLiteral("Text Length:")));
    lenRow->addWidget(TextLenEdit);
    lenRow->addStretch(1);

    // Row 0 spans both columns for the print row, row 1 holds the two groups, and row 2 spans the
    // text length. Row 3 takes all the spare height, so the controls stay packed at the top.
    auto* textLayout = new QGridLayout(sheet);
    textLayout->addLayout(printRow, 0, 0, 1, 2);
    textLayout->addWidget(textMarginGBox, 1, 0);
    textLayout->addWidget(areaGBox, 1, 1);
    textLayout->addLayout(lenRow, 2, 0, 1, 2);
    textLayout->setRowStretch(3, 1);
}

}  // namespace tavi
