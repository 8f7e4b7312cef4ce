/*
 * Implements the device, clock and timezones commands, which read and write the recorder's files
 * in a card folder. Each entry first checks its word count and answers a wrong count with a usage
 * line and exit 2. It then checks that the card root is a folder and does one job: print the
 * settings as JSON, write factory settings, apply checked field assignments, or write the clock
 * file. Errors print a "rovana:" line and give exit 1.
 */
#include "cli/DeviceCommand.h"

#include "device/DeviceClock.h"
#include "device/DeviceSettings.h"
#include "device/NewCardSettings.h"
#include "device/TimeZones.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cstdio>

namespace rovana::cli {
namespace {
using namespace rovana::device;

int fail(const QString &message)
{
    std::fprintf(stderr, "rovana: %s\n", qPrintable(message));
    return 1;
}

int usage(const char *text)
{
    std::fprintf(stderr, "usage: %s\n", text);
    return 2;
}

// Adds a slash only when the root lacks one, so CARD and CARD/ both give CARD/ followed by the
// file name.
QString cardFile(const QString &root, const char *name)
{
    QString r = root;
    if (!r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    return r + QLatin1String(name);
}

// Prints its own error, so callers only turn false into exit code 1.
bool requireCardFolder(const QString &root)
{
    if (QFileInfo(root).isDir())
        return true;
    fail(QStringLiteral("%1 is not a folder").arg(root));
    return false;
}

QString jsonString(const QString &text)
{
    // A one-element array gives QJson's escaping of the string; strip the brackets.
    const QByteArray doc = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // For "a" the document is ["a"]; dropping its first and last byte leaves "a" with its quotes
    // and escapes.
    return QString::fromUtf8(doc.mid(1, doc.size() - 2));
}

int show(const QString &root)
{
    const QString path = cardFile(root, kSystemIniName);
    DeviceSettings block;
    QString error;
    switch (LoadDeviceSettings(path, block, &error)) {
    case LoadResult::Missing:
        return fail(QStringLiteral("no settings file: %1").arg(path));
    case LoadResult::Failed:
        return fail(error);
    case LoadResult::Loaded:
        break;
    }
    // The JSON is built by hand so the keys keep this order: file, size, signature, then each
    // field in DeviceFields order with its byte value, then the whole block as upper-case hex
    // bytes separated by spaces.
    QString out = QStringLiteral("{\n  \"file\": %1,\n  \"size\": %2,\n  \"signature\": %3")
                      .arg(jsonString(path))
                      .arg(QFileInfo(path).size())
                      .arg(jsonString(block.signatureText()));
    for (const DeviceField &f : DeviceFields())
        out +=
            QStringLiteral(",\n  \"%1\": %2").arg(QLatin1String(f.name)).arg(block.bytes[f.offset]);
    out += QStringLiteral(",\n  \"hex\": \"%1\"\n}\n")
               .arg(QString::fromLatin1(block.toByteArray().toHex(' ').toUpper()));
    std::fputs(out.toUtf8().constData(), stdout);
    return 0;
}

int write(const QString &path, const DeviceSettings &block)
{
    QString error;
    if (!WriteDeviceSettings(path, block, &error))
        return fail(QStringLiteral("%1: %2").arg(path, error));
    return 0;
}

int set(const QString &root, const QStringList &assignments)
{
    if (assignments.isEmpty())
        return usage("rovana device set CARD_ROOT FIELD=VALUE...");
    const QString path = cardFile(root, kSystemIniName);
    // Every assignment is checked before anything is written.
    QList<QPair<const DeviceField *, int>> changes;
    for (const QString &a : assignments) {
        const int eq = a.indexOf(QLatin1Char('='));
        // -1 means no '=' and 0 means an empty name, so both "=5" and a bare "NAME" are refused.
        if (eq <= 0)
            return fail(QStringLiteral("expected FIELD=VALUE, got '%1'").arg(a));
        const QString name = a.left(eq);
        const DeviceField *field = FindDeviceField(name);
        if (!field) {
            QStringList names;
            for (const DeviceField &f : DeviceFields())
                names << QLatin1String(f.name);
            return fail(QStringLiteral("unknown field '%1'; fields: %2")
                            .arg(name, names.join(QStringLiteral(", "))));
        }
        bool ok = false;
        const int value = a.mid(eq + 1).toInt(&ok);
        // toInt refuses text such as "5x"; the range test is DeviceFieldAccepts, while the message
        // adds "(or 33)" only for the field at offset 27.
        if (!ok || !DeviceFieldAccepts(*field, value))
            return fail(QStringLiteral("%1 takes %2 to %3%4, got '%5'")
                            .arg(QLatin1String(field->name))
                            .arg(field->minValue)
                            .arg(field->maxValue)
                            .arg(field->offset == 27 ? QStringLiteral(" (or 33)") : QString())
                            .arg(a.mid(eq + 1)));
        // Assignments are applied in order, so a field given twice ends with its last value.
        changes.append({field, value});
    }
    // The base is the card's file when there is one, else what the configuration dialog shows
    // for a card without one.
    DeviceSettings block;
    QString error;
    // A file that exists but cannot be loaded stops the command before anything is written.
    switch (LoadDeviceSettings(path, block, &error)) {
    case LoadResult::Missing:
        block = NewCardDeviceSettings();
        break;
    case LoadResult::Failed:
        return fail(error);
    case LoadResult::Loaded:
        break;
    }
    for (const auto &[field, value] : changes)
        block.bytes[field->offset] = static_cast<std::uint8_t>(value);
    return write(path, block);
}
} // namespace

int RunDeviceCommand(const QStringList &args)
{
    const char *text = "rovana device show|reset CARD_ROOT | rovana device set CARD_ROOT "
                       "FIELD=VALUE...";
    // Show and reset need exactly the verb and the root; set takes every word after the root as an
    // assignment, and set itself refuses an empty list.
    if (args.size() < 2)
        return usage(text);
    const QString verb = args.at(0);
    const QString root = args.at(1);
    if (verb == QLatin1String("show") && args.size() == 2)
        return requireCardFolder(root) ? show(root) : 1;
    if (verb == QLatin1String("reset") && args.size() == 2)
        return requireCardFolder(root)
                   ? write(cardFile(root, kSystemIniName), FactoryDeviceSettings())
                   : 1;
    if (verb == QLatin1String("set"))
        return requireCardFolder(root) ? set(root, args.mid(2)) : 1;
    return usage(text);
}

int RunClockCommand(const QStringList &args)
{
    const char *text = "rovana clock set CARD_ROOT \"YYYY-MM-DD HH:MM:SS\"";
    if (args.size() != 3 || args.at(0) != QLatin1String("set"))
        return usage(text);
    const QString root = args.at(1);
    const QDateTime when = QDateTime::fromString(args.at(2), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The date is checked before the folder, so a malformed date is reported even for a card root
    // that does not exist.
    if (!when.isValid())
        return fail(QStringLiteral("'%1' is not a date and time of the form "
                                   "YYYY-MM-DD HH:MM:SS")
                        .arg(args.at(2)));
    if (!requireCardFolder(root))
        return 1;
    const QString path = cardFile(root, kTimeIniName);
    QString error;
    if (!WriteDeviceClock(path, when.date(), when.time(), &error))
        return fail(QStringLiteral("%1: %2").arg(path, error));
    return 0;
}

int RunTimezonesCommand(const QStringList &args)
{
    if (!args.isEmpty())
        return usage("rovana timezones");
    // One line per entry, printed exactly as BuildZoneEntries returns it.
    for (const QString &entry : BuildZoneEntries(SystemZoneDisplays()))
        std::printf("%s\n", entry.toUtf8().constData());
    return 0;
}

} // namespace rovana::cli
