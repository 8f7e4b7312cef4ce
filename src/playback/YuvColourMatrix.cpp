/*
 * Builds the YUV-to-RGB affine map from the BT.601 or BT.709 luma weights and the range; Apply
 * evaluates it for one 8-bit sample.
 */
#include "playback/YuvColourMatrix.h"
#include <algorithm>
#include <cmath>

namespace rovana {

YuvColourMatrix YuvColourMatrix::For(AVColorSpace space, bool fullRange)
{
    const bool bt709 = space == AVCOL_SPC_BT709;
    const double kr = bt709 ? 0.2126 : 0.299;
    const double kb = bt709 ? 0.0722 : 0.114;
    const double kg = 1 - kr - kb;
    // Texture values t = code / 255. Luma and chroma scales put the nominal range on 0..1
    // and -0.5..0.5; the limited range's foot sits at 16 and chroma's centre at 128.
    const double yScale = fullRange ? 1.0 : 255.0 / 219.0;
    const double cScale = fullRange ? 1.0 : 255.0 / 224.0;
    const double yFoot = fullRange ? 0.0 : 16.0 / 255.0;
    const double cMid = 128.0 / 255.0;
    // For limited BT.601: rv = 2 * 0.701 * 255/224 ≈ 1.596.
    const double rv = 2 * (1 - kr) * cScale;
    const double gu = -2 * kb * (1 - kb) / kg * cScale;
    const double gv = -2 * kr * (1 - kr) / kg * cScale;
    const double bu = 2 * (1 - kb) * cScale;
    YuvColourMatrix m;
    m.matrix = {float(yScale), 0.0f,          float(rv), float(yScale), float(gu),
                float(gv),     float(yScale), float(bu), 0.0f};
    // The offsets fold in luma's foot and chroma's centre. For the red row in limited BT.601:
    // -(1.164 * 0.0627) - 1.596 * 0.502 ≈ -0.874.
    for (int row = 0; row < 3; ++row) {
        const float *r = &m.matrix[row * 3];
        m.offset[row] = float(-r[0] * yFoot - r[1] * cMid - r[2] * cMid);
    }
    return m;
}

std::array<int, 3> YuvColourMatrix::Apply(int y, int u, int v) const
{
    const double in[3] = {y / 255.0, u / 255.0, v / 255.0};
    std::array<int, 3> rgb{};
    for (int row = 0; row < 3; ++row) {
        const double value = matrix[row * 3] * in[0] + matrix[row * 3 + 1] * in[1] +
                             matrix[row * 3 + 2] * in[2] + offset[row];
        // For y=16, u=v=128 in limited BT.601, each row comes to about 0, giving black.
        rgb[row] = std::clamp(static_cast<int>(std::lround(value * 255)), 0, 255);
    }
    return rgb;
}

} // namespace rovana
