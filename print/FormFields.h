// The fields of the print windows: numeric edits and their labels, made alike.
#pragma once

class QLabel;
class QLineEdit;
class QString;
class QWidget;

namespace tavi {

// A right-aligned edit 80 pixels wide, named name (its design name).
QLineEdit* NewEdit(QWidget* parent, const char* name, bool readOnly = false);

// A label whose mnemonic focuses buddy.
QLabel* NewLabel(const QString& text, QWidget* buddy = nullptr);

}  // namespace tavi
