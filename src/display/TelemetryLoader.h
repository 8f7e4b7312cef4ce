#pragma once
// Reading a clip's telemetry on a worker thread, so that a slow card never holds up the
// window or the player; the result comes back on the thread the loader lives on.
#include "telemetry/ClipTelemetry.h"
#include "telemetry/TelemetryReader.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace rovana {

class TelemetryLoader : public QObject
{
    Q_OBJECT
public:
    using ReadFunction = std::function<TelemetryReadResult(const std::string &, ClipTelemetry &)>;

    // `read` reads one clip's tables (the telemetry reader by default); it runs on a worker.
    explicit TelemetryLoader(QObject *parent = nullptr, ReadFunction read = {});
    // Reads still running finish on their own; their results go nowhere.
    ~TelemetryLoader() override;

    // Starts reading `path`. Whatever an earlier Load still has to deliver is dropped.
    void Load(const QString &path);
    // Drops the result of the read in flight (another kind of clip was opened).
    void Forget();

    // Only the result of the latest Load is delivered, through exactly one of these.
    std::function<void(const QString &path, ClipTelemetry &telemetry)> onLoaded;
    std::function<void(const QString &path, const QString &errorText)> onFailed;

signals:
    // A read ended after a later Load or Forget: its result was thrown away.
    void Dropped(const QString &path);

private:
    struct Shared;
    void deliver(quint64 generation, const QString &path, const TelemetryReadResult &result,
                 ClipTelemetry &telemetry);

    ReadFunction read_;
    std::shared_ptr<Shared> shared_;
    quint64 generation_ = 0;
};

} // namespace rovana
