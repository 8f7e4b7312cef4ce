#pragma once
// Reading a clip's telemetry on a worker thread, so that a slow card never holds up the
// window or the player; the result comes back on the thread the loader lives on.
#include "telemetry/ClipTelemetry.h"
#include "telemetry/TelemetryReader.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <stop_token>

namespace rovana {

class TelemetryLoader : public QObject
{
    Q_OBJECT
public:
    using ReadFunction =
        std::function<TelemetryReadResult(const std::string &, ClipTelemetry &, std::stop_token)>;

    // `read` reads one clip's tables (the telemetry reader by default); it runs on a worker
    // and should end soon once its stop token is requested.
    explicit TelemetryLoader(QObject *parent = nullptr, ReadFunction read = {});
    // Reads still running are asked to stop; their results go nowhere.
    ~TelemetryLoader() override;

    // Starts reading `path`. The read in flight is asked to stop, and whatever it still has to
    // deliver is dropped: a byte search through a stale clip must not hold up the card.
    void Load(const QString &path);
    // Stops the read in flight and drops its result (another kind of clip was opened).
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
    std::stop_source reading_; // of the read in flight
    quint64 generation_ = 0;
};

} // namespace rovana
