/*
 * Turns decoded audio frames into interleaved signed 16-bit samples. Open sets up the decoder and
 * fixes the output rate and channel count. Render builds an FFmpeg filter graph (abuffer, an
 * optional atempo chain, aformat, abuffersink) on first use and rebuilds it whenever the speed or
 * the input's rate, format or channel count changes. Flush drops the decoder state and the graph.
 * ApplyGains then scales or silences the rendered samples.
 */
#include "playback/AudioRenderer.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace rovana {

bool AudioRenderer::Open(const AVStream *stream)
{
    dec_ = ff::OpenDecoder(stream, 1);
    if (!dec_)
        return false;
    // An unknown rate falls back to 44100 Hz, and every channel count but one renders as stereo.
    rate_ = dec_->sample_rate > 0 ? dec_->sample_rate : 44100;
    channels_ = dec_->ch_layout.nb_channels == 1 ? 1 : 2;
    return true;
}

void AudioRenderer::Flush()
{
    if (dec_)
        avcodec_flush_buffers(dec_.get());
    // The next Render rebuilds the graph, so no filtered sound from before the flush comes out
    // after it.
    graph_.reset();
    src_ = sink_ = nullptr;
}

std::string AudioRenderer::TempoChain(double speed)
{
    std::string chain;
    char part[48];
    // rest is the factor still to cover, so the stages multiply to speed: 0.2 gives
    // atempo=0.5,atempo=0.5,atempo=0.800000.
    double rest = speed;
    while (rest < 0.5) {
        chain += "atempo=0.5,";
        rest /= 0.5;
    }
    while (rest > 100.0) {
        chain += "atempo=100,";
        rest /= 100.0;
    }
    std::snprintf(part, sizeof part, "atempo=%.6f", rest);
    return chain + part;
}

bool AudioRenderer::build(const AVFrame *frame, double speed)
{
    graph_.reset(avfilter_graph_alloc());
    src_ = sink_ = nullptr;
    if (!graph_)
        return false;
    graph_->nb_threads = 1;
    AVChannelLayout layout{};
    // A layout with no order or no channels is replaced by the default layout for its count (at
    // least one), so abuffer always gets a layout it can describe.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels == 0)
        av_channel_layout_default(&layout, std::max(frame->ch_layout.nb_channels, 1));
    else
        av_channel_layout_copy(&layout, &frame->ch_layout);
    char layoutText[128] = {};
    av_channel_layout_describe(&layout, layoutText, sizeof layoutText);
    av_channel_layout_uninit(&layout);
    char args[320];
    std::snprintf(args, sizeof args,
                  "time_base=1/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s",
                  frame->sample_rate, frame->sample_rate,
                  av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame->format)), layoutText);
    if (avfilter_graph_create_filter(&src_, avfilter_get_by_name("abuffer"), "in", args, nullptr,
                                     graph_.get()) < 0 ||
        avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out", nullptr,
                                     nullptr, graph_.get()) < 0) {
        graph_.reset();
        return false;
    }
    // Speeds within 1e-6 of 1 skip atempo entirely. aformat then converts to s16 at rate_, mono or
    // stereo, which matches Rate() and Channels() whatever the input was.
    std::string chain = std::abs(speed - 1.0) > 1e-6 ? TempoChain(speed) + "," : std::string();
    char fmtText[160];
    std::snprintf(fmtText, sizeof fmtText,
                  "aformat=sample_fmts=s16:sample_rates=%d:"
                  "channel_layouts=%s",
                  rate_, channels_ == 1 ? "mono" : "stereo");
    chain += fmtText;
    // outputs names the source's free pad "in" and inputs names the sink's free pad "out"; these
    // are the ends the parsed chain text is linked between.
    AVFilterInOut *outputs = avfilter_inout_alloc();
    AVFilterInOut *inputs = avfilter_inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = src_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    int ret = avfilter_graph_parse_ptr(graph_.get(), chain.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (ret >= 0)
        ret = avfilter_graph_config(graph_.get(), nullptr);
    if (ret < 0) {
        graph_.reset();
        src_ = sink_ = nullptr;
        return false;
    }
    // These are recorded so Render can tell when a frame no longer fits this graph.
    builtSpeed_ = speed;
    inRate_ = frame->sample_rate;
    inFmt_ = frame->format;
    inChannels_ = frame->ch_layout.nb_channels;
    return true;
}

size_t AudioRenderer::Render(const AVFrame *frame, double speed, std::vector<int16_t> &out)
{
    // Needs a successful Open. A failed build returns 0 samples, and the next frame tries again.
    if (!graph_ || speed != builtSpeed_ || frame->sample_rate != inRate_ ||
        frame->format != inFmt_ || frame->ch_layout.nb_channels != inChannels_) {
        if (!build(frame, speed))
            return 0;
    }
    // The buffer source takes over the references of the frame it is given, so a clone is fed and
    // the caller's frame stays intact.
    ff::FramePtr ref(av_frame_clone(frame));
    if (!ref || av_buffersrc_add_frame(src_, ref.get()) < 0)
        return 0;
    const size_t before = out.size();
    ff::FramePtr f(av_frame_alloc());
    // atempo may hold samples back, so one input frame can yield no output frame or several; every
    // ready frame is appended.
    while (av_buffersink_get_frame(sink_, f.get()) >= 0) {
        // aformat makes each output packed s16 with channels_ channels, so data[0] holds
        // nb_samples × channels_ samples.
        const size_t n = static_cast<size_t>(f->nb_samples) * channels_;
        const auto *src = reinterpret_cast<const int16_t *>(f->data[0]);
        out.insert(out.end(), src, src + n);
        av_frame_unref(f.get());
    }
    return out.size() - before;
}

void ApplyGains(int16_t *samples, size_t count, int channels, double left, double right, bool mute)
{
    if (mute) {
        std::memset(samples, 0, count * sizeof(int16_t));
        return;
    }
    // Unity gains leave the buffer as it is.
    if (left == 1.0 && right == 1.0)
        return;
    auto scale = [](int16_t s, double g) {
        // For example, 20000 at gain 2.0 is 40000, which is held at 32767.
        const long v = std::lround(s * g);
        return static_cast<int16_t>(std::clamp<long>(v, -32768, 32767));
    };
    if (channels == 1) {
        // Mono takes the mean of the two gains: 1.0 and 0.5 scale by 0.75.
        const double g = (left + right) / 2;
        for (size_t i = 0; i < count; ++i)
            samples[i] = scale(samples[i], g);
        return;
    }
    for (size_t i = 0; i < count; ++i)
        samples[i] = scale(samples[i], (i % 2 == 0) ? left : right);
}

} // namespace rovana
