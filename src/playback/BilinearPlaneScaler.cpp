/*
 * Scales an 8-bit plane in two passes per output row. ScaleRow first blends the two source rows
 * around the row's position into blended_ with libyuv. It then makes each run of eight outputs
 * from a 16-byte window of that blended row. Prepare must succeed for the geometry first: it
 * precomputes each row's source index and 1/256 fraction, and each run's window start, byte
 * offsets and 7-bit weights. Whole pairs of runs go through the AVX2 routine, and the outputs
 * after them use the same arithmetic in a scalar loop.
 */
#include "playback/BilinearPlaneScaler.h"
#include <algorithm>
#include <libyuv/planar_functions.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ROVANA_HAVE_AVX2_PATH 1
#include <immintrin.h>
#endif

namespace rovana {

namespace {

constexpr int kRun = 8;     // outputs per window
// A run's eight outputs must all draw from one window, so their source pixels must span fewer than
// kWindow bytes.
constexpr int kWindow = 16; // source bytes a run may reach

#ifdef ROVANA_HAVE_AVX2_PATH
bool HasAvx2()
{
    // The processor check runs once, and its result is kept for later calls.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Two runs (sixteen outputs) per step: each 128-bit lane shuffles its window into
// (left, right) pairs, multiplies them by their weights and rounds the sum down 7 bits.
__attribute__((target("avx2"))) void HorizontalRunsAvx2(const uint8_t *src, const int *starts,
                                                        const uint8_t *offsets,
                                                        const uint8_t *weights, int runPairs,
                                                        uint8_t *out)
{
    const __m256i round = _mm256_set1_epi16(1 << 8); // mulhrs by 2^8: (x + 64) >> 7
    for (int p = 0; p < runPairs; ++p) {
        const int r = 2 * p;
        // Each run of the pair gets its own window in one 128-bit lane, because the byte shuffle
        // cannot pick across lanes.
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + starts[r]));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + starts[r + 1]));
        const __m256i window = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
        const __m256i pick =
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(offsets + r * kWindow));
        const __m256i weight =
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(weights + r * kWindow));
        // maddubs multiplies the unsigned pixels by the signed weights and adds each pair. The
        // weights sum to 128, so the largest sum, 255 × 128 = 32640, still fits a signed 16-bit
        // lane.
        const __m256i sums = _mm256_maddubs_epi16(_mm256_shuffle_epi8(window, pick), weight);
        const __m256i values = _mm256_mulhrs_epi16(sums, round);
        // Packing saturates to bytes. The low eight bytes of each lane are that run's eight
        // outputs, so each is stored on its own at its run's place.
        const __m256i packed = _mm256_packus_epi16(values, values);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + r * kRun),
                         _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + (r + 1) * kRun),
                         _mm256_extracti128_si256(packed, 1));
    }
}
#else
bool HasAvx2()
{
    return false;
}
#endif

} // namespace

void BilinearPlaneScaler::SourcePosition(int i, int src, int dst, int fractionBits, int &index,
                                         int &fraction)
{
    // Pixel centres: source x = (i + 0.5) * src / dst - 0.5.
    const int64_t one = int64_t(1) << fractionBits;
    // For example, 4 source pixels to 2 with 7 bits: output 0 gives (512 − 256) / 4 = 64, which is
    // index 0 with fraction 64 (halfway to pixel 1); output 1 gives 320, which is index 2 with
    // fraction 64.
    const int64_t pos = ((2 * int64_t(i) + 1) * src * one - dst * one) / (2 * int64_t(dst));
    // Positions before the first centre or past the last one take that pixel whole, so the right
    // tap never reads past the edge. For example, 2 pixels to 4: output 3 lands at 160, past 128,
    // so it becomes index 1 with fraction 0.
    if (pos <= 0) {
        index = 0;
        fraction = 0;
    } else if (pos >= (src - 1) * one) {
        index = src - 1;
        fraction = 0;
    } else {
        index = static_cast<int>(pos >> fractionBits);
        fraction = static_cast<int>(pos & (one - 1));
    }
}

bool BilinearPlaneScaler::Prepare(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    // A repeated geometry returns the earlier plan, or its refusal, without recomputing.
    if (srcWidth == srcWidth_ && srcHeight == srcHeight_ && dstWidth == dstWidth_ &&
        dstHeight == dstHeight_)
        return ready_;
    // The geometry is stored before the checks, so a refused geometry is remembered too.
    srcWidth_ = srcWidth;
    srcHeight_ = srcHeight;
    dstWidth_ = dstWidth;
    dstHeight_ = dstHeight;
    ready_ = false;
    if (!HasAvx2() || srcWidth <= 0 || srcHeight <= 0 || dstWidth <= 0 || dstHeight <= 0)
        return false;
    rowIndex_.resize(dstHeight);
    rowFraction_.resize(dstHeight);
    for (int y = 0; y < dstHeight; ++y) {
        int index, fraction;
        // Rows use 8 fraction bits, the 1/256 steps that libyuv's interpolation takes.
        SourcePosition(y, srcHeight, dstHeight, 8, index, fraction);
        rowIndex_[y] = index;
        rowFraction_[y] = static_cast<uint8_t>(fraction);
    }
    const int runs = (dstWidth + kRun - 1) / kRun;
    runStart_.assign(runs, 0);
    runOffsets_.assign(static_cast<size_t>(runs) * kWindow, 0);
    runWeights_.assign(static_cast<size_t>(runs) * kWindow, 0);
    for (int r = 0; r < runs; ++r) {
        int start, fraction;
        // Columns use 7 bits so that the two weights sum to 128 and each fits the signed byte
        // maddubs multiplies by. A run starts at its first output's source pixel, and its other
        // outputs are offsets from there.
        SourcePosition(r * kRun, srcWidth, dstWidth, 7, start, fraction);
        runStart_[r] = start;
        for (int k = 0; k < kRun; ++k) {
            // Slots past the last output repeat that output, so every offset in the table stays in
            // range.
            const int x = std::min(r * kRun + k, dstWidth - 1);
            int index;
            SourcePosition(x, srcWidth, dstWidth, 7, index, fraction);
            const int offset = index - start;
            // A whole pixel takes half its weight twice: 128 does not fit a signed byte.
            const int right = fraction ? offset + 1 : offset;
            // An output whose right tap falls outside its window cannot be gathered, which happens
            // once the width is reduced too far; the whole plan is then refused.
            if (right >= kWindow)
                return false;
            uint8_t *o = &runOffsets_[r * kWindow + 2 * k];
            uint8_t *w = &runWeights_[r * kWindow + 2 * k];
            o[0] = static_cast<uint8_t>(offset);
            o[1] = static_cast<uint8_t>(right);
            // For example, fraction 32 gives weights 96 and 32, so the output is (96a + 32b + 64)
            // >> 7.
            w[0] = static_cast<uint8_t>(fraction ? 128 - fraction : 64);
            w[1] = static_cast<uint8_t>(fraction ? fraction : 64);
        }
    }
    // A window may start at the last pixel and read 15 bytes past it.
    blended_.assign(static_cast<size_t>(srcWidth) + kWindow, 0);
    ready_ = true;
    return true;
}

void BilinearPlaneScaler::ScaleRow(const uint8_t *plane, ptrdiff_t stride, int y, uint8_t *out)
{
    const int index = rowIndex_[y];
    const uint8_t *top = plane + index * stride;
    // The last row blends with itself, since it has no row below. With fraction 0 the blend is
    // just the top row.
    const uint8_t *bottom = plane + std::min(index + 1, srcHeight_ - 1) * stride;
    // Strides of 0 with a height of 1 make libyuv process exactly one row.
    libyuv::InterpolatePlane(top, 0, bottom, 0, blended_.data(), 0, srcWidth_, 1, rowFraction_[y]);
    // Only whole pairs of runs go to AVX2: dstWidth 100 gives 6 pairs (96 outputs), and the scalar
    // loop writes the last 4.
    const int runPairs = dstWidth_ / (2 * kRun);
#ifdef ROVANA_HAVE_AVX2_PATH
    HorizontalRunsAvx2(blended_.data(), runStart_.data(), runOffsets_.data(), runWeights_.data(),
                       runPairs, out);
#endif
    // The outputs short of two whole runs.
    for (int x = runPairs * 2 * kRun; x < dstWidth_; ++x) {
        const int r = x / kRun, k = x % kRun;
        const uint8_t *src = blended_.data() + runStart_[r];
        const uint8_t *o = &runOffsets_[r * kWindow + 2 * k];
        const uint8_t *w = &runWeights_[r * kWindow + 2 * k];
        // This uses the same rounding as the vector path, (sum + 64) >> 7, so both paths give the
        // same bytes.
        out[x] = static_cast<uint8_t>((src[o[0]] * w[0] + src[o[1]] * w[1] + 64) >> 7);
    }
}

} // namespace rovana
