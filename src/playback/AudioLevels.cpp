/*
 * Level measurement and speaker-check helpers for interleaved signed 16-bit sound. All of them
 * treat even positions within a frame as left and odd positions as right, whatever the channel
 * count.
 */
#include "playback/AudioLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rovana {

Peaks MeasurePeaks(const int16_t *samples, int sizeBytes, int channels)
{
    Peaks p;
    if (!samples || channels <= 0 || sizeBytes <= 0)
        return p;
    // Samples after the last whole frame are not measured: 10 bytes of stereo is 5 samples, so 2
    // frames.
    const int frames = (sizeBytes / 2) / channels;
    for (int f = 0; f < frames; ++f) {
        const int16_t *frame = samples + f * channels;
        for (int j = 0; j < channels; ++j) {
            const int v = std::abs(int(frame[j]));
            int &peak = (j % 2 == 0) ? p.left : p.right;
            peak = std::max(peak, v);
        }
    }
    return p;
}

int MeterValue(int peak)
{
    // For example, peak 1000 gives 3.05, so 3; any peak from 3113 up gives 9.5 or more and reaches
    // 10.
    const double v = std::nearbyint(double(peak) * 100.0 / 32768.0); // ties to even
    return std::clamp(int(v), 0, 10);
}

void SilenceSide(int16_t *samples, int sizeBytes, int channels, Side side)
{
    if (!samples || channels <= 0 || sizeBytes <= 0)
        return;
    const int count = sizeBytes / 2;
    const int frames = count / channels;
    const int parity = side == Side::Left ? 0 : 1;
    for (int f = 0; f < frames; ++f) {
        for (int j = parity; j < channels; j += 2)
            samples[f * channels + j] = 0;
    }
    const int rest = count % channels;
    int16_t *tail = samples + frames * channels;
    for (int j = parity; j < rest; j += 2)
        tail[j] = 0;
}

Side SpeakerCheckSide(int64_t pts)
{
    // For example, 7,000,000 µs gives 1, so the right side is silenced.
    return (pts / 5'000'000) % 2 == 0 ? Side::Left : Side::Right;
}

} // namespace rovana
