/*
 * Checks the page as it will print. VerifyPrintedPage draws the symbol into a grey picture at one
 * pixel per dot, decodes it, and opens a non-modal TVerifyForm. The form shows the status, grade,
 * figures and data, which the three Verify*Text functions turn into text. The form deletes itself
 * when closed.
 */
#include "print/Verify.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "platform/KeyFilter.h"
#include "render/core/DataText.h"
#include "render/core/PictureRead.h"

namespace tavi {

namespace {

QString Letter(int value) {
    return QString(QChar::fromLatin1(decode::GradeLetter(value)));
}

// The share is a fraction shown with no decimals: 0.456 gives "46 %".
QString Percent(double share) {
    return QString::number(share * 100.0, 'f', 0) + QStringLiteral(" %");
}

// An absent value is shown as "-".
QString OptionalValue(const std::optional<int>& v) {
    return v ? QString::number(*v) : QStringLiteral("-");
}

}  // namespace

QString VerifyStatusText(const decode::DecodeResult& r) {
    // Every status other than kDecoded is reported with the decoder's message.
    if (r.status == decode::kDecoded) {
        return QStringLiteral("Decoded");
    }
    return QStringLiteral("Not decodable: ") + QString::fromStdString(r.message);
}

QString VerifyGradeText(const decode::DecodeResult& r) {
    QString text = r.quality ? QStringLiteral("Grade %1 (%2)")
                                   .arg(Letter(r.quality->overall))
                                   .arg(r.quality->overall)
                             : QStringLiteral("Not graded");
    // Unused error correction is appended only for a decoded symbol; a graded but undecoded one
    // shows just its grade.
    if (r.status == decode::kDecoded) {
        text += QStringLiteral("    Unused error correction ") + Percent(r.unusedErrorCorrection);
    }
    return text;
}

QString VerifyFiguresText(const decode::DecodeResult& r) {
    QStringList lines;
    // Each character spans 3 cells in each direction: x = 4 and y = 5 give "12 x 15 cells (X 4, Y
    // 5 characters)".
    if (r.x > 0) {
        lines << QStringLiteral("Data area: %1 x %2 cells (X %3, Y %4 characters)")
                     .arg(3 * r.x)
                     .arg(3 * r.y)
                     .arg(r.x)
                     .arg(r.y);
    }
    if (r.pixelsPerCell > 0) {
        QString how = QStringLiteral("Pixels per cell: %1").arg(r.pixelsPerCell, 0, 'f', 1);
        if (r.mirrored) {
            how += QStringLiteral(", mirrored");
        }
        if (r.inverted) {
            how += QStringLiteral(", light cells on dark ground");
        }
        lines << how;
    }
    // Data, header, codeword and block figures exist only for a decoded symbol.
    if (r.status == decode::kDecoded) {
        lines << QStringLiteral("Data bytes: %1").arg(r.data.size());
        lines << QStringLiteral("XYR: %1  Z: %2  L: %3  G: %4  Tn: %5  Tt: %6")
                     .arg(r.xyr ? QStringLiteral("yes") : QStringLiteral("no"), OptionalValue(r.z),
                          OptionalValue(r.l), OptionalValue(r.g), OptionalValue(r.tn),
                          OptionalValue(r.tt));
        lines << QStringLiteral("rslen: %1  PrSI: %2  codewords: %3  message codewords: %4")
                     .arg(r.rslen)
                     .arg(r.prsi)
                     .arg(r.n)
                     .arg(r.k);
        lines << QStringLiteral("Header errors corrected: %1").arg(r.headerErrorsCorrected);
        // Blocks are numbered from 1.
        for (size_t i = 0; i < r.blocks.size(); ++i) {
            const decode::BlockReport& b = r.blocks[i];
            lines << QStringLiteral(
                         "Block %1: %2 codewords, %3 check, %4 errors and %5 "
                         "erasures corrected")
                         .arg(i + 1)
                         .arg(b.length)
                         .arg(b.checks)
                         .arg(b.errors)
                         .arg(b.erasures);
        }
        lines << QStringLiteral("Unused error correction: ") + Percent(r.unusedErrorCorrection);
    }
    if (r.quality) {
        const decode::QualityReport& q = *r.quality;
        // The table fixes the order of the eight grade lines. Each line shows the grade's letter
        // and its measured value to three decimals.
        const std::pair<const char*, const decode::Grade*> grades[] = {
            {"Symbol contrast", &q.contrast},
            {"Modulation", &q.modulation},
            {"Reflectance margin", &q.reflectanceMargin},
            {"Fixed pattern damage", &q.fixedPatternDamage},
            {"Axial nonuniformity", &q.axialNonuniformity},
            {"Grid nonuniformity", &q.gridNonuniformity},
            {"Unused error correction", &q.unusedErrorCorrection},
            {"Decode", &q.decode},
        };
        for (const auto& [name, g] : grades) {
            lines << QStringLiteral("%1: %2 (%3)")
                         .arg(QString::fromLatin1(name), Letter(g->value))
                         .arg(g->measured, 0, 'f', 3);
        }
        lines << QStringLiteral("Overall grade: ") + Letter(q.overall);
    }
    // The lines are joined with no trailing newline; the text is empty when no part applies.
    return lines.join(QLatin1Char('\n'));
}

TVerifyForm::TVerifyForm(QWidget* owner, Platform& platform, QString helpFile,
                         const QString& source, const decode::DecodeResult& result)
    : QDialog(owner), platform_(platform), helpFile_(std::move(helpFile)), result_(result) {
    setWindowTitle(QStringLiteral("Verify"));
    setObjectName(QStringLiteral("VerifyForm"));
    // The window frees itself when closed, so the pointer VerifyPrintedPage returns must not be
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);

    SourceLabel = new QLabel(source, this);
    SourceLabel->setObjectName(QStringLiteral("SourceLabel"));
    SourceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusLabel = new QLabel(VerifyStatusText(result_), this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    QFont bold = StatusLabel->font();
    bold.setBold(true);
    StatusLabel->setFont(bold);
    GradeLabel = new QLabel(VerifyGradeText(result_), this);
    GradeLabel->setObjectName(QStringLiteral("GradeLabel"));
    GradeLabel->setFont(bold);

    // The fixed-pitch font is used only for the hexadecimal dump below.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    FiguresMemo = new QPlainTextEdit(VerifyFiguresText(result_), this);
    FiguresMemo->setObjectName(QStringLiteral("FiguresMemo"));
    FiguresMemo->setReadOnly(true);

    const bool decoded = result_.status == decode::kDecoded;
    const bool text = DataIsText(result_.data);
    DataLabel = new QLabel(this);
    DataLabel->setObjectName(QStringLiteral("DataLabel"));
    DataMemo = new QPlainTextEdit(this);
    DataMemo->setObjectName(QStringLiteral("DataMemo"));
    DataMemo->setReadOnly(true);
    // There are three cases. Not decoded: "none", with the memo left empty. Decoded text: shown as
    // UTF-8. Other bytes: a hexadecimal dump.
    if (!decoded) {
        DataLabel->setText(QStringLiteral("Data: none"));
    } else if (text) {
        DataLabel->setText(QStringLiteral("Data (text, %1 bytes):").arg(result_.data.size()));
        DataMemo->setPlainText(QString::fromUtf8(reinterpret_cast<const char*>(result_.data.data()),
                                                 qsizetype(result_.data.size())));
    } else {
        DataLabel->setText(
            QStringLiteral("Data (hexadecimal, %1 bytes):").arg(result_.data.size()));
        DataMemo->setFont(fixed);
        DataMemo->setPlainText(QString::fromLatin1(DataHex(result_.data, 16)));
    }
    // The data memo is greyed out when nothing was decoded.
    DataMemo->setEnabled(decoded);

    auto* buttons = new QDialogButtonBox(this);
    CloseBtn = buttons->addButton(QDialogButtonBox::Close);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    HelpBtn = buttons->addButton(QDialogButtonBox::Help);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::close);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SourceLabel);
    layout->addWidget(StatusLabel);
    layout->addWidget(GradeLabel);
    // Spare height goes 2 : 1 to the figures and the data.
    layout->addWidget(FiguresMemo, 2);
    layout->addWidget(DataLabel);
    layout->addWidget(DataMemo, 1);
    layout->addWidget(buttons);
    resize(560, 520);
    (new HelpKeyFilter(this, [this](QObject*) { HelpBtnClick(); }))->Watch({this});
}

void TVerifyForm::HelpBtnClick() {
    platform_.ShowHelpTopic(helpFile_, QString::fromLatin1(kVerifyHelpTopic));
}

TVerifyForm* VerifyPrintedPage(QWidget* owner, Platform& platform, const QString& helpFile,
                               const EncParameter& record, const CodePrintParameter& code) {
    decode::DecodeResult result;
    {
        // The busy cursor covers only drawing and decoding, and ends before the window is shown.
        BusyCursor busy(platform);
        Box window;
        GreyPicture picture = PrintedSymbolPicture(record, code, &window);
        // An empty picture means either no symbol could be drawn or the drawn window was too
        // large. Its sides are subtracted in 64 bits, so a window from L = 0 to R = 30000 reports
        // "30000 x ..." without overflow.
        if (picture.Pixels.empty()) {
            result.status = decode::kNoSymbol;
            result.message = window.Empty()
                                 ? "the page holds no symbol that could be drawn"
                                 : "the symbol is too large to be read at one pixel per dot (" +
                                       std::to_string(int64_t(window.R) - window.L) + " x " +
                                       std::to_string(int64_t(window.B) - window.T) + " dots)";
        } else {
            const decode::GreyImage image{picture.Width, picture.Height, std::move(picture.Pixels)};
            decode::DecodeOptions options;
            // CL goes to the decoder only when it is 1 to 8; otherwise the decoder keeps its own
            // default.
            if (record.Options.CL >= 1 && record.Options.CL <= 8) {
                options.cl = record.Options.CL;
            }
            result = decode::DecodeImage(image, options);
        }
    }
    // Dots per cell use integer division, with the matrix size held at least 1: 600 dots over 30
    // cells gives 20.
    auto* form = new TVerifyForm(owner, platform, helpFile,
                                 QStringLiteral("The page as it will print (%1 x %2 dots per cell)")
                                     .arg(code.SymbolWidth / std::max(1, record.MatrixWidth()))
                                     .arg(code.SymbolHeight / std::max(1, record.MatrixHeight())),
                                 result);
    // The window is shown non-modally, so this returns at once.
    form->show();
    return form;
}

}  // namespace tavi
