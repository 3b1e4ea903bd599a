/*
 * Drives edits with QTest key events, so key filters, validators and textChanged react as they
 * would to real typing; the SpinEdit overload types into the inner line edit.
 */
#include "platform/testing/UserInput.h"

#include <QLineEdit>
#include <QTest>

#include "platform/SpinEdit.h"

namespace tavi {

void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(edit, text);
    }
}

void Type(SpinEdit* edit, const QString& text) {
    Type(edit->Edit(), text);
}

}  // namespace tavi
