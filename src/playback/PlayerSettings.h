#pragma once
#include "playback/MediaPlayer.h"
#include <functional>
#include <mutex>
#include <string>

namespace rovana {

// The picture and sound settings of a player: set on the user-interface thread, read by the
// decoding threads, kept across opens.
struct PlayerSettings
{
    mutable std::mutex m;
    std::string filterText;
    bool flipVertical = false;
    bool mute = false;
    double left = 1.0;
    double right = 1.0;
    bool hookOn = false;
    AudioHookFn hook;
    double speed = 1.0;
    // Bumped on every picture setting change so a paused player shows it at once.
    uint64_t pictureSerial = 0;

    struct Picture
    {
        std::string text;
        bool flip;
        uint64_t serial;
    };
    Picture picture() const
    {
        std::lock_guard lock(m);
        return {filterText, flipVertical, pictureSerial};
    }
};

} // namespace rovana
