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
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

std::string JsonNumber(double v, int decimals)
{
    const std::string text = Decimal(v, decimals);
    return text.empty() ? "null" : text;
}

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
} // namespace

std::string TelemetryJson(const ClipTelemetry &t)
{
    std::string s = "{\"fixes\":[";
    for (size_t i = 0; i < t.fixes.size(); ++i) {
        const GpsFix &f = t.fixes[i];
        if (i)
            s += ',';
        s += "{\"latitude\":" + JsonNumber(f.latitude, 6);
        s += ",\"longitude\":" + JsonNumber(f.longitude, 6);
        s += ",\"auxValue\":" + JsonNumber(f.auxValue, 0);
        s += ",\"speedKmh\":" + std::to_string(f.speedKmh);
        s += ",\"fixTime\":" + (f.fixTime ? "\"" + FixTimeIsoText(*f.fixTime) + "\"" : "null");
        s += ",\"auxBytes\":\"" + Hex(f.auxBytes) + "\"}";
    }
    s += "],\"samples\":[";
    for (size_t i = 0; i < t.samples.size(); ++i) {
        const GSensorSample &g = t.samples[i];
        if (i)
            s += ',';
        s +=
            '[' + std::to_string(g.x) + ',' + std::to_string(g.y) + ',' + std::to_string(g.z) + ']';
    }
    s += "]}\n";
    return s;
}

std::string TelemetryCsv(const ClipTelemetry &t)
{
    std::string s = "index,latitude,longitude,speed_kmh,fix_time\n";
    for (size_t i = 0; i < t.fixes.size(); ++i) {
        const GpsFix &f = t.fixes[i];
        s += std::to_string(i) + ',' + Decimal(f.latitude, 6) + ',' + Decimal(f.longitude, 6) +
             ',' + std::to_string(f.speedKmh) + ',' +
             (f.fixTime ? FixTimeIsoText(*f.fixTime) : std::string()) + '\n';
    }
    return s;
}

std::string TelemetryGpx(const ClipTelemetry &t, const std::string &trackName)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<gpx version=\"1.1\" creator=\"rovana " ROVANA_VERSION_TEXT "\""
                    " xmlns=\"http://www.topografix.com/GPX/1/1\""
                    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                    " xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1"
                    " http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
                    "  <trk>\n"
                    "    <name>" +
                    XmlEscaped(trackName) +
                    "</name>\n"
                    "    <trkseg>\n";
    for (const GpsFix &f : t.fixes) {
        if (!(std::fabs(f.latitude) <= 90 && std::fabs(f.longitude) <= 180))
            continue; // also drops values that are not numbers
        s += "      <trkpt lat=\"" + Decimal(f.latitude, 6) + "\" lon=\"" +
             Decimal(f.longitude, 6) + "\">";
        // The recorder's clock minus nine hours is UTC.
        if (f.fixTime)
            s += "<time>" + FixTimeIsoText(*f.fixTime) + "Z</time>";
        s += "</trkpt>\n";
    }
    s += "    </trkseg>\n  </trk>\n</gpx>\n";
    return s;
}

} // namespace rovana
