/*
 * Moves data between files, the memo's document and the encoder. It sorts files by extension and
 * reads text files through NormalizeTextBytes and NotTextReason, so the memo gets only text it can
 * hand back byte for byte. DocumentDataBytes performs that hand-back in the CR LF UTF-8 form.
 * Binary files are read into a zero-padded buffer capped at kMaxDataLength + 1 bytes, bytes are
 * written through AtomicFile, and a document is printed kLinesPerPage lines to a page. Each step
 * reports through FileStatus and writes its out parameter only when it succeeds.
 */
#include "app/DataFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

#include "encoder/Geometry.h"
#include "render/core/ImageFile.h"

namespace tavi {

bool IsTextFileName(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // The last dot counts, so "a.b.txt" is text. A name without a dot, or with ".Txt", is not.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        return false;
    }
    const QString extension = name.mid(dot);
    return extension == QLatin1String(".txt") || extension == QLatin1String(".TXT");
}

QByteArray NormalizeTextBytes(const QByteArray& bytes) {
    // With no zero byte, every byte is kept.
    qsizetype end = bytes.indexOf('\0');
    if (end < 0) {
        end = bytes.size();
    }
    QByteArray out;
    // The extra sixteenth leaves room for lone CR or LF bytes, which each grow by one byte.
    out.reserve(end + end / 16 + 2);
    for (qsizetype i = 0; i < end; ++i) {
        const char c = bytes[i];
        // For example, "a\rb" (3 bytes) becomes "a\r\nb" (4 bytes). In "a\r\nb", the LF is skipped
        // after the CR, so the bytes stay the same.
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < end && bytes[i + 1] == '\n') {
                ++i;
            }
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray DocumentDataBytes(const QTextDocument& document) {
    QByteArray bytes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A separator goes only between blocks, so N blocks give N - 1 CR LF pairs. An empty
        // document has one empty block and gives no bytes. A final line break leaves a last empty
        // block, so the bytes then end in CR LF.
        if (block != document.begin()) {
            bytes += "\r\n";
        }
        bytes += block.text().toUtf8();
    }
    return bytes;
}

namespace {

// Why the memo cannot hold these (CR LF normalised) bytes unchanged; empty when it can.
// Loaded into the memo, the text is read back by DocumentDataBytes: every character but the
// paragraph separator (a line break to the document) and the document's frame markers comes
// back as it was, so only invalid UTF-8 and those characters make a file data.
QString NotTextReason(const QByteArray& crlfBytes, QString& memoText) {
    // Stateless means the whole file is decoded in one call. A multibyte sequence cut off at the
    // end is not held back for a later call.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    QString text = decoder.decode(crlfBytes);
    if (decoder.hasError()) {
        return QStringLiteral("the file is not valid UTF-8 text");
    }
    for (const QChar c : text) {
        if (c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1) {
            // The code is padded to four upper-case hex digits. For example, U+2029 is reported as
            // "2029".
            const QString code =
                QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
            return QStringLiteral(
                       "the file holds the character U+%1, which the text area "
                       "cannot keep")
                .arg(code);
        }
    }
    // The memo gets LF breaks: setPlainText makes each one a block boundary, and DocumentDataBytes
    // joins the blocks again with CR LF. Reading the memo back therefore reproduces crlfBytes.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    memoText = text;
    return QString();
}

}  // namespace

FileStatus ReadTextFile(const QString& path, TextFileContent& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return FileStatus::Fail(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    }
    // The size is checked before reading, so an oversized file is refused without loading it.
    if (file.size() > kMaxTextFileSize) {
        return FileStatus::Fail(
            QStringLiteral("Cannot load \"%1\" as text: the file has %2 bytes, more than "
                           "the %3 bytes a text file may have.")
                .arg(path)
                .arg(file.size())
                .arg(kMaxTextFileSize));
    }
    // One byte more than the limit is asked for, so a file that grew after the size check is still
    // caught below.
    const QByteArray bytes = file.read(kMaxTextFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        return FileStatus::Fail(
            QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    }
    if (bytes.size() > kMaxTextFileSize) {
        return FileStatus::Fail(
            QStringLiteral("Cannot load \"%1\" as text: the file is larger than %2 bytes.")
                .arg(path)
                .arg(kMaxTextFileSize));
    }
    TextFileContent content;
    // The file is text exactly when NotTextReason finds nothing to object to.
    content.notTextReason = NotTextReason(NormalizeTextBytes(bytes), content.memoText);
    content.isText = content.notTextReason.isEmpty();
    out = std::move(content);
    return FileStatus::Ok();
}

namespace {

// The system's reason of a failed write, or the writer's whole message when it has none.
QString Reason(const WriteStatus& status) {
    // An error number of 0 means the writer gave no system error, so its own message is used.
    return status.error != 0 ? QString::fromLocal8Bit(std::strerror(status.error))
                             : QString::fromStdString(status.message);
}

}  // namespace

FileStatus WriteDataFile(const QString& path, const QByteArray& bytes) {
    AtomicFile file;
    WriteStatus status = file.Open(QFile::encodeName(path).toStdString());
    if (!status) {
        return FileStatus::Fail(
            QStringLiteral("Cannot create file \"%1\". %2").arg(path, Reason(status)));
    }
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file.Stream());
    // Open's failure is reported as "Cannot create" and Commit's as "Cannot write".
    status = file.Commit();
    if (!status) {
        return FileStatus::Fail(
            QStringLiteral("Cannot write file \"%1\". %2").arg(path, Reason(status)));
    }
    return FileStatus::Ok();
}

int32_t BinaryData::StoredLength() const {
    // This matches what ReadBinaryFile kept. For example, length 500 gives 500, and any length
    // above kMaxDataLength gives kMaxDataLength + 1.
    return static_cast<int32_t>(std::min<int64_t>(length, kMaxDataLength + 1));
}

FileStatus ReadBinaryFile(const QString& path, BinaryData& out) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return FileStatus::Fail(QStringLiteral("Cannot find file \"%1\".").arg(path));
    }
    if (!info.isFile()) {
        return FileStatus::Fail(
            QStringLiteral("Cannot read \"%1\": it is not a regular file.").arg(path));
    }
    const int64_t size = info.size();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return FileStatus::Fail(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    }
    // Longer data are refused by the encoder whatever they hold: keep only what tells so.
    const int64_t wanted = std::min<int64_t>(size, kMaxDataLength + 1);
    // The buffer starts zeroed, so the kBinaryPadding bytes after the data are zero without a
    // separate step.
    std::vector<uint8_t> buffer(static_cast<size_t>(wanted) + kBinaryPadding, 0);
    int64_t got = 0;
    // QFile::read may return fewer bytes than asked. A result of 0 (end of file) or -1 (error)
    // ends the loop.
    while (got < wanted) {
        const qint64 n = file.read(reinterpret_cast<char*>(buffer.data()) + got, wanted - got);
        if (n <= 0) {
            break;
        }
        got += n;
    }
    // This catches, for example, a file that shrank after its size was taken.
    if (got < wanted) {
        return FileStatus::Fail(
            QStringLiteral("Cannot read file \"%1\": only %2 of its %3 bytes could be read.")
                .arg(path)
                .arg(got)
                .arg(size));
    }
    out.buffer = std::move(buffer);
    // length keeps the true size even when buffer holds only the first kMaxDataLength + 1 bytes.
    out.length = size;
    return FileStatus::Ok();
}

FileDialogOptions OpenTextFileOptions() {
    FileDialogOptions options;
    options.filter = "Text File(*.txt);;All(*)";
    options.defaultSuffix = "txt";
    options.mustExist = true;
    return options;
}

FileDialogOptions SaveTextFileOptions(const QString& dataFile, bool binaryMode) {
    FileDialogOptions options;
    options.filter = "Text File(*.txt)";
    options.defaultSuffix = "txt";
    // Outside binary mode, or with no data file, the dialog proposes the data file's own name,
    // which may be empty.
    options.initialPath =
        binaryMode && !dataFile.isEmpty() ? QFileInfo(dataFile).absolutePath() : dataFile;
    options.confirmOverwrite = true;
    return options;
}

FileStatus PrintTextFile(Platform& platform, QWidget* parent, const QString& jobName,
                         const QTextDocument& document) {
    if (document.isEmpty() || !platform.PrintDialog(parent)) {
        return FileStatus::Ok();
    }
    std::unique_ptr<PrintJob> job = platform.BeginPrintJob(jobName);
    if (!job) {
        return FileStatus::Fail(QStringLiteral("Printing could not be started."));
    }
    QPainter& painter = job->Painter();
    // With a page 6600 dots high, each line is 165 dots. Each line's baseline is placed at its row
    // top plus the font's ascent, so the glyphs start at the row top.
    const int lineHeight = job->Metrics().heightDots / kLinesPerPage;
    const int ascent = painter.fontMetrics().ascent();
    // A line break after the last line ends that line; it starts no line of its own.
    int lines = document.blockCount();
    // For example, "a\nb\n" holds three blocks, the last one empty, so two lines are printed. A
    // document of one empty block is caught by isEmpty above.
    if (lines > 1 && document.lastBlock().text().isEmpty()) {
        --lines;
    }
    int i = 0;
    for (QTextBlock block = document.begin(); block.isValid() && i < lines;
         block = block.next(), ++i) {
        if (i > 0 && i % kLinesPerPage == 0) {
            job->NewPage();
        }
        const QString line = block.text();
        // An empty line is not drawn but still takes its row.
        if (!line.isEmpty()) {
            painter.drawText(QPointF(0, (i % kLinesPerPage) * lineHeight + ascent), line);
        }
    }
    job->End();
    return FileStatus::Ok();
}

}  // namespace tavi
