/*
 * Keeps a map from each ready drive to whether it holds a card. On each Check it compares a fresh
 * map with that one and emits removals first, then additions. Check is driven by libmount kernel
 * mount events through a socket notifier. When ROVANA_CARD_ROOTS is set, a folder watcher also
 * drives it, and a one-second poll does while some watched parent folder is missing. Start must
 * run before any event is followed; a second call does nothing.
 */
#include "library/DriveMonitor.h"

#include "library/CardDrives.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <libmount/libmount.h>

namespace rovana {
namespace {

QMap<QString, bool> readyDrivesNow()
{
    QMap<QString, bool> drives;
    for (const QString &drive : ReadyDrives())
        drives.insert(drive, IsCardDrive(drive));
    return drives;
}

} // namespace

DriveMonitor::DriveMonitor(QObject *parent) : QObject(parent) {}

DriveMonitor::~DriveMonitor()
{
    // The notifier is deleted before the monitor is released, so it stops using the monitor's
    // descriptor first.
    delete notifier_;
    if (monitor_)
        mnt_unref_monitor(monitor_);
}

void DriveMonitor::Start()
{
    if (started_)
        return;
    started_ = true;
    // The starting map is taken before watching begins, so drives present now are never reported
    // as added.
    known_ = readyDrivesNow();

    monitor_ = mnt_new_monitor();
    // When the monitor or its kernel events cannot be set up, mount changes are not followed; only
    // the folder watch below, if configured, calls Check.
    if (monitor_ && mnt_monitor_enable_kernel(monitor_, 1) == 0) {
        const int fd = mnt_monitor_get_fd(monitor_);
        if (fd >= 0) {
            notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, [this] {
                // Drain the events; the mount table itself is read again by Check.
                const char *file = nullptr;
                int type = 0;
                // Every pending change is read so the descriptor stops signalling; which file
                // changed is not used.
                while (mnt_monitor_next_change(monitor_, &file, &type) == 0) {
                }
                Check();
            });
        }
    }

    if (!qEnvironmentVariableIsEmpty("ROVANA_CARD_ROOTS")) {
        watcher_ = new QFileSystemWatcher(this);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &DriveMonitor::Check);
        poll_ = new QTimer(this);
        poll_->setInterval(1000);
        connect(poll_, &QTimer::timeout, this, &DriveMonitor::Check);
        // Sets up the first watches and decides whether the poll runs.
        watchParents();
    }
}

void DriveMonitor::watchParents()
{
    bool parentMissing = false;
    for (const QString &drive : ListLogicalDrives()) {
        const QString parent = QFileInfo(QDir::cleanPath(drive)).absolutePath();
        // A parent folder that does not exist yet cannot be watched, so the poll covers it until
        // it appears.
        if (!QFileInfo(parent).isDir())
            parentMissing = true;
        for (const QString &dir : {parent, QDir::cleanPath(drive)}) {
            // A folder is added only when it exists and is not already watched, so folders that
            // appear later are picked up on the next Check.
            if (QFileInfo(dir).isDir() && !watcher_->directories().contains(dir))
                watcher_->addPath(dir);
        }
    }
    // The poll runs only while some parent is missing and stops once every parent exists.
    if (parentMissing && !poll_->isActive())
        poll_->start();
    else if (!parentMissing)
        poll_->stop();
}

void DriveMonitor::Check()
{
    if (watcher_)
        watchParents();
    const QMap<QString, bool> now = readyDrivesNow();
    const QMap<QString, bool> before = known_;
    known_ = now;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!now.contains(it.key()))
            emit DriveRemoved(it.key());
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto was = before.constFind(it.key());
        // A drive is reported as added when it is new, or when it was ready without a card and now
        // holds one. A card drive that stops holding a card emits nothing.
        if (was == before.cend() || (it.value() && !was.value()))
            emit DriveAdded(it.key());
    }
}

} // namespace rovana
