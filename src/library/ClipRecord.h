#pragma once
#include <QDateTime>
#include <QString>

namespace rovana {

// One clip of the catalogue: a row of the clip table.
struct ClipRecord
{
    QString fileName;       // name with extension, no folder
    QDateTime modified;     // last-write time, local, seconds rounded down to even
    QString dateText;       // ClipDateTimeText(modified)
    QString info;           // "FHD", "HD" or empty (also empty while the probe is pending)
    qint64 size = 0;        // bytes
    QString sizeText;       // ClipSizeText(size)
    QString fandR;          // empty after a scan; the player writes "Front"
    QString path;           // scanned folder text + fileName
    qint64 fileTimeMs = 0;  // exact modification time, part of the probe cache key
    bool infoKnown = false; // the probe has answered (info may still be empty)
    qint64 lengthMs = -1;   // from the probe; -1 while unknown
};

} // namespace rovana
