// How the program presents itself on any machine: its face aliases (the default Japanese face
// resolves to the metric-compatible IPA P Gothic), its names, and help shown in its own help
// window at the topic and anchor, and its own icons. The font aliases are loaded before the
// QApplication, as the program does.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <string_view>

#include "platform/FontAliases.h"
#include "platform/HelpWindow.h"
#include "platform/Icons.h"
#include "platform/Platform.h"
#include "platform/QtPlatform.h"

using namespace tavi;

class ProgramLookTest : public QObject {
    Q_OBJECT

  private slots:
    void defaultFaceIsTheMetricCompatibleFont() {
        const QFont face(QString::fromUtf8("ＭＳ Ｐゴシック"), 12);
        QCOMPARE(QFontInfo(face).family(), QString("IPAPGothic"));
        const QFontMetrics metrics(face);
        for (const char32_t c : std::u32string_view(U"ビットマップ")) {
            QVERIFY2(metrics.inFontUcs4(c), "a Japanese glyph is missing");
        }
    }

    void applicationNames() {
        SetApplicationNames();
        QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Tavi code Encoder"));
        QCOMPARE(QCoreApplication::applicationName(), QString("TaviEncoder"));
    }

    // The program's own pictures are compiled in: a role whose file is missing or misnamed
    // would show a blank button wherever the desktop theme has no icon.
    void everyRoleHasItsOwnPicture() {
        for (int r = int(IconRole::OpenText); r <= int(IconRole::Exit); ++r) {
            const QImage image = OwnIcon(IconRole(r)).pixmap(24, 24).toImage();
            QVERIFY2(!image.isNull(), qPrintable(QString("role %1").arg(r)));
            QCOMPARE(image.size(), QSize(24, 24));
            bool drawn = false;
            for (int y = 0; y < 24 && !drawn; ++y) {
                for (int x = 0; x < 24 && !drawn; ++x) {
                    drawn = qAlpha(image.pixel(x, y)) > 0;
                }
            }
            QVERIFY2(drawn, qPrintable(QString("role %1 is blank").arg(r)));
        }
    }

    void helpWindowShowsTheTopicAtItsAnchor() {
        const QString helpFile = HelpFilePath(TAVI_BIN_DIR);
        QtPlatform platform;
        QVERIFY(platform.Help() == nullptr);
        platform.ShowHelpTopic(helpFile, "::/PrintCodeForm.htm#TextTabSheet");
        HelpWindow* help = platform.Help();
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        QCOMPARE(help->Browser->source(),
                 QUrl::fromLocalFile(QString(TAVI_BIN_DIR) + "/help/PrintCodeForm.htm")
                     .resolved(QUrl("#TextTabSheet")));
        QVERIFY(help->Browser->toPlainText().contains("Text"));
        // Every help command reuses the one window.
        platform.ShowHelpTopic(helpFile, "::/MainForm.htm");
        QCOMPARE(platform.Help(), help);
        QCOMPARE(help->Browser->source().fileName(), QString("MainForm.htm"));
        QVERIFY(help->BackBtn->isEnabled());
        // A page that is not there is named, not silently ignored.
        platform.ShowHelpTopic(helpFile, "::/Missing.htm");
        QVERIFY(help->Browser->toPlainText().contains("Missing.htm"));
        QVERIFY(help->Browser->toPlainText().contains("cannot be found"));
    }
};

int main(int argc, char** argv) {
    LoadFontAliases(FontAliasFile(TAVI_BIN_DIR));
    QApplication app(argc, argv);
    ProgramLookTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ProgramLookTest.moc"
