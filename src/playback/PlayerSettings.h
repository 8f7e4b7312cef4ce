#pragma once
#include "playback/MediaPlayer.h"
#include <array>
#include <functional>
#include <mutex>
#include <string>

namespace rovana {

// The picture and sound settings of a player: set on the user-interface thread, read by the
// decoding threads, kept across opens.
struct PlayerSettings
{
    struct Picture
    {
        std::string text;
        bool flip = false;
        // Bumped on every change so a paused player shows it at once.
        uint64_t serial = 0;
    };

    mutable std::mutex m;
    std::array<Picture, 2> pictures; // by Camera
    bool mute = false;
    double left = 1.0;
    double right = 1.0;
    bool hookOn = false;
    AudioHookFn hook;
    double speed = 1.0;

    Picture picture(Camera camera) const
    {
        std::lock_guard lock(m);
        return pictures[static_cast<size_t>(camera)];
    }
};

} // namespace rovana
