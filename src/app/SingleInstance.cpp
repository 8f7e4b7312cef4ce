#include "app/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace rovana {

QString SingleInstance::lockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/ROVANAVIEWEREXE.lock");
}

SingleInstance::SingleInstance() : lock_(std::make_unique<QLockFile>(lockPath()))
{
    // A lock left by a crashed viewer is taken over at once (QLockFile checks the pid).
    lock_->setStaleLockTime(0);
    acquired_ = lock_->tryLock(200);
}

} // namespace rovana
