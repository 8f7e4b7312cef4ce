/*
 * Writes the drives as a GeoJSON FeatureCollection, streaming it straight to the device. Each
 * drive is read three times. The first pass counts usable positions, which picks null, Point or
 * LineString geometry before any coordinate is written. The second pass writes the times and the
 * third the coordinates. Both later passes keep only fixes with a usable position, so coordTimes
 * and coordinates line up one to one.
 */
#include "cli/GeoJsonTrackWriter.h"

#include "telemetry/FixTime.h"
#include "telemetry/TrackDistance.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace rovana::cli {
namespace {

// A JSON string literal, escaped as JSON requires.
QByteArray jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Writes the items of a JSON array as they come, commas between.
class ArrayItems
{
public:
    explicit ArrayItems(QIODevice &out) : out_(out) {}
    void add(const QByteArray &item)
    {
        // The comma goes before every item but the first.
        if (n_++)
            out_.write(",");
        out_.write(item);
    }

private:
    QIODevice &out_;
    int64_t n_ = 0;
};

} // namespace

bool GeoJsonTrackWriter::Write(JoinedClips &clips, QIODevice &out)
{
    out.write("{\"type\":\"FeatureCollection\",\"features\":[");
    bool ok = true;
    for (int t = 0; ok && t < clips.trips().size(); ++t) {
        const Trip &trip = clips.trips()[t];
        // First reading: how many positions, which decides the kind of geometry.
        int64_t places = 0;
        EachFix count([&](const GpsFix &f) {
            if (HasUsablePosition(f))
                ++places;
            else
                ++leftOutPlaces;
        });
        if (!clips.ReadTrip(t, count))
            return false;

        if (t)
            out.write(",");
        out.write("\n{\"type\":\"Feature\",\"properties\":{\"name\":");
        out.write(jsonString(
            QDateTime::fromMSecsSinceEpoch(trip.startMs).toString("yyyy-MM-dd HH:mm:ss")));
        out.write(",\"clips\":[");
        ArrayItems paths(out);
        for (const TripClip &c : trip.clips)
            paths.add(jsonString(c.path));
        out.write("],\"coordTimes\":[");
        ArrayItems times(out);
        EachFix timeOf([&](const GpsFix &f) {
            if (HasUsablePosition(f))
                times.add(f.fixTime
                              ? '"' + QByteArray::fromStdString(FixTimeIsoText(*f.fixTime)) + "Z\""
                              : QByteArray("null"));
        });
        ok = clips.ReadTrip(t, timeOf);
        out.write("]},\"geometry\":");
        if (places == 0) {
            out.write("null}");
            continue;
        }
        out.write(places == 1 ? "{\"type\":\"Point\",\"coordinates\":"
                              : "{\"type\":\"LineString\",\"coordinates\":[");
        ArrayItems coords(out);
        EachFix coordOf([&](const GpsFix &f) {
            if (HasUsablePosition(f))
                coords.add('[' + QByteArray::number(f.longitude, 'f', 6) + ',' +
                           QByteArray::number(f.latitude, 'f', 6) + ']');
        });
        ok = ok && clips.ReadTrip(t, coordOf);
        out.write(places == 1 ? "}}" : "]}}");
    }
    out.write("\n]}\n");
    return ok;
}

} // namespace rovana::cli
