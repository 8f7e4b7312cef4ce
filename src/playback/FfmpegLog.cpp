/*
 * Routes FFmpeg's log into Qt's logging. logCallback formats each piece into a per-thread buffer
 * until a newline arrives, then hands the whole line, under logMutex, to one shared
 * RepeatCollapser. That collapser writes error-level lines as warnings and the rest as info.
 * RouteFfmpegLog installs the callback only once.
 */
#include "playback/FfmpegLog.h"
#include "playback/FfmpegApi.h"
#include <QLoggingCategory>
#include <cctype>
#include <cstdarg>

Q_LOGGING_CATEGORY(lcFfmpeg, "rovana.ffmpeg")

namespace rovana {

std::string RepeatCollapser::Shape(const std::string &line)
{
    std::string out;
    out.reserve(line.size());
    // Example: "offset 0x1f at 42" becomes "offset # at #", so lines differing only in numbers
    // share a shape.
    for (size_t i = 0; i < line.size();) {
        const auto digit = [&](size_t k) {
            return k < line.size() && std::isdigit(static_cast<unsigned char>(line[k]));
        };
        if (!digit(i)) {
            out += line[i++];
            continue;
        }
        // A bare "0x" followed by no hex digits still becomes one "#".
        if (line[i] == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
            i += 2;
            while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i])))
                ++i;
        } else {
            while (digit(i))
                ++i;
        }
        out += '#';
    }
    return out;
}

void RepeatCollapser::Add(int level, const std::string &line)
{
    std::string shape = Shape(line);
    // Flush clears shape_, so the first line after it is always written. An empty line has an
    // empty shape and is never counted as a repeat.
    if (!shape_.empty() && shape == shape_) {
        ++repeats_;
        return;
    }
    Flush();
    shape_ = std::move(shape);
    level_ = level;
    sink_(level, line);
}

void RepeatCollapser::Flush()
{
    if (repeats_ > 0)
        sink_(level_, "last message repeated " + std::to_string(repeats_) + " times");
    repeats_ = 0;
    shape_.clear();
}

namespace {

std::mutex logMutex;

RepeatCollapser &collapser()
{
    static RepeatCollapser c([](int level, const std::string &line) {
        if (level <= AV_LOG_ERROR)
            qCWarning(lcFfmpeg, "%s", line.c_str());
        else
            qCInfo(lcFfmpeg, "%s", line.c_str());
    });
    return c;
}

void logCallback(void *avcl, int level, const char *fmt, va_list vl)
{
    // Lines above the level set in RouteFfmpegLog (AV_LOG_ERROR) are dropped before any
    // formatting.
    if (level > av_log_get_level())
        return;
    // A line may come in pieces; it is written once its newline has arrived.
    thread_local std::string pending;
    // Kept across calls so FFmpeg writes its context prefix only at the start of a line, not
    // before each piece.
    thread_local int printPrefix = 1;
    char piece[1024];
    va_list copy;
    // A copy is formatted so the caller's va_list is left untouched.
    va_copy(copy, vl);
    av_log_format_line2(avcl, level, fmt, copy, piece, sizeof piece, &printPrefix);
    va_end(copy);
    pending += piece;
    if (pending.empty() || pending.back() != '\n')
        return;
    // The newline is stripped because the Qt log adds its own.
    pending.pop_back();
    std::lock_guard lock(logMutex);
    collapser().Add(level, pending);
    pending.clear();
}

} // namespace

void RouteFfmpegLog()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(&logCallback);
    });
}

} // namespace rovana
