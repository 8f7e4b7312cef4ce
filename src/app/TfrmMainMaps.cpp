// The main window's maps: the card map window, the place search's playing, and the choice
// of offline or online map tiles.
#include "app/TfrmMain.h"
#include "display/CardMapWindow.h"
#include "display/MapTiles.h"
#include "display/RouteMap.h"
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
                [this](const QString &path, double seconds) { PlayClipAt(path, seconds); });
    }
    cardMap->ShowCard(library->CardRoot());
    cardMap->show();
    cardMap->raise();
    cardMap->activateWindow();
}

void TfrmMain::PlayClipAt(const QString &path, double seconds)
{
    const PlayerTime target = PlayerTime(std::llround(std::max(0.0, seconds) * 1e6));
    const QString wanted = QFileInfo(path).absoluteFilePath();
    // The seek waits for this clip's open; a failed open leaves nothing behind for the next.
    auto *once = new QObject(this);
    connect(playFront, &MediaPlayer::OnFileOpen, once, [this, once, wanted, target] {
        if (session->currentClipPath == wanted && target > 0)
            playFront->Seek(target);
        once->deleteLater();
    });
    QTimer::singleShot(30000, once, &QObject::deleteLater);
    OpenClipFile(path);
}

void TfrmMain::mnuOfflineMapClick()
{
    QMessageBox ask(QMessageBox::Question, tr("Offline map"),
                    tr("Show the map from an MBTiles file or from a folder of tiles "
                       "({z}/{x}/{y}.png, .jpg or .webp)?"),
                    QMessageBox::Cancel, this);
    QPushButton *file = ask.addButton(tr("MBTiles file…"), QMessageBox::AcceptRole);
    QPushButton *folder = ask.addButton(tr("Tile folder…"), QMessageBox::AcceptRole);
    ask.exec();
    QString path;
    if (ask.clickedButton() == file)
        path = QFileDialog::getOpenFileName(this, tr("Offline map"), QString(),
                                            tr("MBTiles files (*.mbtiles);;All files (*)"));
    else if (ask.clickedButton() == folder)
        path = QFileDialog::getExistingDirectory(this, tr("Offline map"));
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
