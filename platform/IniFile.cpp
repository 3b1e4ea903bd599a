/*
 * Reads and edits INI text as raw bytes: the contents are split into line spans that keep their
 * exact offsets, reads scan them for the section and key, and writes splice one new key line into
 * the untouched bytes around it. Each IniFile call reads the file afresh through ReadFile, and
 * writes hand the edited contents to AtomicFile, so the file on disk changes only when Commit
 * succeeds. The typed reads and writes are thin layers over ReadString and WriteStrings.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "platform/Convert.h"
#include "render/core/ImageFile.h"

namespace tavi {

namespace {

// A line held as offsets into the contents rather than a copy, so Set can splice the bytes before
// and after a line exactly.
struct Line {
    qsizetype start = 0;  // offset of the line in the contents
    qsizetype end = 0;    // offset after its text, before "\r\n" or "\n"
    qsizetype next = 0;   // offset of the following line
};

std::vector<Line> SplitLines(const QByteArray& contents) {
    std::vector<Line> lines;
    qsizetype pos = 0;
    while (pos < contents.size()) {
        qsizetype nl = contents.indexOf('\n', pos);
        Line line;
        line.start = pos;
        // The last line may lack a newline; its end and next then both sit at the end of the
        // contents.
        if (nl < 0) {
            line.end = contents.size();
            line.next = contents.size();
        } else {
            line.end = nl;
            line.next = nl + 1;
        }
        // A carriage return just before the newline is not part of the text, so "a=1" followed by
        // CR LF yields the text "a=1".
        if (line.end > line.start && contents[line.end - 1] == '\r') {
            --line.end;
        }
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

QByteArray Text(const QByteArray& contents, const Line& line) {
    return contents.mid(line.start, line.end - line.start);
}

bool SameName(const QByteArray& name, const QString& wanted) {
    return QString::fromUtf8(name.trimmed()).compare(wanted.trimmed(), Qt::CaseInsensitive) == 0;
}

// Section name of a header line ("[name]"), or false.
bool SectionHeader(const QByteArray& text, QByteArray& name) {
    const QByteArray t = text.trimmed();
    if (!t.startsWith('[')) {
        return false;
    }
    qsizetype close = t.indexOf(']');
    // A header without a closing bracket still counts, its name being the rest of the line:
    // "[Font" names Font.
    name = close < 0 ? t.mid(1) : t.mid(1, close - 1);
    return true;
}

// Key and raw value of a "key=value" line, or false.
bool KeyLine(const QByteArray& text, QByteArray& key, QByteArray& value) {
    const QByteArray t = text.trimmed();
    // Lines starting with a semicolon are comments; a line whose key is empty, such as "=5", is
    // ignored as well.
    if (t.isEmpty() || t.startsWith(';')) {
        return false;
    }
    const qsizetype eq = t.indexOf('=');
    if (eq < 0) {
        return false;
    }
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    return !key.isEmpty();
}

// Reads the whole file; false when it exists but cannot be read or is too large. A missing
// file reads as empty.
bool ReadFile(const QString& path, QByteArray& contents, bool& exists) {
    contents.clear();
    QFile file(path);
    exists = file.exists();
    if (!exists) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Checked before reading and again after reading one byte past the limit, so a file that grows
    // between the two still cannot exceed it.
    if (file.size() > kMaxIniFileSize) {
        return false;
    }
    contents = file.read(kMaxIniFileSize + 1);
    if (contents.size() > kMaxIniFileSize) {
        contents.clear();
        return false;
    }
    return true;
}

}  // namespace

namespace ini {

bool Find(const QByteArray& contents, const QString& section, const QString& key, QString& value) {
    bool inSection = false;
    for (const Line& line : SplitLines(contents)) {
        const QByteArray text = Text(contents, line);
        QByteArray name;
        if (SectionHeader(text, name)) {
            if (inSection) {
                return false;  // only the first section of that name counts
            }
            inSection = SameName(name, section);
            continue;
        }
        QByteArray k, v;
        if (inSection && KeyLine(text, k, v) && SameName(k, key)) {
            // One pair of surrounding double quotes is removed; a value that is a single quote
            // character is kept as it is.
            if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) {
                v = v.mid(1, v.size() - 2);
            }
            value = QString::fromUtf8(v);
            return true;
        }
    }
    return false;
}

QByteArray Set(const QByteArray& contents, const QString& section, const QString& key,
               const QString& rawValue) {
    // A value is one line: line breaks inside it would make new keys.
    QString value = rawValue;
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // New lines copy the file's line ending: CR LF if the contents hold it anywhere, else LF.
    const QByteArray eol = contents.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    const std::vector<Line> lines = SplitLines(contents);
    bool inSection = false;
    bool found = false;
    // Starts just after the header and moves past each non-blank line, so blank lines that end a
    // section stay after the new key.
    qsizetype insertAt = -1;  // after the last non-blank line of the section
    for (const Line& line : lines) {
        const QByteArray text = Text(contents, line);
        QByteArray name;
        if (SectionHeader(text, name)) {
            if (inSection) {
                break;
            }
            if (SameName(name, section)) {
                inSection = true;
                found = true;
                insertAt = line.next;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        QByteArray k, v;
        if (KeyLine(text, k, v) && SameName(k, key)) {
            QByteArray result = contents.left(line.start);
            // The existing key's spelling is kept and only the value changes; the old line ending
            // comes back with contents.mid(line.end).
            result += k + '=' + value.toUtf8();
            result += contents.mid(line.end);
            return result;
        }
        if (!text.trimmed().isEmpty()) {
            insertAt = line.next;
        }
    }
    const QByteArray keyLine = key.toUtf8() + '=' + value.toUtf8();
    if (found) {
        QByteArray result = contents.left(insertAt);
        // A section that ends the file without a newline gets one before the new line is added.
        if (!result.isEmpty() && !result.endsWith('\n')) {
            result += eol;
        }
        result += keyLine + eol;
        result += contents.mid(insertAt);
        return result;
    }
    QByteArray result = contents;
    if (!result.isEmpty() && !result.endsWith('\n')) {
        result += eol;
    }
    // No section of that name: a new header and the key are appended at the end.
    result += '[' + section.toUtf8() + ']' + eol + keyLine + eol;
    return result;
}

}  // namespace ini

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    QByteArray contents;
    bool exists = false;
    if (!ReadFile(path_, contents, exists)) {
        return def;
    }
    QString value;
    return ini::Find(contents, section, key, value) ? value : def;
}

int32_t IniFile::ReadInteger(const QString& section, const QString& key, int32_t def) const {
    return LenientInt(ReadString(section, key, QString()), def);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadReal(const QString& section, const QString& key, double def) const {
    // The default goes in as text so a missing key yields def through the same conversion, while a
    // value that is not a number falls to 0.0. Example: def 1.5 becomes "1.500000" and reads back
    // as 1.5.
    return LenientReal(ReadString(section, key, Format("%f", def)), 0.0);
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    return WriteStrings(section, {{key, value}});
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int32_t value) {
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::WriteReal(const QString& section, const QString& key, double value) {
    return WriteString(section, key, Format("%f", value));
}

bool IniFile::WriteStrings(const QString& section,
                           const std::vector<std::pair<QString, QString>>& values) {
    QByteArray contents;
    bool exists = false;
    if (!ReadFile(path_, contents, exists)) {
        return false;  // never replace a file we could not read whole
    }
    // Each key is applied to the result of the previous one, so a key given twice ends with its
    // last value.
    for (const auto& [key, value] : values) {
        contents = ini::Set(contents, section, key, value);
    }
    AtomicFile file;
    if (!file.Open(QFile::encodeName(path_).toStdString())) {
        return false;
    }
    std::fwrite(contents.constData(), 1, size_t(contents.size()), file.Stream());
    return bool(file.Commit());
}

}  // namespace tavi
