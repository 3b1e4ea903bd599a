/*
 * The Printer Setup dialog, which edits the QPrinter it is given only when OK is pressed. The
 * constructor lays out the printer, resolution, paper and orientation controls and seeds them from
 * the printer's current state. PrinterChosen then fills the paper and resolution lists for the
 * printer in the name box, and runs again whenever another printer is picked. Apply copies the
 * choices into the QPrinter; Cancel leaves it untouched.
 */
#include "platform/PrinterSetup.h"

#include "platform/PrinterResolutions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavi {

PrinterSetupDialog::PrinterSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent), printer_(printer) {
    setObjectName("PrinterSetupDialog");
    setWindowTitle("Printer Setup");
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);

    auto* printerGroup = new QGroupBox("Printer", this);
    auto* printerForm = new QFormLayout(printerGroup);
    PrinterCBox = new QComboBox(printerGroup);
    PrinterCBox->setObjectName("PrinterCBox");
    PrinterCBox->addItems(QPrinterInfo::availablePrinterNames());
    PrinterInfoLabel = new QLabel(printerGroup);
    PrinterInfoLabel->setObjectName("PrinterInfoLabel");
    ResolutionCBox = new QComboBox(printerGroup);
    ResolutionCBox->setObjectName("ResolutionCBox");
    printerForm->addRow("&Name:", PrinterCBox);
    printerForm->addRow("", PrinterInfoLabel);
    printerForm->addRow("&Resolution:", ResolutionCBox);
    layout->addWidget(printerGroup);

    auto* paperGroup = new QGroupBox("Paper", this);
    auto* paperForm = new QFormLayout(paperGroup);
    PaperCBox = new QComboBox(paperGroup);
    PaperCBox->setObjectName("PaperCBox");
    paperForm->addRow("Si&ze:", PaperCBox);
    auto* orientation = new QHBoxLayout;
    PortraitBtn = new QRadioButton("P&ortrait", paperGroup);
    PortraitBtn->setObjectName("PortraitBtn");
    LandscapeBtn = new QRadioButton("L&andscape", paperGroup);
    LandscapeBtn->setObjectName("LandscapeBtn");
    orientation->addWidget(PortraitBtn);
    orientation->addWidget(LandscapeBtn);
    paperForm->addRow("Orientation:", orientation);
    layout->addWidget(paperGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const bool landscape = printer_.pageLayout().orientation() == QPageLayout::Landscape;
    (landscape ? LandscapeBtn : PortraitBtn)->setChecked(true);
    // A printer name that is not among the installed ones leaves the box on its first entry.
    const int current = PrinterCBox->findText(printer_.printerName());
    if (current >= 0) {
        PrinterCBox->setCurrentIndex(current);
    }
    // PrinterChosen is run by hand here and connected only afterwards, so setting the starting
    // index above does not run it twice. It must follow that index so that the lists describe the
    // printer the dialog opens on.
    PrinterChosen();
    connect(PrinterCBox, &QComboBox::currentIndexChanged, this, [this] { PrinterChosen(); });
}

// Rebuilds the paper list, the resolution list and the info label for the printer now named in
// PrinterCBox.
void PrinterSetupDialog::PrinterChosen() {
    const QPrinterInfo info = QPrinterInfo::printerInfo(PrinterCBox->currentText());
    // Keep the paper when the printer has it, else take the printer's default.
    const QPageSize wanted = PaperCBox->count() > 0 ? PaperCBox->currentData().value<QPageSize>()
                                                    : printer_.pageLayout().pageSize();
    PaperCBox->clear();
    int chosen = -1;
    // Each equivalent size overwrites chosen, so the last match in the printer's list wins.
    for (const QPageSize& size : info.supportedPageSizes()) {
        PaperCBox->addItem(size.name(), QVariant::fromValue(size));
        if (size.isEquivalentTo(wanted)) {
            chosen = PaperCBox->count() - 1;
        }
    }
    if (chosen < 0) {
        // If neither the wanted size nor the printer's default is listed, findText gives -1 and
        // the max below falls back to the first paper.
        chosen = PaperCBox->findText(info.defaultPageSize().name());
    }
    PaperCBox->setCurrentIndex(std::max(chosen, 0));
    // The box is disabled when the printer reports no sizes, for example when no printer is
    // installed.
    PaperCBox->setEnabled(PaperCBox->count() > 0);

    // The printer's resolutions, its own default chosen; where the server tells none, the
    // resolution the program prints at now.
    const bool same = PrinterCBox->currentText() == printer_.printerName();
    const PrinterResolutions resolutions = ResolutionsOf(PrinterCBox->currentText());
    std::vector<int> dpis = resolutions.supported;
    // Example: the server lists 300 and 600 with default 600, and the QPrinter is at 1200.
    // Choosing another printer gives 600. Keeping the same printer gives 1200, which is inserted
    // to make the list 300, 600, 1200.
    const int preferred = same                         ? printer_.resolution()
                          : resolutions.defaultDpi > 0 ? resolutions.defaultDpi
                                                       : printer_.resolution();
    if (std::find(dpis.begin(), dpis.end(), preferred) == dpis.end()) {
        // upper_bound keeps the list ascending, so findData below always finds preferred.
        dpis.insert(std::upper_bound(dpis.begin(), dpis.end(), preferred), preferred);
    }
    ResolutionCBox->clear();
    for (const int dpi : dpis) {
        ResolutionCBox->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
    }
    ResolutionCBox->setCurrentIndex(ResolutionCBox->findData(preferred));

    // info is null when the name box is empty. The location is joined with ", " only after a
    // non-empty description.
    QString text = info.isNull() ? QStringLiteral("No printer is installed.") : info.description();
    if (!info.isNull() && !info.location().isEmpty()) {
        text += (text.isEmpty() ? "" : ", ") + info.location();
    }
    PrinterInfoLabel->setText(text);
}

// A name is set only when the list has one and it differs, so an empty printer list leaves the
// current printer as it is. Resolution and paper are likewise set only when their lists have
// entries; the orientation is always set.
void PrinterSetupDialog::Apply() {
    if (PrinterCBox->count() > 0 && PrinterCBox->currentText() != printer_.printerName()) {
        printer_.setPrinterName(PrinterCBox->currentText());
    }
    // Qt keeps one resolution whatever the printer: the printer's own is set here, so that the
    // dots of the print settings are the printer's dots.
    if (ResolutionCBox->count() > 0) {
        printer_.setResolution(ResolutionCBox->currentData().toInt());
    }
    if (PaperCBox->count() > 0) {
        printer_.setPageSize(PaperCBox->currentData().value<QPageSize>());
    }
    printer_.setPageOrientation(LandscapeBtn->isChecked() ? QPageLayout::Landscape
                                                          : QPageLayout::Portrait);
}

}  // namespace tavi
