/*
 * Builds the spin edit from a line edit with two auto-repeating arrow buttons stacked beside it.
 * The buttons and the filtered Up and Down keys all funnel into StepBy, which keeps position_
 * inside min_..max_ and writes the result back into the edit.
 */
#include "platform/SpinEdit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/Convert.h"

namespace tavi {

SpinEdit::SpinEdit(QWidget* parent) : QWidget(parent) {
    edit_ = new QLineEdit(this);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // The buttons take no focus, so clicking them leaves the caret in the edit while the user
    // types.
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        b->setIconSize(QSize(7, 7));
    }
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(up_);
    buttons->addWidget(down_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(edit_, 1);
    layout->addLayout(buttons);
    // Focus given to the spin edit goes to the line edit, and the edit's textChanged is re-emitted
    // as this widget's own signal.
    setFocusProxy(edit_);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textChanged, this, &SpinEdit::textChanged);
    connect(up_, &QToolButton::clicked, this, &SpinEdit::StepUp);
    connect(down_, &QToolButton::clicked, this, &SpinEdit::StepDown);
}

QString SpinEdit::text() const {
    return edit_->text();
}

void SpinEdit::setText(const QString& text) {
    edit_->setText(text);
}

void SpinEdit::SetRange(int minimum, int maximum) {
    min_ = minimum;
    // A maximum below the minimum collapses the range to the minimum alone: SetRange(10, 5) gives
    // 10..10, and the stored position is pulled into the new range.
    max_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, min_, max_);
}

void SpinEdit::SetPosition(int position) {
    position_ = std::clamp(position, min_, max_);
}

void SpinEdit::StepUp() {
    StepBy(step_);
}

void SpinEdit::StepDown() {
    StepBy(-step_);
}

void SpinEdit::StepBy(int delta) {
    // A disabled control ignores button auto-repeat and arrow keys alike.
    if (!isEnabled()) {
        return;
    }
    // The typed text wins over the stored position: with range 0..200, text "250" and step 1, the
    // text clamps to 200, then 201 clamps back to 200, and the edit changes from "250" to "200".
    try {
        position_ = std::clamp(StrictInt(edit_->text()), min_, max_);
    } catch (const ConversionError&) {
        // not a number: keep the last position
    }
    position_ = std::clamp(position_ + delta, min_, max_);
    const QString text = QString::number(position_);
    // At a bound where the text already shows the result, the edit is left untouched.
    if (text != edit_->text()) {
        edit_->setText(text);
    }
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event) {
    // Only unmodified Up and Down are consumed; returning true keeps them from the edit, while
    // Shift+Up and the like reach the edit as usual.
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up && key->modifiers() == Qt::NoModifier) {
            StepUp();
            return true;
        }
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
            StepDown();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tavi
