// An edit with spin buttons in the manner of a Windows edit with an up-down control: the edit
// holds free text (empty, partial or not a number at all, as the user typed it) and the
// buttons step a position within a range.
//
// A step reads the edit's text as a decimal integer (when it is not one, the last position is
// used), clamps it into the range, adds or subtracts the step, clamps again (no wrap-around),
// and writes the result into the edit when it differs from the text, which fires textChanged.
// The Up and Down arrow keys in the edit step too. Reading the text never changes it.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace tavi {

class SpinEdit : public QWidget {
    Q_OBJECT

  public:
    explicit SpinEdit(QWidget* parent = nullptr);

    QLineEdit* Edit() const { return edit_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

    QString text() const;
    void setText(const QString& text);

    void SetRange(int minimum, int maximum);
    void SetStep(int step) { step_ = step; }
    int Minimum() const { return min_; }
    int Maximum() const { return max_; }
    int Step() const { return step_; }
    // The up-down position: the last value stepped to or read from the edit by a step.
    int Position() const { return position_; }
    void SetPosition(int position);

    // As the buttons do.
    void StepUp();
    void StepDown();

  signals:
    void textChanged(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void StepBy(int delta);

    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    int min_ = 0;
    int max_ = 100;
    int step_ = 1;
    int position_ = 0;
};

}  // namespace tavi
