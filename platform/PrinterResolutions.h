// The resolutions a printer of the print server prints at, as the server reports them
// (the IPP attributes printer-resolution-default and printer-resolution-supported, which CUPS
// also derives from a driver's PPD). Qt's printer keeps one resolution whatever printer is
// chosen, so the printer setup asks the server.
#pragma once

#include <QString>

#include <vector>

namespace tavi {

struct PrinterResolutions {
    int defaultDpi = 0;          // 0: the server does not say
    std::vector<int> supported;  // dots per inch across, ascending; may be empty
};

PrinterResolutions ResolutionsOf(const QString& printerName);

}  // namespace tavi
