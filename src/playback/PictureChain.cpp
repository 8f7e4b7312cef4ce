#include "playback/PictureChain.h"
#include "playback/FrameSink.h"
#include <QLoggingCategory>
#include <algorithm>
#include <chrono>

Q_LOGGING_CATEGORY(lcPictureChain, "rovana.player")

namespace rovana {

namespace {

constexpr size_t kQueuePackets = 32;
constexpr auto kPoll = std::chrono::milliseconds(50);
// Packets in a row without a picture after which a stream's decoding is given up: a damaged
// stream then no longer costs a core for nothing.
constexpr int kGiveUpPackets = 300;

std::chrono::microseconds Cap(int64_t us)
{
    return std::chrono::microseconds(std::clamp<int64_t>(us, 0, 50'000));
}

} // namespace

PictureChain::PictureChain(PlaybackCore &core, const PlayerSettings &settings, Camera camera,
                           AVStream *stream, PlayerTime startTime, std::shared_ptr<FrameSink> sink)
    : core_(core), settings_(settings), camera_(camera), stream_(stream), startTime_(startTime),
      sink_(std::move(sink))
{
    const AVRational rate =
        stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0 && av_q2d(rate) > 1 && av_q2d(rate) < 1000)
        frameDuration_ = av_rescale(AV_TIME_BASE, rate.den, rate.num);
    drained_ = !Reads();
}

PictureChain::~PictureChain()
{
    Join();
}

void PictureChain::Start()
{
    thread_ = std::thread([this] { main(); });
}

void PictureChain::RequestStop()
{
    stop_ = true;
    std::lock_guard lock(core_.m);
    core_.cvChains.notify_all();
}

void PictureChain::Join()
{
    if (thread_.joinable())
        thread_.join();
}

void PictureChain::SetSink(std::shared_ptr<FrameSink> sink)
{
    sink_ = std::move(sink);
    refresh_ = true;
    if (Leads() && !sink_)
        core_.handOver.SetFrontShowing(false);
    if (!Leads() && !sink_)
        core_.handOver.SetRearShowing(false, core_.cvChains);
}

bool PictureChain::WantsPackets() const
{
    return Reads() && queue_.size() < kQueuePackets;
}

void PictureChain::Push(PacketItem item)
{
    if (item.pkt)
        queuedBytes_ += static_cast<size_t>(std::max(item.pkt->size, 0));
    queue_.push_back(std::move(item));
}

void PictureChain::Clear()
{
    queue_.clear();
    queuedBytes_ = 0;
    drained_ = !Reads();
}

bool PictureChain::SendFilterCommand(const std::string &target, const std::string &cmd,
                                     const std::string &arg)
{
    bool ok;
    {
        std::lock_guard lock(filterMutex_);
        ok = filters_.SendCommand(target, cmd, arg);
    }
    if (ok) {
        std::lock_guard lock(core_.m);
        refresh_ = true;
        core_.cvChains.notify_all();
    }
    return ok;
}

bool PictureChain::wantsRefresh() const
{
    // While paused, a changed picture setting or sink size is shown on the last picture.
    const bool resized = sink_ && sink_->SizeSerial() != sizeSerialShown_;
    return core_.paused && (refresh_ || resized) && lastShown_;
}

void PictureChain::showAgainIfAsked(std::unique_lock<std::mutex> &lock)
{
    if (!wantsRefresh())
        return;
    refresh_ = false;
    const int serial = core_.serial;
    lock.unlock();
    show(lastShown_.get(), shown_.load(), serial, true, false);
    lock.lock();
}

void PictureChain::markDrained(int serial)
{
    std::lock_guard lock(core_.m);
    if (serial == core_.serial) {
        drained_ = true;
        if (Leads()) {
            // No front picture follows: the rear plays out what it has on the clock alone.
            core_.frontShownEnd = kNoTime;
            core_.frontShownPts = kNoTime;
            core_.handOver.SetFrontShowing(false);
            core_.cvChains.notify_all();
        } else {
            core_.handOver.SetRearShowing(false, core_.cvChains);
        }
        core_.cvReader.notify_all();
    }
}

void PictureChain::giveUp(ff::CodecPtr &dec)
{
    gaveUp_ = true;
    dec.reset();
    std::lock_guard lock(core_.m);
    if (Leads()) {
        core_.frontShownEnd = kNoTime; // the rear follows the clock alone
        core_.frontShownPts = kNoTime;
        core_.handOver.SetFrontShowing(false);
    } else {
        core_.handOver.SetRearShowing(false, core_.cvChains);
    }
    if (Leads() && !core_.ClockStarted() && !core_.held) {
        core_.clock.Set(
            std::max<PlayerTime>(core_.seekTarget == kNoTime ? 0 : core_.seekTarget, 0));
        core_.phase = PlaybackPhase::Playing;
        core_.cvChains.notify_all();
    }
}

PlayerTime PictureChain::showLimit() const
{
    const PlayerTime now = core_.clock.Now();
    if (Leads() || core_.frontShownEnd == kNoTime)
        return now + 1; // a picture at the clock's time may show
    return std::min(now + 1, core_.frontShownEnd);
}

bool PictureChain::waitForClock(std::unique_lock<std::mutex> &lock, PlayerTime pts, int serial,
                                bool &step)
{
    for (;;) {
        if (stopping() || serial != core_.serial)
            return false;
        if (Leads() && core_.paused && core_.stepRequest) {
            core_.stepRequest = false;
            step = true;
            return true;
        }
        if (wantsRefresh()) {
            showAgainIfAsked(lock);
            continue;
        }
        if (!core_.ClockStarted()) {
            // The rear waits for the front picture that starts the clock.
            core_.cvChains.wait_for(lock, kPoll);
            continue;
        }
        const int64_t wait = core_.clock.WaitFor(pts);
        if (wait == 0 && pts < showLimit()) {
            core_.rearReadyPts = Leads() ? core_.rearReadyPts : kNoTime;
            return true;
        }
        if (!Leads()) {
            // Older than the front picture about to be shown: dropped without waiting.
            if (core_.frontWants != kNoTime && pts + frameDuration_ <= core_.frontWants) {
                core_.rearReadyPts = kNoTime;
                return true;
            }
            if (wait == 0 && core_.rearReadyPts != pts) {
                core_.rearReadyPts = pts;
                core_.rearReadyEnd = pts + frameDuration_;
                core_.cvChains.notify_all();
            }
        }
        // Past the front picture the rear waits for the front's next one (it notifies).
        core_.cvChains.wait_for(lock, wait == 0 ? std::chrono::microseconds(50'000) : Cap(wait));
    }
}

bool PictureChain::waitForRelease(std::unique_lock<std::mutex> &lock, int serial)
{
    while (core_.held && !stopping() && serial == core_.serial)
        core_.cvChains.wait_for(lock, kPoll);
    return !stopping() && serial == core_.serial;
}

bool PictureChain::present(const AVFrame *frame, PlayerTime pts, int serial)
{
    bool first = false;
    bool step = false;
    int64_t pairWait = kPairWaitUs;
    PictureFate fate;
    {
        std::unique_lock lock(core_.m);
        if (serial != core_.serial)
            return false;
        // An accurate seek decodes from the key frame before the target; the pictures that
        // end before the target are not shown, but the last one is kept in case the stream
        // ends before the target.
        if (!shownSinceSeek_ && core_.seekTarget != kNoTime &&
            pts + frameDuration_ <= core_.seekTarget && frame != beforeTarget_.get()) {
            lock.unlock();
            beforeTarget_.reset(av_frame_clone(frame));
            beforeTargetPts_ = pts;
            return true;
        }
        first = Leads() && !core_.ClockStarted();
        if (first && core_.held && !waitForRelease(lock, serial))
            return false;
        if (!first && !core_.freeRun) {
            if (!waitForClock(lock, pts, serial, step))
                return false;
            if (!step)
                fate = fateOf(pts);
            if (Leads() && fate.show && !step && !core_.paused) {
                pairWait = awaitRear(lock, pts, serial);
                // Without its rear picture the front picture is dropped, so the two panels
                // stay a pair, unless the picture on screen has stood nearly the longest hold.
                const int64_t held = core_.clock.RealNow() - shownAtUs_;
                if (pairWait == 0 && core_.handOver.RearShowing() && shownSinceSeek_ &&
                    held < 2 * kMaxHoldUs - kPairWaitUs)
                    fate.show = false;
            }
            if (serial != core_.serial)
                return false;
        }
        if (first || step) {
            core_.clock.Set(pts);
            core_.cvChains.notify_all();
        }
        if (first) {
            core_.phase = PlaybackPhase::Playing;
            step = core_.stepAfterSeek;
            core_.stepAfterSeek = false;
        }
        lastShownEnd_ = pts + frameDuration_;
        refresh_ = false;
        if (Leads() && fate.show) {
            core_.frontShownEnd = pts + frameDuration_;
            core_.frontShownPts = pts;
            core_.handOver.SetFrontShowing(sink_ != nullptr);
            core_.cvChains.notify_all();
        }
        if (!Leads() && fate.show)
            core_.handOver.SetRearShowing(sink_ != nullptr, core_.cvChains);
    }
    if (frame->pkt_pos >= 0)
        filePos_ = frame->pkt_pos;
    behind_ = !fate.show || fate.skipToKey;
    if (fate.show) {
        // The first picture and a step are awaited: their events tell the picture is shown.
        // Run free (a measuring aid), neither camera waits for the other.
        show(frame, pts, serial, first || step, !core_.freeRun, pairWait);
        keep(frame, pts);
    } else {
        dropped_.reset(av_frame_clone(frame));
        droppedPts_ = pts;
    }
    if (Leads() && core_.onShown)
        core_.onShown(pts, first || step, step);
    return true;
}

PictureFate PictureChain::fateOf(PlayerTime pts)
{
    if (!Leads() && core_.frontShownEnd != kNoTime) {
        const PlayerTime front =
            core_.frontWants != kNoTime ? core_.frontWants : core_.frontShownPts;
        const PictureFate fate = FollowerPictureFate(pts, front, frameDuration_);
        if (fate.skipToKey) {
            // Where the front will be by the time the rear gets there: the clock's time.
            skipping_ = true;
            skipFrom_ = std::max(front, core_.clock.Now());
        }
        return fate;
    }
    const bool running = !core_.paused;
    if (running && core_.keyFramesOnly)
        return {}; // the key frames let through are all shown
    const PlayerTime now = showLimit() - 1;
    const int64_t held = shownSinceSeek_ ? core_.clock.RealNow() - shownAtUs_ : -1;
    PictureFate fate = LatePictureFate(pts, now, frameDuration_, held, running);
    if (running && (!fate.show || fate.skipToKey) && core_.speed >= kKeyFramesOnlySpeed) {
        // Scanning fast and already late: from here on key frames only.
        core_.keyFramesOnly = true;
        fate.skipToKey = true;
    }
    if (fate.skipToKey) {
        if (Leads()) {
            // Both chains skip to the same key frame, so the pair shown after it matches.
            core_.keySkipFrom = now;
            ++core_.keySkipCount;
            core_.cvChains.notify_all();
        } else {
            skipping_ = true;
            skipFrom_ = now;
        }
    }
    return fate;
}

int64_t PictureChain::pairWaitUs() const
{
    return core_.keyFramesOnly ? kPairWaitUs / 4 : kPairWaitUs;
}

int64_t PictureChain::awaitRear(std::unique_lock<std::mutex> &lock, PlayerTime pts, int serial)
{
    if (!core_.handOver.RearShowing())
        return 0;
    core_.frontWants = pts;
    core_.cvChains.notify_all();
    // Never so long that the front picture on screen stays past the longest hold.
    const int64_t held = shownSinceSeek_ ? core_.clock.RealNow() - shownAtUs_ : 0;
    const int64_t most = pairWaitUs();
    const int64_t wait = std::clamp<int64_t>(2 * kMaxHoldUs - held - most, most / 3, most);
    core_.cvChains.wait_for(lock, std::chrono::microseconds(wait), [&] {
        return stopping() || serial != core_.serial || !core_.handOver.RearShowing() ||
               (core_.rearReadyPts != kNoTime && core_.rearReadyEnd > pts);
    });
    core_.frontWants = kNoTime;
    const bool pairs = core_.rearReadyPts != kNoTime && core_.rearReadyPts < pts + frameDuration_ &&
                       core_.rearReadyEnd > pts;
    return pairs ? most : 0;
}

PlayerTime PictureChain::packetTime(const AVPacket &pkt) const
{
    const int64_t ts = pkt.pts != AV_NOPTS_VALUE ? pkt.pts : pkt.dts;
    if (ts == AV_NOPTS_VALUE)
        return kNoTime;
    return av_rescale_q(ts, stream_->time_base, AV_TIME_BASE_Q) - startTime_;
}

void PictureChain::keep(const AVFrame *frame, PlayerTime pts)
{
    lastShown_.reset(av_frame_clone(frame));
    dropped_.reset();
    shownSinceSeek_ = true;
    shownAtUs_ = core_.clock.RealNow();
    shown_ = pts;
}

void PictureChain::show(const AVFrame *frame, PlayerTime pts, int serial, bool wait, bool paired,
                        int64_t pairWaitUs)
{
    std::shared_ptr<FrameSink> sink;
    {
        std::lock_guard lock(core_.m);
        sink = sink_;
    }
    if (!sink)
        return; // the front chain of a player without picture output still drives the clock
    sizeSerialShown_ = sink->SizeSerial();
    std::shared_ptr<AVFrame> ref(av_frame_clone(frame), [](AVFrame *f) { av_frame_free(&f); });
    if (!ref)
        return;
    auto job = [this, ref, pts, serial, sink, paired, pairWaitUs] {
        {
            // A seek since the picture was decoded makes it stale.
            std::lock_guard lock(core_.m);
            if (serial != core_.serial)
                return;
        }
        const auto pic = settings_.picture(camera_);
        std::vector<ff::FramePtr> outs;
        {
            std::lock_guard lock(filterMutex_);
            filters_.Filter(ref.get(), stream_->time_base, pic.text, pic.flip, outs);
        }
        for (auto &out : outs) {
            const QSize size(out->width, out->height);
            const bool planes = sink->AcceptsPlanes(out->format);
            // The panel draws planes itself: nothing to convert.
            QImage image = planes ? QImage() : filters_.Convert(out.get(), sink->TargetSize());
            if (!planes && image.isNull())
                continue;
            // Handed over only while the sink is still this camera's: a swap of the sinks
            // since must not let this picture land on the other camera's panel.
            std::unique_lock lock(core_.m);
            if (serial != core_.serial || sink != sink_)
                return;
            const FrameSink::Planes frame =
                planes ? FrameSink::Planes(out.release(), ff::FrameFree()) : nullptr;
            // Runs with core.m held, now or when the front picture it pairs with is shown.
            auto deliver = [this, sink, size, frame, image, pts, serial] {
                if (serial != core_.serial || sink != sink_)
                    return;
                sink->SetSourceSize(size);
                if (frame)
                    sink->PresentPlanes(frame, pts);
                else
                    sink->Present(image, pts);
                picturesShown_.fetch_add(1);
            };
            if (!paired)
                deliver();
            else if (Leads())
                core_.handOver.Front(
                    lock, core_.cvChains,
                    [&] { return stopping() || serial != core_.serial || sink != sink_; },
                    std::chrono::microseconds(pairWaitUs), pts, frameDuration_, deliver);
            else
                core_.handOver.Rear(core_.cvChains, pts, frameDuration_, std::move(deliver));
        }
    };
    if (!worker_) {
        job();
        return;
    }
    worker_->Submit(std::move(job));
    if (wait)
        worker_->Drain();
}

void PictureChain::main()
{
    ff::CodecPtr dec = ff::OpenDecoder(stream_, 0);
    if (!dec) {
        qCWarning(lcPictureChain, "stream %d: no decoder for its pictures", stream_->index);
        giveUp(dec);
    }
    int decSerial = -1;
    PlayerTime lastPts = kNoTime;
    int sinceDecoded = 0;
    ff::FramePtr frame(av_frame_alloc());
    PictureWorker worker;
    worker_ = &worker;
    struct Detach
    {
        PictureWorker *&worker;
        ~Detach() { worker = nullptr; }
    } detach{worker_};
    while (!stopping()) {
        int ret = dec && !gaveUp_ ? avcodec_receive_frame(dec.get(), frame.get()) : AVERROR(EAGAIN);
        if (ret == 0) {
            sinceDecoded = 0;
            // A key frame decoded alone after a flush may come without a time: the decoder
            // has nothing to guess it from, but its packet had one.
            const int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE
                                   ? frame->best_effort_timestamp
                                   : frame->pkt_dts;
            PlayerTime pts =
                ts == AV_NOPTS_VALUE
                    ? kNoTime
                    : av_rescale_q(ts, stream_->time_base, AV_TIME_BASE_Q) - startTime_;
            if (pts == kNoTime && keyDraining_)
                pts = keyPacketTime_;
            if (pts == kNoTime)
                pts = lastPts == kNoTime ? 0 : lastPts + frameDuration_;
            lastPts = pts;
            present(frame.get(), pts, decSerial);
            av_frame_unref(frame.get());
            continue;
        }
        if (ret == AVERROR_EOF && keyDraining_) {
            // A key frame decoded on its own: the decoder takes the next packet after a flush.
            keyDraining_ = false;
            avcodec_flush_buffers(dec.get());
        } else if (ret == AVERROR_EOF) {
            avcodec_flush_buffers(dec.get());
            // The stream ended before the seek target: its last picture is the one to show.
            if (!shownSinceSeek_ && beforeTarget_)
                present(beforeTarget_.get(), beforeTargetPts_, decSerial);
            beforeTarget_.reset();
            if (dropped_) {
                // The last picture came late: it is the one the clip ends on.
                const ff::FramePtr last = std::move(dropped_);
                show(last.get(), droppedPts_, decSerial, false);
                keep(last.get(), droppedPts_);
            }
            worker.Drain(); // the end is reported after the last picture is shown
            markDrained(decSerial);
        }
        PacketItem item;
        bool keyOnly = false;
        PlayerTime now = 0;
        PlayerTime frontShown = kNoTime;
        {
            std::unique_lock lock(core_.m);
            while (!stopping() && queue_.empty()) {
                showAgainIfAsked(lock);
                core_.cvChains.wait_for(lock, kPoll);
            }
            if (stopping())
                break;
            item = std::move(queue_.front());
            queue_.pop_front();
            if (item.pkt)
                queuedBytes_ -= std::min(queuedBytes_, static_cast<size_t>(item.pkt->size));
            if (core_.keySkipCount != keySkipCount_) {
                keySkipCount_ = core_.keySkipCount;
                skipping_ = true;
                skipFrom_ = core_.keySkipFrom;
            }
            keyOnly = core_.keyFramesOnly && !core_.paused && !core_.freeRun;
            if (keyOnly) {
                now = core_.clock.Now();
                frontShown = core_.frontShownPts;
            }
            core_.cvReader.notify_all();
        }
        if (item.serial != decSerial) {
            if (dec)
                avcodec_flush_buffers(dec.get());
            decSerial = item.serial;
            lastPts = kNoTime;
            shownSinceSeek_ = false;
            skipping_ = false;
            skipFrom_ = kNoTime;
            keyDraining_ = false;
            skippedKey_.reset();
            behind_ = false;
            beforeTarget_.reset();
            dropped_.reset();
        }
        if (!dec || gaveUp_) {
            if (!item.pkt)
                markDrained(decSerial);
            continue;
        }
        bool drainKey = false;
        if (item.pkt && (skipping_ || keyOnly)) {
            // Far behind the clock, everything up to the key frame asked for would be
            // dropped; scanning fast, so would everything but key frames.
            PlayerTime from = skipping_ ? skipFrom_ : kNoTime;
            if (keyOnly)
                from = std::max(from, now - kKeyFrameSlackUs);
            if (keyOnly && !Leads() && frontShown != kNoTime)
                from = std::max(from, frontShown); // nothing older than the front shown
            const PlayerTime at = packetTime(*item.pkt);
            const bool key = item.pkt->flags & AV_PKT_FLAG_KEY;
            if (!key || (from != kNoTime && at != kNoTime && at < from)) {
                if (key)
                    skippedKey_ = std::move(item.pkt);
                continue;
            }
            skippedKey_.reset();
            if (skipping_)
                avcodec_flush_buffers(dec.get());
            skipping_ = false;
            drainKey = keyOnly;
        }
        if (!item.pkt && skippedKey_) {
            avcodec_flush_buffers(dec.get());
            skipping_ = false;
            avcodec_send_packet(dec.get(), skippedKey_.get());
            skippedKey_.reset();
        }
        if (item.pkt && ++sinceDecoded > kGiveUpPackets) {
            qCWarning(lcPictureChain,
                      "stream %d: no picture from %d packets in a row, its "
                      "decoding is given up",
                      stream_->index, kGiveUpPackets);
            giveUp(dec);
            if (!item.pkt)
                markDrained(decSerial);
            continue;
        }
        dec->skip_frame = drainKey  ? AVDISCARD_NONKEY
                          : behind_ ? AVDISCARD_NONREF
                                    : AVDISCARD_DEFAULT;
        // Damaged data makes the decoder refuse a packet; the next one is tried.
        avcodec_send_packet(dec.get(), item.pkt.get());
        if (drainKey) {
            keyPacketTime_ = packetTime(*item.pkt);
            // Out at once rather than after the frames a threaded decoder keeps in flight,
            // which at these speeds would all be late.
            avcodec_send_packet(dec.get(), nullptr);
            keyDraining_ = true;
        }
    }
}

} // namespace rovana
