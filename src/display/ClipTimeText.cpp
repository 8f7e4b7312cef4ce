#include "display/ClipTimeText.h"
#include "library/ClipKind.h"

#include <QFileInfo>

namespace rovana {

int32_t ClipSecond(int64_t timeUs)
{
    // 128-bit sum: a position near the 64-bit limit must not overflow when 5 ms are added.
    const __int128 secs = (static_cast<__int128>(timeUs) + 5000) / 1000000;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(secs)));
}

QString ClipTimeText(int32_t secs)
{
    const int32_t minutesTotal = secs / 60;
    return QString::asprintf("%.2d:%.2d:%.2d", minutesTotal / 60, minutesTotal % 60, secs % 60);
}

bool IsAviClipPath(const QString &path)
{
    return ClipKindOf(path) == ClipKind::Avi;
}

} // namespace rovana
