// The front and rear pictures reaching their panels together.
#include "playback/PairedHandOver.h"
#include "playback/PictureTiming.h"
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace rovana;

namespace {

constexpr PlayerTime kFrame = 40'000;

struct Rig
{
    std::mutex m;
    std::condition_variable cv;
    PairedHandOver handOver;
    std::vector<std::string> shown; // "F40", "R80", in the order handed over

    PairedHandOver::Deliver deliver(char camera, PlayerTime pts)
    {
        return [this, camera, pts] { shown.push_back(camera + std::to_string(pts / 1000)); };
    }
    // Times in ms of clip time.
    void front(PlayerTime ms, std::chrono::milliseconds wait = std::chrono::milliseconds(0))
    {
        const PlayerTime pts = ms * 1000;
        std::unique_lock lock(m);
        handOver.Front(
            lock, cv, [] { return false; }, wait, pts, kFrame, deliver('F', pts));
    }
    void rear(PlayerTime ms)
    {
        const PlayerTime pts = ms * 1000;
        std::lock_guard lock(m);
        handOver.Rear(cv, pts, kFrame, deliver('R', pts));
    }
};

} // namespace

TEST(PairedHandOver, PairsGoOutTogetherAndStaleRearPicturesAreDropped)
{
    Rig rig;
    rig.handOver.SetFrontShowing(true);
    rig.handOver.SetRearShowing(true, rig.cv);
    rig.rear(0); // before any front picture: waits for it
    EXPECT_TRUE(rig.shown.empty());
    rig.front(0);
    EXPECT_EQ(rig.shown, (std::vector<std::string>{"F0", "R0"}));

    rig.rear(40);  // converted before its front picture: waits
    rig.rear(120); // a later one replaces it (the front skipped 40 and 80)
    EXPECT_EQ(rig.shown.size(), 2u);
    rig.front(80); // the rear is already past it: the front goes alone, the rear waits on
    rig.front(120);
    EXPECT_EQ(rig.shown, (std::vector<std::string>{"F0", "R0", "F80", "F120", "R120"}));

    rig.rear(80);  // older than the front on screen: never shown
    rig.rear(130); // within the front picture's interval: shown at once
    EXPECT_EQ(rig.shown.back(), "R130");
    EXPECT_EQ(rig.shown.size(), 6u);

    rig.rear(200);
    rig.handOver.SetFrontShowing(false); // the front ended: the rear goes alone
    EXPECT_EQ(rig.shown.back(), "R200");
    rig.rear(240);
    EXPECT_EQ(rig.shown.back(), "R240");
}

TEST(PairedHandOver, FrontWaitsForItsRearPictureOnlyBriefly)
{
    Rig rig;
    rig.handOver.SetFrontShowing(true);
    rig.handOver.SetRearShowing(true, rig.cv);
    // The rear picture arrives while the front waits: both go out, the front first.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        rig.rear(0);
    });
    rig.front(0, std::chrono::milliseconds(5000));
    late.join();
    EXPECT_EQ(rig.shown, (std::vector<std::string>{"F0", "R0"}));

    // No rear picture comes: the front goes alone after its wait.
    const auto start = std::chrono::steady_clock::now();
    rig.front(40, std::chrono::milliseconds(20));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    EXPECT_EQ(rig.shown.back(), "F40");

    // Without a rear shown the front never waits.
    rig.handOver.SetRearShowing(false, rig.cv);
    rig.front(80, std::chrono::milliseconds(60'000));
    EXPECT_EQ(rig.shown.back(), "F80");
}
