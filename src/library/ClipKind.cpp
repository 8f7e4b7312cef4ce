/*
 * Classifies clip files by a three-letter extension and gives, by kind, the stream indices of the
 * front camera, the sound and the rear camera.
 */
#include "library/ClipKind.h"
#include <QFile>
#include <QFileInfo>

namespace rovana {

ClipKind ClipKindOfName(std::string_view name)
{
    // The dot must be fourth from the end, so "a.avi" qualifies but ".mp4x" does not.
    if (name.size() < 4 || name[name.size() - 4] != '.')
        return ClipKind::Other;
    const std::string_view ext = name.substr(name.size() - 3);
    // is accepts a lowercase letter or its uppercase form by ASCII offset, such as 'V' for 'v'.
    const auto is = [](char c, char lower) { return c == lower || c == lower - 'a' + 'A'; };
    if (is(ext[0], 'a') && is(ext[1], 'v') && is(ext[2], 'i'))
        return ClipKind::Avi;
    // The digit 4 has no case, so it is compared directly.
    if (is(ext[0], 'm') && is(ext[1], 'p') && ext[2] == '4')
        return ClipKind::Mp4;
    return ClipKind::Other;
}

ClipKind ClipKindOf(const QString &clipPath)
{
    // Only the file name is examined, as UTF-8 bytes, so a folder in the path named like a clip
    // does not change the kind.
    const QByteArray name = QFileInfo(clipPath).fileName().toUtf8();
    return ClipKindOfName(std::string_view(name.constData(), static_cast<size_t>(name.size())));
}

std::optional<int> FrontStreamIndex(ClipKind kind)
{
    switch (kind) {
    case ClipKind::Avi:
        return 0;
    case ClipKind::Mp4:
        return 1;
    case ClipKind::Other:
        break;
    }
    return std::nullopt;
}

std::optional<int> FrontStreamIndex(const QString &clipPath)
{
    return FrontStreamIndex(ClipKindOf(clipPath));
}

std::optional<int> SoundStreamIndex(ClipKind kind)
{
    switch (kind) {
    case ClipKind::Avi:
        return 1;
    case ClipKind::Mp4:
        return 0;
    case ClipKind::Other:
        break;
    }
    return std::nullopt;
}

CameraStreams CameraStreamsOf(ClipKind kind, const std::vector<bool> &isPicture)
{
    const int count = static_cast<int>(isPicture.size());
    // Indices out of range count as not a picture, so a short stream list is never read past its
    // end.
    auto picture = [&](int i) { return i >= 0 && i < count && isPicture[static_cast<size_t>(i)]; };
    CameraStreams s;
    // The front camera is the kind's usual stream when that stream is a picture; otherwise it is
    // the first picture stream. An MP4 whose stream 1 is not a picture takes stream 0 if that one
    // is. With no picture at all, front stays unset.
    if (const auto front = FrontStreamIndex(kind); front && picture(*front)) {
        s.front = *front;
    } else {
        for (int i = 0; i < count && s.front < 0; ++i)
            if (picture(i))
                s.front = i;
    }
    // Only AVI clips get a rear camera, and never on the same stream as the front.
    if (kind == ClipKind::Avi && picture(rearStreamIndex) && rearStreamIndex != s.front)
        s.rear = rearStreamIndex;
    return s;
}

} // namespace rovana
