// Viewer settings reader: any file content reads as a value or the caller's default, and the
// integer rule alone accepts any text.
#include "FuzzInputFile.h"
#include "platform/IniFile.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    rovana::ParseIniInteger(text, -7);

    const std::string &file = rovana::fuzz::InputPath(".ini");
    rovana::fuzz::WriteInput(file, data, size);
    const QString path = QString::fromStdString(file);
    rovana::ReadInteger(path, QStringLiteral("Setting"), QStringLiteral("Volume"), 5);
    const QString value =
        rovana::ReadString(path, QStringLiteral("setting"), QStringLiteral("LastDir"), QString());
    if (value.size() > 2047)
        __builtin_trap();
    rovana::ReadString(path, QStringLiteral(""), QStringLiteral(""), QStringLiteral("d"));
    return 0;
}
