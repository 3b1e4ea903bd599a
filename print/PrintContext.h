// What the print windows share with the rest of the program: the platform, the persisted
// print settings, the print text font and the choices that the print dialog carries from one
// opening to the next. The application owns all of it; the windows keep references.
#pragma once

#include <QFont>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/Platform.h"
#include "render/core/Encsub.h"

namespace tavi {

// The scale of a preview zoom step: n for n > 0, 1 for 0, 1/|n| for n < 0.
inline double ZoomScale(int32_t zoom) {
    if (zoom > 0) {
        return zoom;
    }
    if (zoom == 0) {
        return 1.0;
    }
    return 1.0 / std::abs(double(zoom));
}

struct PrintContext {
    Platform& platform;
    // The print settings in millimetres, read when the dialog opens and stored by it.
    RegParameter& reg;
    // The font of the printed text block; absent until the main window creates it.
    std::optional<QFont>& printTextFont;
    // Which set of size fields the user edited last: true for the dots, false for millimetres.
    bool& cellSizeByDots;
    // The last states of "Contiguous Cell" and "Rectangle/Round Cell".
    bool& contiguousCells;
    bool& rectangularCells;
    // Set by a successful print from the preview; the print dialog's Cancel then stores.
    bool& printedFromPreview;
    // Full path of the help index (HelpFilePath of the program folder).
    QString helpFile;
    // The font of the main window's font dialog: the print dialog's font button starts on its
    // face. Empty: the button starts on the print dialog's own font.
    std::function<QFont()> mainFontDialogFont;
    // Called after the print dialog's font button chose a font (already the print text font):
    // the main window gives its text area the face and writes the font keys of the settings
    // file.
    std::function<void(const QFont&)> printFontChosen;
    // Called after the print settings were stored into reg: the program writes them to the
    // settings file at once, so that nothing the user stored is lost if the program ends
    // abnormally.
    std::function<void()> printSettingsStored;
};

// The program's general error box: captioned kProgramTitle, the error icon and an OK button.
void ShowPrintError(Platform& platform, QWidget* parent, const QString& text);

}  // namespace tavi
