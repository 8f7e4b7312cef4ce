// Recorder settings loader: any file loads into the block (or fails cleanly) and every block
// gives control values the dialog can show.
#include "FuzzInputFile.h"
#include "device/DeviceSettings.h"

#include <QString>
#include <cstring>

namespace {

using namespace rovana::device;

bool InRange(int v, int items)
{
    // Accepts -1 through items-1; for example, with 3 items the range is -1 to 2.
    return v >= -1 && v < items;
}
bool Track(int v)
{
    return v >= 0 && v <= kTrackMax;
}

void CheckValues(const DeviceControlValues &v)
{
    const bool ok =
        Track(v.trk_16) && Track(v.trk_18) && Track(v.trk_20) && Track(v.trk_25) &&
        Track(v.trk_26) && Track(v.trk_29) && Track(v.trk_30) && InRange(v.rgb_22, kItems22) &&
        InRange(v.rgb_23, kItems23) && InRange(v.rgb_24, kItems24) && InRange(v.rgb_31, kItems31) &&
        InRange(v.rgb_32, kItems32) && InRange(v.rgb_33, kItems33) && InRange(v.rgb_34, kItems34);
    // The trap makes the fuzzer record the input as a crash.
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &file = rovana::fuzz::InputPath(".cfg");
    rovana::fuzz::WriteInput(file, data, size);

    DeviceSettings block = FactoryDeviceSettings();
    // A copy of the factory block, to check what a load may change.
    const DeviceSettings before = block;
    QString error;
    const LoadResult r = LoadDeviceSettings(QString::fromStdString(file), block, &error);
    // A failed load must leave the block untouched.
    if (r == LoadResult::Failed && block.bytes != before.bytes)
        __builtin_trap();
    // Bytes past a short file keep the previous block.
    if (r == LoadResult::Loaded) {
        // For a 10-byte file, bytes 0–9 must equal the input and every later byte must match the
        // factory block.
        const size_t n = std::min<size_t>(size, kDeviceSettingsSize);
        if (std::memcmp(block.bytes.data(), data, n) != 0 ||
            std::memcmp(block.bytes.data() + n, before.bytes.data() + n, kDeviceSettingsSize - n) !=
                0)
            __builtin_trap();
    }
    const DeviceControlValues values = ControlValuesFromBlock(block);
    CheckValues(values);
    // Called only so that a crash in it is caught; the result is discarded.
    block.signatureText();

    // The last byte mod 27 gives an hour code of 0–26; empty input uses 12.
    const int hourCode = size > 0 ? data[size - 1] % 27 : 12;
    const DeviceSettings composed = ComposeDeviceSettings(values, hourCode);
    // A composed block must read back to values passing the same checks.
    CheckValues(ControlValuesFromBlock(composed));
    return 0;
}
