#include "library/AsyncProber.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

namespace rovana {

AsyncProber::AsyncProber(QObject *parent) : QObject(parent)
{
    // Opening clips is mostly waiting for the card; a few readers keep it busy without
    // taking every core from the player.
    pool_.setMaxThreadCount(qBound(2, QThread::idealThreadCount(), 4));
}

AsyncProber::~AsyncProber()
{
    pool_.clear();
    pool_.waitForDone();
}

void AsyncProber::Request(const ProbeKey &key)
{
    if (inFlight_.contains(key))
        return;
    inFlight_.insert(key);
    QPointer<AsyncProber> self(this);
    pool_.start([self, key, this] {
        const QString info = ProbeResolutionCached(key);
        // Queued to this object's thread; dropped if the object is gone by then.
        QMetaObject::invokeMethod(
            this,
            [self, key, info] {
                if (self)
                    self->deliver(key, info);
            },
            Qt::QueuedConnection);
    });
}

void AsyncProber::deliver(const ProbeKey &key, const QString &info)
{
    if (!inFlight_.remove(key))
        return;
    emit Probed(key, info);
    if (inFlight_.isEmpty())
        emit Idle();
}

void AsyncProber::WaitForDone()
{
    pool_.waitForDone();
    while (Busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace rovana
