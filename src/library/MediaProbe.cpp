/*
 * Opens a media file with libavformat and builds a text dump from the container's metadata,
 * chapters, programs and streams, plus a length taken from the headers. Stream info is analysed
 * only when some video stream's size is unknown, within a 2 MiB and one-second budget. ProbeClip
 * turns that dump into FHD or HD by searching for 1920x1080, and ProbeResolution keeps just that
 * text. A unique_ptr with FormatCloser holds the context, so every return after opening closes it.
 */
#include "library/MediaProbe.h"

#include "library/ProbeCache.h"
#include "platform/FileCheck.h"
#include "platform/FileNameBytes.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace rovana {
namespace {

void appendMetadata(QString &out, const AVDictionary *metadata, const char *indent)
{
    const AVDictionaryEntry *entry = nullptr;
    bool first = true;
    // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the previous entry
    // moves to the next one. The Metadata: heading is written only when at least one entry exists.
    while ((entry = av_dict_get(metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        if (first) {
            out += QString::fromUtf8(indent) + QStringLiteral("Metadata:\n");
            first = false;
        }
        out += QString::fromUtf8(indent) + QStringLiteral("  ") + QString::fromUtf8(entry->key) +
               QStringLiteral(": ") + QString::fromUtf8(entry->value) + QLatin1Char('\n');
    }
}

bool videoSizesKnown(const AVFormatContext *format)
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters *par = format->streams[i]->codecpar;
        // Only video streams are checked; a file without video counts as known, so no stream
        // analysis runs.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && (par->width <= 0 || par->height <= 0))
            return false;
    }
    return true;
}

// The container's length; without one, the longest stream's as its header gives it.
qint64 headerLengthMs(const AVFormatContext *format)
{
    // format->duration is in AV_TIME_BASE units (microseconds), so dividing by 1000 gives
    // milliseconds: 61,500,000 becomes 61,500.
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return format->duration / 1000;
    int64_t longest = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *stream = format->streams[i];
        // Each stream's duration is rescaled from its time base to milliseconds; 900,000 at
        // 1/90000 gives 10,000. The result stays -1 when no stream knows its length.
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            longest = std::max(
                longest, av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000}));
    }
    return longest;
}

struct FormatCloser
{
    // avformat_close_input frees the context through the pointer it is given.
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};

} // namespace

bool DescribeMediaFile(const QString &path, QString *description, qint64 *lengthMs)
{
    description->clear();
    if (lengthMs)
        *lengthMs = -1;
    if (!CheckRegularFile(path))
        return false;
    // The path goes to libavformat in the byte form PathToBytes gives.
    const QByteArray name = PathToBytes(path);
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, name.constData(), nullptr, nullptr) < 0)
        return false;
    std::unique_ptr<AVFormatContext, FormatCloser> format(raw);

    if (!videoSizesKnown(format.get())) {
        // The header left a picture size open: let the libraries look at the first packets,
        // within a small budget.
        format->probesize = 2 * 1024 * 1024;
        format->max_analyze_duration = AV_TIME_BASE;
        // The return value is ignored: the dump uses whatever sizes the headers and this pass
        // produced.
        avformat_find_stream_info(format.get(), nullptr);
    }

    QString out = QStringLiteral("Input #0, %1, from '%2':\n")
                      .arg(QString::fromUtf8(format->iformat->name), DisplayPath(path));
    appendMetadata(out, format->metadata, "  ");
    // This line shows the raw microsecond value, not milliseconds.
    if (format->duration != AV_NOPTS_VALUE)
        out += QStringLiteral("  Duration: %1 us, bitrate: %2\n")
                   .arg(format->duration)
                   .arg(format->bit_rate);
    for (unsigned i = 0; i < format->nb_chapters; ++i) {
        out += QStringLiteral("    Chapter #0:%1\n").arg(i);
        appendMetadata(out, format->chapters[i]->metadata, "      ");
    }
    for (unsigned i = 0; i < format->nb_programs; ++i) {
        out += QStringLiteral("  Program %1\n").arg(format->programs[i]->id);
        appendMetadata(out, format->programs[i]->metadata, "    ");
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *stream = format->streams[i];
        const AVCodecParameters *par = stream->codecpar;
        const char *type = av_get_media_type_string(par->codec_type);
        out += QStringLiteral("  Stream #0:%1: %2: %3")
                   .arg(i)
                   .arg(QString::fromUtf8(type ? type : "Unknown"),
                        QString::fromUtf8(avcodec_get_name(par->codec_id)));
        // The size is written as width x height only when both are positive; this text is what
        // ProbeClip searches for.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && par->width > 0 && par->height > 0)
            out += QStringLiteral(", %1x%2").arg(par->width).arg(par->height);
        out += QLatin1Char('\n');
        appendMetadata(out, stream->metadata, "    ");
    }
    *description = out;
    if (lengthMs)
        *lengthMs = headerLengthMs(format.get());
    return true;
}

ProbeAnswer ProbeClip(const QString &path)
{
    const QString trimmed = path.trimmed();
    // A blank path gives an empty answer without opening anything.
    if (trimmed.isEmpty())
        return {};
    QString description;
    ProbeAnswer answer;
    if (!DescribeMediaFile(trimmed, &description, &answer.lengthMs))
        return {};
    // Any occurrence of 1920x1080 in the dump counts, metadata text included; every other file
    // that opened is HD.
    answer.info = description.contains(QLatin1String("1920x1080")) ? QStringLiteral("FHD")
                                                                   : QStringLiteral("HD");
    return answer;
}

QString ProbeResolution(const QString &path)
{
    return ProbeClip(path).info;
}

void QuietMediaLibraryLog()
{
    // Sets libav's global log level, so it holds for every later libav call in the process.
    av_log_set_level(AV_LOG_QUIET);
}

} // namespace rovana
