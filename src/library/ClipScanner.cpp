#include "library/ClipScanner.h"

#include <QEventLoop>
#include <QMetaObject>
#include <exception>

namespace rovana {

ClipScanner::ClipScanner(QObject *parent) : QObject(parent)
{
    worker_.setMaxThreadCount(1);
}

ClipScanner::~ClipScanner()
{
    // The worker uses the cache: it must be done before the members go.
    worker_.clear();
    worker_.waitForDone();
}

void ClipScanner::Start(const QStringList &folders, Done done)
{
    ++pending_;
    const quint64 epoch = epoch_;
    worker_.start([this, folders, epoch, done = std::move(done)]() mutable {
        ClipScan scan;
        try {
            for (const QString &folder : folders) {
                bool found = false;
                scan.rows += cache_.ListFolder(folder, &found);
                scan.found = scan.found || found;
            }
        } catch (const std::exception &) {
            scan.failed = true;
        }
        // Queued to this object's thread; dropped with the object if it is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, scan = std::move(scan), epoch, done = std::move(done)]() mutable {
                --pending_;
                if (epoch == epoch_)
                    done(scan);
                if (pending_ == 0)
                    emit Idle();
            },
            Qt::QueuedConnection);
    });
}

void ClipScanner::WaitForDone()
{
    if (!Busy())
        return;
    QEventLoop loop;
    connect(this, &ClipScanner::Idle, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace rovana
