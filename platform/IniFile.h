// INI settings file access in the manner of the Windows profile functions: section and key
// names are matched without regard to case ("FONT" and "Font" are one section), the file is
// opened for each read or write and closed at once (nothing is cached), and a write changes
// only the one key, keeping every other line of the file byte for byte.
//
// Reads never fail: a missing or unreadable file, section or key gives the default. A file
// that is not text (garbage) is read line by line all the same; lines that are neither a
// section header nor "key=value" are ignored by reads and kept by writes.
//
// Writes replace the file atomically (a temporary file renamed over it), so a write that
// fails leaves the old file as it was. A file larger than kMaxIniFileSize is not read (reads
// give defaults) and not rewritten (writes fail), so a huge stray file neither exhausts
// memory nor gets truncated.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace tavi {

inline constexpr int64_t kMaxIniFileSize = 4 * 1024 * 1024;

class IniFile {
  public:
    explicit IniFile(QString path) : path_(std::move(path)) {}

    const QString& Path() const { return path_; }

    // The value text of [section] key, without surrounding blanks (and without one pair of
    // surrounding double quotes), or def when the file, section or key is missing.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Integer: the leading number of the value (lenient); def when missing, empty or not a
    // number.
    int32_t ReadInteger(const QString& section, const QString& key, int32_t def) const;
    // Bool: read as an integer, nonzero is true.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // Real: the value text (default: def formatted with "%f") converted leniently, so a value
    // that is not a number reads as 0.0.
    double ReadReal(const QString& section, const QString& key, double def) const;

    // Each write returns false when the file could not be written (the old file is intact).
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int32_t value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    // Written with "%f" (six decimals): 0.2117 -> "0.211700".
    bool WriteReal(const QString& section, const QString& key, double value);
    // Several keys of one section in one atomic rewrite, in the order given.
    bool WriteStrings(const QString& section,
                      const std::vector<std::pair<QString, QString>>& values);

  private:
    QString path_;
};

// The same editing on file contents in memory (used by IniFile; exposed for tests).
namespace ini {
// The value of [section] key in contents; false when not found.
bool Find(const QByteArray& contents, const QString& section, const QString& key, QString& value);
// contents with [section] key set to value (the key's line replaced, or a line added at the
// end of the section, or the section added at the end of the file).
QByteArray Set(const QByteArray& contents, const QString& section, const QString& key,
               const QString& value);
}  // namespace ini

}  // namespace tavi
