#include "display/TelemetryLoader.h"
#include "platform/FileNameBytes.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <mutex>
#include <thread>

namespace rovana {

// What a worker shares with the loader: the loader itself until it is destroyed.
struct TelemetryLoader::Shared
{
    std::mutex mutex;
    TelemetryLoader *owner = nullptr;
};

TelemetryLoader::TelemetryLoader(QObject *parent, ReadFunction read)
    : QObject(parent),
      read_(read ? std::move(read)
                 : ReadFunction([](const std::string &p, ClipTelemetry &t, std::stop_token stop) {
                       return ReadClipTelemetry(p, t, std::move(stop));
                   })),
      shared_(std::make_shared<Shared>())
{
    shared_->owner = this;
}

TelemetryLoader::~TelemetryLoader()
{
    reading_.request_stop();
    std::lock_guard lock(shared_->mutex);
    shared_->owner = nullptr;
}

void TelemetryLoader::Load(const QString &path)
{
    Forget();
    const quint64 generation = generation_;
    reading_ = std::stop_source();
    // Detached: a read of a slow card is never waited for, not even when the window closes;
    // it holds only its own copies and the shared link back.
    std::thread([read = read_, shared = shared_, generation, path, stop = reading_.get_token()] {
        ClipTelemetry telemetry;
        const TelemetryReadResult result = read(PathToBytes(path).toStdString(), telemetry, stop);
        std::lock_guard lock(shared->mutex);
        if (TelemetryLoader *owner = shared->owner) {
            // Queued to the loader's thread; dropped by Qt if the loader goes first.
            QMetaObject::invokeMethod(
                owner,
                [owner, generation, path, result, t = std::move(telemetry)]() mutable {
                    owner->deliver(generation, path, result, t);
                },
                Qt::QueuedConnection);
        }
    }).detach();
}

void TelemetryLoader::Forget()
{
    reading_.request_stop();
    ++generation_;
}

void TelemetryLoader::deliver(quint64 generation, const QString &path,
                              const TelemetryReadResult &result, ClipTelemetry &telemetry)
{
    if (generation != generation_) {
        emit Dropped(path);
        return;
    }
    if (result.ok()) {
        if (onLoaded)
            onLoaded(path, telemetry);
    } else if (onFailed) {
        onFailed(path, QString::fromLocal8Bit(result.errorText.c_str()));
    }
}

} // namespace rovana
