#pragma once
#include "playback/MediaPlayer.h"

namespace rovana {

// What to do with a decoded picture the clock has already reached, when decoding cannot keep
// up: late pictures are dropped before they cost a conversion, but never so many that one
// picture stays on screen long while the clock runs; far behind, the decoder skips to the
// next key frame instead of decoding pictures that would all be dropped.
struct PictureFate
{
    bool show = true;
    bool skipToKey = false;
};

// Longest real time a late picture may be dropped for after the last one shown.
inline constexpr int64_t kMaxHoldUs = 250'000;
// Clip time behind the clock from which the decoder skips to the next key frame.
inline constexpr PlayerTime kFarBehindUs = 1'000'000;

// Longest real time a front picture waits for the rear picture it pairs with.
inline constexpr int64_t kPairWaitUs = 100'000;
// Speed from which a chain that falls behind decodes key frames only (fast scanning).
inline constexpr double kKeyFramesOnlySpeed = 4.0;
// While decoding key frames only, a key frame this far behind the clock is not decoded.
inline constexpr PlayerTime kKeyFrameSlackUs = 500'000;

// `pts` the picture's clip time, `now` the clock's, `heldUs` the real time since the last
// picture was shown (negative: none since the seek), `running` whether the clock moves.
inline PictureFate LatePictureFate(PlayerTime pts, PlayerTime now, PlayerTime frameDuration,
                                   int64_t heldUs, bool running)
{
    if (pts + frameDuration > now)
        return {}; // its time has not passed yet
    if (!running)
        return {false, false}; // paused: a later picture is due, only that one is shown
    PictureFate fate;
    fate.skipToKey = now - pts >= kFarBehindUs;
    fate.show = heldUs < 0 || heldUs >= kMaxHoldUs;
    return fate;
}

// The rear picture while the front leads: it shows only a picture that pairs with the front
// picture shown (starting at `frontPts`); an older one is dropped, and far behind the rear
// skips to the key frame there instead of decoding pictures that would all be dropped.
inline PictureFate FollowerPictureFate(PlayerTime pts, PlayerTime frontPts,
                                       PlayerTime frameDuration)
{
    if (pts + frameDuration > frontPts)
        return {};
    return {false, frontPts - pts >= kFarBehindUs};
}

} // namespace rovana
