#pragma once
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

namespace rovana {

// What a recorder clip is, decided here and nowhere else: its kind by the file name, and
// which of its streams carries the front and the rear camera's picture.

enum class ClipKind { Avi, Mp4, Other };

// By the extension, case ignored: ".avi", ".mp4", anything else (also a name without one).
ClipKind ClipKindOfName(std::string_view fileName);
// The same for a path; the folder part does not count ("/card.avi/clip" is Other).
ClipKind ClipKindOf(const QString &clipPath);

// The recorder's stream order. AVI: 0 front picture, 1 sound, 2 rear picture. MP4: 0 sound,
// 1 front picture, no rear.
std::optional<int> FrontStreamIndex(ClipKind kind);
std::optional<int> FrontStreamIndex(const QString &clipPath);
std::optional<int> SoundStreamIndex(ClipKind kind);
// The rear picture is stream 2 (the rear export copies that stream of any clip).
constexpr int rearStreamIndex = 2;

// The picture streams a player shows for each camera, -1 when there is none.
struct CameraStreams
{
    int front = -1;
    int rear = -1;
};

// `isPicture` has one entry per stream of the opened file. The front is the recorder's front
// stream when that is a picture, else the first picture stream (a clip from elsewhere); the
// rear is stream 2 of an AVI when that is a picture too.
CameraStreams CameraStreamsOf(ClipKind kind, const std::vector<bool> &isPicture);

} // namespace rovana
