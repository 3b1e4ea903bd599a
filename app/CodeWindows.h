// The hooks through which the main window reaches the windows built in other layers: the code
// view window, the bitmap export dialog and the print dialog.
// main.cpp fills them; until a hook is set, the command that needs it stops after a
// successful encode (View still sets the view-shown flag, so live Refresh works).
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "encoder/Encparam.h"

namespace tavi {

// The main window's handle on the code view window (TCodeViewForm).
class CodeViewWindow {
  public:
    virtual ~CodeViewWindow() = default;
    // SetCode: valid 1 copies the record and redraws; valid 0 clears the picture.
    virtual void SetCode(const EncParameter& record, uint8_t valid) = 0;
    // Says why the picture is empty (after SetCode with valid flag 0), in the picture's place.
    virtual void ShowReason(const QString& text) = 0;
    // Shows the window without blocking (and raises it).
    virtual void ShowView() = 0;
    // Closes (hides) the window. The window then calls its onClosed callback, as it does
    // whenever the user closes it.
    virtual void CloseView() = 0;
};

struct CodeWindowHooks {
    // Creates the code view window with its first record (which it treats as valid). The
    // window must call onClosed every time it closes: the main window then clears the
    // view-shown flag, unchecks "&View Tavi Code" and raises the View tool button.
    std::function<std::unique_ptr<CodeViewWindow>(const EncParameter& first,
                                                  std::function<void()> onClosed)>
        createCodeView;
    // Opens the bitmap export dialog modally on the record (Save command, status 0).
    std::function<void(const EncParameter& record)> openExportDialog;
    // Opens the print dialog modally on the record (Print command, status 0 or above).
    std::function<void(const EncParameter& record)> openPrintDialog;
};

}  // namespace tavi
