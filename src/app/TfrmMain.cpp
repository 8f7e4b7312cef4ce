#include "app/TfrmMain.h"
#include "app/AfterFirstPaint.h"

#include "app/KeysHelp.h"

#include "display/PositionSync.h"
#include "display/RouteMap.h"
#include "display/SensorGraph.h"
#include "export/ExportSession.h"
#include "export/VideoExportControls.h"
#include "library/ClipKind.h"
#include "library/ClipLibrary.h"
#include "platform/FileCheck.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/ProgramDir.h"
#include "playback/LayoutSession.h"
#include "playback/MediaPlayer.h"
#include "playback/PictureControls.h"
#include "playback/PicturePanels.h"
#include "playback/PlayerSession.h"
#include "playback/VideoPanel.h"
#include "widgets/CompassView.h"
#include "widgets/GradientPanel.h"
#include "widgets/SeekBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace rovana {

TfrmMain::TfrmMain(QWidget *parent) : QWidget(parent)
{
    buildLayout();
    wireSubsystems();
    makeButtonsReachable();
    setAcceptDrops(true);
    // Keys reach the window before its controls.
    qApp->installEventFilter(this);
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    qApp->removeEventFilter(this);
    // The audio hook reaches into this window from the audio thread: it is detached before
    // the members it uses go (a window destroyed without a close, as in tests, still plays).
    if (playFront) {
        playFront->SetAudioHook(false);
        playFront->SetOnAudioHook({});
    }
}

void TfrmMain::FormCreate()
{
    ProgramDir = rovana::ProgramDir();
    // One level beside the program; the cache folder of an installed copy may need its
    // parents. A failure is ignored.
    const QString temp = TempFolder();
    if (temp.startsWith(ProgramDir))
        QDir().mkdir(temp);
    else
        QDir().mkpath(temp);
    SystemTempDir = QDir::tempPath() + QLatin1Char('/');

    GuardHandler([this] {
        const QString ini = ConfIniPath();
        const int left = ReadInteger(ini, QStringLiteral("POSITION"), QStringLiteral("LEFT"), 0);
        const int top = ReadInteger(ini, QStringLiteral("POSITION"), QStringLiteral("TOP"), 0);
        const int w = ReadInteger(ini, QStringLiteral("POSITION"), QStringLiteral("WIDTH"), 1504);
        const int h = ReadInteger(ini, QStringLiteral("POSITION"), QStringLiteral("HEIGHT"), 946);
        move(left, top);
        resize(w, h);
    });
    NormalWidth = width();
    NormalHeight = height();
    fullViewActive = false;
}

void TfrmMain::FormShow()
{
    if (shown_)
        return;
    shown_ = true;
    // An error in one step skips the remaining steps; the window is still shown and centred.
    GuardHandler([this] {
        routeMap->Start();
        Panel5->MoveSensorCursor(0, std::max(1, trkBar->maximum()));
        frontRearSwapped = false;
        exports->consoleRunCount = 0;
        session->currentRecord = 0;
        CaptionBase = QStringLiteral("Rovana Viewer [") + FileVersionText() + QLatin1Char(']');
        setWindowTitle(CaptionBase);

        library->FillDriveList();
        const bool settingsExisted = ConfIniExists();
        library->ReadCardSettings(); // creates the file on a first start
        int unit = 0;
        if (settingsExisted)
            unit = ReadInteger(ConfIniPath(), QStringLiteral("CONF"), QStringLiteral("SPEED"), 0);
        else if (ConfIniExists()) // not when creating it failed (already reported)
            WriteInteger(ConfIniPath(), QStringLiteral("CONF"), QStringLiteral("SPEED"), 0);
        trkVolume->setValue(
            ReadInteger(ConfIniPath(), QStringLiteral("USER"), QStringLiteral("VOLUME"), 64));
        positionSync->SetSpeedUnit(unit);
        if (unit == 0)
            mnuKmh->setChecked(true);
        else if (unit == 1)
            mnuMph->setChecked(true);
        else if (unit == 2)
            mnuKnots->setChecked(true);
        layouts->Restore();
        library->ScanAtStartup();
        playFront->SetAudioHook(true);
        placeBrightPanel();
        Panel5->DrawSensorBackground();
    });
    GuardHandler([this] { library->StartDriveMonitor(); });
    centreOnScreen();
}

void TfrmMain::centreOnScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect frame = frameGeometry();
    move(area.left() + (area.width() - frame.width()) / 2,
         area.top() + (area.height() - frame.height()) / 2);
}

void TfrmMain::placeBrightPanel()
{
    // The drop-down hangs under its button, kept inside the window.
    const QPoint below = btnBright->mapTo(this, QPoint(0, btnBright->height()));
    const int x = std::clamp(below.x() + btnBright->width() - pnlBright->width(), 0,
                             std::max(0, width() - pnlBright->width()));
    const int y = below.y() + pnlBright->height() > height()
                      ? below.y() - btnBright->height() - pnlBright->height()
                      : below.y();
    pnlBright->move(x, y);
}

void TfrmMain::closeBrightPanelOutside(const QPoint &globalPos)
{
    // A press anywhere but on the drop-down or its button closes it and raises the button, so
    // the next press on the button opens it again.
    const auto inside = [&globalPos](QWidget *w) {
        return w->rect().contains(w->mapFromGlobal(globalPos));
    };
    if (!inside(pnlBright) && !inside(btnBright))
        btnBright->setChecked(false);
}

void TfrmMain::FormCloseQuery()
{
    // No player event reaches the window while it closes.
    disconnect(playFront, nullptr, this, nullptr);
    playFront->SetAudioHook(false);
    playFront->Stop(true);
    tmPlay->stop();
    exports->EndAllRuns();
}

void TfrmMain::FormClose()
{
    GuardHandler([this] {
        const QString ini = ConfIniPath();
        if (fullViewActive)
            LeaveFullView();
        // Stored as the window's left, top, width and height in its normal state.
        const QRect g = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
        const QRect f = frameGeometry();
        WriteInteger(ini, QStringLiteral("POSITION"), QStringLiteral("LEFT"), f.left());
        WriteInteger(ini, QStringLiteral("POSITION"), QStringLiteral("TOP"), f.top());
        WriteInteger(ini, QStringLiteral("POSITION"), QStringLiteral("WIDTH"), g.width());
        WriteInteger(ini, QStringLiteral("POSITION"), QStringLiteral("HEIGHT"), g.height());
    });
}

void TfrmMain::FormResize()
{
    NormalWidth = width();
    NormalHeight = height();
    placeCompass();
    if (pnlBright->isVisible())
        placeBrightPanel();
}

void TfrmMain::EnterFullView(const QString &mode)
{
    fullViewActive = true;
    for (QWidget *w : {static_cast<QWidget *>(pnlTop), pnlBox, static_cast<QWidget *>(pnlControl),
                       Panel3, static_cast<QWidget *>(pnlCompass), pnlBright})
        w->hide();
    // The picture area fills the maximised window: the current layout, or the rear picture
    // alone for the rear full view.
    if (mode != QLatin1String("0"))
        layouts->BeginRearView();
    showMaximized();
    pnlPictures->show();
    pnlPictures->repaint();
    playFront->RepositionVideo();
}

void TfrmMain::LeaveFullView()
{
    fullViewActive = false;
    showNormal();
    resize(NormalWidth, NormalHeight);
    for (QWidget *w :
         {static_cast<QWidget *>(pnlTop), pnlBox, static_cast<QWidget *>(pnlControl), Panel3,
          static_cast<QWidget *>(pnlCompass), static_cast<QWidget *>(pnlPictures)})
        w->show();
    layouts->EndRearView();
    btnBright->setChecked(false);
    placeCompass();
    pnlFront->repaint();
    playFront->RepositionVideo();
}

void TfrmMain::btnMaxFrontClick()
{
    if (session->currentClipPath.isEmpty()) {
        ShowMessage(tr("There is no selected file!"));
        return;
    }
    NormalWidth = width();
    NormalHeight = height();
    EnterFullView(QStringLiteral("0"));
}

void TfrmMain::btnMaxRearClick()
{
    EnterFullView(QStringLiteral("2"));
}

void TfrmMain::pnlFrontDblClick()
{
    if (fullViewActive)
        LeaveFullView();
}

void TfrmMain::btnSwitchClick()
{
    pnlPictures->setSwapped(!pnlPictures->swapped());
    picturesSwapped();
}

void TfrmMain::picturesSwapped()
{
    // The two button groups trade places in the top bar.
    auto *bar = static_cast<QBoxLayout *>(pnlTop->layout());
    const int front = bar->indexOf(pnlButtonFront);
    const int rear = bar->indexOf(pnlButtonRear);
    bar->removeWidget(pnlButtonFront);
    bar->removeWidget(pnlButtonRear);
    if (front < rear) {
        bar->insertWidget(front, pnlButtonRear);
        bar->insertWidget(rear, pnlButtonFront);
    } else {
        bar->insertWidget(rear, pnlButtonFront);
        bar->insertWidget(front, pnlButtonRear);
    }
    pnlFront->repaint();
    playFront->RepositionVideo();
    frontRearSwapped = pnlPictures->swapped();
}

bool TfrmMain::FormKeyPress(int key)
{
    switch (key) {
    case Qt::Key_Space:
        GuardHandler([this] { session->SpaceKey(); });
        return true;
    case Qt::Key_Escape:
        GuardHandler([this] {
            if (fullViewActive)
                LeaveFullView();
            picture->ClearMirrorAndZoom();
        });
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        GuardHandler(
            [this, key] { session->SeekBy(key == Qt::Key_Left ? -5'000'000 : 5'000'000); });
        return true;
    case Qt::Key_I:
    case Qt::Key_O:
        GuardHandler(
            [this, key] { key == Qt::Key_I ? videoExport->MarkIn() : videoExport->MarkOut(); });
        return true;
    case Qt::Key_BracketRight:
    case Qt::Key_BracketLeft:
        GuardHandler([this, key] { session->FastScanKey(key == Qt::Key_BracketRight); });
        return true;
    case Qt::Key_V:
        GuardHandler([this] { layouts->CycleLayout(); });
        return true;
    case Qt::Key_Comma:
    case Qt::Key_Period:
        if (playFront->IsPaused())
            playFront->StepFrame(key == Qt::Key_Comma ? -1 : 1);
        return true;
    case Qt::Key_F1:
        ShowMessage(KeysHelpText());
        return true;
    default:
        return false;
    }
}

void TfrmMain::OpenClipFile(const QString &path)
{
    // A dropped or named path that is no regular file is refused before anything opens it.
    QString refusal;
    if (!CheckRegularFile(path, &refusal)) {
        ShowError(refusal);
        return;
    }
    GuardHandler([this, path] { session->OpenClipFile(path); });
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && pnlBright->isVisible())
        closeBrightPanelOutside(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
    if (event->type() == QEvent::KeyPress && isActiveWindow() &&
        QApplication::activeModalWidget() == nullptr) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return moveFocusByTab(key->key() == Qt::Key_Tab &&
                                      !(key->modifiers() & Qt::ShiftModifier));
            if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
                if (pressFocusedButton(key->key()))
                    return true;
                return FormKeyPress(key->key());
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmMain::moveFocusByTab(bool forward)
{
    // Qt's own Tab passes over the unchecked buttons of an exclusive group, taking their Tab
    // focus whenever one of them gets the focus (they are meant for the arrow keys, which
    // seek here): the window gives it back and walks its focus chain itself.
    for (QAbstractButton *b : findChildren<QAbstractButton *>())
        b->setFocusPolicy(Qt::TabFocus);
    QWidget *start = QApplication::focusWidget();
    if (!start || start->window() != this)
        start = this;
    QWidget *w = start;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w != this && w->window() == this && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (w != start);
    return false;
}

bool TfrmMain::pressFocusedButton(int key)
{
    // Space, Enter and Return press a button the keyboard has reached with Tab; elsewhere
    // Space stays the play key.
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    if (!button || button->window() != this || !button->isVisible() || !button->isEnabled())
        return false;
    auto *tool = qobject_cast<QToolButton *>(button);
    if (tool && tool->menu())
        tool->showMenu();
    else
        button->animateClick();
    return true;
}

// Whether `path` names a clip by its suffix, as a drop accepts it.
static bool isClipFileName(const QString &path)
{
    return !path.isEmpty() && ClipKindOf(path) != ClipKind::Other;
}

static QString droppedClip(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl &url : mime->urls()) {
        const QString path = url.toLocalFile();
        if (isClipFileName(path))
            return path;
    }
    return {};
}

void TfrmMain::TakeHandedClip(const QString &path)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (isClipFileName(path) && QFileInfo(path).isFile())
        OpenClipFile(path);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedClip(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *event)
{
    const QString path = droppedClip(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop ends (and the window repaints) before the clip is opened.
    RunAfterFirstPaint(this, [this, path] { OpenClipFile(path); });
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // A running export is stopped only when the user agrees.
    if ((exports->consoleRunCount > 0 || videoExport->exportRunning()) &&
        !AskYesNo(tr("Stop the export and close?"))) {
        event->ignore();
        return;
    }
    videoExport->StopExport();
    FormCloseQuery();
    FormClose();
    event->accept();
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmMain::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (playFront)
        playFront->RepositionVideo();
}

} // namespace rovana
