#pragma once
#include <QString>
#include <array>

namespace rovana::device {

// `MemoryAllocationPresets`: the percentages (Infinite, Event, Manual, Motion) the allocation
// bar shows for each item of rgb_31. Each row sums to 100.
using MemoryPreset = std::array<int, 4>;
const std::array<MemoryPreset, 3> &MemoryAllocationPresets();

// Widths of pnlMem_0..2 for a bar of `outerWidth` pixels: width * percent / 100, rounded to
// the nearest pixel with halves to even. 529 and "Normal Recording" give 291, 53, 26.
std::array<int, 3> MemoryBarWidths(int outerWidth, const MemoryPreset &preset);

// The legend texts "Infinite : 55%", "Event : 10%", "Manual : 5%", "Motion : 30%".
std::array<QString, 4> MemoryLegendTexts(const MemoryPreset &preset);

} // namespace rovana::device
