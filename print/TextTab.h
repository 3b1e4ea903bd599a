// The "Text" tab of "Print Tavi Code": whether the data are printed as text beside the symbol,
// the font, the text block's margins and area, and the text length.
#pragma once

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tavi {

struct TextTab {
    QCheckBox* PrintTextCBox = nullptr;
    QPushButton* FontBtn = nullptr;
    QLabel* TopLabel = nullptr;
    QLabel* LeftLabel = nullptr;
    QLabel* WidthLabel = nullptr;
    QLabel* HeightLabel = nullptr;
    QLineEdit* TextMargineTopEdit = nullptr;
    QLineEdit* TextMargineLeftEdit = nullptr;
    QLineEdit* TextAreaWidthEdit = nullptr;
    QLineEdit* TextAreaHeightEdit = nullptr;
    QLineEdit* TextLenEdit = nullptr;  // read-only

    // Makes the controls on sheet, laid out.
    void BuildTextTab(QWidget* sheet);
};

}  // namespace tavi
