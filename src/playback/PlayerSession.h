#pragma once
#include "playback/MediaPlayer.h"
#include "playback/TripPlayback.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QLCDNumber;
class QLabel;
class QSlider;
class QTimer;
class QToolButton;

namespace rovana {

class FrameSink;
class SeekBar;
class VideoPanel;

// The controls the session drives; all owned by the main window.
struct PlayerSessionControls
{
    VideoPanel *pnlFront = nullptr;
    SeekBar *trkBar = nullptr;
    QButtonGroup *transportGroup = nullptr;
    QToolButton *btnPlayBackward = nullptr;
    QToolButton *btnPlay = nullptr;
    QToolButton *btnStop = nullptr;
    QToolButton *btnNextFrame = nullptr;
    QToolButton *btnMap = nullptr;
    QSlider *trkSpeed = nullptr;
    QLabel *lblSpeed = nullptr;
    QLabel *lblFileName = nullptr;
    QLabel *stxTimeStamp = nullptr;
    QLabel *stxDuration = nullptr;
    QLCDNumber *lblKMH = nullptr;
    QTimer *tmPlay = nullptr;
};

// What the session needs of the other subsystems: the clip table, the telemetry reader and
// displays, the window caption and the file dialog.
struct PlayerSessionLinks
{
    // Clip table.
    std::function<int()> recordCount;
    std::function<int()> focusedRecord;
    std::function<void(int)> focusRecord;
    std::function<QString(int)> recordPath;
    std::function<void(int, const QString &)> setFrontMark;
    // Telemetry: starts reading a clip's tables, which may arrive after the open (false:
    // refused, the reader has said why).
    std::function<bool(const QString &)> readClipTelemetry;
    // Starts reading the tables of the clip that plays next, so that readClipTelemetry finds
    // them read; may be left empty.
    std::function<void(const QString &)> readAheadTelemetry;
    // Stops the read started for an earlier clip (a clip without telemetry was opened); may be
    // left empty.
    std::function<void()> forgetClipTelemetry;
    std::function<void()> clearRoute;
    std::function<void()> drawRoute;
    std::function<void()> drawSensorBackground;
    std::function<bool()> hasSensorSamples;
    std::function<void()> drawSensorTraces;
    std::function<void()> moveSensorCursor;
    // Applies the fix of the time's second and returns the time text.
    std::function<QString(PlayerTime)> updatePositionDisplay;
    std::function<void()> resetLastShownSecond;
    // The window caption after a clip open: CaptionBase + " - " + text.
    std::function<void(const QString &)> setClipCaption;
    // The file dialog: the chosen file, or empty when cancelled.
    std::function<QString()> chooseClipFile;
    // Picture controls reset by every open.
    std::function<void()> resetFrontRearSwapped;
    // The trip a record is played as a part of (the trips list); may be left empty.
    std::function<std::optional<TripPlace>(int)> tripOfRecord;
    // The sink each camera's pictures go to (null: that camera is not shown). Unset: the
    // front panel's sink and no rear.
    std::function<std::shared_ptr<FrameSink>(Camera)> pictureSink;
};

// The player session of the main window: opening clips from the table or the file dialog,
// transport, seek bar, speed, end of clip and the automatic advance to the next clip.
class PlayerSession : public QObject
{
    Q_OBJECT
public:
    PlayerSession(MediaPlayer *player, PlayerSessionControls controls, PlayerSessionLinks links,
                  QObject *parent = nullptr);

    // Open source texts.
    static inline const QString kGrid = QStringLiteral("GRID");
    static inline const QString kOpenDialog = QStringLiteral("OPEN_DIALOG");

    // Images of btnPlay: 2 play, 5 pause.
    enum PlayImage { imgPlay = 2, imgPause = 5 };

    QString openSource;
    QString currentClipPath;
    int currentRecord = 0;
    PlayerTime clipDuration = kUnknownDuration;
    bool seekBarUpdating = false;
    int stallCount = 0;
    quint32 lastFilePosition = 0;
    int pictureStreamCount = 0;

    int playImage() const { return playImage_; }
    const TripPlayback &tripPlayback() const { return trip_; }
    MediaPlayer *player() const { return player_; }

    // Handlers.
    void grdFilesTVDblClick();
    void btnFileOpenClick();
    // Opens a given file as the file dialog does (command line, drop onto the window).
    void OpenClipFile(const QString &path);
    void tmPlayTimer();
    void playFrontFileOpen(PlayerTime duration);
    void playFrontPosition(PlayerTime position);
    void playFrontState(PlayerState state);
    // The player went on into the clip it had opened ahead (the next clip of the trip).
    void playFrontNextClip(const QString &path);
    void trkBarPropertiesChange();
    void btnPlayClick();
    void btnStopClick();
    void btnNextFrameClick();
    void btnPlayBackwardClick();
    void trkSpeedPropertiesChange();
    // Keys: Space toggles pause; Left/Right seek 5 s.
    void SpaceKey();
    // Keys ] and [: fast scanning up through 4x, 8x and 16x and back down to the slider's
    // speed, shown in the speed caption; the sound is off while scanning. An open or a move
    // of the speed slider ends it.
    void FastScanKey(bool faster);
    int fastScanLevel() const { return fastScan_; }
    void SeekBy(PlayerTime delta);
    // Plays the trip being played from a trip time (milliseconds), in whichever of its clips
    // that falls; nothing outside a trip.
    void SeekTripTime(qint64 tripMs);

private:
    void setPlayImage(PlayImage image);
    void setBarPosition(int position, bool programMove);
    void updateThumb(PlayerTime position);
    std::shared_ptr<FrameSink> sinkOf(Camera camera) const;
    // Opens currentClipPath in the player with the sound hook on.
    void openCurrentClip();
    void forgetClipTelemetry();
    bool isAvi() const;
    bool isMp4() const;
    void advanceToNextRecord();
    // Within a trip: has the player open the trip's next clip ahead while this one plays.
    void prepareNextOfTrip();
    // The clip's telemetry on the map and graph; false when its read was refused.
    bool showClipTelemetry();
    void restorePressedButton();
    void endFastScan();
    void goTo(const TripPlayback::Landing &landing);

    MediaPlayer *player_;
    PlayerSessionControls c_;
    PlayerSessionLinks l_;
    int playImage_ = imgPlay;
    TripPlayback trip_;
    int fastScan_ = 0;                 // 0: the slider's speed; 1-3: 4x, 8x, 16x
    bool muteBefore_ = false;          // the sound switch before scanning began
    PlayerTime pendingSeek_ = kNoTime; // where to go once the clip opened for a trip seek is open
    QAbstractButton *pressedBefore_ = nullptr;
};

} // namespace rovana
