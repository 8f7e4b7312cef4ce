#include "display/TelemetryReadAhead.h"

namespace rovana {

TelemetryReadAhead::TelemetryReadAhead(QObject *parent, TelemetryLoader::ReadFunction read)
    : QObject(parent), loader_(new TelemetryLoader(this, std::move(read)))
{
    loader_->onLoaded = [this](const QString &path, ClipTelemetry &telemetry) {
        if (path == path_)
            read_ = std::move(telemetry);
    };
    // A failed read is done again when the clip opens, and its error shown then.
}

void TelemetryReadAhead::Start(const QString &path)
{
    if (path == path_ && read_)
        return;
    path_ = path;
    read_.reset();
    loader_->Load(path);
}

std::optional<ClipTelemetry> TelemetryReadAhead::Take(const QString &path)
{
    std::optional<ClipTelemetry> taken;
    if (path == path_)
        taken = std::move(read_);
    path_.clear();
    read_.reset();
    loader_->Forget();
    return taken;
}

} // namespace rovana
