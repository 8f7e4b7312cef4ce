#include "playback/ClipPlayback.h"
#include "library/ClipKind.h"
#include "playback/FrameSink.h"
#include <algorithm>
#include <chrono>
#include <cstring>

namespace rovana {

namespace {

constexpr size_t kVideoQueuePackets = 32;
constexpr size_t kAudioQueuePackets = 64;
constexpr size_t kQueueBytesMax = 32u << 20;
constexpr PlayerTime kReportStep = 30'000;
// Sound further than this from the clock is dropped (late) or held back (early).
constexpr PlayerTime kAudioSlack = 120'000;
constexpr auto kPoll = std::chrono::milliseconds(50);

// SDL's audio subsystem is shared by every session of the process.
std::mutex sdlMutex;

std::chrono::microseconds Cap(int64_t us)
{
    return std::chrono::microseconds(std::clamp<int64_t>(us, 0, 50'000));
}

} // namespace

ClipPlayback::ClipPlayback(std::string path, std::shared_ptr<PlayerSettings> settings,
                                 std::array<std::shared_ptr<FrameSink>, 2> sinks,
                                 SessionEvents events, bool paused, bool freeRun)
    : path_(std::move(path)), settings_(std::move(settings)), events_(std::move(events)),
      freeRun_(freeRun), slot_(std::move(sinks[0])), paused_(paused)
{
    double speed;
    {
        std::lock_guard lock(settings_->m);
        speed = settings_->speed;
    }
    speed_ = speed;
    clock_.SetSpeed(speed);
    clock_.SetPaused(paused);
}

ClipPlayback::~ClipPlayback()
{
    RequestAbort();
    Join();
    if (fmt_)
        avformat_close_input(&fmt_);
}

void ClipPlayback::Start()
{
    started_ = true;
    reader_ = std::thread([this] { readerMain(); });
}

void ClipPlayback::RequestAbort()
{
    abort_ = true;
    std::lock_guard lock(m_);
    cvReader_.notify_all();
    cvVideo_.notify_all();
}

void ClipPlayback::Join()
{
    if (reader_.joinable())
        reader_.join();
    // The reader starts the video thread, so after it has ended video_ no longer changes.
    if (video_.joinable())
        video_.join();
    if (audioDev_) {
        std::lock_guard lock(sdlMutex);
        SDL_CloseAudioDevice(audioDev_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioDev_ = 0;
    }
}

PlayerTime ClipPlayback::toPlayer(int64_t pts, AVRational tb) const
{
    if (pts == AV_NOPTS_VALUE)
        return kNoTime;
    return av_rescale_q(pts, tb, AV_TIME_BASE_Q) - startTime_;
}

void ClipPlayback::report(PlayerTime position, bool force)
{
    if (position == kNoTime)
        return;
    if (!force && lastReported_ != kNoTime && std::llabs(position - lastReported_) <= kReportStep)
        return;
    lastReported_ = position;
    if (events_.position)
        events_.position(position);
}

// ---------------------------------------------------------------- user-interface thread

void ClipPlayback::SetPaused(bool paused)
{
    std::lock_guard lock(m_);
    paused_ = paused;
    clock_.SetPaused(paused);
    if (!paused)
        stepRequest_ = 0;
    cvVideo_.notify_all();
    cvReader_.notify_all();
}

void ClipPlayback::Seek(PlayerTime position, bool step)
{
    std::lock_guard lock(m_);
    if (duration_ > 0)
        position = std::min(position, duration_);
    position = std::max<PlayerTime>(position, 0);
    ++serial_;
    seekPending_ = true;
    seekTarget_ = position;
    stepAfterSeek_ = step;
    for (auto *q : {&videoQ_, &audioQ_})
        q->clear();
    queuedBytes_ = 0;
    clock_.Set(position);
    // With a picture the clock restarts at the first picture shown after the seek.
    clockStarted_ = videoStream_ < 0;
    videoDone_ = videoStream_ < 0;
    audioDone_ = audioStream_ < 0;
    cvReader_.notify_all();
    cvVideo_.notify_all();
}

void ClipPlayback::Step(int direction)
{
    PlayerTime target;
    {
        std::lock_guard lock(m_);
        if (!paused_ || videoStream_ < 0)
            return;
        if (direction > 0) {
            stepRequest_ = 1;
            cvVideo_.notify_all();
            return;
        }
        const PlayerTime shown = shown_.load();
        if (shown == kNoTime || shown <= 0)
            return;
        target = std::max<PlayerTime>(shown - frameDuration_, 0);
    }
    Seek(target, true);
}

void ClipPlayback::SelectVideoStream(int index)
{
    {
        std::lock_guard lock(m_);
        if (index == wantVideoStream_ || !fmt_ || index < 0 ||
            index >= static_cast<int>(fmt_->nb_streams) ||
            fmt_->streams[index]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || videoStream_ < 0)
            return;
        wantVideoStream_ = index;
    }
    const PlayerTime shown = shown_.load();
    Seek(shown == kNoTime ? 0 : shown);
}

void ClipPlayback::SetSpeed(double speed)
{
    std::lock_guard lock(m_);
    clock_.SetSpeed(speed);
    speed_ = clock_.Speed();
    cvVideo_.notify_all();
}

void ClipPlayback::Refresh()
{
    std::lock_guard lock(m_);
    refresh_ = true;
    cvVideo_.notify_all();
}

void ClipPlayback::SetSinks(std::array<std::shared_ptr<FrameSink>, 2> sinks)
{
    std::lock_guard lock(m_);
    slot_ = std::move(sinks[0]);
    refresh_ = true;
    cvVideo_.notify_all();
}

bool ClipPlayback::SendFilterCommand(Camera camera, const std::string &target,
                                        const std::string &cmd, const std::string &arg)
{
    if (camera != Camera::Front)
        return false;
    bool ok;
    {
        std::lock_guard lock(filterMutex_);
        ok = chain_.SendCommand(target, cmd, arg);
    }
    if (ok)
        Refresh();
    return ok;
}

// ---------------------------------------------------------------- reader thread

bool ClipPlayback::openInput()
{
    fmt_ = avformat_alloc_context();
    if (!fmt_)
        return false;
    fmt_->interrupt_callback.callback = [](void *self) -> int {
        return static_cast<ClipPlayback *>(self)->abort_.load() ? 1 : 0;
    };
    fmt_->interrupt_callback.opaque = this;
    if (avformat_open_input(&fmt_, path_.c_str(), nullptr, nullptr) < 0) {
        fmt_ = nullptr; // freed by the failed open
        return false;
    }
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
    SDL_AudioSpec want{}, have{};
    want.freq = audio_.Rate();
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(audio_.Channels());
    want.samples = 1024;
    want.callback = &ClipPlayback::audioCallback;
    want.userdata = this;
    audioDev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audioDev_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void ClipPlayback::applyDiscard()
{
    for (unsigned i = 0; i < fmt_->nb_streams; ++i) {
        const int idx = static_cast<int>(i);
        fmt_->streams[i]->discard =
            (idx == videoStream_ || idx == audioStream_) ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
}

void ClipPlayback::doSeek(PlayerTime target)
{
    const int64_t ts = target + startTime_;
    int ret = -1;
    if (videoStream_ >= 0) {
        const AVRational tb = fmt_->streams[videoStream_]->time_base;
        const int64_t st = av_rescale_q(ts, AV_TIME_BASE_Q, tb);
        ret = avformat_seek_file(fmt_, videoStream_, INT64_MIN, st, st, 0);
    }
    if (ret < 0)
        ret = avformat_seek_file(fmt_, -1, INT64_MIN, ts, ts, 0);
    if (ret < 0)
        av_seek_frame(fmt_, -1, ts, AVSEEK_FLAG_BACKWARD);
}

bool ClipPlayback::waitEnd(std::unique_lock<std::mutex> &lock)
{
    // A damaged file may claim more than it holds: wait at most a second past the last picture.
    PlayerTime target = lastShownEnd_;
    if (videoStream_ < 0)
        target = duration_ > 0 ? duration_ : clock_.Now();
    else if (duration_ > 0)
        target = std::min(duration_, lastShownEnd_ + 1'000'000);
    const int serial = serial_;
    while (!freeRun_ && !abort_ && !seekPending_ && serial == serial_) {
        const int64_t wait = clock_.WaitFor(target);
        if (wait == 0)
            break;
        cvReader_.wait_for(lock, Cap(wait));
    }
    if (abort_ || seekPending_ || serial != serial_)
        return false;
    if (duration_ > 0)
        report(duration_, true);
    if (events_.state)
        events_.state(psEnd);
    return true;
}

void ClipPlayback::readerMain()
{
    if (!openInput()) {
        if (!abort_ && events_.openFailed)
            events_.openFailed("The file cannot be read as a media file");
        return;
    }
    SessionEvents::FileInfo info;
    startTime_ = fmt_->start_time != AV_NOPTS_VALUE ? fmt_->start_time : 0;
    duration_ = (fmt_->duration != AV_NOPTS_VALUE && fmt_->duration > 0) ? fmt_->duration
                                                                         : kUnknownDuration;
    info.duration = duration_;
    for (unsigned i = 0; i < fmt_->nb_streams; ++i) {
        const AVStream *st = fmt_->streams[i];
        const bool video = st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                           !(st->disposition & AV_DISPOSITION_ATTACHED_PIC);
        info.videoStreams.push_back(video);
    }
    const CameraStreams cameras = CameraStreamsOf(ClipKindOfName(path_), info.videoStreams);
    const int firstVideo = cameras.front;
    if (cameras.rear >= 0) {
        const AVStream *st = fmt_->streams[cameras.rear];
        info.frameSizes[1] = QSize(st->codecpar->width, st->codecpar->height);
    }
    if (firstVideo >= 0) {
        const AVStream *st = fmt_->streams[firstVideo];
        info.frameSizes[0] = QSize(st->codecpar->width, st->codecpar->height);
        const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
        if (rate.num > 0 && rate.den > 0 && av_q2d(rate) > 1 && av_q2d(rate) < 1000)
            frameDuration_ = av_rescale(AV_TIME_BASE, rate.den, rate.num);
    }
    int audio = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audio >= 0 && !freeRun_ && audio_.Open(fmt_->streams[audio])) {
        openAudioDevice();
        if (!audioDev_)
            audio = -1; // no sound device: play on without sound
    } else {
        audio = -1;
    }
    if (firstVideo < 0 && audio < 0) {
        if (events_.openFailed)
            events_.openFailed("The file holds nothing to play");
        return;
    }
    {
        std::lock_guard lock(m_);
        videoStream_ = wantVideoStream_ = firstVideo;
        audioStream_ = audio;
        applyDiscard();
        videoDone_ = videoStream_ < 0;
        audioDone_ = audioStream_ < 0;
        if (videoStream_ < 0) {
            clock_.Set(0);
            clockStarted_ = true;
        }
    }
    if (events_.fileOpened)
        events_.fileOpened(info);
    if (events_.state)
        events_.state(psPlay);
    if (videoStream_ >= 0)
        video_ = std::thread([this] { videoMain(); });
    if (audioDev_)
        SDL_PauseAudioDevice(audioDev_, 0);

    ff::PacketPtr pkt(av_packet_alloc());
    bool eof = false;
    bool ended = false;
    int retries = 0;
    std::unique_lock lock(m_);
    while (!abort_) {
        if (seekPending_) {
            seekPending_ = false;
            if (wantVideoStream_ != videoStream_) {
                videoStream_ = wantVideoStream_;
                applyDiscard();
            }
            const PlayerTime target = seekTarget_;
            lock.unlock();
            doSeek(target);
            lock.lock();
            eof = ended = false;
            continue;
        }
        if (videoStream_ < 0 && clockStarted_ && !eof) {
            PlayerTime now = clock_.Now();
            if (duration_ > 0)
                now = std::min(now, duration_ - 1);
            shown_ = now;
            report(now, false);
        }
        if (eof) {
            if (!ended && videoDone_ && audioDone_)
                ended = waitEnd(lock);
            else
                cvReader_.wait_for(lock, kPoll);
            continue;
        }
        const bool wantMore = (videoStream_ >= 0 && videoQ_.size() < kVideoQueuePackets) ||
                              (audioStream_ >= 0 && audioQ_.size() < kAudioQueuePackets);
        if (!wantMore || queuedBytes_ > kQueueBytesMax) {
            cvReader_.wait_for(lock, std::chrono::milliseconds(20));
            continue;
        }
        lock.unlock();
        const int ret = av_read_frame(fmt_, pkt.get());
        if (videoStream_ < 0 && ret >= 0 && pkt->pos >= 0)
            filePos_ = pkt->pos;
        lock.lock();
        if (ret < 0) {
            if (ret == AVERROR(EAGAIN) && ++retries < 100) {
                cvReader_.wait_for(lock, std::chrono::milliseconds(5));
                continue;
            }
            if (seekPending_ || abort_)
                continue;
            // End of file, or an error we cannot read past: what was read plays out.
            eof = true;
            if (videoStream_ >= 0)
                videoQ_.push_back({nullptr, serial_});
            if (audioStream_ >= 0)
                audioQ_.push_back({nullptr, serial_});
            cvVideo_.notify_all();
            continue;
        }
        retries = 0;
        if (seekPending_ ||
            (pkt->stream_index != videoStream_ && pkt->stream_index != audioStream_)) {
            av_packet_unref(pkt.get());
            continue;
        }
        Item item{ff::PacketPtr(av_packet_alloc()), serial_};
        av_packet_move_ref(item.pkt.get(), pkt.get());
        queuedBytes_ += static_cast<size_t>(std::max(item.pkt->size, 0));
        if (item.pkt->stream_index == videoStream_) {
            videoQ_.push_back(std::move(item));
            cvVideo_.notify_all();
        } else {
            audioQ_.push_back(std::move(item));
        }
    }
}

// ---------------------------------------------------------------- video thread

bool ClipPlayback::presentFrame(const AVFrame *frame, PlayerTime pts, int decSerial)
{
    bool first = false;
    bool step = false;
    bool late = false;
    {
        std::unique_lock lock(m_);
        if (decSerial != serial_)
            return false;
        // An accurate seek decodes from the key frame before the target; the pictures that
        // end before the target are not shown.
        if (seekTarget_ != kNoTime && pts + frameDuration_ <= seekTarget_)
            return true;
        first = !clockStarted_;
        if (!first && !freeRun_) {
            for (;;) {
                if (abort_ || decSerial != serial_)
                    return false;
                if (paused_ && stepRequest_ > 0) {
                    stepRequest_ = 0;
                    step = true;
                    break;
                }
                if (wantsRefresh()) {
                    refresh_ = false;
                    lock.unlock();
                    showPicture(lastPresented_.get(), shown_.load(), decSerial, true);
                    lock.lock();
                    continue;
                }
                const int64_t wait = clock_.WaitFor(pts);
                if (wait == 0)
                    break;
                cvVideo_.wait_for(lock, Cap(wait));
            }
            late = !step && pts + 2 * frameDuration_ < clock_.Now();
        }
        if (first || step)
            clock_.Set(pts);
        if (first) {
            clockStarted_ = true;
            seekTarget_ = kNoTime;
            step = stepAfterSeek_;
            stepAfterSeek_ = false;
        }
        lastShownEnd_ = pts + frameDuration_;
        refresh_ = false;
    }
    if (frame->pkt_pos >= 0)
        filePos_ = frame->pkt_pos;
    // A late picture is skipped (decoded, not converted) so playback catches up.
    if (!late) {
        // The first picture and a step are awaited: their events tell the picture is shown.
        showPicture(frame, pts, decSerial, first || step);
        lastPresented_.reset(av_frame_clone(frame));
    }
    shown_ = pts;
    report(pts, first || step);
    if (step && events_.state)
        events_.state(psStep);
    return true;
}

bool ClipPlayback::wantsRefresh() const
{
    // While paused, a changed picture setting or panel size is shown on the last picture.
    const bool resized = slot_ && slot_->SizeSerial() != sizeSerialShown_;
    return paused_ && (refresh_ || resized) && lastPresented_;
}

void ClipPlayback::showPicture(const AVFrame *frame, PlayerTime pts, int serial, bool wait)
{
    std::shared_ptr<FrameSink> sink;
    {
        std::lock_guard lock(m_);
        sink = slot_;
    }
    sizeSerialShown_ = sink ? sink->SizeSerial() : 0;
    std::shared_ptr<AVFrame> ref(av_frame_clone(frame), [](AVFrame *f) { av_frame_free(&f); });
    if (!ref)
        return;
    auto job = [this, ref, pts, serial, sink] {
        {
            // A seek since the picture was decoded makes it stale.
            std::lock_guard lock(m_);
            if (serial != serial_)
                return;
        }
        const auto pic = settings_->picture(Camera::Front);
        std::vector<ff::FramePtr> outs;
        {
            std::lock_guard lock(filterMutex_);
            chain_.Filter(ref.get(), videoTimeBase_, pic.text, pic.flip, outs);
        }
        for (auto &out : outs) {
            if (sink && sink->AcceptsPlanes(out->format)) {
                // The panel draws the planes itself: nothing to convert.
                sink->SetSourceSize(QSize(out->width, out->height));
                sink->PresentPlanes(FrameSink::Planes(out.release(), ff::FrameFree()), pts);
            } else {
                QImage image = chain_.Convert(out.get(), sink ? sink->TargetSize() : QSize());
                if (sink && !image.isNull()) {
                    sink->SetSourceSize(QSize(out->width, out->height));
                    sink->Present(std::move(image), pts);
                }
            }
            picturesShown_.fetch_add(1);
        }
    };
    if (!pictures_) {
        job();
        return;
    }
    pictures_->Submit(std::move(job));
    if (wait)
        pictures_->Drain();
}

void ClipPlayback::videoMain()
{
    ff::CodecPtr dec;
    int decStream = -1;
    int decSerial = -1;
    PlayerTime lastPts = kNoTime;
    ff::FramePtr frame(av_frame_alloc());
    PictureWorker pictures;
    pictures_ = &pictures;
    struct Detach
    {
        PictureWorker *&worker;
        ~Detach() { worker = nullptr; }
    } detach{pictures_};
    while (!abort_) {
        int ret = dec ? avcodec_receive_frame(dec.get(), frame.get()) : AVERROR(EAGAIN);
        if (ret == 0) {
            const AVRational tb = fmt_->streams[decStream]->time_base;
            PlayerTime pts = toPlayer(frame->best_effort_timestamp, tb);
            if (pts == kNoTime)
                pts = lastPts == kNoTime ? 0 : lastPts + frameDuration_;
            lastPts = pts;
            presentFrame(frame.get(), pts, decSerial);
            av_frame_unref(frame.get());
            continue;
        }
        if (ret == AVERROR_EOF) {
            avcodec_flush_buffers(dec.get());
            pictures.Drain(); // the end is reported after the last picture is shown
            std::lock_guard lock(m_);
            if (decSerial == serial_) {
                videoDone_ = true;
                cvReader_.notify_all();
            }
        }
        Item item;
        {
            std::unique_lock lock(m_);
            while (!abort_ && videoQ_.empty()) {
                if (wantsRefresh()) {
                    refresh_ = false;
                    const int serial = serial_;
                    lock.unlock();
                    showPicture(lastPresented_.get(), shown_.load(), serial, true);
                    lock.lock();
                    continue;
                }
                cvVideo_.wait_for(lock, kPoll);
            }
            if (abort_)
                break;
            item = std::move(videoQ_.front());
            videoQ_.pop_front();
            if (item.pkt)
                queuedBytes_ -= std::min(queuedBytes_, static_cast<size_t>(item.pkt->size));
            cvReader_.notify_all();
        }
        if (item.serial != decSerial) {
            if (dec)
                avcodec_flush_buffers(dec.get());
            decSerial = item.serial;
            lastPts = kNoTime;
        }
        if (item.pkt && item.pkt->stream_index != decStream) {
            decStream = item.pkt->stream_index;
            dec = ff::OpenDecoder(fmt_->streams[decStream], 0);
            videoTimeBase_ = fmt_->streams[decStream]->time_base;
            std::lock_guard lock(filterMutex_);
            chain_.Reset();
        }
        if (!dec) {
            if (!item.pkt) {
                std::lock_guard lock(m_);
                if (decSerial == serial_)
                    videoDone_ = true;
                cvReader_.notify_all();
            }
            continue;
        }
        // Damaged data makes the decoder refuse a packet; the next one is tried.
        avcodec_send_packet(dec.get(), item.pkt.get());
    }
}

// ---------------------------------------------------------------- audio callback

void ClipPlayback::audioCallback(void *opaque, Uint8 *stream, int len)
{
    static_cast<ClipPlayback *>(opaque)->fillAudio(reinterpret_cast<int16_t *>(stream),
                                                      len / static_cast<int>(sizeof(int16_t)));
}

void ClipPlayback::fillAudio(int16_t *out, int samples)
{
    size_t written = 0;
    const size_t want = static_cast<size_t>(samples);
    while (written < want) {
        if (pcmPos_ < pcm_.size()) {
            const size_t n = std::min(want - written, pcm_.size() - pcmPos_);
            std::memcpy(out + written, pcm_.data() + pcmPos_, n * sizeof(int16_t));
            written += n;
            pcmPos_ += n;
            continue;
        }
        pcm_.clear();
        pcmPos_ = 0;
        if (!produceAudio())
            break;
    }
    std::memset(out + written, 0, (want - written) * sizeof(int16_t));
    double left, right;
    bool mute;
    {
        std::lock_guard lock(settings_->m);
        left = settings_->left;
        right = settings_->right;
        mute = settings_->mute;
    }
    ApplyGains(out, written, audio_.Channels(), left, right, mute);
}

ff::FramePtr ClipPlayback::nextAudioFrame(int serial)
{
    if (audioPending_)
        return std::move(audioPending_);
    ff::FramePtr f(av_frame_alloc());
    AVCodecContext *dec = audio_.Decoder();
    for (;;) {
        const int ret = avcodec_receive_frame(dec, f.get());
        if (ret == 0)
            return f;
        if (ret == AVERROR_EOF) {
            avcodec_flush_buffers(dec);
            std::lock_guard lock(m_);
            if (serial == serial_) {
                audioDone_ = true;
                cvReader_.notify_all();
            }
            return nullptr;
        }
        Item item;
        {
            std::lock_guard lock(m_);
            if (audioQ_.empty())
                return nullptr;
            item = std::move(audioQ_.front());
            audioQ_.pop_front();
            if (item.pkt)
                queuedBytes_ -= std::min(queuedBytes_, static_cast<size_t>(item.pkt->size));
            cvReader_.notify_all();
        }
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
        std::lock_guard lock(m_);
        if (abort_ || paused_ || !clockStarted_)
            return false;
        serial = serial_;
        now = clock_.Now();
    }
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
            if (pts + dur < now - kAudioSlack)
                continue; // behind the clock: dropped
            if (pts > now + kAudioSlack) {
                audioPending_ = std::move(f); // ahead of the clock: waits
                return false;
            }
        }
        const size_t before = pcm_.size();
        audio_.Render(f.get(), speed_.load(), pcm_);
        if (pcm_.size() == before)
            continue;
        if (videoStream_ < 0 && f->pkt_pos >= 0)
            filePos_ = f->pkt_pos;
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
