#pragma once
#include "telemetry/ClipTelemetry.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLCDNumber;
class QMenu;
class QProgressBar;
class QRadioButton;
class QSlider;
class QSplitter;
class QTableView;
class QTreeView;
class QTimer;
class QToolButton;
class QWebEngineView;
class QAction;

namespace rovana {

class ClipLibrary;
class CompassPanel;
class CompassView;
class ExportSession;
class GradientPanel;
class LayoutSession;
class MediaPlayer;
class PictureControls;
class PicturePanels;
class PlayerSession;
class PositionSync;
class RouteMap;
class SeekBar;
class SensorGraph;
class TripDriveView;
class SensorLegend;
class SoundControls;
class TelemetryLoader;
class TelemetryReadAhead;
class CardMapWindow;
class VideoExportControls;
class VideoPanel;
namespace device {
class TfrmConfig;
}

// The main window: owns every control, the state the window keeps and the wiring between
// the subsystems. The behaviour of each subsystem lives in its own folder; the handlers
// here only connect the controls to it.
class TfrmMain : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Window state kept by the shell.
    QString ProgramDir;
    QString SystemTempDir;
    QString CaptionBase;
    int NormalWidth = 0;
    int NormalHeight = 0;
    bool fullViewActive = false;
    bool frontRearSwapped = false;

    // Top bar.
    GradientPanel *pnlTop = nullptr;
    QToolButton *btnMenu = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *mnuSpeed = nullptr;
    QAction *mnuKmh = nullptr;
    QAction *mnuMph = nullptr;
    QAction *mnuKnots = nullptr;
    QLabel *lblFileName = nullptr;
    QWidget *pnlButtonFront = nullptr;
    QToolButton *btnImgSaveFront = nullptr;
    QToolButton *btnZoomFront = nullptr;
    QToolButton *btnFlipFrontHorrizon = nullptr;
    QToolButton *btnFlipVerticalFront = nullptr;
    QToolButton *btnMaxFront = nullptr;
    QLabel *lblMessage = nullptr;
    QToolButton *btnMap = nullptr;
    QToolButton *btnSwitch = nullptr;
    QWidget *pnlButtonRear = nullptr;
    QToolButton *btnImgSaveRear = nullptr;
    QToolButton *btnSaveRear = nullptr;
    QToolButton *btnMaxRear = nullptr;
    QToolButton *btnZoomRear = nullptr;
    QToolButton *btnFlipRearHorrizon = nullptr;
    QToolButton *btnFlipVerticalRear = nullptr;

    // Centre: picture and control area.
    QWidget *centreColumn = nullptr;
    // The picture area: the front and rear picture panels placed by the layout.
    PicturePanels *pnlPictures = nullptr;
    VideoPanel *pnlFront = nullptr;
    VideoPanel *pnlRear = nullptr;
    GradientPanel *pnlControl = nullptr;
    SeekBar *trkBar = nullptr;
    QWidget *pnlBox = nullptr;
    QToolButton *btnFileOpen = nullptr;
    QToolButton *btnPlayBackward = nullptr;
    QToolButton *btnPlay = nullptr;
    QToolButton *btnStop = nullptr;
    QToolButton *btnNextFrame = nullptr;
    QButtonGroup *transportGroup = nullptr;
    QSlider *trkSpeed = nullptr;
    QLabel *lblSpeed = nullptr;
    QLabel *stxTimeStamp = nullptr;
    QLabel *stxDuration = nullptr;
    QToolButton *btnConfig = nullptr;
    QToolButton *btnBright = nullptr;
    QToolButton *btnSound = nullptr;
    QSlider *trkVolume = nullptr;
    QProgressBar *prbLeft = nullptr;
    QProgressBar *prbRight = nullptr;
    QWidget *pnlBright = nullptr;
    QSlider *trkBright = nullptr;
    QSlider *trkSat = nullptr;
    QSlider *trkHue = nullptr;
    QToolButton *btnReset = nullptr;
    SensorGraph *Panel5 = nullptr;
    SensorLegend *sensorLegend = nullptr;

    // Right column.
    QWidget *Panel3 = nullptr;
    GradientPanel *Shader1 = nullptr;
    QDoubleSpinBox *numLat = nullptr;
    QDoubleSpinBox *numLon = nullptr;
    QLCDNumber *lblKMH = nullptr;
    QLabel *lblSpeedUnit = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWebEngineView *WebBrowser = nullptr;
    QWidget *Panel9 = nullptr;
    QComboBox *cboDrive = nullptr;
    QRadioButton *chkAll = nullptr;
    QRadioButton *chkNormal = nullptr;
    QRadioButton *chkEvent = nullptr;
    QRadioButton *chkEmergency = nullptr;
    QRadioButton *chkTrips = nullptr;
    QButtonGroup *categoryGroup = nullptr;
    QTableView *grdFilesTV = nullptr;
    QTreeView *grdTripsTV = nullptr;

    // Compass over the top bar's right end.
    CompassPanel *pnlCompass = nullptr;
    CompassView *ooDIBView1 = nullptr;

    QTimer *tmPlay = nullptr;
    QAction *mnuConfig = nullptr;
    QAction *mnuExtractRear = nullptr;
    QAction *mnuSaveRear = nullptr;
    QAction *mnuSnapshot = nullptr;
    QAction *mnuSpeakerCheck = nullptr;
    // Maps: the card map (also a button by the map) and where the tiles come from.
    QAction *mnuCardMap = nullptr;
    QAction *mnuOfflineMap = nullptr;
    QAction *mnuOnlineMap = nullptr;
    QToolButton *btnCardMap = nullptr;
    CardMapWindow *cardMap = nullptr;
    // "Offline map…" asks for the MBTiles file or tile folder through this when set (tests),
    // else through a question and a file or folder dialog; empty: cancelled.
    std::function<QString()> chooseOfflineMap;
    QAction *mnuExportVideo = nullptr;

    // The subsystems, driving the controls above.
    ClipTelemetry telemetry;
    MediaPlayer *playFront = nullptr;
    PlayerSession *session = nullptr;
    PictureControls *picture = nullptr;
    LayoutSession *layouts = nullptr;
    SoundControls *sound = nullptr;
    PositionSync *positionSync = nullptr;
    RouteMap *routeMap = nullptr;
    TripDriveView *tripDrive = nullptr; // the whole drive while a clip of a trip plays
    ClipLibrary *library = nullptr;
    ExportSession *exports = nullptr;
    VideoExportControls *videoExport = nullptr;
    device::TfrmConfig *configDialog = nullptr;
    TelemetryLoader *telemetryLoader = nullptr;
    TelemetryReadAhead *telemetryAhead = nullptr; // the next clip of a trip

    // Life cycle (called by Qt's events; public so tests can drive them).
    void FormCreate();
    void FormShow();
    void FormCloseQuery();
    void FormClose();
    void FormResize();
    void btnConfigClick();

    // Full view and the front/rear switch.
    void EnterFullView(const QString &mode);
    void LeaveFullView();
    void btnMaxFrontClick();
    void btnMaxRearClick();
    // The one swap of the front and rear pictures, by btnSwitch or a double click on the inset.
    void btnSwitchClick();
    void picturesSwapped();
    void pnlFrontDblClick();
    // Keys the window takes before its controls; true when the key was used.
    bool FormKeyPress(int key);
    // Refuses a clip that is not RIFF (after saying why) with false; otherwise empties
    // `telemetry` and starts reading the clip's tables, which replace it when they arrive.
    bool ReadClipTelemetry(const QString &path);
    void ShowTelemetryReadError(const QString &path, const std::string &errorText);
    // Saves the picture as shown to a PNG file in the image folder.
    void SaveSnapshot();
    // Opens a clip file as the file dialog does (command line, drop).
    void OpenClipFile(const QString &path);
    // A later start of the program handed over `path`: the window comes to the front and
    // opens it as a dropped clip (an empty path only brings the window forward).
    void TakeHandedClip(const QString &path);
    // Opens a clip and plays it from `seconds` into it.
    void PlayClipAt(const QString &path, double seconds);
    // Plays the trip of a clip of the card from `seconds` into that clip, as the trips list
    // does (card map, place search): the library shows the trips first when it did not.
    void PlayTripAt(const QString &path, double seconds);
    void mnuCardMapClick();
    void mnuOfflineMapClick();
    void mnuOnlineMapClick();

    // True once FormShow has run (it runs at the first show only).
    bool shown() const { return shown_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildLayout();
    void wireVideoExport();
    void buildTopBar();
    void buildCentre();
    void buildRightColumn();
    void buildCompass();
    void makeButtonsReachable();
    // Tab and Shift+Tab: the next or previous control of the window that takes Tab focus.
    bool moveFocusByTab(bool forward);
    // Presses the button that has the keyboard focus for Space, Enter or Return.
    bool pressFocusedButton(int key);
    void placeCompass();
    void wireSubsystems();
    void wirePlayer();
    void wireLibraryAndDisplay();
    void wireLayouts();
    void wireTelemetryLoader();
    void wireExportsAndMenu();
    void closeBrightPanelOutside(const QPoint &globalPos);
    void wireMaps();
    QString askOfflineMapPath();
    void placeBrightPanel();
    void centreOnScreen();
    // Connects a signal to a handler that runs under the one error display.
    template <typename Sender, typename Signal>
    void on(Sender *sender, Signal signal, std::function<void()> handler);

    bool shown_ = false;
    QPointer<QObject> pendingTripPlay_; // a trip play waiting for the trips to be listed
};

} // namespace rovana
