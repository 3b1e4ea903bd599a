// The help pages: one page per help topic, with its anchors,
// installed beside the executable where the program looks for them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "platform/Platform.h"

namespace {

// Builds the path from the help directory fixed at build time; an unreadable or missing page
// returns an empty array, so the caller's contains check fails rather than the test aborting.
QByteArray Page(const QString& name) {
    QFile f(QString(TAVI_HELP_DIR) + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(HelpPages, EveryTopicHasItsPage) {
    for (const char* topic : {"index.htm", "Intro.htm", "MainForm.htm", "ParametersForm.htm",
                              "ViewCodeForm.htm", "SaveCodeImageForm.htm", "PrintCodeForm.htm",
                              "PreviewForm.htm", "PreviewImageSaveForm.htm", "VerifyForm.htm"}) {
        // A page only counts as present if it holds the closing html tag, so a truncated file also
        // fails; streaming the topic names the page that failed.
        EXPECT_TRUE(Page(topic).contains("</html>")) << topic;
    }
    // The print page must carry both tab anchors, since topics such as the one resolved below jump
    // straight to them.
    EXPECT_TRUE(Page("PrintCodeForm.htm").contains("id=\"CodeTabSheet\""));
    EXPECT_TRUE(Page("PrintCodeForm.htm").contains("id=\"TextTabSheet\""));
}

TEST(HelpPages, TopicsResolveToTheInstalledPages) {
    const QString helpFile = tavi::HelpFilePath(QString(TAVI_BIN_DIR));
    EXPECT_TRUE(QFileInfo(helpFile).isFile()) << helpFile.toStdString();
    // Resolving the "::/page#anchor" topic form against the installed help file must give a local
    // file that exists, with the anchor carried over as the URL fragment.
    const QUrl url(tavi::HelpTopicUrl(helpFile, "::/PrintCodeForm.htm#TextTabSheet"));
    EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile());
    EXPECT_EQ(url.fragment().toStdString(), "TextTabSheet");
}
