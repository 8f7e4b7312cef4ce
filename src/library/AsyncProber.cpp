#include "library/AsyncProber.h"

#include <QEventLoop>
#include <QMetaObject>

namespace rovana {

AsyncProber::AsyncProber(QObject *parent) : QObject(parent)
{
    // Opening clips is mostly waiting for the card; a few readers keep it busy without
    // taking every core from the player.
    pool_.setMaxThreadCount(qBound(2, QThread::idealThreadCount(), 4));
}

AsyncProber::~AsyncProber()
{
    {
        QMutexLocker lock(&mutex_);
        stopping_ = true;
        queue_.clear();
    }
    pool_.waitForDone();
}

void AsyncProber::Request(const ProbeKey &key)
{
    if (inFlight_.contains(key))
        return;
    inFlight_.insert(key);
    QMutexLocker lock(&mutex_);
    queue_.push_back(key);
    if (workers_ < pool_.maxThreadCount()) {
        ++workers_;
        pool_.start([this] { work(); });
    }
}

void AsyncProber::work()
{
    QMutexLocker lock(&mutex_);
    while (!queue_.empty() && !stopping_) {
        const ProbeKey key = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        const ProbeAnswer answer = ProbeClipCached(key);
        lock.relock();
        answers_.append({key, answer.info, answer.lengthMs});
        if (!deliveryPosted_ && !stopping_) {
            deliveryPosted_ = true;
            // The destructor waits for the workers, so `this` outlives the call; an event
            // still queued when the object goes is dropped with it.
            QMetaObject::invokeMethod(this, &AsyncProber::deliver, Qt::QueuedConnection);
        }
    }
    --workers_;
}

void AsyncProber::deliver()
{
    QVector<ProbeResult> answers;
    {
        QMutexLocker lock(&mutex_);
        answers.swap(answers_);
        deliveryPosted_ = false;
    }
    QVector<ProbeResult> reported;
    reported.reserve(answers.size());
    for (ProbeResult &a : answers) {
        if (inFlight_.remove(a.key))
            reported << std::move(a);
    }
    if (!reported.isEmpty())
        emit Probed(reported);
    if (inFlight_.isEmpty() && !reported.isEmpty())
        emit Idle();
}

void AsyncProber::WaitForDone()
{
    if (!Busy())
        return;
    QEventLoop loop;
    connect(this, &AsyncProber::Idle, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace rovana
