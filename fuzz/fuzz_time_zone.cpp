// Time-zone Display texts: any text converts to a four-digit code or to nothing, and every
// entry built from such texts gives an hour code 0..26.
#include "device/TimeZones.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace rovana::device;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const auto code = ZoneCodeFromDisplay(text)) {
        bool digits = false;
        const int n = code->toInt(&digits);
        if (code->size() != 4 || !digits || n < 0 || n > 2699)
            __builtin_trap();
    }

    const QStringList displays = text.split(QLatin1Char('\n'));
    const QStringList entries = BuildZoneEntries(displays);
    const QStringList shown = ZoneDisplayTexts(entries);
    if (shown.size() != entries.size() || entries.size() > displays.size())
        __builtin_trap();
    for (int i = -1; i <= int(entries.size()); ++i) {
        const auto hour = TimeZoneHourCode(entries, i);
        const bool inList = i >= 0 && i < entries.size();
        if (hour.has_value() != inList || (hour && (*hour < 0 || *hour > 26)))
            __builtin_trap();
    }
    return 0;
}
