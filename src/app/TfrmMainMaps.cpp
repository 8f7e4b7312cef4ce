// The main window's maps: the card map window, the place search's playing, and the choice
// of offline or online map tiles.
#include "app/TfrmMain.h"
#include "display/CardMapWindow.h"
#include "display/MapTiles.h"
#include "display/RouteMap.h"
#include "display/TripDriveView.h"
#include "library/ClipLibrary.h"
#include "platform/Messages.h"
#include "platform/ProgramDir.h"
#include "playback/MediaPlayer.h"
#include "playback/PlayerSession.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace rovana {

void TfrmMain::wireMaps()
{
    PopupMenu1->addSeparator();
    mnuCardMap = PopupMenu1->addAction(tr("Card map"));
    mnuOfflineMap = PopupMenu1->addAction(tr("Offline map…"));
    mnuOnlineMap = PopupMenu1->addAction(tr("Online map"));
    for (auto [action, handler] : {std::pair{mnuCardMap, &TfrmMain::mnuCardMapClick},
                                   std::pair{mnuOfflineMap, &TfrmMain::mnuOfflineMapClick},
                                   std::pair{mnuOnlineMap, &TfrmMain::mnuOnlineMapClick}})
        connect(action, &QAction::triggered, this,
                [this, h = handler] { GuardHandler([&] { (this->*h)(); }); });
    connect(btnCardMap, &QToolButton::clicked, this,
            [this] { GuardHandler([&] { mnuCardMapClick(); }); });

    // A click on a trip's route plays the trip from there, in whichever clip that is.
    tripDrive = new TripDriveView(routeMap, Panel5, this);
    connect(tripDrive, &TripDriveView::seekRequested, this,
            [this](qint64 tripMs) { GuardHandler([&] { session->SeekTripTime(tripMs); }); });

    // The tiles kept from the last session (or named by the environment).
    QString error;
    if (!routeMap->UseTiles(ChooseMapTiles(ConfIniPath()), &error))
        QTimer::singleShot(0, this, [error] { ShowError(error); });
}

void TfrmMain::mnuCardMapClick()
{
    if (!cardMap) {
        cardMap = new CardMapWindow(this);
        connect(cardMap, &CardMapWindow::playRequested, this,
                [this](const QString &path, double seconds) {
                    GuardHandler([&] { PlayTripAt(path, seconds); });
                });
    }
    cardMap->ShowCard(library->CardRoot());
    cardMap->show();
    cardMap->raise();
    cardMap->activateWindow();
}

namespace {

// Seeks `seconds` into the clip at `path` once the player has opened it; the open that
// follows is of another clip, or none comes, and nothing is left behind for later opens.
void SeekWhenOpened(TfrmMain &w, const QString &path, double seconds)
{
    const PlayerTime target = PlayerTime(std::llround(std::max(0.0, seconds) * 1e6));
    const QString wanted = QFileInfo(path).absoluteFilePath();
    auto *once = new QObject(&w);
    QObject::connect(w.playFront, &MediaPlayer::OnFileOpen, once, [&w, once, wanted, target] {
        if (w.session->currentClipPath == wanted && target > 0)
            w.playFront->Seek(target);
        once->deleteLater();
    });
    QTimer::singleShot(30000, once, &QObject::deleteLater);
}

} // namespace

void TfrmMain::PlayClipAt(const QString &path, double seconds)
{
    SeekWhenOpened(*this, path, seconds);
    OpenClipFile(path);
}

void TfrmMain::PlayTripAt(const QString &path, double seconds)
{
    delete pendingTripPlay_; // a newer choice replaces one still waiting
    const auto play = [this, path, seconds] {
        const int record = library->RecordOfPath(path);
        if (!library->TripsShown() || record < 0) {
            // Not a clip the library lists (another card): played on its own.
            PlayClipAt(path, seconds);
            return;
        }
        library->FocusRecord(record);
        SeekWhenOpened(*this, path, seconds);
        session->grdFilesTVDblClick();
    };
    if (!library->TripsShown())
        chkTrips->setChecked(true); // lists the card's clips as trips
    // The trips stand once every clip is listed and its length known.
    if (!library->ProbesPending()) {
        play();
        return;
    }
    pendingTripPlay_ = new QObject(this);
    connect(library, &ClipLibrary::ProbesFinished, pendingTripPlay_, [this, play] {
        pendingTripPlay_->deleteLater();
        GuardHandler(play);
    });
}

QString TfrmMain::askOfflineMapPath()
{
    QMessageBox ask(QMessageBox::Question, tr("Offline map"),
                    tr("Show the map from an MBTiles file or from a folder of tiles "
                       "({z}/{x}/{y}.png, .jpg or .webp)?"),
                    QMessageBox::Cancel, this);
    QPushButton *file = ask.addButton(tr("MBTiles file…"), QMessageBox::AcceptRole);
    QPushButton *folder = ask.addButton(tr("Tile folder…"), QMessageBox::AcceptRole);
    ask.exec();
    if (ask.clickedButton() == file)
        return QFileDialog::getOpenFileName(this, tr("Offline map"), QString(),
                                            tr("MBTiles files (*.mbtiles);;All files (*)"));
    if (ask.clickedButton() == folder)
        return QFileDialog::getExistingDirectory(this, tr("Offline map"));
    return {};
}

void TfrmMain::mnuOfflineMapClick()
{
    const QString path = chooseOfflineMap ? chooseOfflineMap() : askOfflineMapPath();
    if (path.isEmpty())
        return;
    QString error;
    if (!routeMap->UseTiles({{}, path}, &error)) {
        ShowError(error);
        return;
    }
    RememberMapTiles(ConfIniPath(), path);
}

void TfrmMain::mnuOnlineMapClick()
{
    RememberMapTiles(ConfIniPath(), QString());
    MapTileChoice choice = ChooseMapTiles(ConfIniPath());
    if (choice.offline()) // the environment names an offline set: the server it replaced
        choice = {QString::fromLatin1(kDefaultTileUrl), {}};
    QString error;
    routeMap->UseTiles(choice, &error);
}

} // namespace rovana
