#include "print/CodeTab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/SpinEdit.h"
#include "print/FormFields.h"

namespace tavi {

void CodeTab::BuildCodeTab(QWidget* sheet) {
    CellWidthEdit = NewEdit(sheet, "CellWidthEdit");
    CellHeightEdit = NewEdit(sheet, "CellHeightEdit");
    CellDotWidthEdit = NewEdit(sheet, "CellDotWidthEdit");
    CellDotHeightEdit = NewEdit(sheet, "CellDotHeightEdit");
    CodeWidthEdit = NewEdit(sheet, "CodeWidthEdit");
    CodeHeightEdit = NewEdit(sheet, "CodeHeightEdit");
    CodeDotWidthEdit = NewEdit(sheet, "CodeDotWidthEdit", true);
    CodeDotHeightEdit = NewEdit(sheet, "CodeDotHeightEdit", true);
    MargineTopEdit = NewEdit(sheet, "MargineTopEdit");
    MargineLeftEdit = NewEdit(sheet, "MargineLeftEdit");
    InkSpreadEdit = new SpinEdit(sheet);
    InkSpreadEdit->setObjectName(QStringLiteral("InkSpreadEdit"));
    InkSpreadEdit->Edit()->setAlignment(Qt::AlignRight);
    InkSpreadEdit->setFixedWidth(80);
    InkSpreadEdit->SetRange(0, 200);
    InkSpreadEdit->SetStep(1);
    InkSpreadEdit->SetPosition(100);
    InkSpreadEdit->setText(QStringLiteral("100"));
    ContCellCBox = new QCheckBox(QStringLiteral("Contiguous Cell"), sheet);
    ContCellCBox->setObjectName(QStringLiteral("ContCellCBox"));
    CellShapeCBox = new QCheckBox(QStringLiteral("Rectangle/Round Cell"), sheet);
    CellShapeCBox->setObjectName(QStringLiteral("CellShapeCBox"));
    XCellsEdit = NewEdit(sheet, "XCellsEdit", true);
    YCellsEdit = NewEdit(sheet, "YCellsEdit", true);
    for (QLineEdit* e : {XCellsEdit, YCellsEdit}) {
        e->setFixedWidth(50);
    }

    auto* cellGBox = new QGroupBox(QStringLiteral("Cell Size"), sheet);
    auto* cellGrid = new QGridLayout(cellGBox);
    cellGrid->addWidget(NewLabel(QStringLiteral("[mm]")), 0, 1, Qt::AlignHCenter);
    cellGrid->addWidget(NewLabel(QStringLiteral("[dot]")), 0, 2, Qt::AlignHCenter);
    cellGrid->addWidget(NewLabel(QStringLiteral("&Width:"), CellWidthEdit), 1, 0);
    cellGrid->addWidget(CellWidthEdit, 1, 1);
    cellGrid->addWidget(CellDotWidthEdit, 1, 2);
    cellGrid->addWidget(NewLabel(QStringLiteral("Hei&ght:"), CellHeightEdit), 2, 0);
    cellGrid->addWidget(CellHeightEdit, 2, 1);
    cellGrid->addWidget(CellDotHeightEdit, 2, 2);

    auto* codeGBox = new QGroupBox(QStringLiteral("Symbol Size"), sheet);
    auto* codeGrid = new QGridLayout(codeGBox);
    codeGrid->addWidget(NewLabel(QStringLiteral("[mm]")), 0, 1, Qt::AlignHCenter);
    codeGrid->addWidget(NewLabel(QStringLiteral("[dot]")), 0, 2, Qt::AlignHCenter);
    codeGrid->addWidget(NewLabel(QStringLiteral("W&idth:"), CodeWidthEdit), 1, 0);
    codeGrid->addWidget(CodeWidthEdit, 1, 1);
    codeGrid->addWidget(CodeDotWidthEdit, 1, 2);
    codeGrid->addWidget(NewLabel(QStringLiteral("H&eight:"), CodeHeightEdit), 2, 0);
    codeGrid->addWidget(CodeHeightEdit, 2, 1);
    codeGrid->addWidget(CodeDotHeightEdit, 2, 2);

    auto* marginGBox = new QGroupBox(QStringLiteral("Margine [mm]"), sheet);
    auto* marginGrid = new QGridLayout(marginGBox);
    marginGrid->addWidget(NewLabel(QStringLiteral("&Top:"), MargineTopEdit), 0, 0);
    marginGrid->addWidget(MargineTopEdit, 0, 1);
    marginGrid->addWidget(NewLabel(QStringLiteral("&Left:"), MargineLeftEdit), 1, 0);
    marginGrid->addWidget(MargineLeftEdit, 1, 1);

    auto* cellsGBox = new QGroupBox(QStringLiteral("# of Cells"), sheet);
    auto* cellsGrid = new QGridLayout(cellsGBox);
    cellsGrid->addWidget(NewLabel(QStringLiteral("X:")), 0, 0);
    cellsGrid->addWidget(XCellsEdit, 0, 1);
    cellsGrid->addWidget(NewLabel(QStringLiteral("Y:")), 1, 0);
    cellsGrid->addWidget(YCellsEdit, 1, 1);

    auto* inkRow = new QHBoxLayout;
    inkRow->addWidget(NewLabel(QStringLiteral("I&nk Spread [%]:"), InkSpreadEdit->Edit()));
    inkRow->addWidget(InkSpreadEdit);
    inkRow->addStretch(1);

    auto* codeLayout = new QGridLayout(sheet);
    codeLayout->addWidget(cellGBox, 0, 0);
    codeLayout->addWidget(codeGBox, 1, 0);
    codeLayout->addWidget(marginGBox, 0, 1);
    codeLayout->addWidget(cellsGBox, 1, 1);
    codeLayout->addLayout(inkRow, 2, 0);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(ContCellCBox);
    boxes->addWidget(CellShapeCBox);
    codeLayout->addLayout(boxes, 2, 1);
}

}  // namespace tavi
