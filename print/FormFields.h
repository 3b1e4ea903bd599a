// The fields of the print windows: numeric edits and their labels, made alike.
#pragma once

class QGroupBox;
class QLabel;
class QLineEdit;
class QString;
class QWidget;

namespace tavi {

// A right-aligned edit 80 pixels wide, named name (its design name).
QLineEdit* NewEdit(QWidget* parent, const char* name, bool readOnly = false);

// A label whose mnemonic focuses buddy.
QLabel* NewLabel(const QString& text, QWidget* buddy = nullptr);

// A group box of two rows, each a label and its field.
QGroupBox* NewPairGroup(QWidget* parent, const QString& title, QWidget* firstLabel, QWidget* first,
                        QWidget* secondLabel, QWidget* second);

// A group box of a width and a height, each in millimetres and in printer dots, under the
// column heads "[mm]" and "[dot]"; the labels focus the millimetre fields.
QGroupBox* NewSizeGroup(QWidget* parent, const QString& title, const QString& widthLabel,
                        QWidget* widthMm, QWidget* widthDots, const QString& heightLabel,
                        QWidget* heightMm, QWidget* heightDots);

}  // namespace tavi
