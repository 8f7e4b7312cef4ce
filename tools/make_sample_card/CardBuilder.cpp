/*
 * Builds a sample card on disk from CardOptions. The ffmpeg encoder is set up first, then either
 * the fixed folder layout or back-to-back drives is made, and the settings file is written last.
 * Every clip goes through makeClip, which names the clip by its start time, gets the video from
 * encodeOrCopy, appends the telemetry block to AVI files, and sets the file time. slot_ and
 * pausedSeconds_ are shared by all clips, so start times and the GPS track run on in the order the
 * clips are made; files_ counts each file written.
 */
#include "make_sample_card/CardBuilder.h"

#include "make_sample_card/SampleDrive.h"
#include "make_sample_card/TelemetryWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimeZone>

namespace rovana::sample {

namespace {
// Builds a QDateTime in the local time zone from the civil fields.
QDateTime localTime(const CivilTime &t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

// The recorder's factory settings block.
QByteArray factorySettings()
{
    // An 8-byte marker, 8 zero bytes and a fixed 19-byte tail; writeSettingsFile checks the
    // 35-byte total.
    QByteArray b("KESTOVIN", 8);
    b.append(8, '\0');
    const char tail[] = {3, 0, 3, 0, 3, 0, 3, 2, 3, 3, 3, 0x21, 0, 3, 3, 2, 1, 4, 1};
    b.append(tail, sizeof tail);
    return b; // 35 bytes
}
} // namespace

bool CardBuilder::build()
{
    // The encoder is checked before any folder is made, so a missing ffmpeg tool leaves the card
    // untouched.
    if (!encoder_.init()) {
        error_ = encoder_.error();
        return false;
    }
    if (!QDir().mkpath(o_.root)) {
        error_ = "cannot create " + o_.root;
        return false;
    }
    // When driveClips is set, the fixed layout below is skipped entirely.
    if (o_.driveClips > 0)
        return buildDrives();
    struct Folder
    {
        const char *name;
        const char *suffix;
        bool impact;
    };
    const Folder folders[] = {
        {"Normal", "NOR", false}, {"Event", "EVT", true}, {"Emergency", "EMR", true}};
    for (const auto &f : folders) {
        if (!QDir(o_.root).mkpath(f.name)) {
            error_ = "cannot create " + QDir(o_.root).filePath(f.name);
            return false;
        }
        // Each folder gets o_.clips FHD clips, with impact set for Event and Emergency. slot_
        // keeps counting across folders, so no two clips share a start time.
        for (int i = 0; i < o_.clips; ++i) {
            if (!makeClip(f.name, f.suffix, Kind::FrontFhd, f.impact))
                return false;
        }
        // Normal/ also gets one AVI with the smaller front picture and one MP4. With clips = 2 the
        // card holds 3 * 2 + 2 + 2 = 10 clips, plus the settings file.
        if (QLatin1String(f.name) == QLatin1String("Normal") &&
            !(makeClip(f.name, f.suffix, Kind::FrontHd, false) &&
              makeClip(f.name, f.suffix, Kind::Mp4, false)))
            return false;
    }
    for (const auto &[name, suffix] : {std::pair{"Manual", "MAN"}, std::pair{"Parking", "PRK"}}) {
        if (!QDir(o_.root).mkpath(name) || !makeClip(name, suffix, Kind::FrontFhd, false))
            return false;
    }
    return writeSettingsFile();
}

bool CardBuilder::buildDrives()
{
    for (const char *name : {"Normal", "Event", "Emergency"}) {
        if (!QDir(o_.root).mkpath(name)) {
            error_ = "cannot create " + QDir(o_.root).filePath(name);
            return false;
        }
    }
    // In each drive the middle clip goes to Event and the next one to Emergency. With 5 clips,
    // event is 2 and emergency is 3; with 3 clips there is only an Event clip, at 1; with fewer
    // than 3, every clip goes to Normal/.
    const int event = o_.driveClips >= 3 ? o_.driveClips / 2 : -1;
    const int emergency = o_.driveClips >= 4 ? event + 1 : -1;
    for (int d = 0; d < o_.drives; ++d) {
        // Each drive after the first starts pauseSeconds after the previous clip ends, which
        // shifts both the names and the GPS times.
        if (d > 0)
            pausedSeconds_ += o_.pauseSeconds;
        for (int i = 0; i < o_.driveClips; ++i) {
            const bool ok = i == event       ? makeClip("Event", "EVT", Kind::FrontFhd, true)
                            : i == emergency ? makeClip("Emergency", "EMR", Kind::FrontFhd, true)
                                             : makeClip("Normal", "NOR", Kind::FrontFhd, false);
            if (!ok)
                return false;
        }
    }
    return writeSettingsFile();
}

bool CardBuilder::makeClip(const QString &folder, const QString &suffix, Kind kind, bool impact)
{
    // Seconds since the drive start. With 6-second clips and no pause yet, slot 2 starts at 12;
    // after one 300-second pause, slot 3 starts at 18 + 300 = 318.
    const int64_t first = int64_t(slot_++) * o_.encode.seconds + pausedSeconds_;
    const CivilTime start = CivilFromSeconds(SecondsFromCivil(kDriveStart) + first);
    // The name is the zero-padded year, month, day, hour, minute and second followed by the
    // folder's suffix, so names sort by time.
    const QString base = QString("%1%2%3_%4%5%6_%7")
                             .arg(start.year, 4, 10, QChar('0'))
                             .arg(start.month, 2, 10, QChar('0'))
                             .arg(start.day, 2, 10, QChar('0'))
                             .arg(start.hour, 2, 10, QChar('0'))
                             .arg(start.minute, 2, 10, QChar('0'))
                             .arg(start.second, 2, 10, QChar('0'))
                             .arg(suffix);
    const QString name = base + (kind == Kind::Mp4 ? ".mp4" : ".avi");
    const QString path = QDir(o_.root).filePath(folder + "/" + name);
    if (!encodeOrCopy(path, base, kind))
        return false;
    // The recorder writes no telemetry into its MP4 files.
    if (kind != Kind::Mp4) {
        // The records and samples cover the same seconds as the picture, starting at first, so the
        // track joins up from clip to clip.
        const Bytes block = TelemetryBlock(DriveRecords(first, o_.encode.seconds),
                                           DriveSamples(first, o_.encode.seconds, impact));
        std::string why;
        if (!AppendToRiffFile(path.toStdString(), block, &why)) {
            error_ = QString::fromStdString(why);
            return false;
        }
    }
    // The file date is when the recorder closed the clip, as on a real card.
    QFile file(path);
    // If the open fails, the clip keeps its copy or encode time but is still counted.
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(localTime(start).addSecs(o_.encode.seconds),
                         QFileDevice::FileModificationTime);
    ++files_;
    return true;
}

bool CardBuilder::encode(const QString &path, const QString &label, Kind kind)
{
    const bool ok =
        kind == Kind::Mp4
            ? encoder_.encodeMp4(path, label, o_.front, o_.encode)
            : encoder_.encodeAvi(path, label, kind == Kind::FrontHd ? o_.hdFront : o_.front,
                                 o_.rear, o_.encode);
    if (!ok)
        error_ = encoder_.error();
    return ok;
}

bool CardBuilder::encodeOrCopy(const QString &path, const QString &label, Kind kind)
{
    if (!o_.copies)
        return encode(path, label, kind);
    // One bare encode per kind (no telemetry yet), copied under every name.
    QString &bare = bare_[int(kind)];
    if (bare.isEmpty()) {
        // scratch_ is made along with the builder; if it could not be created, there is nowhere to
        // keep the bare clip.
        if (!scratch_.isValid()) {
            error_ = "cannot create a temporary folder";
            return false;
        }
        const QString candidate = scratch_.filePath(
            QString("clip%1.%2").arg(int(kind)).arg(kind == Kind::Mp4 ? "mp4" : "avi"));
        // The bare clip carries the caption SAMPLE, so every copy shows the same label instead of
        // its own name.
        if (!encode(candidate, "SAMPLE", kind))
            return false;
        bare = candidate;
    }
    // QFile::copy does not overwrite, so any file already at the destination is removed first.
    QFile::remove(path);
    if (!QFile::copy(bare, path)) {
        error_ = "cannot copy a clip to " + path;
        return false;
    }
    return true;
}

bool CardBuilder::writeSettingsFile()
{
    QFile f(QDir(o_.root).filePath("__system_ini.cfg"));
    // A short write counts as a failure, the same as a failed open.
    if (!f.open(QIODevice::WriteOnly) || f.write(factorySettings()) != 35) {
        error_ = "cannot write " + f.fileName();
        return false;
    }
    ++files_;
    return true;
}

} // namespace rovana::sample
