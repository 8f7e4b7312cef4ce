/*
 * Opens media files with libavformat to learn what exports need: the stream layout and picture
 * sizes, the length, and whether any picture data is present. Each public function opens its file
 * through open(), whose owning handle closes the context when it goes out of scope.
 */
#include "export/ExportMedia.h"

#include "export/ExportCommands.h"

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace rovana {
namespace {
struct FormatCloser
{
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};
using Format = std::unique_ptr<AVFormatContext, FormatCloser>;

Format open(const QString &path, QString *error)
{
    AVFormatContext *raw = nullptr;
    int rc = avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr);
    if (rc >= 0)
        rc = avformat_find_stream_info(raw, nullptr);
    if (rc < 0) {
        // When the stream-info read fails, the context is already open and nothing owns it yet, so
        // it is closed here.
        if (raw)
            avformat_close_input(&raw);
        if (error) {
            char text[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(rc, text, sizeof text);
            *error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(text));
        }
        return nullptr;
    }
    return Format(raw);
}

bool isVideo(const AVFormatContext *f, int index)
{
    return index >= 0 && index < static_cast<int>(f->nb_streams) &&
           f->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
}

QSize sizeOf(const AVFormatContext *f, int index)
{
    const AVCodecParameters *p = f->streams[index]->codecpar;
    return {p->width, p->height};
}
} // namespace

bool ProbeExportSource(const QString &path, ExportSource *source, QString *error)
{
    Format f = open(path, error);
    if (!f)
        return false;
    ExportSource s;
    s.path = path;
    // The duration is in AV_TIME_BASE units (microseconds), so 60000000 gives 60 seconds; a
    // missing or zero duration counts as unknown.
    s.seconds = f->duration > 0 ? f->duration / double(AV_TIME_BASE) : 0;
    if (s.seconds <= 0) {
        if (error)
            *error = QStringLiteral("%1: the clip's length is unknown").arg(path);
        return false;
    }
    // The front stream counts only when the clip's kind names an index and that stream is video;
    // otherwise frontStream stays -1.
    if (const auto front = FrontStreamIndex(path); front && isVideo(f.get(), *front)) {
        s.frontStream = *front;
        s.frontSize = sizeOf(f.get(), *front);
    }
    if (isVideo(f.get(), rearStreamIndex)) {
        s.rearStream = rearStreamIndex;
        s.rearSize = sizeOf(f.get(), rearStreamIndex);
    }
    s.audioStream = av_find_best_stream(f.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // av_find_best_stream returns a negative error code when there is no audio, and that code is
    // folded to -1, the field's "no sound".
    if (s.audioStream < 0)
        s.audioStream = -1;
    *source = s;
    return true;
}

bool HoldsPictures(const QString &path)
{
    Format f = open(path, nullptr);
    if (!f)
        return false;
    const int video = av_find_best_stream(f.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0)
        return false;
    AVPacket *packet = av_packet_alloc();
    bool found = false;
    // Stops at the first packet of the chosen video stream that carries data. Packets of other
    // streams are skipped, and end of file or a read error ends the loop with false.
    while (!found && av_read_frame(f.get(), packet) >= 0) {
        found = packet->stream_index == video && packet->size > 0;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return found;
}

double MediaSeconds(const QString &path)
{
    Format f = open(path, nullptr);
    if (!f || f->duration <= 0)
        return -1;
    return f->duration / double(AV_TIME_BASE);
}

} // namespace rovana
