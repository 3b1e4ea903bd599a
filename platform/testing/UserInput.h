// What a user does at a control, for window tests.
#pragma once

class QLineEdit;
class QString;

namespace tavi {

class SpinEdit;

// Replaces the text of an edit as a user does: focus it, select all, then type the text (or
// delete the selection when the text is empty). Every key goes through the edit's key filters.
void Type(QLineEdit* edit, const QString& text);
void Type(SpinEdit* edit, const QString& text);

}  // namespace tavi
