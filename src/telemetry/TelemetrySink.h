#pragma once
// Receiving a clip's telemetry record by record as it is decoded, so that a consumer need not
// hold the whole clip's tables (a damaged size field can make them very large).
#include "telemetry/ClipTelemetry.h"

#include <cstdint>

namespace rovana {

// The reader calls fixesBegin, every fix, samplesBegin, every sample, in this order, also
// when a table is empty. `count` is the number of records that follow.
class TelemetrySink
{
public:
    virtual ~TelemetrySink() = default;
    virtual void fixesBegin(int64_t count) { (void)count; }
    virtual void fix(const GpsFix &f) = 0;
    virtual void samplesBegin(int64_t count) { (void)count; }
    virtual void sample(const GSensorSample &s) = 0;
};

// Collects the records into tables, sized once from the announced counts.
class TelemetryTables final : public TelemetrySink
{
public:
    void fixesBegin(int64_t count) override { tables.fixes.reserve(size_t(count)); }
    void fix(const GpsFix &f) override { tables.fixes.push_back(f); }
    void samplesBegin(int64_t count) override { tables.samples.reserve(size_t(count)); }
    void sample(const GSensorSample &s) override { tables.samples.push_back(s); }

    ClipTelemetry tables;
};

} // namespace rovana
