// The print job: one document of one page on the platform's selected printer, drawn by
// DrawSymbolToPrinter, with the hourglass cursor while it runs.
#pragma once

#include <QFont>
#include <QString>

#include "encoder/Encparam.h"
#include "platform/Platform.h"
#include "render/core/Encsub.h"

class QWidget;

namespace tavi {

// The name the spooler shows for the job: "Tavi Code WxH" (cells across and down).
QString PrintDocumentName(const EncParameter& record);

// Prints the page and answers whether it was handed to the printer. When the document cannot
// be started, or the printer fails while it is open, the document is abandoned, the cursor is
// back to normal and the program's general error box tells why (parent is its owner).
bool PrintSymbolPage(Platform& platform, QWidget* parent, const EncParameter& record,
                     const CodePrintParameter& code, const TextPrintParameter& text,
                     const QFont& font);

}  // namespace tavi
