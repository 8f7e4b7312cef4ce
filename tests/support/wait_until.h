#pragma once
#include <QCoreApplication>
#include <QDeadlineTimer>

namespace rovana::testing {

// Runs the event loop until `done` holds or `ms` have passed; true when it holds.
template <typename Pred> bool waitUntil(Pred done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace rovana::testing
