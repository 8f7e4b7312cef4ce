#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rovana {

// Scales one 8-bit picture plane with a two-tap (bilinear) filter, one output row at a time,
// so a caller can turn each band of rows into RGB while it is still in the cache. Samples are
// taken at pixel centres, as a graphics card's texture filter takes them (swscale's fast
// bilinear scaler uses the same filter but stretches the positions slightly). Rows are blended
// first; then each run of eight outputs is gathered from one 16-byte window with a byte
// shuffle (AVX2), instead of swscale's per-pixel gathers over every source row.
class BilinearPlaneScaler
{
public:
    // Plans the scale; false where this scaler does not serve: no AVX2 on this processor,
    // or a width reduced past half (a run of eight outputs no longer fits one window).
    bool Prepare(int srcWidth, int srcHeight, int dstWidth, int dstHeight);

    // Writes output row `y` (0 <= y < dstHeight) to `out` (dstWidth bytes). `plane` points at
    // the source's first row; `stride` may be negative (rows stored bottom up).
    void ScaleRow(const uint8_t *plane, ptrdiff_t stride, int y, uint8_t *out);

    // Source sample position of output pixel `i` scaled from `src` to `dst` pixels, in units of
    // 1 / (1 << fractionBits); clamped to the first and last pixel.
    static void SourcePosition(int i, int src, int dst, int fractionBits, int &index,
                               int &fraction);

private:
    int srcWidth_ = 0, srcHeight_ = 0, dstWidth_ = 0, dstHeight_ = 0; // the last geometry asked
    bool ready_ = false;
    std::vector<int> rowIndex_;
    std::vector<uint8_t> rowFraction_; // 1/256
    // Per run of eight outputs: the window's first source pixel, then per output the two
    // window offsets and their 7-bit weights, interleaved as the byte multiply wants them.
    std::vector<int> runStart_;
    std::vector<uint8_t> runOffsets_, runWeights_;
    std::vector<uint8_t> blended_; // the vertically filtered source row, padded for the window
};

} // namespace rovana
