// TAboutForm: the about box. Pressing a mouse button on its body moves the window
// as if its caption bar had been grabbed.
#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;

namespace tavi {

class TAboutForm : public QDialog {
    Q_OBJECT

  public:
    explicit TAboutForm(QWidget* parent = nullptr);

    QLabel* TitleLabel;
    QLabel* VersionLabel;
    QLabel* CommentLabel;
    QLabel* lblLibVer;
    QPushButton* OKBtn;

    void OKBtnClick();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void FormCreate();

    bool dragging_ = false;
    QPoint dragOffset_;  // from the window's top-left corner to the grab point
};

}  // namespace tavi
