// The help window: the program's HTML help pages in Qt's text browser, opened at a topic and
// its anchor, so help works on every machine without a web browser. One window serves every
// help command; it has Back, Forward and Contents, and follows the links between the pages.
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace tavi {

class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the topic (for example "::/PrintCodeForm.htm#CodeTabSheet") of the help index
    // helpFile (HelpFilePath()) and raises the window. A page that does not exist is named in
    // the window instead.
    void ShowTopic(const QString& helpFile, const QString& topic);

    QTextBrowser* Browser;
    QToolButton* BackBtn;
    QToolButton* ForwardBtn;
    QToolButton* ContentsBtn;

  private:
    QUrl index_;
};

}  // namespace tavi
