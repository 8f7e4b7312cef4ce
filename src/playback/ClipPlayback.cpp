/*
 * Plays one clip file on several threads. A reader thread opens the file with FFmpeg, makes a
 * PictureChain per camera stream and moves packets into their queues and into an audio queue. The
 * chains show pictures, and SDL's audio callback decodes, times and renders sound from the audio
 * queue. Shared state lives in core_ under core_.m; every restart bumps a serial so that older
 * packets and frames are skipped. Interface calls change that state under the lock and wake the
 * threads through cvReader and cvChains. At the end the reader waits for playout, then hands off
 * to a following clip or reports the end.
 */
#include "playback/ClipPlayback.h"
#include "library/ClipKind.h"
#include "playback/FrameSink.h"
#include <algorithm>
#include <chrono>
#include <cstring>

namespace rovana {

namespace {

// The audio side stops asking for packets once 64 are waiting (see wantsPackets).
constexpr size_t kAudioQueuePackets = 64;
// Reading also pauses while the audio and picture queues together hold more than 48 MiB.
constexpr size_t kQueueBytesMax = 48u << 20;
// Positions are in microseconds. An unforced report is sent only when the position has moved more
// than 30,000 µs from the last one.
constexpr PlayerTime kReportStep = 30'000;
// Sound further than this from the clock is dropped (late) or held back (early).
constexpr PlayerTime kAudioSlack = 120'000;
constexpr auto kPoll = std::chrono::milliseconds(50);
// How long past its end a clip holds its last picture for a following clip that is still
// opening, before it ends on its own.
constexpr PlayerTime kHandOffPatience = 2'000'000;

// SDL's audio subsystem is shared by every playback of the process.
std::mutex sdlMutex;

std::chrono::microseconds Cap(int64_t us)
{
    // Waits are cut to at most 50 ms, so a waiting thread re-reads the clock soon after a speed or
    // pause change moves its target.
    return std::chrono::microseconds(std::clamp<int64_t>(us, 0, 50'000));
}

size_t Index(Camera camera)
{
    // chains_ and sinks_ are indexed by this value, and the code treats slot 0 as the front
    // camera.
    return static_cast<size_t>(camera);
}

} // namespace

ClipPlayback::ClipPlayback(std::string path, std::shared_ptr<PlayerSettings> settings,
                           std::array<std::shared_ptr<FrameSink>, 2> sinks, PlaybackEvents events,
                           bool paused, bool freeRun, PlayerClock::TimeSource timeSource)
    : path_(std::move(path)), settings_(std::move(settings)), events_(std::move(events)),
      core_(std::move(timeSource), paused, freeRun), sinks_(std::move(sinks))
{
    // The speed is read under settings_->m, the lock that every reader of the settings takes.
    double speed;
    {
        std::lock_guard lock(settings_->m);
        speed = settings_->speed;
    }
    core_.speed = speed;
    core_.clock.SetSpeed(speed);
    // The chains report each picture they show through core_.onShown.
    core_.onShown = [this](PlayerTime pts, bool force, bool step) {
        onPictureShown(pts, force, step);
    };
}

ClipPlayback::~ClipPlayback()
{
    // Threads are stopped and joined before the input is closed, because the reader, the chains
    // and the audio callback all use fmt_'s streams.
    RequestAbort();
    Join();
    if (fmt_)
        avformat_close_input(&fmt_);
}

void ClipPlayback::HoldFirstPicture()
{
    std::lock_guard lock(core_.m);
    // readerMain checks this flag: while it is held, a clip without pictures leaves its clock
    // unstarted, and Release starts it instead.
    core_.held = true;
}

void ClipPlayback::Release()
{
    std::lock_guard lock(core_.m);
    // Releasing twice, or releasing without a hold, changes nothing.
    if (!core_.held)
        return;
    core_.held = false;
    // A front picture that gave up (or none at all) cannot start the clock: it starts here.
    if (core_.phase == PlaybackPhase::Starting && (!chains_[0] || chains_[0]->GaveUp())) {
        // The clock starts at the pending seek target, or at 0 when there is none, and never below
        // 0.
        core_.clock.Set(
            std::max<PlayerTime>(core_.seekTarget == kNoTime ? 0 : core_.seekTarget, 0));
        core_.phase = PlaybackPhase::Playing;
    }
    // Both the chains and the reader may be waiting on the hold.
    core_.cvChains.notify_all();
    core_.cvReader.notify_all();
}

bool ClipPlayback::Held() const
{
    std::lock_guard lock(core_.m);
    return core_.held;
}

void ClipPlayback::SetHandOff(HandOffFn fn)
{
    std::lock_guard lock(core_.m);
    handOff_ = std::move(fn);
    // The reader's hand-off wait loops only while handOff_ is set, so the reader is woken to see
    // the change.
    core_.cvReader.notify_all();
}

PlaybackEvents::FileInfo ClipPlayback::Info() const
{
    std::lock_guard lock(core_.m);
    return info_;
}

void ClipPlayback::Start()
{
    // Everything else happens on this thread, including opening the file; Start is called once.
    reader_ = std::thread([this] { readerMain(); });
}

void ClipPlayback::RequestAbort()
{
    // abort is set before the lock is taken, so FFmpeg's interrupt callback, which reads it
    // without the lock, can end a blocked read at once. Notifying under the lock means a waiter
    // that checked abort just before cannot miss the wake.
    core_.abort = true;
    std::lock_guard lock(core_.m);
    core_.cvReader.notify_all();
    core_.cvChains.notify_all();
}

void ClipPlayback::Join()
{
    if (reader_.joinable())
        reader_.join();
    // The reader makes the chains, so after it has ended they no longer change.
    for (auto &chain : chains_)
        if (chain)
            chain->Join();
    if (audioDev_) {
        std::lock_guard lock(sdlMutex);
        // Closing the device stops the audio callback; the subsystem quit matches the init in
        // openAudioDevice.
        SDL_CloseAudioDevice(audioDev_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioDev_ = 0;
    }
}

PlayerTime ClipPlayback::toPlayer(int64_t pts, AVRational tb) const
{
    if (pts == AV_NOPTS_VALUE)
        return kNoTime;
    // For example, pts 90000 in a 1/90000 time base is 1,000,000 µs. The file's start time is
    // subtracted so the clip begins at 0.
    return av_rescale_q(pts, tb, AV_TIME_BASE_Q) - startTime_;
}

void ClipPlayback::report(PlayerTime position, bool force)
{
    if (position == kNoTime)
        return;
    // For example, a last report at 1,000,000 and a new position of 1,020,000 differ by 20,000,
    // which is within 30,000, so nothing is sent unless forced.
    if (!force && lastReported_ != kNoTime && std::llabs(position - lastReported_) <= kReportStep)
        return;
    lastReported_ = position;
    if (events_.position)
        events_.position(position);
}

// Runs for each picture shown. A negative file position from the front chain is ignored, so the
// last known one is kept.
void ClipPlayback::onPictureShown(PlayerTime pts, bool force, bool step)
{
    // The front chain's thread; chains_[0] is not replaced while it runs.
    if (const int64_t pos = chains_[0]->FilePosition(); pos >= 0)
        filePos_ = pos;
    shown_ = pts;
    report(pts, force);
    // A picture shown for a frame step is also announced as psStep.
    if (step && events_.state)
        events_.state(psStep);
}

std::shared_ptr<PictureChain> ClipPlayback::chain(Camera camera) const
{
    std::lock_guard lock(core_.m);
    // A copy is returned, so the chain outlives a switchFrontStream that replaces it while the
    // caller still uses it.
    return chains_[Index(camera)];
}

PictureChain *ClipPlayback::chainOf(int streamIndex) const
{
    // Only a chain that reads gets packets. The reader calls this with core_.m held.
    for (const auto &chain : chains_)
        if (chain && chain->StreamIndex() == streamIndex && chain->Reads())
            return chain.get();
    return nullptr;
}

int64_t ClipPlayback::FilePosition() const
{
    return filePos_.load();
}

PlayerTime ClipPlayback::ClockPosition() const
{
    std::lock_guard lock(core_.m);
    return core_.ClockStarted() ? core_.clock.Now() : kNoTime;
}

uint64_t ClipPlayback::PicturesShown() const
{
    uint64_t n = 0;
    for (Camera camera : {Camera::Front, Camera::Rear})
        if (const auto c = chain(camera))
            n += c->PicturesShown();
    return n;
}

// ---------------------------------------------------------------- user-interface thread

void ClipPlayback::SetPaused(bool paused)
{
    std::lock_guard lock(core_.m);
    core_.paused = paused;
    core_.clock.SetPaused(paused);
    // Resuming cancels a forward step that is still pending.
    if (!paused)
        core_.stepRequest = false;
    core_.cvChains.notify_all();
    core_.cvReader.notify_all();
}

void ClipPlayback::restartAt(PlayerTime position, bool step)
{
    // The caller holds core_.m. For example, in a 10 s clip, 12,000,000 becomes 10,000,000 and −5
    // becomes 0.
    if (duration_ > 0)
        position = std::min(position, duration_);
    position = std::max<PlayerTime>(position, 0);
    // Every queued packet carries the serial. nextAudioFrame skips packets with an older serial,
    // and produceAudio flushes its decoder when the serial changes.
    ++core_.serial;
    seekPending_ = true;
    seekTo_ = position;
    core_.seekTarget = position;
    core_.stepAfterSeek = step;
    core_.stepRequest = false;
    core_.frontShownEnd = kNoTime;
    core_.frontShownPts = kNoTime;
    core_.frontWants = kNoTime;
    core_.rearReadyPts = kNoTime;
    core_.keySkipFrom = kNoTime;
    core_.keyFramesOnly = false;
    core_.handOver.Reset();
    // Queued sound is thrown away at once; the reader refills the queue from the new position
    // after doSeek.
    audioQ_.clear();
    audioBytes_ = 0;
    for (auto &chain : chains_)
        if (chain)
            chain->Clear();
    core_.clock.Set(position);
    // With a front picture the clock restarts at the first picture shown after the seek.
    core_.phase = chains_[0] ? PlaybackPhase::Starting : PlaybackPhase::Playing;
    // With no sound stream, sound counts as drained from the start.
    audioDrained_ = audioStream_ < 0;
    core_.cvReader.notify_all();
    core_.cvChains.notify_all();
}

void ClipPlayback::Seek(PlayerTime position, bool step)
{
    std::lock_guard lock(core_.m);
    restartAt(position, step);
}

void ClipPlayback::Step(int direction)
{
    std::lock_guard lock(core_.m);
    if (!core_.paused || !chains_[0])
        return;
    // A forward step only sets a request for the chains; no seek is needed.
    if (direction > 0) {
        core_.stepRequest = true;
        core_.cvChains.notify_all();
        return;
    }
    const PlayerTime shown = shown_.load();
    if (shown == kNoTime || shown <= 0)
        return;
    // A backward step seeks one frame before the shown picture with step set. For example, shown
    // 2,000,000 with frames of 40,000 restarts at 1,960,000.
    restartAt(std::max<PlayerTime>(shown - chains_[0]->FrameDuration(), 0), true);
}

void ClipPlayback::SelectVideoStream(int index)
{
    std::lock_guard lock(core_.m);
    // Invalid indexes, non-video streams, and the stream already shown or already asked for are
    // all ignored.
    if (!fmt_ || !chains_[0] || index < 0 || index >= static_cast<int>(fmt_->nb_streams) ||
        fmt_->streams[index]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
        index == (wantFrontStream_ >= 0 ? wantFrontStream_ : chains_[0]->StreamIndex()))
        return;
    // The reader makes the switch in switchFrontStream when it handles the restart below.
    wantFrontStream_ = index;
    const PlayerTime shown = shown_.load();
    restartAt(shown == kNoTime ? 0 : shown, false);
}

void ClipPlayback::SetSpeed(double speed)
{
    std::lock_guard lock(core_.m);
    core_.clock.SetSpeed(speed);
    // The clock's own speed is taken as the new speed, in case it differs from the one asked.
    core_.speed = core_.clock.Speed();
    if (core_.keyFramesOnly && core_.speed < kKeyFramesOnlySpeed && fmt_) {
        // Back to every picture: decoding restarts at the clock's time from the key frame
        // before it, as a seek does, rather than waiting for the next key frame.
        restartAt(core_.clock.Now(), false);
    }
    core_.cvChains.notify_all();
}

void ClipPlayback::Refresh()
{
    std::lock_guard lock(core_.m);
    for (auto &chain : chains_)
        if (chain)
            chain->Refresh();
    core_.cvChains.notify_all();
}

void ClipPlayback::SetSinks(std::array<std::shared_ptr<FrameSink>, 2> sinks)
{
    std::lock_guard lock(core_.m);
    bool readsChanged = false;
    for (size_t i = 0; i < chains_.size(); ++i) {
        if (!chains_[i])
            continue;
        const bool reads = chains_[i]->Reads();
        // Setting or removing a sink can change whether a chain reads.
        chains_[i]->SetSink(sinks[i]);
        readsChanged = readsChanged || reads != chains_[i]->Reads();
    }
    // The sinks are kept for chains created later, in openChains and switchFrontStream.
    sinks_ = std::move(sinks);
    core_.cvChains.notify_all();
    // A camera shown or hidden changes what is read: the reading restarts where it is.
    if (readsChanged && fmt_) {
        const PlayerTime shown = shown_.load();
        restartAt(shown == kNoTime ? 0 : shown, false);
    }
}

bool ClipPlayback::SendFilterCommand(Camera camera, const std::string &target,
                                     const std::string &cmd, const std::string &arg)
{
    const auto c = chain(camera);
    // Works on a copy of the chain, so it holds even if the front chain is switched meanwhile.
    return c && c->SendFilterCommand(target, cmd, arg);
}

// ---------------------------------------------------------------- reader thread

bool ClipPlayback::openInput()
{
    fmt_ = avformat_alloc_context();
    if (!fmt_)
        return false;
    // FFmpeg calls this during blocking I/O, and a nonzero result ends the call; this lets
    // RequestAbort stop a slow open or read.
    fmt_->interrupt_callback.callback = [](void *self) -> int {
        return static_cast<ClipPlayback *>(self)->core_.abort.load() ? 1 : 0;
    };
    fmt_->interrupt_callback.opaque = this;
    if (avformat_open_input(&fmt_, path_.c_str(), nullptr, nullptr) < 0) {
        fmt_ = nullptr; // freed by the failed open
        return false;
    }
    // An AVI states its frame rate in its header. Measuring it from the first frames instead
    // reads about forty frames of every picture stream (megabytes from a slow card) and
    // decodes several of each before the first picture can be shown.
    if (std::strcmp(fmt_->iformat->name, "avi") == 0)
        fmt_->fps_probe_size = 0;
    // On failure fmt_ stays open and is closed by the destructor.
    if (avformat_find_stream_info(fmt_, nullptr) < 0)
        return false;
    return true;
}

void ClipPlayback::openAudioDevice()
{
    std::lock_guard lock(sdlMutex);
    // SDL would otherwise turn SIGINT/SIGTERM into quit events that nobody reads, and the
    // program could no longer be ended by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    // The device is asked for exactly what AudioRenderer produces: signed 16-bit interleaved
    // samples at its rate and channel count. The callback therefore copies samples unchanged, and
    // with no changes allowed SDL converts if the hardware differs.
    SDL_AudioSpec want{}, have{};
    want.freq = audio_.Rate();
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(audio_.Channels());
    // Each callback asks for 1024 frames.
    want.samples = 1024;
    want.callback = &ClipPlayback::audioCallback;
    want.userdata = this;
    audioDev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // The subsystem is quit again so that every init stays matched by one quit. audioDev_ stays 0,
    // and the clip plays without sound.
    if (!audioDev_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void ClipPlayback::applyDiscard()
{
    for (unsigned i = 0; i < fmt_->nb_streams; ++i) {
        const int idx = static_cast<int>(i);
        // Streams that nothing uses are discarded, so the demuxer does not hand them out. Call
        // this with core_.m held, after the chains or the audio stream change.
        fmt_->streams[i]->discard =
            (chainOf(idx) || idx == audioStream_) ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
}

void ClipPlayback::doSeek(PlayerTime target)
{
    const int64_t ts = target + startTime_;
    int ret = -1;
    if (chains_[0]) {
        const int stream = chains_[0]->StreamIndex();
        const AVRational tb = fmt_->streams[stream]->time_base;
        const int64_t st = av_rescale_q(ts, AV_TIME_BASE_Q, tb);
        // Seeking on the front stream with the target as the latest allowed time lands at or
        // before it, so decoding can reach the exact picture. For example, 5,000,000 µs in a
        // 1/1000 time base is 5000.
        ret = avformat_seek_file(fmt_, stream, INT64_MIN, st, st, 0);
    }
    // The fallbacks are the default stream in microseconds, then a plain backward seek.
    if (ret < 0)
        ret = avformat_seek_file(fmt_, -1, INT64_MIN, ts, ts, 0);
    if (ret < 0)
        av_seek_frame(fmt_, -1, ts, AVSEEK_FLAG_BACKWARD);
}

bool ClipPlayback::allDrained() const
{
    for (const auto &chain : chains_)
        if (chain && !chain->Drained())
            return false;
    // Sound counts too, so a normal end waits for it.
    return audioDrained_;
}

size_t ClipPlayback::queuedBytes() const
{
    size_t n = audioBytes_;
    for (const auto &chain : chains_)
        if (chain)
            n += chain->QueuedBytes();
    return n;
}

bool ClipPlayback::wantsPackets() const
{
    for (const auto &chain : chains_)
        if (chain && chain->WantsPackets())
            return true;
    // Reading goes on while any reading chain wants packets or the audio queue holds fewer than
    // 64.
    return audioStream_ >= 0 && audioQ_.size() < kAudioQueuePackets;
}

bool ClipPlayback::waitEnd(std::unique_lock<std::mutex> &lock)
{
    // A damaged file may claim more than it holds: wait at most a second past the last picture.
    const auto &front = chains_[0];
    // For example, a duration of 30 s with the last picture ending at 12 s puts the end at 13 s.
    // Without a front chain the end is the duration, or the clock's current time when the duration
    // is unknown.
    PlayerTime target;
    if (!front)
        target = duration_ > 0 ? duration_ : core_.clock.Now();
    else if (duration_ > 0)
        target = std::min(duration_, front->LastShownEnd() + 1'000'000);
    else
        target = front->LastShownEnd();
    const int serial = core_.serial;
    // Free-running playback ends at once. A seek or abort during the wait cancels the end.
    while (!core_.freeRun && !core_.abort && !seekPending_ && serial == core_.serial) {
        // WaitFor's result is taken as the microseconds still to wait, and 0 once the clock
        // reaches the target.
        const int64_t wait = core_.clock.WaitFor(target);
        if (wait == 0)
            break;
        core_.cvReader.wait_for(lock, Cap(wait));
    }
    if (core_.abort || seekPending_ || serial != core_.serial)
        return false;
    core_.phase = PlaybackPhase::Ended;
    // The position is forced to the full duration, whatever time the last shown picture had.
    if (duration_ > 0)
        report(duration_, true);
    if (events_.state)
        events_.state(psEnd);
    return true;
}

// Unlike allDrained, this leaves sound out, because a hand-off does not wait for it.
bool ClipPlayback::picturesDrained() const
{
    for (const auto &chain : chains_)
        if (chain && !chain->Drained())
            return false;
    return true;
}

bool ClipPlayback::handOver(std::unique_lock<std::mutex> &lock)
{
    // The following clip's first picture takes the place of this one's last when that has
    // been shown for its interval; the rest of this clip's sound is not waited for.
    const auto &front = chains_[0];
    // core_.m is held here, and handOff_ is called with it held.
    const PlayerTime target =
        front ? front->LastShownEnd() : (duration_ > 0 ? duration_ : core_.clock.Now());
    const int serial = core_.serial;
    while (!core_.freeRun && !core_.abort && !seekPending_ && serial == core_.serial && handOff_) {
        const int64_t wait = core_.clock.WaitFor(target);
        if (wait == 0)
            break;
        core_.cvReader.wait_for(lock, Cap(wait));
    }
    if (core_.abort || seekPending_ || serial != core_.serial || !handOff_)
        return false;
    switch (handOff_()) {
    case HandOff::Done:
        core_.phase = PlaybackPhase::Ended;
        core_.abort = true; // this playback has nothing left to show or play
        core_.cvChains.notify_all();
        return true;
    case HandOff::NotYet:
        // The following clip gets 2 s past this clip's end to get ready. After that the hand-off
        // is dropped and the clip ends the ordinary way; until then the reader retries after 2 ms.
        if (core_.clock.Now() > target + kHandOffPatience)
            handOff_ = nullptr;
        else
            core_.cvReader.wait_for(lock, std::chrono::milliseconds(2));
        return false;
    case HandOff::Declined:
        // A declined hand-off lets this clip end the ordinary way.
        handOff_ = nullptr;
        return false;
    }
    return false;
}

bool ClipPlayback::openChains(PlaybackEvents::FileInfo &info)
{
    for (unsigned i = 0; i < fmt_->nb_streams; ++i) {
        const AVStream *st = fmt_->streams[i];
        // Attached pictures such as cover art are not counted as video.
        info.videoStreams.push_back(st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                                    !(st->disposition & AV_DISPOSITION_ATTACHED_PIC));
    }
    // The clip kind taken from the file name decides which picture streams are the front and rear
    // cameras.
    const CameraStreams cameras = CameraStreamsOf(ClipKindOfName(path_), info.videoStreams);
    std::lock_guard lock(core_.m);
    for (Camera camera : {Camera::Front, Camera::Rear}) {
        const int stream = camera == Camera::Front ? cameras.front : cameras.rear;
        if (stream < 0)
            continue;
        AVStream *st = fmt_->streams[stream];
        info.frameSizes[Index(camera)] = QSize(st->codecpar->width, st->codecpar->height);
        chains_[Index(camera)] = std::make_shared<PictureChain>(core_, *settings_, camera, st,
                                                                startTime_, sinks_[Index(camera)]);
    }
    // The reader counts only a front chain as pictures; a rear chain alone still plays but does
    // not start the clock.
    return chains_[0] != nullptr;
}

void ClipPlayback::switchFrontStream(std::unique_lock<std::mutex> &lock)
{
    const int stream = wantFrontStream_;
    wantFrontStream_ = -1;
    if (stream < 0 || !chains_[0] || stream == chains_[0]->StreamIndex())
        return;
    std::shared_ptr<PictureChain> old = std::move(chains_[0]);
    // The lock is released while the old chain stops and joins, so the join never happens with
    // core_.m held.
    lock.unlock();
    old->RequestStop();
    old->Join();
    // The new chain is made without a sink and then given the current one under the lock, so a
    // SetSinks made meanwhile is not lost.
    auto fresh = std::make_shared<PictureChain>(core_, *settings_, Camera::Front,
                                                fmt_->streams[stream], startTime_, nullptr);
    lock.lock();
    fresh->SetSink(sinks_[0]);
    chains_[0] = std::move(fresh);
    // The new chain is started before the reader's doSeek, so it receives the packets from the new
    // position.
    chains_[0]->Clear();
    chains_[0]->Start();
    lock.unlock();
    old.reset(); // a caller still holding it lets it go later
    lock.lock();
}

void ClipPlayback::readerMain()
{
    if (!openInput()) {
        status_ = OpenStatus::Failed;
        if (!core_.abort && events_.openFailed)
            events_.openFailed("The file cannot be read as a media file");
        return;
    }
    PlaybackEvents::FileInfo info;
    // A file without a start time starts at 0, and an unknown or zero duration becomes
    // kUnknownDuration.
    startTime_ = fmt_->start_time != AV_NOPTS_VALUE ? fmt_->start_time : 0;
    duration_ = (fmt_->duration != AV_NOPTS_VALUE && fmt_->duration > 0) ? fmt_->duration
                                                                         : kUnknownDuration;
    info.duration = duration_;
    const bool pictures = openChains(info);
    int audio = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Free-running playback has no sound, and a stream the decoder cannot open is ignored.
    if (audio >= 0 && !core_.freeRun && audio_.Open(fmt_->streams[audio])) {
        openAudioDevice();
        if (!audioDev_)
            audio = -1; // no sound device: play on without sound
    } else {
        audio = -1;
    }
    if (!pictures && audio < 0) {
        status_ = OpenStatus::Failed;
        if (events_.openFailed)
            events_.openFailed("The file holds nothing to play");
        return;
    }
    {
        std::lock_guard lock(core_.m);
        audioStream_ = audio;
        applyDiscard();
        audioDrained_ = audioStream_ < 0;
        // Without pictures nothing else starts the clock, so it starts at 0 here; while held,
        // Release starts it instead.
        if (!pictures && !core_.held) {
            core_.clock.Set(0);
            core_.phase = PlaybackPhase::Playing;
        }
        info_ = info;
        status_ = OpenStatus::Open;
    }
    if (events_.fileOpened)
        events_.fileOpened(info);
    if (events_.state)
        events_.state(psPlay);
    // The chains start only after the file is announced. The audio device, which opens paused,
    // starts last.
    for (auto &chain : chains_)
        if (chain)
            chain->Start();
    if (audioDev_)
        SDL_PauseAudioDevice(audioDev_, 0);

    ff::PacketPtr pkt(av_packet_alloc());
    bool eof = false; // everything is read; the chains play out what they hold
    // Counts EAGAIN results in a row.
    int retries = 0;
    std::unique_lock lock(core_.m);
    while (!core_.abort) {
        // 1. A seek (also a stream switch, or a camera shown or hidden) restarts the reading.
        if (seekPending_) {
            seekPending_ = false;
            // The switch comes before applyDiscard so that the discard flags follow the new front
            // stream. The seek runs with the lock free because it may block on I/O.
            switchFrontStream(lock);
            applyDiscard();
            const PlayerTime target = seekTo_;
            lock.unlock();
            doSeek(target);
            lock.lock();
            // Nothing has been read from the new position yet.
            eof = false;
            continue;
        }
        // 2. Without pictures the clock alone moves the position.
        if (!chains_[0] && core_.ClockStarted() && !eof) {
            PlayerTime now = core_.clock.Now();
            // The position is held just below the duration, which waitEnd reports at the end.
            if (duration_ > 0)
                now = std::min(now, duration_ - 1);
            shown_ = now;
            report(now, false);
        }
        // 3. Everything read: the end of the clip once every chain has played out.
        if (eof) {
            if (core_.phase != PlaybackPhase::Ended && handOff_ && picturesDrained()) {
                // True means the following clip took over and this reader ends; otherwise the loop
                // checks again.
                if (handOver(lock))
                    break;
                continue;
            }
            // After the end the reader stays and polls every 50 ms, so a seek can start the clip
            // again.
            if (core_.phase != PlaybackPhase::Ended && allDrained())
                waitEnd(lock);
            else
                core_.cvReader.wait_for(lock, kPoll);
            continue;
        }
        // 4. Queues full: wait for room.
        if (!wantsPackets() || queuedBytes() > kQueueBytesMax) {
            // nextAudioFrame notifies cvReader when it takes a packet, and the 20 ms cap covers
            // the other cases.
            core_.cvReader.wait_for(lock, std::chrono::milliseconds(20));
            continue;
        }
        // 5. Read one packet into the queue of its chain.
        lock.unlock();
        // The read runs without the lock because it can block on a slow card; a seek or abort may
        // arrive meanwhile.
        const int ret = av_read_frame(fmt_, pkt.get());
        lock.lock();
        if (ret < 0) {
            // EAGAIN is retried up to 100 times at 5 ms, about half a second, before it counts as
            // the end.
            if (ret == AVERROR(EAGAIN) && ++retries < 100) {
                core_.cvReader.wait_for(lock, std::chrono::milliseconds(5));
                continue;
            }
            // An error after a seek or an abort belongs to the old position, and the loop handles
            // the seek or abort first.
            if (seekPending_ || core_.abort)
                continue;
            // End of file, or an error we cannot read past: what was read plays out.
            eof = true;
            // A null packet with the current serial tells each decoder to drain. In nextAudioFrame
            // it makes the decoder give out its last frames and then EOF, which marks sound as
            // drained.
            for (auto &chain : chains_)
                if (chain && chain->Reads())
                    chain->Push({nullptr, core_.serial});
            if (audioStream_ >= 0)
                audioQ_.push_back({nullptr, core_.serial});
            core_.cvChains.notify_all();
            continue;
        }
        retries = 0;
        // Without a front chain, the file position follows the packets read.
        if (!chains_[0] && pkt->pos >= 0)
            filePos_ = pkt->pos;
        // A packet read while a seek became pending comes from the old position and is dropped.
        PictureChain *chain = seekPending_ ? nullptr : chainOf(pkt->stream_index);
        const bool sound = !seekPending_ && pkt->stream_index == audioStream_;
        if (!chain && !sound) {
            av_packet_unref(pkt.get());
            continue;
        }
        // The packet is moved into a new one so that pkt can be reused for the next read.
        PacketItem item{ff::PacketPtr(av_packet_alloc()), core_.serial};
        av_packet_move_ref(item.pkt.get(), pkt.get());
        if (chain) {
            chain->Push(std::move(item));
            core_.cvChains.notify_all();
        } else {
            // A negative size counts as 0.
            audioBytes_ += static_cast<size_t>(std::max(item.pkt->size, 0));
            audioQ_.push_back(std::move(item));
        }
    }
}

// ---------------------------------------------------------------- audio callback

void ClipPlayback::audioCallback(void *opaque, Uint8 *stream, int len)
{
    // SDL gives the length in bytes, and the buffer holds signed 16-bit samples as asked at open.
    static_cast<ClipPlayback *>(opaque)->fillAudio(reinterpret_cast<int16_t *>(stream),
                                                   len / static_cast<int>(sizeof(int16_t)));
}

void ClipPlayback::fillAudio(int16_t *out, int samples)
{
    size_t written = 0;
    const size_t want = static_cast<size_t>(samples);
    while (written < want) {
        // Rendered sound left over from the previous call is used first.
        if (pcmPos_ < pcm_.size()) {
            const size_t n = std::min(want - written, pcm_.size() - pcmPos_);
            std::memcpy(out + written, pcm_.data() + pcmPos_, n * sizeof(int16_t));
            written += n;
            pcmPos_ += n;
            continue;
        }
        pcm_.clear();
        pcmPos_ = 0;
        // When no more sound is ready (paused, not started, queue empty or frame held back), the
        // rest of the buffer is filled with silence.
        if (!produceAudio())
            break;
    }
    std::memset(out + written, 0, (want - written) * sizeof(int16_t));
    double left, right;
    bool mute;
    {
        // The gains are read on every call, so a volume change applies from the next buffer.
        std::lock_guard lock(settings_->m);
        left = settings_->left;
        right = settings_->right;
        mute = settings_->mute;
    }
    // Only the written samples are scaled; the silence is zero either way.
    ApplyGains(out, written, audio_.Channels(), left, right, mute);
}

ff::FramePtr ClipPlayback::nextAudioFrame(int serial)
{
    // A frame held back as too early is tried again first.
    if (audioPending_)
        return std::move(audioPending_);
    ff::FramePtr f(av_frame_alloc());
    AVCodecContext *dec = audio_.Decoder();
    for (;;) {
        const int ret = avcodec_receive_frame(dec, f.get());
        if (ret == 0)
            return f;
        if (ret == AVERROR_EOF) {
            // The flush makes the decoder accept packets again after its drain, ready for a later
            // seek.
            avcodec_flush_buffers(dec);
            std::lock_guard lock(core_.m);
            // A drain left over from an older serial does not mark the current position as
            // drained.
            if (serial == core_.serial) {
                audioDrained_ = true;
                core_.cvReader.notify_all();
            }
            return nullptr;
        }
        PacketItem item;
        {
            std::lock_guard lock(core_.m);
            // An empty queue is an underrun, and the callback plays silence until packets arrive.
            if (audioQ_.empty())
                return nullptr;
            item = std::move(audioQ_.front());
            audioQ_.pop_front();
            // The end marker has no packet, so no bytes are taken off for it; min keeps the count
            // from wrapping below zero.
            if (item.pkt)
                audioBytes_ -= std::min(audioBytes_, static_cast<size_t>(item.pkt->size));
            // Taking a packet makes room in the queue, so the reader is woken.
            core_.cvReader.notify_all();
        }
        // Packets from before the last restart are dropped without being sent to the decoder.
        if (item.serial != serial)
            continue;
        avcodec_send_packet(dec, item.pkt.get());
    }
}

bool ClipPlayback::produceAudio()
{
    int serial;
    PlayerTime now;
    {
        std::lock_guard lock(core_.m);
        // While paused or aborted, or before the clock starts, no sound is made and the callback
        // writes silence.
        if (core_.abort || core_.paused || !core_.ClockStarted())
            return false;
        serial = core_.serial;
        now = core_.clock.Now();
    }
    // This is the first call after a restart, so the decoder, the filter graph and any held frame
    // belong to the old position and are reset.
    if (serial != audioSerial_) {
        audio_.Flush();
        audioPending_.reset();
        audioSerial_ = serial;
    }
    const AVRational tb = fmt_->streams[audioStream_]->time_base;
    for (;;) {
        ff::FramePtr f = nextAudioFrame(serial);
        if (!f)
            return false;
        const PlayerTime pts = toPlayer(f->best_effort_timestamp, tb);
        const PlayerTime dur =
            f->sample_rate > 0 ? av_rescale(f->nb_samples, AV_TIME_BASE, f->sample_rate) : 0;
        if (pts != kNoTime) {
            // For example, with the clock at 5,000,000, a frame at 4,800,000 lasting 23,220 (1024
            // samples at 44.1 kHz) ends at 4,823,220, before 4,880,000, so it is dropped. Frames
            // without a time are always played.
            if (pts + dur < now - kAudioSlack)
                continue; // behind the clock: dropped
            if (pts > now + kAudioSlack) {
                // The frame is kept in audioPending_ and tried again on a later call, once the
                // clock comes near it.
                audioPending_ = std::move(f); // ahead of the clock: waits
                return false;
            }
        }
        const size_t before = pcm_.size();
        audio_.Render(f.get(), core_.speed.load(), pcm_);
        // The tempo filter may hold back all of this frame's sound, so the next frame is taken.
        if (pcm_.size() == before)
            continue;
        if (!chains_[0] && f->pkt_pos >= 0)
            filePos_ = f->pkt_pos;
        // The hook is copied under the settings lock and called outside it. It gets the frame's
        // time, the new samples, their frame count and the channel count.
        AudioHookFn hook;
        {
            std::lock_guard lock(settings_->m);
            if (settings_->hookOn)
                hook = settings_->hook;
        }
        if (hook)
            hook(pts, pcm_.data() + before,
                 static_cast<int>((pcm_.size() - before) / audio_.Channels()), audio_.Channels());
        return true;
    }
}

} // namespace rovana
