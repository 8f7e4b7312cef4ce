#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace rovana {

class ClipPlayback;

// The clip opened ahead of its turn while another plays: its playback is started held at its
// first picture, and the playing one hands over to it at the end of its last picture, with
// no open in between. Owned by the player on its thread.
class NextClip
{
public:
    ~NextClip();

    // Links `next` (started with HoldFirstPicture) to follow `current`. At the hand-over,
    // `announce` runs on the current clip's reader thread, just before the next one's first
    // picture shows; it must only post to the player's thread.
    void Prepare(ClipPlayback &current, std::unique_ptr<ClipPlayback> next, QString path,
                 uint64_t generation, std::function<void()> announce);
    // Forgets the prepared clip (its threads are ended and joined); `current` no longer
    // hands over to it.
    void Drop(ClipPlayback *current);
    // Forgets the prepared clip unless it has already taken over from `current` (its move-on
    // is then on its way to the player's thread); true when it was forgotten.
    bool Withdraw(ClipPlayback *current);
    // The prepared clip, given up by this object, for the player to carry on with.
    std::unique_ptr<ClipPlayback> Take(ClipPlayback *current);

    bool Pending() const { return next_ != nullptr; }
    ClipPlayback *Playback() const { return next_.get(); }
    const QString &Path() const { return path_; }
    // The player's event generation the prepared clip's events carry.
    uint64_t Generation() const { return generation_; }

private:
    std::unique_ptr<ClipPlayback> next_;
    QString path_;
    uint64_t generation_ = 0;
};

} // namespace rovana
