/*
 * Gathers the FFmpeg C headers in one extern "C" block and gives unique_ptr owners whose deleters
 * call the matching av_*_free function. Those functions take a pointer to the pointer, so each
 * deleter passes the address of its own parameter copy. ErrorText turns an AVERROR code into
 * readable text, and OpenDecoder builds and opens a decoder context from a stream's codec
 * parameters.
 */
#pragma once
// The FFmpeg C headers and small owners for their objects.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}
#include <memory>
#include <string>

namespace rovana::ff {

struct PacketFree
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct FrameFree
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct CodecFree
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct GraphFree
{
    void operator()(AVFilterGraph *g) const { avfilter_graph_free(&g); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using GraphPtr = std::unique_ptr<AVFilterGraph, GraphFree>;

inline std::string ErrorText(int err)
{
    // Zero-filled so the buffer is always terminated, whatever av_strerror writes.
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

// Opens a decoder for the stream; null when the codec is missing or refuses the parameters.
inline CodecPtr OpenDecoder(const AVStream *st, int threads)
{
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec)
        return nullptr;
    // Returning early on any later failure frees the context through CodecPtr.
    CodecPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), st->codecpar) < 0)
        return nullptr;
    // The decoder then reads packet timestamps in the stream's own time base.
    ctx->pkt_timebase = st->time_base;
    // The caller's thread count is set before avcodec_open2, which is when the decoder takes it
    // up.
    ctx->thread_count = threads;
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0)
        return nullptr;
    return ctx;
}

} // namespace rovana::ff
