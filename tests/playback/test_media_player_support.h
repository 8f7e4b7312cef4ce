#pragma once
#include "playback/MediaPlayer.h"
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <string>

namespace rovana::testing {

// Clips made once per test run with the ffmpeg tool, in a folder removed at exit.
struct MediaClips
{
    QString avi;      // 3 s, MJPEG 320x240 25 fps front (0) + PCM stereo (1) + rear (2)
    QString aviFront; // 3 s, front picture only (0) + PCM stereo (1)
    QString mp4;      // 3 s, AAC stereo (0) + H.264 320x240 25 fps, key frame every second (1)
    QString longAvi;  // 8 s version of `avi` (a few megabytes), source of the damaged clips
    QString twoSizes; // 4 s, MJPEG 25 fps front 320x240 (0) + PCM stereo (1) + rear 160x120 (2)
    QString silent;   // 6 s, MJPEG 320x240 25 fps front only, no sound
    // 12 s, H.264 25 fps front 320x240 (0) + PCM stereo (1) + rear 160x120 (2), a key frame
    // at every whole second
    QString keyEverySecond;
};
const MediaClips &mediaClips();
// Runs ffmpeg with the arguments; fails the test when it fails.
bool runFfmpeg(const QStringList &args);

// Threads of this process right now.
int threadCount();
// Waits (events processed) until the thread count is back to `count`; true when it is.
// A joined thread may still be listed for a moment: the kernel wakes the joiner just before
// it removes the task. A thread left running stays, so a short wait tells the two apart.
bool waitThreadCount(int count, int timeoutMs = 3000);
// The names of this process's threads, for messages.
std::string threadNames();

// Waits until a state arrives on the spy (OnState) after `from` entries.
bool waitForState(QSignalSpy &spy, PlayerState state, int timeoutMs = 10000);
// Waits until `spy` holds more than `count` entries.
bool waitForCount(QSignalSpy &spy, int count, int timeoutMs = 10000);

} // namespace rovana::testing
