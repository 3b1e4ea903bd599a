#include "print/FormFields.h"

#include <QLabel>
#include <QLineEdit>

namespace tavi {

QLineEdit* NewEdit(QWidget* parent, const char* name, bool readOnly) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    edit->setFixedWidth(80);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QLabel* NewLabel(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text);
    if (buddy != nullptr) {
        label->setBuddy(buddy);
    }
    return label;
}

}  // namespace tavi
