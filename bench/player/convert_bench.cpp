// CPU cost of turning one decoded 1080p picture into the panel's 1280x720 RGB image: the
// viewer's conversion against plain swscale with the fast bilinear scaler, side by side.
// CPU is the whole process's, the scaler's slice threads included. The "cold" cases go
// round eight pictures (24 MB), so each comes from memory as a freshly decoded one does.
// Usage: build/bin/bench_picture_convert
#include "playback/VideoFilterChain.h"
#include <benchmark/benchmark.h>
#include <vector>

using namespace rovana;

namespace {

// Allocates a 1920x1080-style frame at default alignment and fills it with a pattern that varies
// by row, column and plane, so the scaler works on non-uniform data.
ff::FramePtr MakePicture(AVPixelFormat format, int width, int height)
{
    ff::FramePtr f(av_frame_alloc());
    f->format = format;
    f->width = width;
    f->height = height;
    f->sample_aspect_ratio = {1, 1};
    av_frame_get_buffer(f.get(), 0);
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(format);
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma rows come from the format's vertical shift: yuv420p has a shift of 1, giving
        // ceil(1080 / 2) = 540 rows, while yuv422p has 0, giving 1080 rows.
        const int h = plane ? AV_CEIL_RSHIFT(height, d->log2_chroma_h) : height;
        // Each row is written across the whole linesize, padding included, not just the visible
        // width.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < f->linesize[plane]; ++x)
                f->data[plane][y * f->linesize[plane] + x] =
                    static_cast<uint8_t>((x * (plane + 1) + y * 3) & 0xff);
    }
    return f;
}

// Both benchmarks scale to this size, so their timings compare the same output.
const QSize kPanel(1280, 720);

std::vector<ff::FramePtr> MakePictures(AVPixelFormat format, bool cold)
{
    std::vector<ff::FramePtr> pictures;
    // The warm case reuses one picture, which stays in cache between iterations; the cold case
    // cycles through eight.
    for (int i = 0; i < (cold ? 8 : 1); ++i)
        pictures.push_back(MakePicture(format, 1920, 1080));
    return pictures;
}

void BM_PanelConversion(benchmark::State &state, AVPixelFormat format, bool cold)
{
    const auto pictures = MakePictures(format, cold);
    VideoFilterChain chain;
    size_t next = 0;
    for (auto _ : state) {
        // The index wraps with the modulo: with eight pictures, the ninth iteration takes picture
        // 0 again.
        QImage image = chain.Convert(pictures[next++ % pictures.size()].get(), kPanel);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_Swscale(benchmark::State &state, AVPixelFormat format, bool cold)
{
    const auto pictures = MakePictures(format, cold);
    // The context is built once, outside the timed loop, so only the per-picture scaling is
    // measured.
    SwsContext *sws = sws_getContext(1920, 1080, format, kPanel.width(), kPanel.height(),
                                     AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    size_t next = 0;
    for (auto _ : state) {
        const AVFrame *pic = pictures[next++ % pictures.size()].get();
        // A new image is allocated on every iteration, so allocation is counted here just as it is
        // for the image Convert returns.
        QImage image(kPanel, QImage::Format_RGB32);
        uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
        int stride[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
        // The whole source height is scaled in one call, starting at row 0.
        sws_scale(sws, pic->data, pic->linesize, 0, 1080, dst, stride);
        benchmark::DoNotOptimize(image.constBits());
    }
    sws_freeContext(sws);
}

} // namespace

BENCHMARK_CAPTURE(BM_Swscale, yuv420p, AV_PIX_FMT_YUV420P, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_PanelConversion, yuv420p, AV_PIX_FMT_YUV420P, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Swscale, yuv420p_cold, AV_PIX_FMT_YUV420P, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_PanelConversion, yuv420p_cold, AV_PIX_FMT_YUV420P, true)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Swscale, yuv422p, AV_PIX_FMT_YUV422P, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_PanelConversion, yuv422p, AV_PIX_FMT_YUV422P, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
// NV12 is measured only through the panel conversion and has no plain swscale counterpart.
BENCHMARK_CAPTURE(BM_PanelConversion, nv12_through_swscale, AV_PIX_FMT_NV12, false)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

BENCHMARK_MAIN();
