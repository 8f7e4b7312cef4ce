/*
 * Turns a clip's GPS fixes and G-sensor samples into JSON, CSV or GPX text, either streamed
 * through TelemetryTextWriter or built whole by the three free functions at the end. The writer
 * gathers text in pending_ and hands it to the write callback once it reaches about 64 KiB;
 * finish() hands on the rest. begin() writes the header on the first call that needs it, so a
 * writer that receives no record still ends with a complete document. Calls must come as fixes,
 * then samples, then finish(), the order WholeText uses; a fix written after samples would land
 * inside the JSON samples array.
 */
#include "telemetry/TelemetryFormats.h"

#include "telemetry/FixTime.h"

#include <charconv>
#include <cmath>

namespace rovana {

namespace {
// Fixed decimals independent of the process locale; empty for values that are not finite.
std::string Decimal(double v, int decimals)
{
    if (!std::isfinite(v))
        return {};
    if (v == 0)
        v = 0; // no "-0.000000"
    char buf[400];
    // 400 bytes hold the fixed form of any finite double with the 0 or 6 decimals used here, since
    // the largest double has 309 integer digits.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

std::string JsonNumber(double v, int decimals)
{
    const std::string text = Decimal(v, decimals);
    // JSON has no NaN or infinity, so those become null: JsonNumber(NAN, 6) gives null, while 1.5
    // gives 1.500000.
    return text.empty() ? "null" : text;
}

// Two lowercase hex digits per byte, high nibble first: the bytes {0x0a, 0xff, 0x00, 0x01} give
// "0aff0001".
std::string Hex(const std::array<uint8_t, 4> &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Escapes the characters that would end markup or a double-quoted attribute; apostrophes pass
// through unchanged.
std::string XmlEscaped(const std::string &text)
{
    std::string s;
    for (char c : text) {
        switch (c) {
        case '&':
            s += "&amp;";
            break;
        case '<':
            s += "&lt;";
            break;
        case '>':
            s += "&gt;";
            break;
        case '"':
            s += "&quot;";
            break;
        default:
            s += c;
        }
    }
    return s;
}
constexpr size_t kWriteAt = 64 * 1024; // pieces handed on at about this size
} // namespace

TelemetryTextWriter::TelemetryTextWriter(TelemetryTextFormat format, std::string trackName,
                                         Write write)
    : format_(format), trackName_(std::move(trackName)), write_(std::move(write))
{
}

void TelemetryTextWriter::begin()
{
    // Every record call and finish() come through here, and only the first of them writes the
    // header.
    if (begun_)
        return;
    begun_ = true;
    switch (format_) {
    case TelemetryTextFormat::Json:
        pending_ += "{\"fixes\":[";
        break;
    case TelemetryTextFormat::Csv:
        pending_ += "index,latitude,longitude,speed_kmh,fix_time\n";
        break;
    case TelemetryTextFormat::Gpx:
        pending_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<gpx version=\"1.1\" creator=\"rovana " ROVANA_VERSION_TEXT "\""
                    " xmlns=\"http://www.topografix.com/GPX/1/1\""
                    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                    " xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1"
                    " http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
                    "  <trk>\n"
                    "    <name>" +
                    XmlEscaped(trackName_) +
                    "</name>\n"
                    "    <trkseg>\n";
        break;
    }
}

void TelemetryTextWriter::flush(bool always)
{
    // Below kWriteAt nothing is handed on unless always is set, so the callback sees few large
    // pieces; with always set, only an empty buffer skips the call.
    if (pending_.empty() || (!always && pending_.size() < kWriteAt))
        return;
    write_(pending_);
    pending_.clear();
}

void TelemetryTextWriter::fix(const GpsFix &f)
{
    begin();
    // Post-increment makes the first fix index 0, which both the JSON comma test and the CSV index
    // column rely on.
    const int64_t index = fixIndex_++;
    std::string &s = pending_;
    switch (format_) {
    case TelemetryTextFormat::Json:
        if (index)
            s += ',';
        s += "{\"latitude\":" + JsonNumber(f.latitude, 6);
        s += ",\"longitude\":" + JsonNumber(f.longitude, 6);
        s += ",\"auxValue\":" + JsonNumber(f.auxValue, 0);
        s += ",\"speedKmh\":" + std::to_string(f.speedKmh);
        s += ",\"fixTime\":" + (f.fixTime ? "\"" + FixTimeIsoText(*f.fixTime) + "\"" : "null");
        s += ",\"auxBytes\":\"" + Hex(f.auxBytes) + "\"}";
        break;
    case TelemetryTextFormat::Csv:
        s += std::to_string(index) + ',' + Decimal(f.latitude, 6) + ',' + Decimal(f.longitude, 6) +
             ',' + std::to_string(f.speedKmh) + ',' +
             (f.fixTime ? FixTimeIsoText(*f.fixTime) : std::string()) + '\n';
        break;
    case TelemetryTextFormat::Gpx:
        // The range test is negated so that NaN, which compares false, is skipped too. A latitude
        // of 91 writes no trkpt, yet fixIndex_ has already advanced.
        if (!(std::fabs(f.latitude) <= 90 && std::fabs(f.longitude) <= 180))
            break; // also drops values that are not numbers
        s += "      <trkpt lat=\"" + Decimal(f.latitude, 6) + "\" lon=\"" +
             Decimal(f.longitude, 6) + "\">";
        // The recorder's clock minus nine hours is UTC.
        if (f.fixTime)
            s += "<time>" + FixTimeIsoText(*f.fixTime) + "Z</time>";
        s += "</trkpt>\n";
        break;
    }
    flush(false);
}

void TelemetryTextWriter::samplesBegin(int64_t)
{
    begin();
    // inSamples_ makes the JSON fix array close exactly once, whether this is reached from
    // sample(), WholeText or finish().
    if (!inSamples_ && format_ == TelemetryTextFormat::Json)
        pending_ += "],\"samples\":[";
    inSamples_ = true;
}

void TelemetryTextWriter::sample(const GSensorSample &g)
{
    if (format_ != TelemetryTextFormat::Json)
        return; // only the JSON form holds samples
    samplesBegin(0);
    if (sampleIndex_++)
        pending_ += ',';
    pending_ +=
        '[' + std::to_string(g.x) + ',' + std::to_string(g.y) + ',' + std::to_string(g.z) + ']';
    flush(false);
}

void TelemetryTextWriter::finish()
{
    if (finished_)
        return;
    // Makes sure the header and, for JSON, the closing of the fix array are written even when no
    // record arrived.
    samplesBegin(0);
    finished_ = true;
    if (format_ == TelemetryTextFormat::Json)
        pending_ += "]}\n";
    else if (format_ == TelemetryTextFormat::Gpx)
        pending_ += "    </trkseg>\n  </trk>\n</gpx>\n";
    flush(true);
}

namespace {
// Drives a writer whose callback appends to a local string, so the whole document is returned in
// one piece.
std::string WholeText(const ClipTelemetry &t, TelemetryTextFormat format,
                      const std::string &trackName = {})
{
    std::string text;
    TelemetryTextWriter w(format, trackName, [&](std::string_view piece) { text += piece; });
    w.fixesBegin(int64_t(t.fixes.size()));
    for (const GpsFix &f : t.fixes)
        w.fix(f);
    w.samplesBegin(int64_t(t.samples.size()));
    for (const GSensorSample &g : t.samples)
        w.sample(g);
    w.finish();
    return text;
}
} // namespace

std::string TelemetryJson(const ClipTelemetry &t)
{
    return WholeText(t, TelemetryTextFormat::Json);
}

std::string TelemetryCsv(const ClipTelemetry &t)
{
    return WholeText(t, TelemetryTextFormat::Csv);
}

// trackName reaches only the GPX header, where it is XML-escaped.
std::string TelemetryGpx(const ClipTelemetry &t, const std::string &trackName)
{
    return WholeText(t, TelemetryTextFormat::Gpx, trackName);
}

} // namespace rovana
