#include "device/MemoryPresets.h"

#include <cmath>

namespace rovana::device {

const std::array<MemoryPreset, 3> &MemoryAllocationPresets()
{
    static const std::array<MemoryPreset, 3> presets{{
        {75, 10, 5, 10}, // Drive Recording
        {55, 10, 5, 30}, // Normal Recording
        {35, 20, 5, 40}, // Parking Recording
    }};
    return presets;
}

std::array<int, 3> MemoryBarWidths(int outerWidth, const MemoryPreset &preset)
{
    std::array<int, 3> w{};
    for (int i = 0; i < 3; ++i) // std::nearbyint rounds halves to even in the default mode
        w[i] = static_cast<int>(std::nearbyint(outerWidth * preset[i] / 100.0));
    return w;
}

std::array<QString, 4> MemoryLegendTexts(const MemoryPreset &p)
{
    return {QStringLiteral("Infinite : %1%").arg(p[0]), QStringLiteral("Event : %1%").arg(p[1]),
            QStringLiteral("Manual : %1%").arg(p[2]), QStringLiteral("Motion : %1%").arg(p[3])};
}

} // namespace rovana::device
