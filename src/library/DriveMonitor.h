#pragma once
#include <QMap>
#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;
struct libmnt_monitor;

namespace rovana {

// Follows drives and media coming and going: libmount's monitor reports every mount table
// change, and the ready drives are then compared with the previous list. With
// ROVANA_CARD_ROOTS the listed folders are the drives, so their parent folders are watched
// and the folders themselves are watched: a listed folder appearing or disappearing is a
// card arriving or leaving, and so is its "Normal" folder appearing later (a card folder
// being copied in); a parent that does not exist yet is checked once a second instead.
// Each new drive (or ready drive that has just become a card) is reported by DriveAdded,
// each vanished one by DriveRemoved, with its drive text, on the thread that owns the
// monitor.
class DriveMonitor : public QObject
{
    Q_OBJECT
public:
    explicit DriveMonitor(QObject *parent = nullptr);
    ~DriveMonitor() override;

    // Takes the current ready drives as the starting list and begins watching.
    void Start();
    bool Watching() const { return started_; }
    // Compares the ready drives with the previous list now and reports the differences.
    void Check();

signals:
    void DriveAdded(const QString &driveText);
    void DriveRemoved(const QString &driveText);

private:
    void watchParents();

    bool started_ = false;
    QMap<QString, bool> known_; // ready drive -> holds a card
    libmnt_monitor *monitor_ = nullptr;
    QSocketNotifier *notifier_ = nullptr;
    QFileSystemWatcher *watcher_ = nullptr;
    QTimer *poll_ = nullptr;
};

} // namespace rovana
