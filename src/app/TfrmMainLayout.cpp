// The main window's controls: names, kinds, captions, hints, sizes and places.
#include "app/TfrmMain.h"

#include "display/SensorGraph.h"
#include "playback/PicturePanels.h"
#include "playback/PlaybackSpeed.h"
#include "playback/VideoPanel.h"
#include "widgets/CompassView.h"
#include "widgets/GradientPanel.h"
#include "widgets/SeekBar.h"
#include "widgets/TransportIcons.h"
#include "widgets/WrapStrip.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace rovana {
namespace {

// Builds an auto-raised square tool button that shows one of the style's standard icons, inset 4
// pixels on each side: the default size 32 gives a 24 x 24 icon in a 32 x 32 button, and the size
// 40 used in the transport strip gives 32 x 32. The parent must not be null, because its style
// supplies the icon.
QToolButton *imageButton(QWidget *parent, const char *name, const QString &hint,
                         QStyle::StandardPixmap icon, int size = 32)
{
    auto *b = new QToolButton(parent);
    // The object name lets later code look the control up with findChild and keeps it apart from
    // its siblings.
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(size - 8, size - 8));
    b->setFixedSize(size, size);
    b->setAutoRaise(true);
    return b;
}

// Text-only variant of imageButton with no fixed size, so the button is as wide as its text.
QToolButton *textButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

// The name is optional: plain captions that nothing looks up again are passed without one and keep
// an empty object name.
QLabel *caption(QWidget *parent, const QString &text, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The range is set before the value because a fresh QSlider runs 0 to 99. Setting the value first
// would clamp trkVolume's 64 within the old range and trkBright's 0 against the old bounds before
// the new range applies.
QSlider *trackBar(QWidget *parent, const char *name, int min, int max, int pos,
                  Qt::Orientation o = Qt::Horizontal)
{
    auto *s = new QSlider(o, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setValue(pos);
    return s;
}

// Read-only display field for one coordinate. Six decimals and a range of -999 to 999 hold any
// latitude or longitude, and a value outside the range would be clamped. With no buttons and no
// focus, Tab passes it by and the arrow keys cannot change it.
QDoubleSpinBox *numberField(QWidget *parent, const char *name)
{
    auto *n = new QDoubleSpinBox(parent);
    n->setObjectName(QString::fromLatin1(name));
    n->setDecimals(6);
    n->setRange(-999, 999);
    n->setReadOnly(true);
    n->setButtonSymbols(QAbstractSpinBox::NoButtons);
    n->setFocusPolicy(Qt::NoFocus);
    n->setFixedWidth(96);
    n->setAlignment(Qt::AlignRight);
    return n;
}

} // namespace

// The bars and columns must be built before they are added to the layouts and before their size
// policies are changed below. buildCompass runs last, so the compass is created after the bars it
// overlaps.
void TfrmMain::buildLayout()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Rovana Viewer"));
    // System menu and minimise, no maximise button; the border still resizes.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(1504, 946);

    // No margins or spacing, so the top bar and the columns meet the window edges and each other
    // without gaps.
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    buildTopBar();
    root->addWidget(pnlTop);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    buildCentre();
    buildRightColumn();
    // Stretch 1 gives all spare width to the centre column; Panel3 keeps its fixed 440.
    body->addWidget(centreColumn, 1);
    body->addWidget(Panel3);
    // Stretch 1 on the body lets the top bar keep its fixed 46-pixel height while the body takes
    // the rest of the height.
    root->addLayout(body, 1);

    buildCompass();

    // Bars clip their contents rather than forcing a minimum window width, so that small
    // stored sizes (800 x 600) are honoured.
    for (QWidget *bar : {static_cast<QWidget *>(pnlTop), static_cast<QWidget *>(pnlControl),
                         static_cast<QWidget *>(pnlPictures)})
        bar->setSizePolicy(QSizePolicy::Ignored, bar->sizePolicy().verticalPolicy());
    // Clears any minimum on the centre column, so only the window's own minimum limits shrinking.
    centreColumn->setMinimumSize(0, 0);
    // The smallest window at which every control still shows whole and apart.
    setMinimumSize(1024, 700);

    // Repeating 500 ms timer. It is only created and named here, not started.
    tmPlay = new QTimer(this);
    tmPlay->setObjectName(QStringLiteral("tmPlay"));
    tmPlay->setInterval(500);
    tmPlay->setSingleShot(false);
}

// Covers only the buttons that exist when it runs, so it must come after the build methods. That
// includes the radio buttons: chkAll, for example, gets the tooltip "All". The name is the
// tooltip, or the text if there is no tooltip. A name already set is kept, and a tooltip is filled
// in only when empty.
void TfrmMain::makeButtonsReachable()
{
    // Every button: reached with Tab (a click does not take the focus, so Space stays the
    // play key after a click), named for screen readers and explained by a tooltip.
    for (QAbstractButton *b : findChildren<QAbstractButton *>()) {
        // Without click focus, a button clicked with the mouse never holds the keyboard focus.
        b->setFocusPolicy(Qt::TabFocus);
        QString name = b->toolTip();
        if (name.isEmpty())
            name = b->text();
        // Works in place on the copy. "Extract continous images\nfrom current movie" becomes one
        // line, and '&' mnemonic markers are dropped so screen readers do not speak them.
        name.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('&'));
        if (b->accessibleName().isEmpty())
            b->setAccessibleName(name);
        if (b->toolTip().isEmpty())
            b->setToolTip(name);
    }
}

// Top bar: a fixed 46-pixel strip shaded from black to grey, holding the menu, the file name and
// message, and the camera button groups.
void TfrmMain::buildTopBar()
{
    pnlTop = new GradientPanel(Qt::black, QColor(79, 79, 79), this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(46);
    auto *bar = new QHBoxLayout(pnlTop);
    bar->setContentsMargins(8, 4, 8, 4);
    bar->setSpacing(8);

    btnMenu = new QToolButton(pnlTop);
    btnMenu->setObjectName(QStringLiteral("btnMenu"));
    btnMenu->setText(tr("Menu"));
    // InstantPopup opens the menu on any press of the button, with no separate arrow part.
    btnMenu->setPopupMode(QToolButton::InstantPopup);
    btnMenu->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnMenu->setMinimumWidth(70);
    PopupMenu1 = new QMenu(btnMenu);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnuSpeed = PopupMenu1->addMenu(tr("Speed Unit"));
    mnuSpeed->setObjectName(QStringLiteral("mnuSpeed"));
    // A QActionGroup is exclusive by default, so checking one unit unchecks the other two.
    auto *units = new QActionGroup(mnuSpeed);
    mnuKmh = mnuSpeed->addAction(tr("Km/h"));
    mnuMph = mnuSpeed->addAction(tr("Mph"));
    mnuKnots = mnuSpeed->addAction(tr("Knots"));
    const char *unitNames[] = {"mnuKmh", "mnuMph", "mnuKnots"};
    // The counter indexes unitNames and becomes the item's data (Km/h 0, Mph 1, Knots 2), so the
    // action list and the names must stay in the same order.
    int tag = 0;
    for (QAction *a : {mnuKmh, mnuMph, mnuKnots}) {
        a->setObjectName(QString::fromLatin1(unitNames[tag]));
        a->setCheckable(true);
        a->setData(tag++); // the menu item's Tag: the unit number
        units->addAction(a);
    }
    // Km/h is the starting unit, matching the "km/h" caption that lblSpeedUnit starts with in the
    // right column.
    mnuKmh->setChecked(true);
    btnMenu->setMenu(PopupMenu1);
    bar->addWidget(btnMenu);

    // Starts empty. Stretch 1 gives it the bar's leftover width, and mouse selection lets the file
    // name be copied.
    lblFileName = caption(pnlTop, QString(), "lblFileName");
    QFont big = lblFileName->font();
    big.setPointSize(14);
    big.setBold(true);
    lblFileName->setFont(big);
    lblFileName->setMinimumWidth(200);
    lblFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(lblFileName, 1);

    lblMessage = caption(pnlTop, QString(), "lblMessage");
    lblMessage->setStyleSheet(QStringLiteral("color: rgb(255, 255, 160);"));
    bar->addWidget(lblMessage);

    // Created hidden; a hidden widget takes no room in the bar's layout until it is shown.
    btnMap = imageButton(pnlTop, "btnMap", tr("View GPS map"), QStyle::SP_DriveNetIcon);
    btnMap->hide();
    bar->addWidget(btnMap);
    btnSwitch = imageButton(pnlTop, "btnSwitch", QStringLiteral("전.후방화면 교체"),
                            QStyle::SP_BrowserReload);
    btnSwitch->hide();
    bar->addWidget(btnSwitch);

    // Hiding the whole panel hides its six buttons together and frees their room in the bar.
    pnlButtonRear = new QWidget(pnlTop);
    pnlButtonRear->setObjectName(QStringLiteral("pnlButtonRear"));
    auto *rear = new QHBoxLayout(pnlButtonRear);
    rear->setContentsMargins(0, 0, 0, 0);
    btnImgSaveRear =
        imageButton(pnlButtonRear, "btnImgSaveRear", QStringLiteral("후방화면 연속 이미지 추출"),
                    QStyle::SP_DialogSaveButton);
    btnSaveRear = imageButton(pnlButtonRear, "btnSaveRear", QStringLiteral("후방화면 저장"),
                              QStyle::SP_DriveFDIcon);
    btnMaxRear = imageButton(pnlButtonRear, "btnMaxRear", QStringLiteral("후방화면 전체보기"),
                             QStyle::SP_TitleBarMaxButton);
    btnZoomRear = imageButton(pnlButtonRear, "btnZoomRear", QStringLiteral("후방화면 확대"),
                              QStyle::SP_FileDialogContentsView);
    btnFlipRearHorrizon = imageButton(pnlButtonRear, "btnFlipRearHorrizon",
                                      QStringLiteral("후방화면 좌우반전"), QStyle::SP_ArrowRight);
    btnFlipVerticalRear = imageButton(pnlButtonRear, "btnFlipVerticalRear",
                                      QStringLiteral("후방화면 상하반전"), QStyle::SP_ArrowDown);
    for (QToolButton *b : {btnImgSaveRear, btnSaveRear, btnMaxRear, btnZoomRear,
                           btnFlipRearHorrizon, btnFlipVerticalRear})
        rear->addWidget(b);
    pnlButtonRear->hide();
    bar->addWidget(pnlButtonRear);

    pnlButtonFront = new QWidget(pnlTop);
    pnlButtonFront->setObjectName(QStringLiteral("pnlButtonFront"));
    // A translucent background lets the bar's gradient show behind the front buttons.
    pnlButtonFront->setAttribute(Qt::WA_TranslucentBackground);
    auto *front = new QHBoxLayout(pnlButtonFront);
    front->setContentsMargins(0, 0, 0, 0);
    btnImgSaveFront = imageButton(pnlButtonFront, "btnImgSaveFront",
                                  tr("Extract continous images\nfrom current movie"),
                                  QStyle::SP_DialogSaveButton);
    btnZoomFront = imageButton(pnlButtonFront, "btnZoomFront", tr("Enlarge focused screen"),
                               QStyle::SP_FileDialogContentsView);
    // Checkable, so the button stays down while the enlarged view is on; the two flip buttons
    // below behave the same way.
    btnZoomFront->setCheckable(true);
    btnFlipFrontHorrizon = imageButton(pnlButtonFront, "btnFlipFrontHorrizon",
                                       tr("Flip left/right"), QStyle::SP_ArrowRight);
    btnFlipFrontHorrizon->setCheckable(true);
    btnFlipVerticalFront = imageButton(pnlButtonFront, "btnFlipVerticalFront", tr("Flip up/down"),
                                       QStyle::SP_ArrowDown);
    btnFlipVerticalFront->setCheckable(true);
    btnMaxFront =
        imageButton(pnlButtonFront, "btnMaxFront", tr("Full screen"), QStyle::SP_TitleBarMaxButton);
    for (QToolButton *b :
         {btnImgSaveFront, btnZoomFront, btnFlipFrontHorrizon, btnFlipVerticalFront, btnMaxFront})
        front->addWidget(b);
    bar->addWidget(pnlButtonFront);
    bar->addSpacing(95); // room for the compass panel that overlaps the bar's right end
}

// The centre column: the picture panels above take all spare height, and the control panel below
// keeps a fixed height. The front and rear panels are fetched from PicturePanels by camera rather
// than created here.
void TfrmMain::buildCentre()
{
    centreColumn = new QWidget(this);
    centreColumn->setObjectName(QStringLiteral("centreColumn"));
    auto *col = new QVBoxLayout(centreColumn);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    pnlPictures = new PicturePanels(centreColumn);
    pnlPictures->setObjectName(QStringLiteral("pnlPictures"));
    pnlFront = pnlPictures->panel(Camera::Front);
    pnlRear = pnlPictures->panel(Camera::Rear);
    col->addWidget(pnlPictures, 1);
    // A copy of the window palette with a black background. It is used for pnlBox, which paints it
    // only because auto-fill is switched on below.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);

    // Shaded grey to black, the reverse of the top bar.
    pnlControl = new GradientPanel(QColor(79, 79, 79), Qt::black, centreColumn);
    pnlControl->setObjectName(QStringLiteral("pnlControl"));
    pnlControl->setFixedHeight(270);
    auto *ctl = new QVBoxLayout(pnlControl);
    ctl->setContentsMargins(0, 0, 0, 0);
    ctl->setSpacing(0);
    col->addWidget(pnlControl);

    trkBar = new SeekBar(pnlControl);
    trkBar->setObjectName(QStringLiteral("trkBar"));
    trkBar->setFixedHeight(22);
    auto *barRow = new QHBoxLayout;
    barRow->setObjectName(QStringLiteral("barRow"));
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->addWidget(trkBar);
    ctl->addLayout(barRow);

    // The transport strip lays its groups out in one row, or in two when the window is
    // narrow; the control area grows by the second row.
    auto *strip = new WrapStrip(50, pnlControl);
    // pnlBox holds the strip as a plain widget; the strip pointer itself stays in use for addGroup
    // and rowCount.
    pnlBox = strip;
    pnlBox->setObjectName(QStringLiteral("pnlBox"));
    pnlBox->setAutoFillBackground(true);
    pnlBox->setPalette(black);
    ctl->addWidget(pnlBox);
    // Wraps the given widgets in one row with 4-pixel spacing and hands that row to the strip as
    // one unit that is never split. Groups flagged rightHand go to the strip's right-hand side.
    const auto group = [strip](std::initializer_list<QWidget *> widgets, bool rightHand = false) {
        auto *g = new QWidget(strip);
        auto *row = new QHBoxLayout(g);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        for (QWidget *w : widgets)
            row->addWidget(w);
        strip->addGroup(g, rightHand);
    };

    btnFileOpen = imageButton(pnlBox, "btnFileOpen", tr("Open file"), QStyle::SP_DirOpenIcon, 40);
    btnPlayBackward = imageButton(pnlBox, "btnPlayBackward", tr("Play previous file"),
                                  QStyle::SP_MediaSeekBackward, 40);
    btnPlay = imageButton(pnlBox, "btnPlay", tr("Play/Pause"), QStyle::SP_MediaPlay, 40);
    btnStop = imageButton(pnlBox, "btnStop", tr("Stop"), QStyle::SP_MediaStop, 40);
    btnNextFrame =
        imageButton(pnlBox, "btnNextFrame", tr("Play next file"), QStyle::SP_MediaSeekForward, 40);
    // The four transport buttons swap their style icons for drawn glyphs; btnFileOpen keeps the
    // style's folder icon.
    btnPlayBackward->setIcon(TransportIcon(TransportGlyph::PreviousFile));
    btnPlay->setIcon(TransportIcon(TransportGlyph::Play));
    btnStop->setIcon(TransportIcon(TransportGlyph::Stop));
    btnNextFrame->setIcon(TransportIcon(TransportGlyph::NextFile));
    // Pressing a transport button leaves it down and releases the others of the group.
    transportGroup = new QButtonGroup(this);
    transportGroup->setExclusive(true);
    for (QToolButton *b : {btnPlayBackward, btnPlay, btnStop, btnNextFrame}) {
        b->setCheckable(true);
        transportGroup->addButton(b);
    }
    group({btnFileOpen, btnPlayBackward, btnPlay, btnStop, btnNextFrame});

    // Seven positions from -3 to 3, starting at 0. A page step of 1 makes PageUp and PageDown and
    // clicks on the groove move one position at a time. The caption starts from the same table
    // that maps a position to a speed.
    trkSpeed = trackBar(pnlBox, "trkSpeed", -3, 3, 0);
    trkSpeed->setFixedWidth(120);
    trkSpeed->setTickPosition(QSlider::TicksBelow);
    trkSpeed->setPageStep(1);
    lblSpeed = caption(pnlBox, SpeedForSliderPosition(0).caption, "lblSpeed");
    lblSpeed->setMinimumWidth(50);
    group({caption(pnlBox, tr("Speed")), trkSpeed, lblSpeed});

    stxTimeStamp = caption(pnlBox, QStringLiteral("00:00:00"), "stxTimeStamp");
    stxDuration = caption(pnlBox, QStringLiteral("/00:00:00"), "stxDuration");
    QFont timeFont = stxTimeStamp->font();
    timeFont.setPointSize(13);
    timeFont.setBold(true);
    stxTimeStamp->setFont(timeFont);
    stxDuration->setFont(timeFont);
    group({stxTimeStamp, stxDuration});

    // Hidden, so it takes no room, but it stays in the right-hand group.
    btnConfig = textButton(pnlBox, "btnConfig", tr("Configuration"), tr("Configuration"));
    btnConfig->hide();
    btnBright = imageButton(pnlBox, "btnBright", tr("Adjust Brightness, Saturation, Hue"),
                            QStyle::SP_DesktopIcon, 40);
    btnBright->setCheckable(true);
    btnSound = imageButton(pnlBox, "btnSound", tr("Sound On/Off"), QStyle::SP_MediaVolume, 40);
    btnSound->setCheckable(true);
    group({btnConfig, btnBright, btnSound}, true);

    // Starts at 64 of 32767. A page step of 3276 is about a tenth of the range: ten steps reach
    // 32760.
    trkVolume = trackBar(pnlBox, "trkVolume", 0, 32767, 64);
    trkVolume->setFixedWidth(120);
    trkVolume->setPageStep(3276);
    prbLeft = new QProgressBar(pnlBox);
    prbRight = new QProgressBar(pnlBox);
    prbLeft->setObjectName(QStringLiteral("prbLeft"));
    prbRight->setObjectName(QStringLiteral("prbRight"));
    prbLeft->setToolTip(tr("Left speaker"));
    prbRight->setToolTip(tr("Right speaker"));
    // Vertical level meters with eleven levels from 0 to 10, starting empty, each 10 x 40 pixels.
    for (QProgressBar *m : {prbLeft, prbRight}) {
        m->setOrientation(Qt::Vertical);
        m->setRange(0, 10);
        m->setValue(0);
        m->setTextVisible(false);
        m->setFixedSize(10, 40);
    }
    group({caption(pnlBox, tr("Volume")), trkVolume, prbLeft, prbRight}, true);
    // The control area keeps the graph's room below the strip's rows.
    const auto fitControlArea = [this](int rows) {
        pnlControl->setFixedHeight(270 + (rows - 1) * 50);
    };
    connect(strip, &WrapStrip::rowsChanged, pnlControl, fitControlArea);
    fitControlArea(strip->rowCount());

    // The graph area: legend on the left, then the G-sensor graph with its scale.
    auto *graphRow = new QWidget(pnlControl);
    auto *graph = new QHBoxLayout(graphRow);
    graph->setContentsMargins(8, 4, 8, 4);
    sensorLegend = new SensorLegend(graphRow);
    graph->addWidget(sensorLegend, 0, Qt::AlignVCenter);
    Panel5 = new SensorGraph(graphRow);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    graph->addWidget(Panel5, 0, Qt::AlignLeft | Qt::AlignVCenter);
    graph->addStretch(1);
    ctl->addWidget(graphRow, 1);

    // The colour drop-down of btnBright floats over the control area.
    pnlBright = new QWidget(this);
    pnlBright->setObjectName(QStringLiteral("pnlBright"));
    pnlBright->setAutoFillBackground(true);
    QPalette dark = pnlBright->palette();
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    pnlBright->setPalette(dark);
    auto *bright = new QGridLayout(pnlBright);
    trkBright = trackBar(pnlBright, "trkBright", -100, 100, 0);
    trkSat = trackBar(pnlBright, "trkSat", -100, 100, 10);
    trkHue = trackBar(pnlBright, "trkHue", -100, 100, 0);
    trkBright->setToolTip(tr("Brightness"));
    trkSat->setToolTip(tr("Saturation"));
    trkHue->setToolTip(tr("Hue"));
    bright->addWidget(caption(pnlBright, tr("Bright")), 0, 0);
    bright->addWidget(trkBright, 0, 1);
    bright->addWidget(caption(pnlBright, tr("Sat.")), 1, 0);
    bright->addWidget(trkSat, 1, 1);
    bright->addWidget(caption(pnlBright, tr("Hue")), 2, 0);
    bright->addWidget(trkHue, 2, 1);
    btnReset = textButton(pnlBright, "btnReset", tr("Reset"), tr("Reset"));
    // Not auto-raised, so Reset keeps a normal button frame on the dark panel.
    btnReset->setAutoRaise(false);
    bright->addWidget(btnReset, 3, 1, Qt::AlignRight);
    pnlBright->setFixedSize(260, 150);
    pnlBright->hide();
}

// The right column, fixed at 440 pixels: a header with the coordinates and the speed, then a
// vertical splitter with the web map above and the clip library below.
void TfrmMain::buildRightColumn()
{
    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedWidth(440);
    auto *col = new QVBoxLayout(Panel3);
    col->setContentsMargins(2, 0, 2, 2);
    col->setSpacing(0);

    Shader1 = new GradientPanel(Qt::black, QColor(79, 79, 79), Panel3);
    Shader1->setObjectName(QStringLiteral("Shader1"));
    Shader1->setFixedHeight(46);
    auto *head = new QHBoxLayout(Shader1);
    head->setContentsMargins(6, 2, 6, 2);
    head->setSpacing(6);
    // Each coordinate with its caption above it, so the header fits beside the compass.
    auto coordinate = [this](const QString &text, QDoubleSpinBox *&field, const char *name) {
        auto *box = new QVBoxLayout;
        box->setSpacing(0);
        QLabel *label = caption(Shader1, text);
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        label->setFont(small);
        box->addWidget(label);
        field = numberField(Shader1, name);
        box->addWidget(field);
        return box;
    };
    head->addLayout(coordinate(tr("Latitude"), numLat, "numLat"));
    head->addLayout(coordinate(tr("Longitude"), numLon, "numLon"));
    head->addStretch(1);
    // Three flat green digits, shown as "000" until a speed is displayed.
    lblKMH = new QLCDNumber(3, Shader1);
    lblKMH->setObjectName(QStringLiteral("lblKMH"));
    lblKMH->setSegmentStyle(QLCDNumber::Flat);
    lblKMH->setFrameShape(QFrame::NoFrame);
    lblKMH->setFixedSize(66, 36);
    lblKMH->setStyleSheet(QStringLiteral("color: rgb(0, 255, 0);"));
    lblKMH->display(QStringLiteral("000"));
    head->addWidget(lblKMH);
    lblSpeedUnit = caption(Shader1, QStringLiteral("km/h"), "lblSpeedUnit");
    head->addWidget(lblSpeedUnit);
    head->addSpacing(95); // the compass panel covers the header's right end
    col->addWidget(Shader1);

    Splitter1 = new QSplitter(Qt::Vertical, Panel3);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(5);
    // Neither pane can be collapsed, so the web view never goes below 200 x 120. Of the starting
    // 489 : 314 split, extra height goes only to the map pane.
    Splitter1->setChildrenCollapsible(false);
    WebBrowser = new QWebEngineView(Splitter1);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    WebBrowser->setMinimumSize(200, 120);
    Splitter1->addWidget(WebBrowser);

    Panel9 = new QWidget(Splitter1);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    auto *lib = new QVBoxLayout(Panel9);
    lib->setContentsMargins(0, 4, 0, 0);
    lib->setSpacing(4);
    cboDrive = new QComboBox(Panel9);
    cboDrive->setObjectName(QStringLiteral("cboDrive"));
    cboDrive->setEditable(false);
    auto *driveRow = new QHBoxLayout;
    driveRow->addWidget(cboDrive, 1);
    btnCardMap = new QToolButton(Panel9);
    btnCardMap->setObjectName(QStringLiteral("btnCardMap"));
    btnCardMap->setText(tr("Card map"));
    btnCardMap->setToolTip(tr("Every drive of the card on one map"));
    driveRow->addWidget(btnCardMap);
    lib->addLayout(driveRow);
    auto *cats = new QHBoxLayout;
    // One exclusive group covers all five radio buttons, chkTrips included although it is added
    // after the loop, so exactly one category is chosen. chkAll starts checked.
    categoryGroup = new QButtonGroup(this);
    chkAll = new QRadioButton(tr("All"), Panel9);
    chkNormal = new QRadioButton(tr("Normal", "clip category"), Panel9);
    chkEvent = new QRadioButton(tr("Event"), Panel9);
    chkEmergency = new QRadioButton(tr("Emergency"), Panel9);
    const char *catNames[] = {"chkAll", "chkNormal", "chkEvent", "chkEmergency"};
    int i = 0;
    for (QRadioButton *r : {chkAll, chkNormal, chkEvent, chkEmergency}) {
        r->setObjectName(QString::fromLatin1(catNames[i++]));
        categoryGroup->addButton(r);
        cats->addWidget(r);
    }
    chkAll->setChecked(true);
    chkTrips = new QRadioButton(tr("Trips"), Panel9);
    chkTrips->setObjectName(QStringLiteral("chkTrips"));
    categoryGroup->addButton(chkTrips);
    cats->addWidget(chkTrips);
    cats->addStretch(1);
    lib->addLayout(cats);
    // The table and the tree share the library pane with equal stretch.
    grdFilesTV = new QTableView(Panel9);
    grdFilesTV->setObjectName(QStringLiteral("grdFilesTV"));
    lib->addWidget(grdFilesTV, 1);
    grdTripsTV = new QTreeView(Panel9);
    grdTripsTV->setObjectName(QStringLiteral("grdTripsTV"));
    lib->addWidget(grdTripsTV, 1);
    Splitter1->addWidget(Panel9);
    Splitter1->setSizes({489, 314});
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    col->addWidget(Splitter1, 1);
}

// The compass is a child of the window outside every layout. Its inner view is exposed as
// ooDIBView1, and raise stacks it above the bars created before it.
void TfrmMain::buildCompass()
{
    pnlCompass = new CompassPanel(this);
    pnlCompass->setObjectName(QStringLiteral("pnlCompass"));
    ooDIBView1 = pnlCompass->ooDIBView1;
    pnlCompass->raise();
}

// Places the compass from the current width only, so the position holds until the width changes.
// For example, a 90-pixel-wide panel in a 1504-pixel-wide window sits at x 1414. Raising it again
// keeps it above siblings that might have been stacked over it.
void TfrmMain::placeCompass()
{
    // Anchored to the window's top-right corner, over the top bar.
    pnlCompass->move(width() - pnlCompass->width(), 0);
    pnlCompass->raise();
}

} // namespace rovana
