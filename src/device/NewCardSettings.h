#pragma once
#include "device/DeviceSettings.h"

namespace rovana::device {

// The block for a card that has no settings file yet: what the configuration dialog shows for
// such a card and writes on "Apply all" unchanged (its first control values, and the time
// zone it selects: the stored zone index when the viewer's settings file exists, else the
// first entry). Byte 27 keeps the factory code when no zone can be selected.
DeviceSettings NewCardDeviceSettings();

} // namespace rovana::device
