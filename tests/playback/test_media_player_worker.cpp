// The picture worker: jobs run in order on their own thread, Drain waits for all of them,
// Submit holds back a producer that runs ahead, and ending it never hangs.
#include "playback/PictureWorker.h"
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using namespace rovana;

TEST(PictureWorker, RunsJobsInOrderOffTheCallingThreadAndDrains)
{
    PictureWorker worker;
    std::mutex m;
    std::vector<int> order;
    std::atomic<bool> onCaller{false};
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 50; ++i)
        worker.Submit([&, i] {
            if (std::this_thread::get_id() == caller)
                onCaller = true;
            std::lock_guard lock(m);
            order.push_back(i);
        });
    worker.Drain();
    std::lock_guard lock(m);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(onCaller);
}

TEST(PictureWorker, SubmitWaitsWhileOneJobRunsAndAnotherWaits)
{
    PictureWorker worker;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> started{0};
    worker.Submit([&] {
        ++started;
        gate.wait();
    });
    worker.Submit([&] { ++started; }); // waits behind the running job
    // A third job must not be taken until the waiting one has moved on.
    auto third = std::async(std::launch::async, [&] { worker.Submit([&] { ++started; }); });
    EXPECT_EQ(third.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    release.set_value();
    third.get();
    worker.Drain();
    EXPECT_EQ(started.load(), 3);
}

TEST(PictureWorker, EndingWithAJobWaitingReturns)
{
    std::atomic<bool> ran{false};
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    auto ended = std::async(std::launch::async, [&] {
        PictureWorker worker;
        worker.Submit([&] { gate.wait(); });
        worker.Submit([&] { ran = true; });
        release.set_value();
    }); // the destructor drops the waiting job or lets it run; either way it returns
    EXPECT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}
