/*
 * Reads and edits the INI file as a list of lines. readLines loads the whole file, and locate
 * finds the section header, the key's line and where the section's content ends. readValue and
 * writeValue then work on those indices. Every write reads the current file afresh, edits the
 * lines and replaces the file whole through WriteFileWhole. Nothing is cached between calls, so
 * each read sees the latest write.
 */
#include "platform/IniFile.h"

#include "platform/FileNameBytes.h"
#include "platform/RegularFile.h"

#include "platform/Errors.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace rovana {
namespace {

constexpr int kMaxValueLength = 2047;

QStringList readLines(const QString &path)
{
    // A FIFO or device under the file's name reads as no file, without waiting on it.
    const OpenedFile opened = OpenRegularFile(PathToBytes(path).constData());
    // A missing or unopenable file gives no lines: readers then see a missing key, and writers
    // build the file from nothing.
    if (opened.status != OpenFileStatus::Ok)
        return {};
    QFile file;
    // On success QFile owns the descriptor through AutoCloseHandle; it must be closed here only
    // when that open fails.
    if (!file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Text ending in a newline splits into a trailing empty string, e.g. "a\n" gives ["a", ""].
    // Dropping it keeps each write from adding one more blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// "[name]" with blanks allowed around; returns the trimmed name or a null string.
QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.front() == QLatin1Char('[')) {
        // The name ends at the first ']', so anything after it on the line is ignored: "[MAP] x"
        // names MAP.
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close > 0)
            return t.mid(1, close - 1).trimmed();
    }
    return {};
}

bool keyMatches(const QString &line, const QString &key, QString *value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    // Both sides are trimmed and compared without case, so the line " Tiles =5" matches the key
    // "TILES".
    if (line.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

struct Location
{
    int sectionLine = -1; // index of the section header, -1 when absent
    int keyLine = -1;     // index of the key's line, -1 when absent
    int sectionEnd = -1;  // index after the last non-blank line of the section
};

// Only the first section of that name counts: the scan stops at the next header, so a later
// duplicate section is never read. Lines before any header are skipped. Within the section the
// first matching key wins. sectionEnd passes over trailing blank lines. Example: for ["[A]",
// "x=1", "", "[B]"] with section A and key y, the result is sectionLine 0, keyLine -1 and
// sectionEnd 2.
Location locate(const QStringList &lines, const QString &section, const QString &key)
{
    Location loc;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i]);
        if (!name.isNull()) {
            if (inSection)
                break;
            if (loc.sectionLine < 0 && name.compare(section.trimmed(), Qt::CaseInsensitive) == 0) {
                inSection = true;
                loc.sectionLine = i;
                loc.sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!lines[i].trimmed().isEmpty())
            loc.sectionEnd = i + 1;
        if (loc.keyLine < 0 && keyMatches(lines[i], key, nullptr))
            loc.keyLine = i;
    }
    return loc;
}

bool readValue(const QString &path, const QString &section, const QString &key, QString *value)
{
    const QStringList lines = readLines(path);
    const Location loc = locate(lines, section, key);
    if (loc.keyLine < 0)
        return false;
    // The key was matched on this line during locate, so this call succeeds again and fills value.
    keyMatches(lines[loc.keyLine], key, value);
    *value = value->left(kMaxValueLength);
    return true;
}

void writeValue(const QString &path, const QString &section, const QString &key,
                const QString &value)
{
    QStringList lines = readLines(path);
    const Location loc = locate(lines, section, key);
    const QString entry = key + QLatin1Char('=') + value;
    if (loc.keyLine >= 0) {
        // Keep the key's spelling as stored.
        const QString stored = lines[loc.keyLine].left(lines[loc.keyLine].indexOf('=')).trimmed();
        lines[loc.keyLine] = stored + QLatin1Char('=') + value;
    } else if (loc.sectionLine >= 0) {
        // A new key goes right after the section's last non-blank line, ahead of the blank lines
        // that separate it from the next section.
        lines.insert(loc.sectionEnd, entry);
    } else {
        // A blank line separates the new section from earlier content, unless the file is empty or
        // already ends in a blank line.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(entry);
    }
    // Lines are joined with CRLF and a final CRLF is added, so a file read with LF endings is
    // written back with CRLF.
    QByteArray data = lines.join(QStringLiteral("\r\n")).toUtf8();
    data.append("\r\n");
    if (!WriteFileWhole(path, data))
        throw RovanaError(QStringLiteral("Unable to write to %1").arg(path));
}

} // namespace

// Examples: "0xFFFFFFFF" gives -1 and "$10" gives 16. "+7" gives 7. "1.5", "1 2", a bare "0x" and
// "3000000000" all give def. A hexadecimal value below zero or above 32 bits also gives def.
int ParseIniInteger(const QString &raw, int def)
{
    const QString text = raw.trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (text.size() > 2 &&
        (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))) {
        v = text.mid(2).toLongLong(&ok, 16);
        // Hexadecimal text names the 32-bit pattern, as "0xFFFFFFFF" for -1.
        if (ok && v >= 0 && v <= 0xFFFFFFFFLL)
            return static_cast<int>(static_cast<quint32>(v));
        return def;
    }
    if (text.size() > 1 && text.startsWith(QLatin1Char('$'))) {
        v = text.mid(1).toLongLong(&ok, 16);
        if (ok && v >= 0 && v <= 0xFFFFFFFFLL)
            return static_cast<int>(static_cast<quint32>(v));
        return def;
    }
    // A whole decimal number only: no blanks inside, no fraction, within 32 bits.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // QChar::isDigit also accepts digits of other scripts, so the check keeps ASCII digits
        // only. A sign is allowed only as the first character. Empty text passes this loop but
        // fails toLongLong and gives def.
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == '-' || c == '+')))
            return def;
    }
    v = text.toLongLong(&ok, 10);
    if (!ok || v < INT_MIN || v > INT_MAX)
        return def;
    return static_cast<int>(v);
}

int ReadInteger(const QString &path, const QString &section, const QString &key, int def)
{
    QString value;
    if (!readValue(path, section, key, &value))
        return def;
    return ParseIniInteger(value, def);
}

QString ReadString(const QString &path, const QString &section, const QString &key,
                   const QString &def)
{
    QString value;
    if (!readValue(path, section, key, &value))
        return def;
    return value;
}

void WriteInteger(const QString &path, const QString &section, const QString &key, int value)
{
    writeValue(path, section, key, QString::number(value));
}

void WriteString(const QString &path, const QString &section, const QString &key,
                 const QString &value)
{
    writeValue(path, section, key, value);
}

bool WriteViewerOnlyString(const QString &path, const QString &section, const QString &key,
                           const QString &value)
{
    // Checking existence first means this call never creates conf.ini; only writeValue, reached
    // through the plain writers, creates a missing file.
    if (!QFileInfo::exists(path))
        return false;
    writeValue(path, section, key, value);
    return true;
}

bool WriteViewerOnlyInteger(const QString &path, const QString &section, const QString &key,
                            int value)
{
    return WriteViewerOnlyString(path, section, key, QString::number(value));
}

} // namespace rovana
