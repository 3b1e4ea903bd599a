// Fuzzes the readers of data: the batch line reader (from memory and from a file), the bounded
// file reader of the command line, and the desktop program's text and binary data files. Checks
// each against the rule it documents.
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "app/DataFiles.h"
#include "cli/Batch.h"
#include "cli/FileIo.h"
#include "encoder/Geometry.h"

namespace {

using tavi::fuzz::Check;

using namespace tavi;

// The lines of input as the batch mode defines them, each cut to kMaxDataLength + 1 bytes.
std::vector<std::vector<uint8_t>> ExpectedLines(const std::vector<uint8_t>& input) {
    std::vector<std::vector<uint8_t>> lines;
    size_t start = 0;
    while (start < input.size()) {
        size_t end =
            size_t(std::find(input.begin() + long(start), input.end(), '\n') - input.begin());
        const size_t next = end + 1;
        if (end > start && input[end - 1] == '\r')
            --end;
        const size_t keep = std::min<size_t>(end - start, size_t(kMaxDataLength) + 1);
        lines.emplace_back(input.begin() + long(start), input.begin() + long(start + keep));
        start = next;
    }
    return lines;
}

void CheckLines(cli::LineReader& reader, const std::vector<std::vector<uint8_t>>& expected) {
    std::vector<uint8_t> line;
    size_t n = 0;
    while (reader.Next(line)) {
        Check(n < expected.size() && line == expected[n]);
        ++n;
    }
    Check(n == expected.size() && reader.Error().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    const std::string& dir = tavi::fuzz::ScratchFolder("fuzz-read");
    // Long lines are what the line reader cuts: repeat the input to reach them.
    std::vector<uint8_t> bytes(input, input + size);
    if (size > 0 && input[0] == 'L') {
        while (bytes.size() < 3 * size_t(kMaxDataLength))
            bytes.insert(bytes.end(), input, input + size);
    }
    const std::vector<std::vector<uint8_t>> expected = ExpectedLines(bytes);

    cli::LineReader fromText(std::string(bytes.begin(), bytes.end()));
    CheckLines(fromText, expected);

    const std::string path = dir + "/data.bin";
    {
        QFile f(QString::fromStdString(path));
        Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Check(f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
              qint64(bytes.size()));
    }
    const int fd = ::open(path.c_str(), O_RDONLY);
    Check(fd >= 0);
    cli::LineReader fromFile(fd, path, uint64_t(1) << 30);
    CheckLines(fromFile, expected);
    ::close(fd);

    // The bounded reader: at most limit bytes, truncated exactly when more follow.
    const size_t limit = size > 1 ? input[1] * 37u : 0;
    std::vector<uint8_t> got;
    bool truncated = false;
    Check(cli::ReadBounded(path, limit, got, truncated).ok);
    Check(truncated == (bytes.size() > limit));
    Check(got.size() == std::min(limit, bytes.size()) &&
          std::equal(got.begin(), got.end(), bytes.begin()));

    // Binary data file: the first kMaxDataLength + 1 bytes, zero padding, the true length.
    BinaryData binary;
    Check(bool(ReadBinaryFile(QString::fromStdString(path), binary)));
    const size_t stored = std::min(bytes.size(), size_t(kMaxDataLength) + 1);
    Check(binary.length == int64_t(bytes.size()) && size_t(binary.StoredLength()) == stored);
    Check(binary.buffer.size() >= stored + size_t(kBinaryPadding));
    Check(std::equal(bytes.begin(), bytes.begin() + long(stored), binary.buffer.begin()));
    Check(std::all_of(binary.buffer.begin() + long(stored), binary.buffer.end(),
                      [](uint8_t b) { return b == 0; }));

    // Text data file: up to the first zero byte, every line break CR LF.
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    const QByteArray normal = NormalizeTextBytes(raw);
    Check(!normal.contains('\0'));
    for (qsizetype i = 0; i < normal.size(); ++i) {
        if (normal[i] == '\r')
            Check(i + 1 < normal.size() && normal[i + 1] == '\n');
        if (normal[i] == '\n')
            Check(i > 0 && normal[i - 1] == '\r');
    }
    // As text for the memo: when the memo can hold it, its text is exactly those bytes again.
    TextFileContent text;
    Check(bool(ReadTextFile(QString::fromStdString(path), text)));
    if (text.isText) {
        QByteArray back = text.memoText.toUtf8();
        back.replace("\n", "\r\n");
        Check(back == normal);
    } else {
        Check(!text.notTextReason.isEmpty());
    }
    return 0;
}
