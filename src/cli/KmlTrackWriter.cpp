/*
 * Writes the drives as a KML document with one Placemark per drive, named by the drive's local
 * start time and holding a gx:Track. A gx:Track lists all its when elements and then all its coord
 * elements, so each drive is read twice. Both passes keep exactly the fixes that have a usable
 * position and a time, so the nth when belongs to the nth coord.
 */
#include "cli/KmlTrackWriter.h"

#include "cli/XmlText.h"
#include "telemetry/FixTime.h"
#include "telemetry/TrackDistance.h"

#include <QDateTime>
#include <QXmlStreamWriter>

namespace rovana::cli {
namespace {
const QString kKml = QStringLiteral("http://www.opengis.net/kml/2.2");
const QString kGx = QStringLiteral("http://www.google.com/kml/ext/2.2");
} // namespace

bool KmlTrackWriter::Write(JoinedClips &clips, QIODevice &out)
{
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(kKml);
    xml.writeNamespace(kGx, QStringLiteral("gx"));
    xml.writeStartElement(kKml, QStringLiteral("kml"));
    xml.writeStartElement(kKml, QStringLiteral("Document"));
    xml.writeTextElement(kKml, QStringLiteral("name"), XmlSafe(TrackName(clips)));
    bool ok = true;
    for (int t = 0; ok && t < clips.trips().size(); ++t) {
        const Trip &trip = clips.trips()[t];
        xml.writeStartElement(kKml, QStringLiteral("Placemark"));
        xml.writeTextElement(
            kKml, QStringLiteral("name"),
            QDateTime::fromMSecsSinceEpoch(trip.startMs).toString("yyyy-MM-dd HH:mm:ss"));
        xml.writeStartElement(kGx, QStringLiteral("Track"));
        // Two readings of the drive: every time, then every position.
        EachFix times([&](const GpsFix &f) {
            // Counted in this pass only, so each left-out fix counts once; an unusable position is
            // counted as a place even when the time is missing too.
            if (!HasUsablePosition(f))
                ++leftOutPlaces;
            else if (!f.fixTime)
                ++leftOutUntimed;
            else
                xml.writeTextElement(kKml, QStringLiteral("when"),
                                     QString::fromStdString(FixTimeIsoText(*f.fixTime)) +
                                         QLatin1Char('Z'));
        });
        EachFix coords([&](const GpsFix &f) {
            if (HasUsablePosition(f) && f.fixTime)
                xml.writeTextElement(kGx, QStringLiteral("coord"),
                                     QString::number(f.longitude, 'f', 6) + QLatin1Char(' ') +
                                         QString::number(f.latitude, 'f', 6) +
                                         QStringLiteral(" 0"));
        });
        // The second pass is skipped when the first fails.
        ok = clips.ReadTrip(t, times) && clips.ReadTrip(t, coords);
        xml.writeEndElement(); // gx:Track
        xml.writeEndElement(); // Placemark
    }
    xml.writeEndElement(); // Document
    xml.writeEndElement(); // kml
    xml.writeEndDocument();
    return ok && !xml.hasError();
}

} // namespace rovana::cli
