/*
 * Helpers shared by every window, built on the Platform interface. The message helpers send each
 * box through Platform::MessageBox, so a scripted test double sees exactly what a person would
 * see. The help helpers turn a program folder and a topic string into the help index path and a
 * file URL.
 */
#include "platform/Platform.h"

#include <QGuiApplication>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "render/core/Encsub.h"

namespace tavi {

void SetApplicationNames() {
    QCoreApplication::setApplicationName(QStringLiteral("TaviEncoder"));
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kProgramTitle));
}

void ShowProgramMessage(Platform& platform, QWidget* parent, const QString& text, MsgIcon icon) {
    platform.MessageBox(parent, QString::fromLatin1(kProgramTitle), text, icon, MsgButtons::Ok);
}

void ShowInputError(Platform& platform, QWidget* parent, const QString& text) {
    // The beep comes first because MessageBox is modal and returns only after the user closes the
    // box.
    platform.Beep();
    platform.MessageBox(parent, QStringLiteral("Error"), text, MsgIcon::Exclamation,
                        MsgButtons::Ok);
}

void ShowEncodeError(Platform& platform, QWidget* parent, const QString& text) {
    platform.Beep();
    platform.MessageBox(parent, QStringLiteral("Encode Error"), text, MsgIcon::Exclamation,
                        MsgButtons::Ok);
}

void ShowNotEnoughMemory(Platform& platform, QWidget* parent) {
    ShowProgramMessage(platform, parent, QString::fromLatin1(kMsgNotEnoughMemory));
}

QString HelpFilePath(const QString& programFolder) {
    return QDir::cleanPath(QDir(programFolder).absoluteFilePath(QStringLiteral("help/index.htm")));
}

// Trace for "::/PrintCodeForm.htm#CodeTabSheet": the prefix is stripped, leaving
// "PrintCodeForm.htm#CodeTabSheet". The '#' is found at index 17, which gives the fragment
// "CodeTabSheet" and the page "PrintCodeForm.htm".
QString HelpTopicUrl(const QString& helpFile, const QString& topic) {
    QString page = topic;
    // "::/" is tested before "::" because the shorter prefix also matches it. Matching "::" first
    // would leave a leading '/', and absoluteFilePath would then treat the page as a path from the
    // file system root.
    if (page.startsWith(QStringLiteral("::/"))) {
        page = page.mid(3);
    } else if (page.startsWith(QStringLiteral("::"))) {
        page = page.mid(2);
    }
    QString fragment;
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        fragment = page.mid(hash + 1);
        page = page.left(hash);
    }
    const QDir folder = QFileInfo(helpFile).absoluteDir();
    // An empty page, from topics such as "" or "::/#anchor", opens the help index itself.
    QUrl url = QUrl::fromLocalFile(page.isEmpty() ? QFileInfo(helpFile).absoluteFilePath()
                                                  : folder.absoluteFilePath(page));
    // A topic without an anchor leaves the URL with no fragment.
    if (!fragment.isEmpty()) {
        url.setFragment(fragment);
    }
    return url.toString();
}

}  // namespace tavi
