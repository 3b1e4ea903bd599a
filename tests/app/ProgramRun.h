// A run of the main window for Qt tests: a temporary folder for the settings file,
// the help pages and the data files, the scripted platform, a fake code view that records what
// the main window hands it, and helpers that type and click as a user does.
#pragma once

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

#include "app/AppState.h"
#include "app/CodeWindows.h"
#include "app/Encmain.h"
#include "app/Encryptunit.h"
#include "platform/SpinEdit.h"
#include "platform/testing/ScriptedPlatform.h"
#include "platform/testing/UserInput.h"

namespace tavi::testing {

// Records every call of the main window on its code view window.
struct FakeViewLog {
    int created = 0;
    bool visible = false;
    std::vector<EncParameter> records;  // the first record, then each SetCode's
    std::vector<int> valid;             // 1 for the first record, then each SetCode's flag
    int closes = 0;
    QStringList reasons;  // each ShowReason's text
};

class FakeView : public CodeViewWindow {
  public:
    FakeView(FakeViewLog& log, std::function<void()> onClosed)
        : log_(log), onClosed_(std::move(onClosed)) {}
    void SetCode(const EncParameter& record, uint8_t valid) override {
        log_.records.push_back(record);
        log_.valid.push_back(valid);
    }
    void ShowReason(const QString& text) override { log_.reasons << text; }
    void ShowView() override { log_.visible = true; }
    void CloseView() override {
        log_.visible = false;
        ++log_.closes;
        onClosed_();
    }

  private:
    FakeViewLog& log_;
    std::function<void()> onClosed_;
};

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes);
    }
}

inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ProgramRun {
  public:
    struct Options {
        QStringList arguments;
        bool helpPages = true;
        bool withView = true;  // install the fake code view hook
        QByteArray settings;   // settings file contents; empty: no file
    };

    ProgramRun() : ProgramRun(Options{}) {}
    explicit ProgramRun(const Options& options) : state(platform) {
        const QString program = dir.filePath("bin");
        QDir().mkpath(program + "/help");
        state.helpFile = HelpFilePath(program);
        if (options.helpPages) {
            WriteFile(state.helpFile, "<html><body>Help</body></html>");
        }
        state.settingsFile = program + "/TaviEncoder.ini";
        if (!options.settings.isEmpty()) {
            WriteFile(state.settingsFile, options.settings);
        }
        form = std::make_unique<TEncMainForm>(state, options.arguments);
        encrypt = new TEncryptForm(form.get());
        form->SetEncryptForm(encrypt);
        if (options.withView) {
            CodeWindowHooks hooks;
            hooks.createCodeView = [this](const EncParameter& first, std::function<void()> closed) {
                ++view.created;
                view.records.push_back(first);
                view.valid.push_back(1);
                return std::make_unique<FakeView>(view, std::move(closed));
            };
            hooks.openExportDialog = [this](const EncParameter& r) { exported.push_back(r); };
            hooks.openPrintDialog = [this](const EncParameter& r) { printed.push_back(r); };
            form->SetCodeWindowHooks(std::move(hooks));
        }
    }

    ~ProgramRun() {
        if (form) {
            form->close();
        }
    }

    // Shows the main window (its first show runs the start-up sequence).
    void Start() {
        form->resize(640, 480);
        form->show();
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    // Replaces the memo text in one change, as a paste over a selection does.
    void SetMemo(const QString& text) { form->Memo->setPlainText(text); }

    // Unchecks Automatic with a click (manual sizing).
    void Manual() {
        if (form->AutoCBox->isChecked()) {
            QTest::mouseClick(form->AutoCBox, Qt::LeftButton, {}, QPoint(5, 5));
        }
    }
    // Closes the view window with the View command while it shows a blank (empty memo), as
    // after start-up.
    void HideView() {
        if (state.viewShown) {
            form->MakeImageTaviCodeMenu->trigger();
        }
    }

    QStringList Boxes() const { return platform.BoxTexts(); }

    QTemporaryDir dir;
    ScriptedPlatform platform;
    AppState state;
    FakeViewLog view;
    std::vector<EncParameter> exported;
    std::vector<EncParameter> printed;
    std::unique_ptr<TEncMainForm> form;
    TEncryptForm* encrypt = nullptr;  // owned by the form
};

// Runs action on the next modal dialog once it is shown (for exec()-style dialogs).
inline void OnNextModal(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer(qApp);  // deleted when done, or with the application
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, tries = 0]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (++tries > 300) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

}  // namespace tavi::testing
