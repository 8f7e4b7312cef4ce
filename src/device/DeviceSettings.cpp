/*
 * Converts between the recorder's 35-byte settings block and the dialog's control values, and
 * loads and writes that block as a file. ControlValuesFromBlock clamps stored bytes into what the
 * controls can show, while ComposeDeviceSettings keeps only the low 8 bits of each value. Radio
 * groups at offsets 22 to 24 and 31 are stored as index + 1, those at 32 to 34 as the index
 * itself. DeviceFields describes the same offsets and ranges by name.
 */
#include "device/DeviceSettings.h"

#include "platform/FileCheck.h"
#include "platform/FileNameBytes.h"
#include "platform/RegularFile.h"

#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace rovana::device {
namespace {
constexpr std::uint8_t low8(int v)
{
    return static_cast<std::uint8_t>(v & 0xFF);
}

// A group stored as index + 1: 0 leaves no selection, too large selects the last item.
int indexPlusOneToItem(std::uint8_t b, int items)
{
    // Examples with 3 items: 0 gives -1, 2 gives 1, 9 gives 2.
    return std::min<int>(b, items) - 1;
}
// A group stored as the index itself.
int indexToItem(std::uint8_t b, int items)
{
    // With 5 items a stored 7 selects item 4.
    return std::min<int>(b, items - 1);
}
int trackPosition(std::uint8_t b)
{
    // A stored 200 shows as position 7.
    return std::min<int>(b, kTrackMax);
}
} // namespace

QByteArray DeviceSettings::toByteArray() const
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), kDeviceSettingsSize);
}

QString DeviceSettings::signatureText() const
{
    // Only bytes 0..7 are read; a signature with no zero byte gives all eight characters.
    QByteArray sig(reinterpret_cast<const char *>(bytes.data()), 8);
    const int nul = sig.indexOf('\0');
    if (nul >= 0)
        sig.truncate(nul);
    return QString::fromLatin1(sig);
}

DeviceControlValues InitialControlValues()
{
    return DeviceControlValues{};
}

DeviceControlValues FactoryControlValues()
{
    DeviceControlValues v;
    // Only speaker and microphone differ from the initial values; both become 3.
    v.trk_29 = 3;
    v.trk_30 = 3;
    return v;
}

DeviceSettings FactoryDeviceSettings()
{
    DeviceSettings s;
    const char sig[] = "KESTOVIN";
    // Copies eight characters without the literal's terminating zero; bytes 8..15 stay zero.
    std::copy(sig, sig + 8, s.bytes.begin());
    auto &b = s.bytes;
    b[16] = 3, b[18] = 3, b[20] = 3;
    b[22] = 3, b[23] = 2, b[24] = 3;
    b[25] = 3, b[26] = 3;
    b[27] = 33; // the recorder's own factory code, not an hour code
    b[28] = 0;
    b[29] = 3, b[30] = 3;
    b[31] = 2, b[32] = 1, b[33] = 4, b[34] = 1;
    return s;
}

// Byte 27 has no control value; any nonzero byte 28 checks chk_28.
DeviceControlValues ControlValuesFromBlock(const DeviceSettings &block)
{
    const auto &b = block.bytes;
    DeviceControlValues v;
    v.trk_16 = trackPosition(b[16]);
    v.trk_18 = trackPosition(b[18]);
    v.trk_20 = trackPosition(b[20]);
    v.rgb_22 = indexPlusOneToItem(b[22], kItems22);
    v.rgb_23 = indexPlusOneToItem(b[23], kItems23);
    v.rgb_24 = indexPlusOneToItem(b[24], kItems24);
    v.trk_25 = trackPosition(b[25]);
    v.trk_26 = trackPosition(b[26]);
    v.chk_28 = b[28] != 0;
    v.trk_29 = trackPosition(b[29]);
    v.trk_30 = trackPosition(b[30]);
    v.rgb_31 = indexPlusOneToItem(b[31], kItems31);
    v.rgb_32 = indexToItem(b[32], kItems32);
    v.rgb_33 = indexToItem(b[33], kItems33);
    v.rgb_34 = indexToItem(b[34], kItems34);
    return v;
}

DeviceSettings ComposeDeviceSettings(const DeviceControlValues &v, int timeZoneHourCode)
{
    // Starts all zero, so the signature bytes and the gaps at 17, 19 and 21 are written as zero.
    DeviceSettings s;
    auto &b = s.bytes;
    // low8 keeps the low 8 bits: -1 becomes 255, 256 becomes 0, positions 0..7 pass unchanged.
    b[16] = low8(v.trk_16);
    b[18] = low8(v.trk_18);
    b[20] = low8(v.trk_20);
    // A group with no selection (-1) is stored as 0, which ControlValuesFromBlock turns back into
    // -1.
    b[22] = low8(v.rgb_22 + 1);
    b[23] = low8(v.rgb_23 + 1);
    b[24] = low8(v.rgb_24 + 1);
    b[25] = low8(v.trk_25);
    b[26] = low8(v.trk_26);
    b[27] = low8(timeZoneHourCode);
    b[28] = v.chk_28 ? 1 : 0;
    b[29] = low8(v.trk_29);
    b[30] = low8(v.trk_30);
    b[31] = low8(v.rgb_31 + 1);
    b[32] = low8(v.rgb_32);
    b[33] = low8(v.rgb_33);
    b[34] = low8(v.rgb_34);
    return s;
}

LoadResult LoadDeviceSettings(const QString &path, DeviceSettings &block, QString *error)
{
    // Opened without waiting: a FIFO or device under the file's name must not hold the caller.
    const OpenedFile opened = OpenRegularFile(PathToBytes(path).constData());
    // A missing file is not an error: no text is set and the block is untouched.
    if (opened.status == OpenFileStatus::Failed && opened.error == ENOENT)
        return LoadResult::Missing;
    if (opened.status != OpenFileStatus::Ok) {
        if (error) {
            *error = opened.status == OpenFileStatus::NotRegular
                         ? NotRegularFileText(path)
                         : CannotOpenFileText(path, opened.error);
        }
        return LoadResult::Failed;
    }
    QFile file;
    // With AutoCloseHandle the QFile owns the descriptor once open succeeds; on failure it is
    // closed here.
    if (!file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        if (error)
            *error = QStringLiteral("%1: %2").arg(DisplayPath(path), file.errorString());
        return LoadResult::Failed;
    }
    // An empty file gives empty data and Loaded with the block unchanged; a 10-byte file
    // overwrites only bytes 0..9.
    const QByteArray data = file.read(kDeviceSettingsSize);
    if (data.isNull() && file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(DisplayPath(path), file.errorString());
        return LoadResult::Failed;
    }
    std::copy(data.begin(), data.end(), block.bytes.begin());
    return LoadResult::Loaded;
}

bool WriteDeviceSettings(const QString &path, const DeviceSettings &block, QString *error)
{
    return WriteFileWhole(path, block.toByteArray(), error);
}

const std::array<DeviceField, 16> &DeviceFields()
{
    // minValue and maxValue bound the stored byte: index + 1 groups run 1..items, index groups
    // 0..items - 1, track bars 0..7.
    static const std::array<DeviceField, 16> fields{{
        {"driving_left_right", "trk_16", 16, 0, kTrackMax},
        {"driving_up_down", "trk_18", 18, 0, kTrackMax},
        {"driving_front_rear", "trk_20", 20, 0, kTrackMax},
        {"recording_quality", "rgb_22", 22, 1, kItems22},
        {"drive_recording_mode", "rgb_23", 23, 1, kItems23},
        {"parking_recording_mode", "rgb_24", 24, 1, kItems24},
        {"parking_sensitivity", "trk_25", 25, 0, kTrackMax},
        {"motion_sensitivity", "trk_26", 26, 0, kTrackMax},
        {"time_zone", "cboTimeZone", 27, 0, 26},
        {"daylight_saving", "chk_28", 28, 0, 1},
        {"speaker_volume", "trk_29", 29, 0, kTrackMax},
        {"microphone_level", "trk_30", 30, 0, kTrackMax},
        {"memory_allocation", "rgb_31", 31, 1, kItems31},
        {"cutoff_voltage", "rgb_32", 32, 0, kItems32 - 1},
        {"cutoff_time", "rgb_33", 33, 0, kItems33 - 1},
        {"cutoff_temperature", "rgb_34", 34, 0, kItems34 - 1},
    }};
    return fields;
}

// Matches either the long name or the control name and returns a pointer into the static table,
// valid for the program's life; nullptr when nothing matches.
const DeviceField *FindDeviceField(const QString &nameOrControl)
{
    for (const auto &f : DeviceFields()) {
        if (nameOrControl == QLatin1String(f.name) || nameOrControl == QLatin1String(f.control))
            return &f;
    }
    return nullptr;
}

bool DeviceFieldAccepts(const DeviceField &field, int value)
{
    // The time zone field takes 0..26 or the factory code 33; every other field only its listed
    // range.
    if (field.offset == 27 && value == 33)
        return true;
    return value >= field.minValue && value <= field.maxValue;
}

} // namespace rovana::device
