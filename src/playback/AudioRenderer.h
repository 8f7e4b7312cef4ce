#pragma once
#include "playback/FfmpegApi.h"
#include <cstdint>
#include <string>
#include <vector>

namespace rovana {

// Decodes one audio stream and renders it as interleaved signed 16-bit samples at the
// stream's own rate (mono stays mono, more channels are mixed to stereo), through a tempo
// filter at speeds other than 1 so the sound keeps its pitch.
class AudioRenderer
{
public:
    bool Open(const AVStream *stream);
    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    AVCodecContext *Decoder() const { return dec_.get(); }
    // Forgets everything decoded or buffered (after a seek).
    void Flush();
    // Appends the frame's sound, tempo applied, to `out`; returns the samples appended.
    size_t Render(const AVFrame *frame, double speed, std::vector<int16_t> &out);

    // Tempo filter text for a speed: atempo takes 0.5 to 100, so slower speeds chain it.
    static std::string TempoChain(double speed);

private:
    bool build(const AVFrame *frame, double speed);

    ff::CodecPtr dec_;
    ff::GraphPtr graph_;
    AVFilterContext *src_ = nullptr;
    AVFilterContext *sink_ = nullptr;
    double builtSpeed_ = 0;
    int inRate_ = 0, inFmt_ = -1, inChannels_ = 0;
    int rate_ = 0;
    int channels_ = 0;
};

// Scales interleaved samples by the left (even positions) and right (odd positions) gains;
// mono uses the mean of both. Mute writes silence.
void ApplyGains(int16_t *samples, size_t count, int channels, double left, double right, bool mute);

} // namespace rovana
