// "Printer Setup": the choice of the printer for the whole program among the installed
// printers, with its paper and orientation. The platform's printer setup runs it on the
// selected printer (QtPlatform::PrinterSetup); on OK the printer, its resolution (the
// printer's own default unless the user picks another), paper and orientation, and with them
// the printable area in dots, are the ones chosen.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPrinter;
class QRadioButton;

namespace tavi {

class PrinterSetupDialog : public QDialog {
    Q_OBJECT

  public:
    PrinterSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

    QComboBox* PrinterCBox;     // the installed printers
    QLabel* PrinterInfoLabel;   // its description and location
    QComboBox* ResolutionCBox;  // its resolutions, its default first chosen
    QComboBox* PaperCBox;       // the papers of the printer chosen
    QRadioButton* PortraitBtn;
    QRadioButton* LandscapeBtn;

    // Applies the choice to the printer (what OK does).
    void Apply();

  private:
    void PrinterChosen();

    QPrinter& printer_;
};

}  // namespace tavi
