// The main window's maps from its menu: the card map, a click on a drive playing the trip
// from there, "Clips passing here", and the choice of offline or online tiles.
#include "app/TfrmMain.h"
#include "display/CardMapWindow.h"
#include "display/MapTiles.h"
#include "display/RouteMap.h"
#include "display/TileSchemeHandler.h"
#include "library/ClipLibrary.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "playback/MediaPlayer.h"
#include "playback/PlayerSession.h"
#include "support/sample_card.h"
#include "support/wait_until.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace rovana;
using rovana::testing::waitUntil;

namespace {

const bool kSchemeRegistered = (TileSchemeHandler::RegisterScheme(), true);

// A program folder and a card of one drive of three 20 s clips (Normal 10:30:00,
// Event 10:30:20, Normal 10:30:40), listed by a shown window.
struct Window
{
    QTemporaryDir programDir;
    QString card;
    QStringList messages;
    std::unique_ptr<TfrmMain> w;

    Window()
    {
        card = programDir.path() + "/card";
        EXPECT_TRUE(rovana::testing::makeSampleCard(card, {"--drive", "3", "--seconds", "20",
                                                           "--fps", "2", "--front", "160x90",
                                                           "--rear", "160x90", "--copies"}));
        QDir(programDir.path()).mkpath("env");
        qputenv("ROVANA_PROGRAM_DIR", programDir.path().toUtf8());
        qputenv("ROVANA_CARD_ROOTS", card.toUtf8());
        // No tile server answers here.
        qputenv("ROVANA_TILE_URL", "http://127.0.0.1:9/{z}/{x}/{y}.png");
        SetMessageSink([this](const MessageRecord &m) {
            messages << m.text;
            return true;
        });
        w = std::make_unique<TfrmMain>();
        w->show();
        w->library->WaitForProbes();
    }
    ~Window()
    {
        w.reset();
        ResetMessageSink();
        qunsetenv("ROVANA_PROGRAM_DIR");
        qunsetenv("ROVANA_CARD_ROOTS");
        qunsetenv("ROVANA_TILE_URL");
    }
    QString ini() const { return programDir.path() + "/env/conf.ini"; }
    QString playing() const { return QFileInfo(w->session->currentClipPath).fileName(); }
    // Runs a script on the card map's page and waits for it.
    void eval(const QString &script) const
    {
        bool done = false;
        w->cardMap->View()->page()->runJavaScript(script, [&](const QVariant &) { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }, 10000));
    }
    // Plays, once the clip is open, until the player reports a position.
    bool playingFrom(const QString &clip, PlayerTime atLeast) const
    {
        return waitUntil(
            [&] {
                return playing() == clip && w->playFront->IsOpen() &&
                       w->playFront->CurrentPosition() >= atLeast;
            },
            20000);
    }
};

} // namespace

TEST(MainWindowMaps, CardMapPlaysTheDriveClickedAsATripAndListsTheClipsPassingAPlace)
{
    Window win;
    TfrmMain &w = *win.w;
    ASSERT_FALSE(w.library->TripsShown());
    w.mnuCardMap->trigger();
    ASSERT_TRUE(w.cardMap && w.cardMap->isVisible());
    ASSERT_TRUE(waitUntil([&] { return w.cardMap->Shown(); }, 30000));
    ASSERT_EQ(w.cardMap->Data().routes.size(), 1u);
    const CardRoute &drive = w.cardMap->Data().routes[0];
    ASSERT_EQ(drive.clips.size(), 3u);

    // A click on the drive at the 15th second of its second clip: the trips list is shown and
    // the trip plays from there, its clip and second as clicked, the bar spanning the trip.
    const TrackPoint &p = drive.clips[1]->points.at(15);
    win.eval(QStringLiteral("rovana.cardLayer.getLayers()[0].fire('click',"
                            "{latlng: L.latLng(%1, %2)})")
                 .arg(p.latitude, 0, 'g', 12)
                 .arg(p.longitude, 0, 'g', 12));
    // Played from the start it would take 14 s to get there.
    ASSERT_TRUE(win.playingFrom("20240315_103020_EVT.avi", 14000000))
        << win.playing().toStdString();
    EXPECT_LT(w.playFront->CurrentPosition(), 19000000);
    EXPECT_TRUE(w.library->TripsShown());
    EXPECT_TRUE(w.chkTrips->isChecked());
    ASSERT_TRUE(w.session->tripPlayback().Active());
    EXPECT_EQ(w.session->tripPlayback().Place().trip.clips.size(), 3);
    EXPECT_EQ(w.session->tripPlayback().Place().clip, 1);

    // A right click on the third clip's 5th second offers the clips passing there; the one
    // listed plays, again within its trip.
    const TrackPoint &q = drive.clips[2]->points.at(5);
    win.eval(QStringLiteral("rovana.map.fire('contextmenu', {latlng: L.latLng(%1, %2)})")
                 .arg(q.latitude, 0, 'g', 12)
                 .arg(q.longitude, 0, 'g', 12));
    QMenu *menu = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        menu = w.cardMap->findChild<QMenu *>("mnuCardMapPlace");
        return menu && menu->isVisible();
    }));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Clips passing here");
    menu->actions()[0]->trigger();
    menu->close();
    ASSERT_EQ(w.cardMap->PlaceResults().size(), 1u);
    EXPECT_TRUE(w.cardMap->PlaceResults()[0].path.endsWith("/20240315_103040_NOR.avi"));
    EXPECT_NEAR(w.cardMap->PlaceResults()[0].seconds, 5, 0.01);
    QListWidget *list = w.cardMap->ResultList();
    ASSERT_EQ(list->count(), 1);
    emit list->itemActivated(list->item(0));
    ASSERT_TRUE(win.playingFrom("20240315_103040_NOR.avi", 4000000));
    EXPECT_EQ(w.session->tripPlayback().Place().clip, 2);
    EXPECT_TRUE(win.messages.isEmpty()) << win.messages.join('\n').toStdString();
}

TEST(MainWindowMaps, OfflineMapIsChosenAndKeptAndOnlineMapReturnsToTheServer)
{
    Window win;
    TfrmMain &w = *win.w;
    QTemporaryDir tiles;
    QDir(tiles.path()).mkpath("12/3493/1582");
    QFile png(tiles.path() + "/12/3493/1582/0.png");
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write("png-tile");
    png.close();
    qunsetenv("ROVANA_TILE_URL");
    ASSERT_TRUE(QFile::exists(win.ini())); // made by the first start

    QString answer;
    int asked = 0;
    w.chooseOfflineMap = [&] {
        ++asked;
        return answer;
    };
    struct Step
    {
        QString answer;
        bool offline;    // the map's tiles come through the viewer's own scheme
        QString kept;    // [MAP] TILES afterwards
        QString message; // the start of the error shown, if any
    } steps[] = {
        {tiles.path(), true, tiles.path(), {}},
        {{}, true, tiles.path(), {}}, // cancelled: nothing changes
        {win.programDir.path() + "/gone.mbtiles", true, tiles.path(), "gone.mbtiles"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.answer.toStdString());
        answer = s.answer;
        win.messages.clear();
        w.mnuOfflineMap->trigger();
        EXPECT_EQ(RouteMap::CurrentTileUrl().startsWith(TileSchemeHandler::kScheme), s.offline)
            << RouteMap::CurrentTileUrl().toStdString();
        EXPECT_EQ(ReadString(win.ini(), "MAP", "TILES", "?"), s.kept);
        if (s.message.isEmpty())
            EXPECT_TRUE(win.messages.isEmpty()) << win.messages.join('\n').toStdString();
        else
            EXPECT_TRUE(win.messages.size() == 1 && win.messages[0].contains(s.message))
                << win.messages.join('\n').toStdString();
    }
    EXPECT_EQ(asked, 3);

    // The next start takes the kept tiles; "Online map" returns to the server for good.
    win.w.reset();
    win.w = std::make_unique<TfrmMain>();
    win.w->show();
    EXPECT_TRUE(RouteMap::CurrentTileUrl().startsWith(TileSchemeHandler::kScheme));
    win.w->mnuOnlineMap->trigger();
    EXPECT_EQ(RouteMap::CurrentTileUrl(), QString::fromLatin1(kDefaultTileUrl));
    EXPECT_EQ(ReadString(win.ini(), "MAP", "TILES", "?"), "");

    // Without a settings file the choice is shown but no file is made for it.
    ASSERT_TRUE(QFile::remove(win.ini()));
    answer = tiles.path();
    win.w->chooseOfflineMap = [&] { return answer; };
    win.w->mnuOfflineMap->trigger();
    EXPECT_TRUE(RouteMap::CurrentTileUrl().startsWith(TileSchemeHandler::kScheme));
    EXPECT_FALSE(QFile::exists(win.ini()));
}
