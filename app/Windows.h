// The windows the main window opens, wired to it: the code view window (View), the bitmap
// export dialog (Save) and the print dialog (Print). The program and its tests use the same
// wiring.
#pragma once

#include "app/AppState.h"
#include "app/CodeWindows.h"
#include "app/Encmain.h"

namespace tavi {

// Hooks that open the real windows for mainForm, sharing the program-wide state.
CodeWindowHooks MakeCodeWindowHooks(AppState& state, TEncMainForm& mainForm);

}  // namespace tavi
