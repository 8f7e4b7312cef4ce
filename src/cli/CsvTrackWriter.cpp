/*
 * Writes every fix of every clip as one CSV row, clip by clip. ReadAll's per-clip callback sets
 * the quoted path and resets the index before that clip's fixes arrive. The row lambda reads both
 * by reference, so it sees the values for the current clip.
 */
#include "cli/CsvTrackWriter.h"

#include "telemetry/FixTime.h"

#include <cmath>

namespace rovana::cli {
namespace {

QByteArray csvField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Quotes only when needed, doubling any quote inside: a path a,"b becomes "a,""b".
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') &&
        !bytes.contains('\r'))
        return bytes;
    return '"' + bytes.replace("\"", "\"\"") + '"';
}

QByteArray decimal(double v)
{
    // Non-finite values leave the field empty; the v == 0 test turns -0.0 into 0.0 so no -0.000000
    // is printed.
    return std::isfinite(v) ? QByteArray::number(v == 0 ? 0.0 : v, 'f', 6) : QByteArray();
}

} // namespace

bool CsvTrackWriter::Write(JoinedClips &clips, QIODevice &out)
{
    out.write("clip,index,latitude,longitude,speed_kmh,fix_time\n");
    QByteArray clip;
    int64_t index = 0;
    EachFix rows([&](const GpsFix &f) {
        out.write(
            clip + ',' + QByteArray::number(qint64(index++)) + ',' + decimal(f.latitude) + ',' +
            decimal(f.longitude) + ',' + QByteArray::number(f.speedKmh) + ',' +
            (f.fixTime ? QByteArray::fromStdString(FixTimeIsoText(*f.fixTime)) : QByteArray()) +
            '\n');
    });
    return clips.ReadAll(rows, [&](const TripClip &c) {
        clip = csvField(c.path);
        index = 0;
    });
}

} // namespace rovana::cli
