#pragma once
// Lays out a sample recorder card: the clip folders, their clips with telemetry, and the
// recorder's settings file.
#include "make_sample_card/ClipEncoder.h"

#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace rovana::sample {

struct CardOptions
{
    QString root;
    int clips = 2;       // FHD AVI clips in each of Normal/, Event/, Emergency/
    bool copies = false; // encode one clip per kind and copy it under every name
    // Instead of the clips above: drives of this many clips recorded back to back, mostly
    // into Normal/ with one Event and one Emergency clip in the middle, the GPS track
    // running on from clip to clip.
    int driveClips = 0;
    int drives = 1;         // drives one after the other, a pause apart
    int pauseSeconds = 300; // between two drives
    QSize front{1920, 1080};
    QSize rear{1280, 720};
    QSize hdFront{1280, 720}; // the one clip in Normal/ with a smaller front picture
    EncodeSettings encode;
};

class CardBuilder
{
public:
    explicit CardBuilder(CardOptions options) : o_(std::move(options)) {}

    // Builds the card; false with a reason in error().
    bool build();
    int filesWritten() const { return files_; }
    QString error() const { return error_; }

private:
    enum class Kind { FrontFhd, FrontHd, Mp4 };
    bool makeClip(const QString &folder, const QString &suffix, Kind kind, bool impact);
    bool encode(const QString &path, const QString &label, Kind kind);
    bool encodeOrCopy(const QString &path, const QString &label, Kind kind);
    bool buildDrives();
    bool writeSettingsFile();

    CardOptions o_;
    ClipEncoder encoder_;
    int slot_ = 0; // clips made so far: each one continues the drive where the last ended
    int64_t pausedSeconds_ = 0; // drive time skipped between drives
    int files_ = 0;
    QTemporaryDir scratch_;
    QString bare_[3]; // with copies: the one encoded file of each kind
    QString error_;
};

} // namespace rovana::sample
