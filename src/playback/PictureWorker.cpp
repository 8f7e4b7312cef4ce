/*
 * Runs submitted jobs one at a time on a single thread, with a queue of depth one in waiting_.
 * Submit waits until that slot is free, and main takes each job out, marks running_ and runs it
 * with the lock released. Drain waits until the slot is empty and nothing is running. m_ guards
 * all state, and cv_ is notified on every change.
 */
#include "playback/PictureWorker.h"

namespace rovana {

PictureWorker::PictureWorker() : thread_([this] { main(); }) {}

PictureWorker::~PictureWorker()
{
    {
        std::lock_guard lock(m_);
        stop_ = true;
        // Clearing waiting_ discards a queued job; join still waits for the one that is running.
        waiting_ = nullptr;
    }
    cv_.notify_all();
    thread_.join();
}

void PictureWorker::Submit(std::function<void()> job)
{
    std::unique_lock lock(m_);
    // Once stop_ is set, Submit returns without queuing the job.
    cv_.wait(lock, [this] { return !waiting_ || stop_; });
    if (stop_)
        return;
    waiting_ = std::move(job);
    cv_.notify_all();
}

void PictureWorker::Drain()
{
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return (!waiting_ && !running_) || stop_; });
}

void PictureWorker::main()
{
    std::unique_lock lock(m_);
    for (;;) {
        cv_.wait(lock, [this] { return waiting_ || stop_; });
        if (stop_)
            return;
        std::function<void()> job = std::move(waiting_);
        waiting_ = nullptr;
        running_ = true;
        // Wakes a Submit that is blocked on the slot, so the next job can be queued while this one
        // runs.
        cv_.notify_all();
        lock.unlock();
        job();
        lock.lock();
        running_ = false;
        cv_.notify_all();
    }
}

} // namespace rovana
