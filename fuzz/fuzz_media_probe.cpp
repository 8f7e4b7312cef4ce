// The catalogue's probe: any file either describes or is refused, without a crash, a hang or
// a leak, and its resolution text is one of the three the catalogue knows.
#include "FuzzInputFile.h"
#include "library/MediaProbe.h"

#include <QString>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    rovana::QuietMediaLibraryLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &file = rovana::fuzz::InputPath(".avi");
    rovana::fuzz::WriteInput(file, data, size);
    const QString path = QString::fromStdString(file);

    QString description;
    const bool opened = rovana::DescribeMediaFile(path, &description);
    if (!opened && !description.isEmpty())
        __builtin_trap();
    const QString resolution = rovana::ProbeResolution(path);
    if (resolution != QLatin1String("FHD") && resolution != QLatin1String("HD") &&
        !resolution.isEmpty())
        __builtin_trap();
    return 0;
}
