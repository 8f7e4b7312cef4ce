// Clip telemetry reader: any file content either reads or fails cleanly, by both ways the
// tag scan reaches the bytes, with the same answer.
#include "FuzzInputFile.h"
#include "telemetry/TagSearch.h"
#include "telemetry/TelemetryReader.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

rovana::TelemetryReadResult ReadWith(bool mapFiles, const std::string &path,
                                     rovana::ClipTelemetry &telemetry)
{
    // A small mapped window makes inputs of a few kilobytes cross window boundaries.
    rovana::SetTagScanSettings({mapFiles, 4096});
    return rovana::ReadClipTelemetry(path, telemetry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = rovana::fuzz::InputPath(".avi");
    rovana::fuzz::WriteInput(path, data, size);

    rovana::ClipTelemetry mapped, streamed;
    const auto a = ReadWith(true, path, mapped);
    const auto b = ReadWith(false, path, streamed);
    if (a.status != b.status || mapped.fixes.size() != streamed.fixes.size() ||
        mapped.samples.size() != streamed.samples.size())
        std::abort();
    // Records only ever come from bytes inside the file.
    if (mapped.fixes.size() * 8 > size + 8 || mapped.samples.size() > size)
        std::abort();

    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    for (const std::string_view tag : {"gpsa", "gps0", "gsea", "gsen", "RIFF", "ab"}) {
        const int64_t start = size > 0 ? int64_t(data[0]) - 16 : 0;
        const int64_t at = rovana::FindTagOffset(fd, tag, start);
        if (at >= 0 &&
            (tag.size() != 4 || at + 4 > int64_t(size) || at < std::max<int64_t>(start, 0) ||
             std::string_view(reinterpret_cast<const char *>(data) + at, 4) != tag))
            std::abort();
    }
    ::close(fd);
    return 0;
}
