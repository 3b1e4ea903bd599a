// Fuzzes the settings file: any file contents, then a key written and read back, in memory and
// through the file. Checks: no fault, a value written reads back the same, every other key
// keeps its value, and a section or key matches without regard to case.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzInput.h"
#include "platform/IniFile.h"

namespace {

using tavi::fuzz::Check;

using namespace tavi;

// A name or value made of the input's next bytes: printable ASCII without the characters the
// file format gives a meaning (brackets, '=', line breaks) and without surrounding blanks.
QString Text(const uint8_t*& p, const uint8_t* end, bool name) {
    std::string s;
    const size_t length = p < end ? size_t(*p++ % 24) : 0;
    while (s.size() < length && p < end) {
        const char c = char(0x20 + *p++ % 0x5F);
        if (name && (c == '[' || c == ']' || c == '=' || c == ';'))
            continue;
        s += c;
    }
    QString t = QString::fromLatin1(s).trimmed();
    // A value in double quotes reads back without them (one pair): leave none around it, and
    // no blanks either.
    while (!name && t.size() >= 2 && t.startsWith('"') && t.endsWith('"')) {
        t.chop(1);
        t = t.trimmed();
    }
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    const std::string& dir = tavi::fuzz::ScratchFolder("fuzz-ini");
    const uint8_t* p = input;
    const uint8_t* end = input + size;
    const QString section = Text(p, end, true);
    const QString key = Text(p, end, true);
    const QString value = Text(p, end, false);
    const QString otherSection = Text(p, end, true);
    const QString otherKey = Text(p, end, true);
    if (section.isEmpty() || key.isEmpty())
        return 0;
    const QByteArray contents(reinterpret_cast<const char*>(p), qsizetype(end - p));

    QString before;
    const bool hadOther = ini::Find(contents, otherSection, otherKey, before);
    const QByteArray written = ini::Set(contents, section, key, value);
    QString read;
    Check(ini::Find(written, section, key, read) && read == value);
    Check(ini::Find(written, section.toUpper(), key.toLower(), read) && read == value);
    const bool same = section.compare(otherSection, Qt::CaseInsensitive) == 0 &&
                      key.compare(otherKey, Qt::CaseInsensitive) == 0;
    if (!same) {
        QString after;
        const bool hasOther = ini::Find(written, otherSection, otherKey, after);
        Check(hasOther == hadOther && after == before);
    }

    // Through the file, as the program reads and writes it.
    const QString path = QString::fromStdString(dir + "/TaviEncoder.ini");
    {
        QFile f(path);
        Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Check(f.write(contents) == contents.size());
    }
    IniFile file(path);
    Check(file.WriteString(section, key, value));
    Check(file.ReadString(section, key, QStringLiteral("\x01")) == value);
    return 0;
}
