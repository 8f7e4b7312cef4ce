/*
 * Qt-facing player that owns one ClipPlayback session at a time, plus a clip prepared to follow it
 * (next_). Every session has a generation number. Events from playback threads are queued to this
 * object's thread through post and are dropped unless their generation is still current. Ending a
 * session aborts it and parks it in retired_, and clearing that list joins its threads. Settings
 * live in a PlayerSettings shared with every playback under its mutex, and changes are also pushed
 * to the running and prepared clips.
 */
#include "playback/FfmpegPlayer.h"
#include "platform/FileCheck.h"
#include "platform/FileNameBytes.h"
#include "playback/ClipPlayback.h"
#include "playback/FfmpegLog.h"
#include "playback/FrameSink.h"
#include "playback/PlayerSettings.h"
#include <QFileInfo>
#include <QMetaObject>

namespace rovana {

FfmpegPlayer::FfmpegPlayer(QObject *parent)
    : MediaPlayer(parent), settings_(std::make_shared<PlayerSettings>())
{
    RouteFfmpegLog();
}

FfmpegPlayer::~FfmpegPlayer()
{
    // The prepared clip is dropped and the session ended with waiting, so all threads are joined
    // before the members go.
    next_.Drop(session_.get());
    endSession(true);
    retired_.clear();
}

template <typename F> void FfmpegPlayer::post(uint64_t generation, F &&fn)
{
    // Runs on this object's thread; events of a session that has ended since are dropped.
    QMetaObject::invokeMethod(
        this,
        [this, generation, fn = std::forward<F>(fn)]() {
            if (generation == generation_)
                fn();
        },
        Qt::QueuedConnection);
}

void FfmpegPlayer::endSession(bool wait)
{
    // A new generation is taken first, so events already queued by the old session fail the check
    // in post.
    next_.Drop(session_.get());
    generation_ = ++lastGeneration_;
    if (session_) {
        session_->RequestAbort();
        // Kept alive in retired_ until joined. Without wait, the threads only get the abort
        // request here.
        retired_.push_back(std::move(session_));
    }
    if (wait)
        retired_.clear(); // joins their threads
    duration_ = kUnknownDuration;
    streams_.clear();
    frameSizes_ = {};
}

void FfmpegPlayer::reapRetired()
{
    // Sessions stopped without waiting have been told to end; joining them now is quick.
    retired_.clear();
}

PlaybackEvents FfmpegPlayer::eventsFor(uint64_t gen)
{
    PlaybackEvents ev;
    ev.fileOpened = [this, gen](const PlaybackEvents::FileInfo &info) {
        post(gen, [this, info] {
            duration_ = info.duration;
            streams_ = info.videoStreams;
            frameSizes_ = info.frameSizes;
            emit OnFileOpen(info.duration, info.frameSizes[0].width(), info.frameSizes[0].height());
        });
    };
    ev.position = [this, gen](PlayerTime pos) { post(gen, [this, pos] { emit OnPosition(pos); }); };
    ev.state = [this, gen](PlayerState state) {
        post(gen, [this, state] { emit OnState(state); });
    };
    ev.openFailed = [this, gen](const std::string &reason) {
        // Not sent through post: a prepared clip's generation differs from generation_, so post
        // would drop this event.
        QMetaObject::invokeMethod(
            this,
            [this, gen, reason] {
                // A prepared clip that cannot be read is forgotten: the playing one ends as
                // on its own.
                if (next_.Pending() && gen == next_.Generation()) {
                    next_.Drop(session_.get());
                    return;
                }
                if (gen != generation_)
                    return;
                // Runs on this object's thread and does not wait. The aborted session is joined
                // later by a clear of retired_.
                endSession(false);
                emit OnOpenFailed(QString::fromStdString(reason));
            },
            Qt::QueuedConnection);
    };
    return ev;
}

std::unique_ptr<ClipPlayback> FfmpegPlayer::makePlayback(const QString &fileName, uint64_t gen)
{
    return std::make_unique<ClipPlayback>(
        PathToBytes(QFileInfo(fileName).absoluteFilePath()).toStdString(), settings_, sinks_,
        eventsFor(gen), false, freeRun_, timeSource_);
}

bool FfmpegPlayer::Open(const QString &fileName, std::shared_ptr<FrameSink> front,
                        std::shared_ptr<FrameSink> rear)
{
    // The old session is joined first. The new one takes the generation endSession just set.
    endSession(true);
    if (!CheckRegularFile(fileName)) {
        sinks_ = {};
        return false;
    }
    sinks_ = {std::move(front), std::move(rear)};
    for (const auto &sink : sinks_)
        if (sink)
            sink->Clear();
    paused_ = false;
    session_ = makePlayback(fileName, generation_);
    session_->Start();
    return true;
}

bool FfmpegPlayer::PrepareNext(const QString &fileName)
{
    if (!session_)
        return false;
    if (next_.Pending() && next_.Path() == fileName)
        return true;
    // A clip that has just taken over is the one to prepare for, once the player moved on.
    if (!next_.Withdraw(session_.get()) || !CheckRegularFile(fileName))
        return false;
    // A generation of its own keeps this clip's events out until moveOnToNext makes it current, so
    // its fileOpened is dropped. moveOnToNext reads Info itself for that reason.
    const uint64_t gen = ++lastGeneration_;
    auto next = makePlayback(fileName, gen);
    next->HoldFirstPicture();
    next->Start();
    // Captures the generation playing now, so a hand-over that arrives after an open, a stop or a
    // drop does nothing. It is queued because it may be called on another thread.
    next_.Prepare(*session_, std::move(next), fileName, gen, [this, from = generation_] {
        QMetaObject::invokeMethod(
            this, [this, from] { moveOnToNext(from); }, Qt::QueuedConnection);
    });
    return true;
}

void FfmpegPlayer::DropNext()
{
    next_.Withdraw(session_.get());
}

void FfmpegPlayer::moveOnToNext(uint64_t from)
{
    // An open, a stop or a drop since the hand-over has already ended the prepared clip.
    if (from != generation_ || !next_.Pending())
        return;
    const QString path = next_.Path();
    const uint64_t gen = next_.Generation();
    std::unique_ptr<ClipPlayback> next = next_.Take(session_.get());
    // The session that handed over is aborted and then joined by reapRetired below.
    if (session_) {
        session_->RequestAbort();
        retired_.push_back(std::move(session_));
    }
    session_ = std::move(next);
    // From here on, post accepts the new clip's events.
    generation_ = gen;
    // A pause given while the hand-over was on its way reached the clip that had ended.
    if (paused_)
        session_->SetPaused(true);
    reapRetired();
    const PlaybackEvents::FileInfo info = session_->Info();
    duration_ = info.duration;
    streams_ = info.videoStreams;
    frameSizes_ = info.frameSizes;
    emit OnNextClip(path);
    // The width and height reported are those of the front camera (index 0).
    emit OnFileOpen(info.duration, info.frameSizes[0].width(), info.frameSizes[0].height());
}

void FfmpegPlayer::Pause()
{
    if (!session_ || paused_)
        return;
    paused_ = true;
    session_->SetPaused(true);
    // Posted with the current generation, so the state event is dropped if the session ends before
    // it runs.
    post(generation_, [this] { emit OnState(psPause); });
}

void FfmpegPlayer::Resume()
{
    if (!session_ || !paused_)
        return;
    paused_ = false;
    session_->SetPaused(false);
    post(generation_, [this] { emit OnState(psResume); });
}

void FfmpegPlayer::TogglePause()
{
    if (paused_)
        Resume();
    else
        Pause();
}

void FfmpegPlayer::Stop(bool wait)
{
    // endSession has already set the new generation, so this psStop passes the check in post.
    const bool hadSession = session_ != nullptr;
    endSession(wait);
    paused_ = false;
    if (hadSession)
        post(generation_, [this] { emit OnState(psStop); });
}

void FfmpegPlayer::Seek(PlayerTime position)
{
    if (session_)
        session_->Seek(position);
}

void FfmpegPlayer::StepFrame(int direction)
{
    // Steps only while paused and only for a nonzero direction.
    if (session_ && paused_ && direction != 0)
        session_->Step(direction);
}

void FfmpegPlayer::SelectVideoStream(int streamIndex)
{
    if (session_ && IsVideoStream(streamIndex))
        session_->SelectVideoStream(streamIndex);
}

void FfmpegPlayer::SetPlaybackSpeed(double factor)
{
    // Also rejects NaN, because any comparison with NaN is false.
    if (!(factor > 0))
        return;
    {
        // Stored so clips made later start at this speed. The live and prepared clips are also
        // told directly.
        std::lock_guard lock(settings_->m);
        settings_->speed = factor;
    }
    if (session_)
        session_->SetSpeed(factor);
    if (ClipPlayback *next = next_.Playback())
        next->SetSpeed(factor);
}

double FfmpegPlayer::PlaybackSpeed() const
{
    std::lock_guard lock(settings_->m);
    return settings_->speed;
}

void FfmpegPlayer::SetMasterClock(int kind)
{
    // Only stored here.
    masterClock_ = kind;
}

void FfmpegPlayer::SetSinks(std::shared_ptr<FrameSink> front, std::shared_ptr<FrameSink> rear)
{
    sinks_ = {std::move(front), std::move(rear)};
    if (session_)
        session_->SetSinks(sinks_);
    if (ClipPlayback *next = next_.Playback())
        next->SetSinks(sinks_);
}

std::shared_ptr<FrameSink> FfmpegPlayer::Sink(Camera camera) const
{
    // Camera is the index into sinks_: 0 for the front sink, 1 for the rear, as Open and SetSinks
    // fill them.
    return sinks_[static_cast<size_t>(camera)];
}

void FfmpegPlayer::RepositionVideo()
{
    // The panels convert at their own size on every resize; a paused picture is redone here.
    if (session_)
        session_->Refresh();
}

int FfmpegPlayer::StreamCount() const
{
    return static_cast<int>(streams_.size());
}

bool FfmpegPlayer::IsVideoStream(int streamIndex) const
{
    // Bounds are checked before indexing, so a negative or too-large index returns false.
    return streamIndex >= 0 && streamIndex < StreamCount() && streams_[streamIndex];
}

int64_t FfmpegPlayer::FilePosition() const
{
    return session_ ? session_->FilePosition() : 0;
}

PlayerTime FfmpegPlayer::CurrentPosition() const
{
    return session_ ? session_->ShownPosition() : kNoTime;
}

PlayerTime FfmpegPlayer::ClockPosition() const
{
    return session_ ? session_->ClockPosition() : kNoTime;
}

uint64_t FfmpegPlayer::PicturesShown() const
{
    return session_ ? session_->PicturesShown() : 0;
}

QString FfmpegPlayer::videoFilterText(Camera camera) const
{
    return QString::fromStdString(settings_->picture(camera).text);
}

void FfmpegPlayer::setVideoFilterText(Camera camera, const QString &text)
{
    {
        std::lock_guard lock(settings_->m);
        auto &picture = settings_->pictures[static_cast<size_t>(camera)];
        picture.text = text.toStdString();
        // The serial is raised with every change of the picture setting, under the same lock as
        // the text.
        ++picture.serial;
    }
    if (session_)
        session_->Refresh();
}

bool FfmpegPlayer::flipVertical(Camera camera) const
{
    return settings_->picture(camera).flip;
}

void FfmpegPlayer::setFlipVertical(Camera camera, bool on)
{
    {
        std::lock_guard lock(settings_->m);
        auto &picture = settings_->pictures[static_cast<size_t>(camera)];
        picture.flip = on;
        ++picture.serial;
    }
    if (session_)
        session_->Refresh();
}

bool FfmpegPlayer::SendFilterCommand(Camera camera, const QString &target, const QString &command,
                                     const QString &argument)
{
    if (!session_)
        return false;
    return session_->SendFilterCommand(camera, target.toStdString(), command.toStdString(),
                                       argument.toStdString());
}

bool FfmpegPlayer::Mute() const
{
    std::lock_guard lock(settings_->m);
    return settings_->mute;
}

void FfmpegPlayer::SetMute(bool on)
{
    std::lock_guard lock(settings_->m);
    settings_->mute = on;
}

void FfmpegPlayer::SetAudioVolume(double left, double right)
{
    std::lock_guard lock(settings_->m);
    // Gains are clamped at zero from below only. Values above 1 are kept.
    settings_->left = std::max(0.0, left);
    settings_->right = std::max(0.0, right);
}

double FfmpegPlayer::AudioVolumeLeft() const
{
    std::lock_guard lock(settings_->m);
    return settings_->left;
}

double FfmpegPlayer::AudioVolumeRight() const
{
    std::lock_guard lock(settings_->m);
    return settings_->right;
}

bool FfmpegPlayer::AudioHook() const
{
    std::lock_guard lock(settings_->m);
    return settings_->hookOn;
}

void FfmpegPlayer::SetAudioHook(bool on)
{
    std::lock_guard lock(settings_->m);
    settings_->hookOn = on;
}

void FfmpegPlayer::SetOnAudioHook(AudioHookFn hook)
{
    std::lock_guard lock(settings_->m);
    // Kept in the shared settings under the lock, together with hookOn, which SetAudioHook
    // switches.
    settings_->hook = std::move(hook);
}

} // namespace rovana
