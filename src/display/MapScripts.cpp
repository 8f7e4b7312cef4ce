/*
 * Builds the JavaScript calls the map page takes, writing numbers in their shortest exact form and
 * strings as JSON string literals. It also turns fixes into map points, dropping those off the
 * globe, and fills in coordinate fields that are exactly 0 from the default point.
 */
#include "display/MapScripts.h"

#include "display/CompassBearing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>
#include <QtGlobal>

namespace rovana {

namespace {

// The shortest text that reads back as the same double: a route of an hour is sent in one
// script, and its length is what the page has to parse.
QString Number(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString Pair(const MapPoint &p)
{
    return Number(p.latitude) + QLatin1Char(',') + Number(p.longitude);
}

// A safely quoted script string literal (JSON string syntax).
QString Quoted(const QString &text)
{
    const QString array =
        QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    // The text is quoted as a one-element JSON array, and the brackets are cut off: ["a\"b"]
    // leaves "a\"b" with its quotes.
    return array.mid(1, array.size() - 2);
}

} // namespace

MapPoint MapPointForFields(double lat, double lon)
{
    // Each coordinate is replaced on its own: (0, 30) becomes (55.755826, 30).
    return {lat == 0 ? DefaultMapPoint.latitude : lat, lon == 0 ? DefaultMapPoint.longitude : lon};
}

std::vector<MapPoint> RoutePoints(const std::vector<GpsFix> &fixes)
{
    std::vector<MapPoint> points;
    points.reserve(fixes.size());
    // (0, 0) is kept, since it lies in range.
    for (const GpsFix &fix : fixes)
        if (IsFixInRange(fix))
            points.push_back({fix.latitude, fix.longitude});
    return points;
}

QString DoMapScript(const MapPoint &centre, int zoom, const QString &tileUrl,
                    const QString &tileOptions)
{
    return QStringLiteral("DoMap(%1,%2,%3,%4);")
        .arg(Pair(centre))
        .arg(zoom)
        .arg(Quoted(tileUrl), tileOptions.isEmpty() ? QStringLiteral("null") : tileOptions);
}

QString SetTilesScript(const QString &tileUrl, const QString &tileOptions)
{
    return QStringLiteral("SetTiles(%1,%2);")
        .arg(Quoted(tileUrl), tileOptions.isEmpty() ? QStringLiteral("null") : tileOptions);
}

QString AddRoutePointsScript(const std::vector<MapPoint> &points)
{
    QString script;
    // Reserves about 24 characters per point, plus room for the call around them.
    script.reserve(static_cast<qsizetype>(points.size()) * 24 + 32);
    script += QLatin1String("AddRoutePoints([");
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i)
            script += QLatin1Char(',');
        script += Pair(points[i]);
    }
    script += QLatin1String("]);");
    return script;
}

QString ClearRouteScript()
{
    return QStringLiteral("ClearRoute();");
}

QString CreateMarkerScript(const MapPoint &at)
{
    return QStringLiteral("CreateMarker(%1);").arg(Pair(at));
}

QString MoveToScript(const MapPoint &at)
{
    return QStringLiteral("MoveTo(%1);").arg(Pair(at));
}

} // namespace rovana
