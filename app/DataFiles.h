// Data files: which files are text, how text files load into the memo, how binary
// files load, how the memo's text becomes data bytes, and the File menu's dialogs and printout.
//
// Text data are the memo's text in UTF-8 (this platform's system code page) with lines
// separated by CR LF. Binary data are a file's bytes as they are; a file longer than the
// encoder can take is not read whole: only its first kMaxDataLength + 1 bytes are kept, with
// its true length, which the encoder refuses as it refuses any data that long.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Platform.h"

class QTextDocument;
class QWidget;

namespace tavi {

// The outcome of a data-file step: ok, or the message that names the file and the reason.
struct FileStatus {
    bool ok = true;
    QString message;

    static FileStatus Ok() { return {}; }
    static FileStatus Fail(QString text) { return {false, std::move(text)}; }
    explicit operator bool() const { return ok; }
};

// A text file larger than this is not loaded into the memo (the load fails with a message).
inline constexpr int64_t kMaxTextFileSize = 16 * 1024 * 1024;
// Zero bytes after the binary data in the binary buffer.
inline constexpr int32_t kBinaryPadding = 16;

// True exactly when the file name's extension (from its last dot) is ".txt" or ".TXT".
bool IsTextFileName(const QString& path);

// The bytes up to the first zero byte, with every line break turned into CR LF: CR LF stays
// one break, a lone LF and a lone CR each become CR LF (so LF CR is two breaks).
QByteArray NormalizeTextBytes(const QByteArray& bytes);

// The data bytes of a text document exactly as it holds them: the raw text of its blocks in
// UTF-8, the blocks (the paragraphs Qt makes at each line break) joined by CR LF. Unlike
// QTextDocument::toPlainText() nothing else is rewritten: a no-break space stays U+00A0 and a
// line separator U+2028 stays what it is.
QByteArray DocumentDataBytes(const QTextDocument& document);

// A text file read for the memo.
struct TextFileContent {
    // false when the memo could not hold the file's bytes unchanged (not valid UTF-8, or a
    // character the text area turns into something else): the file is then data, to be
    // loaded as its bytes, and notTextReason says why.
    bool isText = true;
    QString memoText;
    QString notTextReason;
};

// Reads a text file for the memo: the bytes up to the first zero byte with their line breaks
// turned into CR LF, decoded as UTF-8 (a byte order mark is kept as a character). Fails when
// it cannot be read or is larger than kMaxTextFileSize; out is then untouched.
FileStatus ReadTextFile(const QString& path, TextFileContent& out);

// Writes bytes to path, replacing it atomically.
FileStatus WriteDataFile(const QString& path, const QByteArray& bytes);

struct BinaryData {
    // The file's first min(length, kMaxDataLength + 1) bytes followed by kBinaryPadding zero
    // bytes.
    std::vector<uint8_t> buffer;
    // The file's size in bytes.
    int64_t length = 0;

    // The number of data bytes held in buffer.
    int32_t StoredLength() const;
};

// Reads a binary data file. Fails when the file is missing, is not a regular file, cannot be
// opened or gives fewer bytes than expected; out is then untouched.
FileStatus ReadBinaryFile(const QString& path, BinaryData& out);

// The dialogs of "Open Text..." and "Save Text...". dataFile is the current data file's name;
// in binary mode the memo holds only a placeholder, so the save dialog then proposes the
// file's folder and no name, and accepting it cannot replace the data file.
FileDialogOptions OpenTextFileOptions();
FileDialogOptions SaveTextFileOptions(const QString& dataFile, bool binaryMode);

// The lines a page of "Print Text..." holds; each line is a fortieth of the page high.
inline constexpr int kLinesPerPage = 40;

// "Print Text...": nothing for an empty document or when the print dialog is cancelled;
// otherwise the document's lines, kLinesPerPage to a page, as the print job jobName. Fails
// when the printer could not be started.
FileStatus PrintTextFile(Platform& platform, QWidget* parent, const QString& jobName,
                         const QTextDocument& document);

}  // namespace tavi
