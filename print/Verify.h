// TVerifyForm, "Verify": what the reader made of a symbol — decoded or why not, the grade,
// the unused error correction, the figures, the grades one by one and the data (as text when
// they are text, else as hexadecimal). The preview's Verify command shows it for the page as
// it will print, the main window's Verify Image command for a picture file.
#pragma once

#include <QDialog>
#include <QString>

#include "decoder/tavi_decoder.h"
#include "encoder/Encparam.h"
#include "platform/Platform.h"
#include "render/core/Encsub.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavi {

// The help topic of the window.
inline constexpr const char* kVerifyHelpTopic = "::/VerifyForm.htm";

// "Decoded" or "Not decodable: reason".
QString VerifyStatusText(const decode::DecodeResult& result);
// "Grade A (overall 4)" or "Not graded"; then "Unused error correction 62 %".
QString VerifyGradeText(const decode::DecodeResult& result);
// The figures: size, data bytes, parameters, corrections per block and each grade with the
// figure it was taken from, one per line.
QString VerifyFiguresText(const decode::DecodeResult& result);

class TVerifyForm : public QDialog {
    Q_OBJECT

  public:
    // source names what was read (a file, "the printed page"); the window deletes itself
    // when closed.
    TVerifyForm(QWidget* owner, Platform& platform, QString helpFile, const QString& source,
                const decode::DecodeResult& result);

    QLabel* SourceLabel;
    QLabel* StatusLabel;
    QLabel* GradeLabel;
    QPlainTextEdit* FiguresMemo;
    QLabel* DataLabel;
    QPlainTextEdit* DataMemo;
    QPushButton* HelpBtn;
    QPushButton* CloseBtn;

    const decode::DecodeResult& Result() const { return result_; }
    void HelpBtnClick();

  private:
    Platform& platform_;
    QString helpFile_;
    decode::DecodeResult result_;
};

// The Verify command of the preview: rasterises the symbol of the page as the printer will
// print it (one pixel per dot, with the page's spreads and cell shapes), reads it back and
// shows the result in a new TVerifyForm, which it returns. Holds the busy cursor while it
// reads.
TVerifyForm* VerifyPrintedPage(QWidget* owner, Platform& platform, const QString& helpFile,
                               const EncParameter& record, const CodePrintParameter& code);

}  // namespace tavi
