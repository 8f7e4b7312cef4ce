#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace rovana::device {

// The recorder's settings block, `__system_ini.cfg` at the card root: 35 bytes, one unsigned
// byte per field except the 8-byte signature and 8 reserved bytes after it.
constexpr int kDeviceSettingsSize = 35;
constexpr char kSystemIniName[] = "__system_ini.cfg";

struct DeviceSettings
{
    std::array<std::uint8_t, kDeviceSettingsSize> bytes{};

    QByteArray toByteArray() const;
    // The signature bytes 0..7 as text, up to the first zero byte.
    QString signatureText() const;
};

// What the dialog's controls hold. Radio groups hold an item index, -1 when no item is
// selected; track bars a position 0..7.
struct DeviceControlValues
{
    int trk_16 = 3, trk_18 = 3, trk_20 = 3;
    int rgb_22 = 2, rgb_23 = 1, rgb_24 = 2;
    int trk_25 = 3, trk_26 = 3;
    bool chk_28 = false;
    int trk_29 = 5, trk_30 = 4;
    int rgb_31 = 1, rgb_32 = 1, rgb_33 = 4, rgb_34 = 1;

    bool operator==(const DeviceControlValues &) const = default;
};

// Item counts of the radio groups that edit the block.
constexpr int kItems22 = 3, kItems23 = 2, kItems24 = 3, kItems31 = 3;
constexpr int kItems32 = 5, kItems33 = 5, kItems34 = 5;
constexpr int kTrackMax = 7;

// The values a freshly created dialog shows (speaker 5 and microphone 4 differ from the
// factory table).
DeviceControlValues InitialControlValues();
// The factory values as the controls show them after a factory reset.
DeviceControlValues FactoryControlValues();
// The factory block: "KESTOVIN", zeros, then the factory table (byte 27 = 33).
DeviceSettings FactoryDeviceSettings();

// Control values from a loaded block. A radio group stored as index + 1 gets no selection for
// 0; a value beyond a group's last item selects the last item; track bars stay within 0..7.
DeviceControlValues ControlValuesFromBlock(const DeviceSettings &block);

// The block Apply all writes: 16 zero bytes, every field from the controls (low 8 bits),
// reserved bytes zero, byte 27 the time zone's hour code.
DeviceSettings ComposeDeviceSettings(const DeviceControlValues &values, int timeZoneHourCode);

enum class LoadResult { Missing, Loaded, Failed };

// Reads up to 35 bytes of `path` over `block`; bytes past the end of a short file keep the
// block's previous contents. On Failed, `error` holds the system's text and `block` is as
// before.
LoadResult LoadDeviceSettings(const QString &path, DeviceSettings &block, QString *error);

// Writes the 35 bytes whole (temporary file + rename); false with the system's text.
bool WriteDeviceSettings(const QString &path, const DeviceSettings &block, QString *error);

// Named fields of the block, for the command line.
struct DeviceField
{
    const char *name;    // e.g. "recording_quality"
    const char *control; // e.g. "rgb_22"
    int offset;
    int minValue;
    int maxValue;
};
const std::array<DeviceField, 16> &DeviceFields();
const DeviceField *FindDeviceField(const QString &nameOrControl);
// Whether `value` may be stored in the field (byte 27 also takes the factory value 33).
bool DeviceFieldAccepts(const DeviceField &field, int value);

} // namespace rovana::device
