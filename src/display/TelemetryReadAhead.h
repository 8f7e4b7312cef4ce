#pragma once
// The telemetry of the clip that plays next, read on a worker while the current one plays,
// and kept until that clip's turn comes.
#include "display/TelemetryLoader.h"

#include <QObject>
#include <QString>
#include <optional>

namespace rovana {

class TelemetryReadAhead : public QObject
{
public:
    explicit TelemetryReadAhead(QObject *parent = nullptr, TelemetryLoader::ReadFunction read = {});

    // Starts reading `path`; what was read ahead for another clip is forgotten.
    void Start(const QString &path);
    // The tables of `path` when they have been read ahead without error; empty when another
    // clip was read ahead, the read is still running or it failed (the caller then reads
    // them itself). Whatever was read ahead is forgotten.
    std::optional<ClipTelemetry> Take(const QString &path);
    // Whether the tables of `path` have been read ahead and wait to be taken.
    bool Holds(const QString &path) const { return read_ && path == path_; }

private:
    TelemetryLoader *loader_;
    QString path_;
    std::optional<ClipTelemetry> read_;
};

} // namespace rovana
