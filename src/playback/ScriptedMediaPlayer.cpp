/*
 * Implements a player with no decoding: each override appends its text to calls and updates a few
 * fields, and events fire only from the Fire methods or from the state changes that Pause, Resume,
 * TogglePause, Stop and StepFrame raise. Open copies streams into openStreams_, so a test can
 * change streams for the next file without touching the open one, and Stop empties it, so
 * StreamCount is then 0. A prepared next clip waits in preparedNext_ until FireNextClip hands over
 * to it, and Open, Stop and DropNext forget it. raiseState delivers OnState directly or queued, as
 * queuedEvents says.
 */
#include "playback/ScriptedMediaPlayer.h"
#include <QMetaObject>

namespace rovana {

ScriptedMediaPlayer::ScriptedMediaPlayer(QObject *parent) : MediaPlayer(parent) {}

namespace {
QString cameraName(Camera camera)
{
    return camera == Camera::Rear ? QStringLiteral("rear") : QStringLiteral("front");
}
} // namespace

void ScriptedMediaPlayer::FireFileOpen()
{
    // Set before the emit, so handlers of OnFileOpen already get a frame size from FrameSize and
    // true from HasRearPicture when rearPicture is set.
    fileOpenFired_ = true;
    emit OnFileOpen(duration, frameWidth, frameHeight);
}

void ScriptedMediaPlayer::FireNextClip()
{
    // Copied before clearing, so PreparedNext answers empty while OnNextClip runs.
    const QString path = preparedNext_;
    preparedNext_.clear();
    openedFile = path;
    // The handover resets the stream list and position as Open does, but leaves stopped, paused_
    // and the sinks as they were.
    openStreams_ = streams;
    position_ = kNoTime;
    emit OnNextClip(path);
    FireFileOpen();
}

bool ScriptedMediaPlayer::PrepareNext(const QString &fileName)
{
    calls << QStringLiteral("PrepareNext(%1)").arg(fileName);
    // A stopped player refuses and remembers nothing, though the call is still recorded.
    if (stopped)
        return false;
    preparedNext_ = fileName;
    return true;
}

void ScriptedMediaPlayer::DropNext()
{
    calls << QStringLiteral("DropNext");
    preparedNext_.clear();
}

void ScriptedMediaPlayer::FirePosition(PlayerTime position)
{
    // Kept so CurrentPosition answers the last fired position.
    position_ = position;
    emit OnPosition(position);
}

void ScriptedMediaPlayer::FireState(PlayerState state)
{
    emit OnState(state);
}

void ScriptedMediaPlayer::FeedAudio(PlayerTime pts, int16_t *samples, int frames, int channels)
{
    // The hook runs only when SetAudioHook switched it on and SetOnAudioHook gave one.
    if (hookOn_ && hook_)
        hook_(pts, samples, frames, channels);
}

int ScriptedMediaPlayer::CallCount(const QString &prefix) const
{
    // Matches by prefix, so "Stop" counts both "Stop" and "Stop(wait)", and "Seek(" counts every
    // seek.
    int n = 0;
    for (const QString &c : calls)
        n += c.startsWith(prefix) ? 1 : 0;
    return n;
}

void ScriptedMediaPlayer::raiseState(PlayerState state)
{
    // Queued, the emit happens after the caller returns, when the state fields already hold the
    // new state.
    if (queuedEvents)
        QMetaObject::invokeMethod(
            this, [this, state] { emit OnState(state); }, Qt::QueuedConnection);
    else
        emit OnState(state);
}

bool ScriptedMediaPlayer::Open(const QString &fileName, std::shared_ptr<FrameSink> front,
                               std::shared_ptr<FrameSink> rear)
{
    calls << QStringLiteral("Open(%1)").arg(fileName);
    // Cleared even when the open is refused, so FrameSize stays empty until the next FireFileOpen.
    fileOpenFired_ = false;
    preparedNext_.clear();
    // A refused open drops the sinks but leaves stopped, openedFile and the stream list unchanged,
    // so a clip open before still reads as open.
    if (!openResult) {
        sinks_ = {};
        return false;
    }
    sinks_ = {std::move(front), std::move(rear)};
    openedFile = fileName;
    openStreams_ = streams;
    // IsOpen is true from here, before any OnFileOpen has fired.
    stopped = false;
    paused_ = false;
    position_ = kNoTime;
    selectedStream = -1;
    return true;
}

void ScriptedMediaPlayer::Pause()
{
    calls << QStringLiteral("Pause");
    // Pausing twice raises psPause only once; the second call is only recorded.
    if (stopped || paused_)
        return;
    paused_ = true;
    raiseState(psPause);
}

void ScriptedMediaPlayer::Resume()
{
    calls << QStringLiteral("Resume");
    if (stopped || !paused_)
        return;
    paused_ = false;
    raiseState(psResume);
}

void ScriptedMediaPlayer::TogglePause()
{
    calls << QStringLiteral("TogglePause");
    if (stopped)
        return;
    paused_ = !paused_;
    raiseState(paused_ ? psPause : psResume);
}

void ScriptedMediaPlayer::Stop(bool wait)
{
    calls << (wait ? QStringLiteral("Stop(wait)") : QStringLiteral("Stop"));
    // Dropped before the stopped check, so Stop on a stopped player still forgets a prepared clip.
    preparedNext_.clear();
    if (stopped)
        return;
    stopped = true;
    paused_ = false;
    openStreams_.clear();
    fileOpenFired_ = false;
    raiseState(psStop);
}

void ScriptedMediaPlayer::Seek(PlayerTime position)
{
    calls << QStringLiteral("Seek(%1)").arg(position);
    // Changes CurrentPosition without raising OnPosition; ignored while stopped.
    if (!stopped)
        position_ = position;
}

void ScriptedMediaPlayer::StepFrame(int direction)
{
    calls << QStringLiteral("StepFrame(%1)").arg(direction);
    // Only a paused open player steps; direction is recorded but has no effect.
    if (!stopped && paused_)
        raiseState(psStep);
}

void ScriptedMediaPlayer::SelectVideoStream(int streamIndex)
{
    calls << QStringLiteral("SelectVideoStream(%1)").arg(streamIndex);
    // With the default streams {true, false, true}, indices 0 and 2 are taken and 1 is ignored.
    if (IsVideoStream(streamIndex))
        selectedStream = streamIndex;
}

void ScriptedMediaPlayer::SetPlaybackSpeed(double factor)
{
    calls << QStringLiteral("SetPlaybackSpeed(%1)").arg(factor);
    speed_ = factor;
}

void ScriptedMediaPlayer::SetMasterClock(int kind)
{
    calls << QStringLiteral("SetMasterClock(%1)").arg(kind);
}

void ScriptedMediaPlayer::RepositionVideo()
{
    calls << QStringLiteral("RepositionVideo");
}

int ScriptedMediaPlayer::StreamCount() const
{
    return static_cast<int>(openStreams_.size());
}

bool ScriptedMediaPlayer::IsVideoStream(int streamIndex) const
{
    return streamIndex >= 0 && streamIndex < StreamCount() && openStreams_[streamIndex];
}

void ScriptedMediaPlayer::SetSinks(std::shared_ptr<FrameSink> front,
                                   std::shared_ptr<FrameSink> rear)
{
    // Names compare against the sinks held before this call: passing the held sinks swapped
    // records "SetSinks(rear,front)", and a sink not held is "new".
    auto name = [this](const std::shared_ptr<FrameSink> &sink) {
        if (!sink)
            return QStringLiteral("-");
        if (sink == sinks_[0])
            return QStringLiteral("front");
        if (sink == sinks_[1])
            return QStringLiteral("rear");
        return QStringLiteral("new");
    };
    calls << QStringLiteral("SetSinks(%1,%2)").arg(name(front), name(rear));
    sinks_ = {std::move(front), std::move(rear)};
}

std::shared_ptr<FrameSink> ScriptedMediaPlayer::Sink(Camera camera) const
{
    return sinks_[index(camera)];
}

QSize ScriptedMediaPlayer::FrameSize(Camera camera) const
{
    // Empty before OnFileOpen has fired, and for the rear camera when rearPicture is false.
    if (!fileOpenFired_ || (camera == Camera::Rear && !rearPicture))
        return {};
    return {frameWidth, frameHeight};
}

void ScriptedMediaPlayer::setVideoFilterText(Camera camera, const QString &text)
{
    calls << QStringLiteral("setVideoFilterText(%1,%2)").arg(cameraName(camera), text);
    filterText_[index(camera)] = text;
}

void ScriptedMediaPlayer::setFlipVertical(Camera camera, bool on)
{
    calls << QStringLiteral("setFlipVertical(%1,%2)").arg(cameraName(camera)).arg(on ? 1 : 0);
    flip_[index(camera)] = on;
}

bool ScriptedMediaPlayer::SendFilterCommand(Camera camera, const QString &target,
                                            const QString &command, const QString &argument)
{
    calls << QStringLiteral("SendFilterCommand(%1,%2,%3,%4)")
                 .arg(cameraName(camera), target, command, argument);
    // False while stopped, whatever filterCommandResult says.
    return !stopped && filterCommandResult;
}

void ScriptedMediaPlayer::SetMute(bool on)
{
    calls << QStringLiteral("SetMute(%1)").arg(on ? 1 : 0);
    mute_ = on;
}

void ScriptedMediaPlayer::SetAudioVolume(double left, double right)
{
    calls << QStringLiteral("SetAudioVolume(%1,%2)").arg(left).arg(right);
    left_ = left;
    right_ = right;
}

void ScriptedMediaPlayer::SetAudioHook(bool on)
{
    calls << QStringLiteral("SetAudioHook(%1)").arg(on ? 1 : 0);
    hookOn_ = on;
}

} // namespace rovana
