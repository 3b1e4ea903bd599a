/*
 * Builds the help window: a tool bar of Back, Forward and Contents over a text browser, wired so
 * the buttons follow the browser's history and the title follows the page shown. ShowTopic records
 * the help index as the Contents target, opens the topic's page or a notice naming it, and brings
 * the window forward.
 */
#include "platform/HelpWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Icons.h"
#include "platform/Platform.h"

namespace tavi {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("HelpWindow");
    setWindowTitle("Tavi Code Encoder Help");
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Makes one auto-raised tool button in the bar; the tooltip is the text without its mnemonic
    // marker, so "&Back" shows as "Back".
    auto button = [this, bar](const char* name, const QString& text, const QIcon& icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(QString(text).remove('&'));
        b->setIcon(icon);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    BackBtn = button("BackBtn", "&Back", QIcon::fromTheme("go-previous"));
    ForwardBtn = button("ForwardBtn", "&Forward", QIcon::fromTheme("go-next"));
    ContentsBtn = button("ContentsBtn", "&Contents", ProgramIcon(IconRole::Help));
    bar->addStretch(1);
    layout->addLayout(bar);
    Browser = new QTextBrowser(this);
    Browser->setObjectName("Browser");
    Browser->setOpenExternalLinks(true);  // web links go to the desktop's browser
    layout->addWidget(Browser, 1);
    // Both start disabled until the browser reports history in that direction through the
    // connections below.
    BackBtn->setEnabled(false);
    ForwardBtn->setEnabled(false);
    connect(BackBtn, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardBtn, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(ContentsBtn, &QToolButton::clicked, this, [this] {
        // Before the first ShowTopic index_ is an empty, invalid URL, so Contents does nothing.
        if (index_.isValid()) {
            Browser->setSource(index_);
        }
    });
    connect(Browser, &QTextBrowser::backwardAvailable, BackBtn, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardBtn, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = Browser->documentTitle();
        // Pages without a title fall back to the fixed window title.
        setWindowTitle(title.isEmpty() ? QStringLiteral("Tavi Code Encoder Help") : title);
    });
    resize(720, 560);
}

void HelpWindow::ShowTopic(const QString& helpFile, const QString& topic) {
    // Kept for the Contents button, whatever topic is opened.
    index_ = QUrl::fromLocalFile(helpFile);
    const QUrl url(HelpTopicUrl(helpFile, topic));
    if (QFileInfo(url.toLocalFile()).isFile()) {
        Browser->setSource(url);
    } else {
        Browser->setHtml(QStringLiteral("<p>The help page <b>%1</b> cannot be found.</p>")
                             .arg(url.toLocalFile().toHtmlEscaped()));
    }
    show();
    raise();
    activateWindow();
}

}  // namespace tavi
