#include "playback/ScriptedMediaPlayer.h"
#include <QMetaObject>

namespace rovana {

ScriptedMediaPlayer::ScriptedMediaPlayer(QObject *parent) : MediaPlayer(parent) {}

void ScriptedMediaPlayer::FireFileOpen()
{
    emit OnFileOpen(duration, frameWidth, frameHeight);
}

void ScriptedMediaPlayer::FirePosition(PlayerTime position)
{
    position_ = position;
    emit OnPosition(position);
}

void ScriptedMediaPlayer::FireState(PlayerState state)
{
    emit OnState(state);
}

void ScriptedMediaPlayer::FeedAudio(PlayerTime pts, int16_t *samples, int frames, int channels)
{
    if (hookOn_ && hook_)
        hook_(pts, samples, frames, channels);
}

int ScriptedMediaPlayer::CallCount(const QString &prefix) const
{
    int n = 0;
    for (const QString &c : calls)
        n += c.startsWith(prefix) ? 1 : 0;
    return n;
}

void ScriptedMediaPlayer::raiseState(PlayerState state)
{
    if (queuedEvents)
        QMetaObject::invokeMethod(
            this, [this, state] { emit OnState(state); }, Qt::QueuedConnection);
    else
        emit OnState(state);
}

bool ScriptedMediaPlayer::Open(const QString &fileName, VideoPanel *displayWindow)
{
    calls << QStringLiteral("Open(%1)").arg(fileName);
    if (!openResult) {
        display_ = nullptr;
        return false;
    }
    display_ = displayWindow;
    openedFile = fileName;
    openStreams_ = streams;
    stopped = false;
    paused_ = false;
    position_ = kNoTime;
    selectedStream = -1;
    return true;
}

void ScriptedMediaPlayer::Pause()
{
    calls << QStringLiteral("Pause");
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
    if (stopped)
        return;
    stopped = true;
    paused_ = false;
    openStreams_.clear();
    raiseState(psStop);
}

void ScriptedMediaPlayer::Seek(PlayerTime position)
{
    calls << QStringLiteral("Seek(%1)").arg(position);
    if (!stopped)
        position_ = position;
}

void ScriptedMediaPlayer::StepFrame(int direction)
{
    calls << QStringLiteral("StepFrame(%1)").arg(direction);
    if (!stopped && paused_)
        raiseState(psStep);
}

void ScriptedMediaPlayer::SelectVideoStream(int streamIndex)
{
    calls << QStringLiteral("SelectVideoStream(%1)").arg(streamIndex);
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

void ScriptedMediaPlayer::setVideoFilterText(const QString &text)
{
    calls << QStringLiteral("setVideoFilterText(%1)").arg(text);
    filterText_ = text;
}

void ScriptedMediaPlayer::setFlipVertical(bool on)
{
    calls << QStringLiteral("setFlipVertical(%1)").arg(on ? 1 : 0);
    flip_ = on;
}

bool ScriptedMediaPlayer::SendFilterCommand(const QString &target, const QString &command,
                                            const QString &argument)
{
    calls << QStringLiteral("SendFilterCommand(%1,%2,%3)").arg(target, command, argument);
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
