#pragma once
#include <cstdint>

namespace rovana {

struct Peaks
{
    int left = 0;
    int right = 0;
};

// Largest absolute sample of each side over the whole frames of an interleaved signed
// 16-bit buffer: even positions in a frame are the left side, odd ones the right side.
// -32768 counts as 32768.
Peaks MeasurePeaks(const int16_t *samples, int sizeBytes, int channels);

// A level meter's value (0 to 10) for a peak: peak x 100 / 32768 rounded half to even,
// held at the meter's top.
int MeterValue(int peak);

enum class Side { Left, Right };

// Silences one side of the buffer: the even (left) or odd (right) positions of every whole
// frame, then of the samples left over after them, counting their positions from 0.
void SilenceSide(int16_t *samples, int sizeBytes, int channels, Side side);

// The side the speaker check silences at a clip time: the left one in the first five
// seconds, then the right one, alternating every five seconds.
Side SpeakerCheckSide(int64_t ptsMicroseconds);

} // namespace rovana
