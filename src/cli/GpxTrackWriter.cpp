/*
 * Writes all drives as one GPX track, with one segment per drive and one track point per fix that
 * has a usable position. QXmlStreamWriter does the escaping and nesting. Each drive is read once,
 * and the point lambda keeps the previous point to compute a course. Reading stops at the first
 * drive that fails, but the open elements are still closed.
 */
#include "cli/GpxTrackWriter.h"

#include "cli/XmlText.h"
#include "telemetry/FixTime.h"
#include "telemetry/TrackDistance.h"

#include <QXmlStreamWriter>

namespace rovana::cli {
namespace {
const QString kGpx = QStringLiteral("http://www.topografix.com/GPX/1/1");
const QString kTpx = QStringLiteral("http://www.garmin.com/xmlschemas/TrackPointExtension/v2");
} // namespace

bool GpxTrackWriter::Write(JoinedClips &clips, QIODevice &out)
{
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(kGpx);
    xml.writeNamespace(kTpx, QStringLiteral("gpxtpx"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                       QStringLiteral("xsi"));
    xml.writeStartElement(kGpx, QStringLiteral("gpx"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("rovana " ROVANA_VERSION_TEXT));
    // The schema location pairs each namespace with its schema file, GPX first and then the
    // track-point extension.
    xml.writeAttribute(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                       QStringLiteral("schemaLocation"),
                       kGpx + QStringLiteral(" http://www.topografix.com/GPX/1/1/gpx.xsd ") + kTpx +
                           QStringLiteral(" https://www8.garmin.com/xmlschemas/"
                                          "TrackPointExtensionv2.xsd"));
    xml.writeStartElement(kGpx, QStringLiteral("trk"));
    xml.writeTextElement(kGpx, QStringLiteral("name"), XmlSafe(TrackName(clips)));
    bool ok = true;
    for (int t = 0; ok && t < clips.trips().size(); ++t) {
        xml.writeStartElement(kGpx, QStringLiteral("trkseg"));
        // Reset for each drive so no course is computed across the gap between drives.
        std::optional<GpsFix> previous;
        EachFix points([&](const GpsFix &f) {
            // Unusable positions are counted and skipped; fixes without a time are still written,
            // only without a time element.
            if (!HasUsablePosition(f)) {
                ++leftOutPlaces;
                return;
            }
            xml.writeStartElement(kGpx, QStringLiteral("trkpt"));
            xml.writeAttribute(QStringLiteral("lat"), QString::number(f.latitude, 'f', 6));
            xml.writeAttribute(QStringLiteral("lon"), QString::number(f.longitude, 'f', 6));
            // The recorder's clock minus nine hours is UTC.
            if (f.fixTime)
                xml.writeTextElement(kGpx, QStringLiteral("time"),
                                     QString::fromStdString(FixTimeIsoText(*f.fixTime)) +
                                         QLatin1Char('Z'));
            xml.writeStartElement(kGpx, QStringLiteral("extensions"));
            xml.writeStartElement(kTpx, QStringLiteral("TrackPointExtension"));
            xml.writeTextElement(kTpx, QStringLiteral("speed"),
                                 QString::number(std::max(f.speedKmh, 0) / 3.6, 'f', 2));
            // A course needs a move; standing still has none.
            if (previous &&
                (previous->latitude != f.latitude || previous->longitude != f.longitude))
                xml.writeTextElement(kTpx, QStringLiteral("course"),
                                     QString::number(CourseDegrees(*previous, f), 'f', 1));
            xml.writeEndElement(); // TrackPointExtension
            xml.writeEndElement(); // extensions
            xml.writeEndElement(); // trkpt
            // Only written points become previous, so a skipped fix never anchors a course.
            previous = f;
        });
        ok = clips.ReadTrip(t, points);
        xml.writeEndElement(); // trkseg
    }
    xml.writeEndElement(); // trk
    xml.writeEndElement(); // gpx
    xml.writeEndDocument();
    // Also false when the XML writer reported an error on the device.
    return ok && !xml.hasError();
}

} // namespace rovana::cli
