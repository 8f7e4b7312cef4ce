#include "playback/MediaPlayer.h"

namespace rovana {

MediaPlayer::MediaPlayer(QObject *parent) : QObject(parent)
{
    // Queued connections and QSignalSpy need the state type known to the meta-type system.
    qRegisterMetaType<rovana::PlayerState>("rovana::PlayerState");
}

MediaPlayer::~MediaPlayer() = default;

} // namespace rovana
