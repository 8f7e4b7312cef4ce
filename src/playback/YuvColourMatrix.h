#pragma once
#include "playback/FfmpegApi.h"
#include <array>

namespace rovana {

// The affine map from 8-bit YUV samples, read as 0..1 texture values, to RGB in 0..1:
// rgb = matrix * (y, u, v) + offset, matrix row-major. Pictures marked BT.709 use that
// matrix, all others BT.601, as the CPU conversion does; `fullRange` is the JPEG range.
struct YuvColourMatrix
{
    std::array<float, 9> matrix{};
    std::array<float, 3> offset{};

    static YuvColourMatrix For(AVColorSpace space, bool fullRange);
    // The RGB (0..255, rounded and clamped) of one 8-bit sample triple.
    std::array<int, 3> Apply(int y, int u, int v) const;
};

} // namespace rovana
