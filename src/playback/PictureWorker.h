#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace rovana {

// Runs the picture work (filter, conversion, hand-over to the panel) on a thread of its own,
// in order, so the video thread can feed the decoder the next packet meanwhile. One job runs
// and at most one waits: Submit blocks while a job is already waiting, which keeps the
// decoder from running ahead of what can be shown.
class PictureWorker
{
public:
    PictureWorker();
    ~PictureWorker(); // the waiting job, if any, is dropped; the running one finishes
    PictureWorker(const PictureWorker &) = delete;
    PictureWorker &operator=(const PictureWorker &) = delete;

    void Submit(std::function<void()> job);
    // Returns once every submitted job has run.
    void Drain();

private:
    void main();

    std::mutex m_;
    std::condition_variable cv_;
    std::function<void()> waiting_;
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace rovana
