/*
 * Filters decoded pictures through a libavfilter graph and converts them to RGB32 images sized for
 * the panel. The graph is the user's filter text followed by an optional vflip. Filter builds the
 * graph when it is first needed, and again whenever the text, the flip or the input's width,
 * height or pixel format changes. build places the parsed chain between a buffer source and a
 * buffersink, and Reset drops the graph. When there is nothing to filter, or no graph could be
 * built, pictures pass through as clones. Convert sizes the picture with FitSize and takes an
 * image from a three-entry pool; planar YUV it can handle goes to YuvPictureConverter, everything
 * else to a cached swscale context.
 */
#include "playback/VideoFilterChain.h"
#include <cmath>
#include <cstdio>
#include <cstring>

namespace rovana {

VideoFilterChain::~VideoFilterChain()
{
    // sws_ stays null until Convert first needs swscale, and sws_freeContext does nothing for
    // null.
    sws_freeContext(sws_);
}

void VideoFilterChain::Reset()
{
    // Clears hasBuilt_, so the next Filter rebuilds; the remembered input geometry and
    // refusedText_ are kept.
    graph_.reset();
    src_ = sink_ = nullptr;
    hasBuilt_ = false;
}

bool VideoFilterChain::build(const AVFrame *in, AVRational timeBase, const std::string &chain)
{
    graph_.reset(avfilter_graph_alloc());
    src_ = sink_ = nullptr;
    if (!graph_)
        return false;
    // The graph's filters get a single thread.
    graph_->nb_threads = 1;
    char args[256];
    // A sample aspect of 0/1 (unknown) is given to the buffer source as 1/1.
    const AVRational sar =
        in->sample_aspect_ratio.num > 0 ? in->sample_aspect_ratio : AVRational{1, 1};
    // Zero or negative time base parts become 1, so 0/0 is sent as 1/1; the pixel format is passed
    // as its number.
    std::snprintf(args, sizeof args,
                  "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", in->width,
                  in->height, in->format, timeBase.num > 0 ? timeBase.num : 1,
                  timeBase.den > 0 ? timeBase.den : 1, sar.num, sar.den);
    if (avfilter_graph_create_filter(&src_, avfilter_get_by_name("buffer"), "in", args, nullptr,
                                     graph_.get()) < 0 ||
        avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr,
                                     nullptr, graph_.get()) < 0) {
        // Either filter failing to be made drops the whole graph, so no half-built graph is left.
        Reset();
        return false;
    }
    // The open ends the chain text links to: "in" is the source's output pad and "out" the sink's
    // input, so "hflip" becomes buffer -> hflip -> buffersink.
    AVFilterInOut *outputs = avfilter_inout_alloc();
    AVFilterInOut *inputs = avfilter_inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = src_;
    outputs->pad_idx = 0;
    outputs->next = nullptr;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    inputs->pad_idx = 0;
    inputs->next = nullptr;
    // The lists are freed below whether parsing succeeded or not.
    int ret = avfilter_graph_parse_ptr(graph_.get(), chain.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    // The graph is configured only if the text parsed.
    if (ret >= 0)
        ret = avfilter_graph_config(graph_.get(), nullptr);
    if (ret < 0) {
        Reset();
        return false;
    }
    return true;
}

void VideoFilterChain::Filter(const AVFrame *in, AVRational timeBase, const std::string &text,
                              bool flip, std::vector<ff::FramePtr> &out)
{
    const bool geometryChanged = in->width != inW_ || in->height != inH_ || in->format != inFmt_;
    // Rebuilding happens only on a change, not on every picture.
    if (!hasBuilt_ || geometryChanged || text != builtText_ || flip != builtFlip_) {
        inW_ = in->width;
        inH_ = in->height;
        inFmt_ = in->format;
        builtText_ = text;
        builtFlip_ = flip;
        hasBuilt_ = true;
        Reset();
        // Reset cleared hasBuilt_, so it is set again; a failed build is not retried until one of
        // the compared inputs changes.
        hasBuilt_ = true;
        // A text refused before is not tried again, even after a geometry change, until the text
        // itself differs.
        std::string userText = text == refusedText_ ? std::string() : text;
        // For example, "" with flip gives "vflip", "hflip" with flip gives "hflip,vflip", and ""
        // without flip gives "null".
        auto chainOf = [flip](const std::string &t) {
            std::string c = t;
            if (flip)
                c += c.empty() ? "vflip" : ",vflip";
            return c.empty() ? std::string("null") : c;
        };
        bypass_ = userText.empty() && !flip;
        if (!bypass_ && !build(in, timeBase, chainOf(userText))) {
            // A text FFmpeg refuses is dropped until it changes; the flip still applies.
            refusedText_ = userText;
            // Without the flip the picture bypasses the graph; with it, "vflip" alone is built,
            // and only if that fails too does the picture bypass.
            bypass_ = !flip || !build(in, timeBase, chainOf({}));
        }
    }
    if (bypass_ || !graph_) {
        ff::FramePtr copy(av_frame_clone(in));
        if (copy)
            out.push_back(std::move(copy));
        return;
    }
    ff::FramePtr ref(av_frame_clone(in));
    // With KEEP_REF the source takes its own reference, so `ref` is still freed here; if adding
    // fails, the picture is dropped and nothing is output.
    if (!ref || av_buffersrc_add_frame_flags(src_, ref.get(), AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
        return;
    // A filter may give zero or several pictures per input; the loop drains until the sink reports
    // none ready or an error.
    for (;;) {
        ff::FramePtr f(av_frame_alloc());
        if (av_buffersink_get_frame(sink_, f.get()) < 0)
            break;
        out.push_back(std::move(f));
    }
}

bool VideoFilterChain::SendCommand(const std::string &target, const std::string &cmd,
                                   const std::string &arg)
{
    // In bypass there is no running graph to receive the command.
    if (!graph_ || bypass_)
        return false;
    char res[256] = {};
    return avfilter_graph_send_command(graph_.get(), target.c_str(), cmd.c_str(), arg.c_str(), res,
                                       sizeof res, 0) >= 0;
}

// For 1280x720 at 1/1 in 800x400: h = lround(800/1.778) = 450 > 400, so h = 400 and w =
// lround(711.1) = 711, giving 711x400. For 720x576 at 16/15 with an empty target: aspect 1.333,
// giving 768x576.
QSize VideoFilterChain::FitSize(int width, int height, AVRational sar, QSize target)
{
    // Convert treats the resulting empty size as "no image".
    if (width <= 0 || height <= 0)
        return {};
    double aspect = static_cast<double>(width) / height;
    if (sar.num > 0 && sar.den > 0)
        aspect *= av_q2d(sar);
    if (target.isEmpty()) {
        // No panel: the picture's own size, widened for a non-square sample aspect.
        return QSize(static_cast<int>(std::lround(height * aspect)), height);
    }
    int w = target.width();
    int h = static_cast<int>(std::lround(w / aspect));
    if (h > target.height()) {
        h = target.height();
        w = static_cast<int>(std::lround(h * aspect));
    }
    // Very thin targets still give at least one pixel each way.
    return QSize(std::max(w, 1), std::max(h, 1));
}

// First reuses a same-size entry held by nobody else; otherwise overwrites entries in turn (0, 1,
// 2, 0...).
QImage *VideoFilterChain::takeImage(QSize size)
{
    // A picture the panel has let go of (only this pool holds it) is written again: a fresh
    // image of panel size costs its page faults on every picture.
    for (QImage &pooled : pool_) {
        if (pooled.size() == size && pooled.isDetached())
            return &pooled;
    }
    QImage &entry = pool_[nextPooled_];
    nextPooled_ = (nextPooled_ + 1) % pool_.size();
    entry = QImage(size, QImage::Format_RGB32);
    // A failed allocation leaves a null image, which is reported as nullptr.
    return entry.isNull() ? nullptr : &entry;
}

QImage VideoFilterChain::Convert(const AVFrame *frame, QSize target)
{
    const QSize size = FitSize(frame->width, frame->height, frame->sample_aspect_ratio, target);
    if (size.isEmpty())
        return {};
    // PlainFormat may also set fullRange, for the YUVJ formats.
    bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat srcFmt =
        YuvPictureConverter::PlainFormat(static_cast<AVPixelFormat>(frame->format), fullRange);
    // Written through the pool's own reference, so bits() does not detach a copy.
    QImage *pooled = takeImage(size);
    if (!pooled)
        return {};
    QImage &image = *pooled;
    // The returned copy shares the pool entry, so the entry stays in use until the caller lets it
    // go.
    if (YuvPictureConverter::Handles(srcFmt, frame->colorspace, fullRange))
        return yuv_.Convert(frame, srcFmt, fullRange, image) ? image : QImage();
    // The cached context is reused while sizes and formats are unchanged.
    sws_ =
        sws_getCachedContext(sws_, frame->width, frame->height, srcFmt, size.width(), size.height(),
                             AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws_)
        return {};
    {
        // The picture's matrix (BT.709 when it says so, else BT.601) and range.
        const int *matrix = sws_getCoefficients(
            frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
        int *invTable, *table, srcRange, dstRange, brightness, contrast, saturation;
        // The details are written only when the range or the first four coefficients differ from
        // the picture's, so an unchanged picture type does not reset them.
        if (sws_getColorspaceDetails(sws_, &invTable, &srcRange, &table, &dstRange, &brightness,
                                     &contrast, &saturation) >= 0 &&
            (srcRange != (fullRange ? 1 : 0) || std::memcmp(invTable, matrix, 4 * sizeof(int)))) {
            sws_setColorspaceDetails(sws_, matrix, fullRange ? 1 : 0, table, 1, brightness,
                                     contrast, saturation);
        }
    }
    uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    // The whole picture is scaled as a single slice.
    if (sws_scale(sws_, frame->data, frame->linesize, 0, frame->height, dst, dstStride) <= 0)
        return {};
    return image;
}

} // namespace rovana
