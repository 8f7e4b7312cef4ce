#pragma once
#include "display/CardMapRoutes.h"

#include <QFutureWatcher>
#include <QWidget>
#include <functional>

class QLabel;
class QListWidget;
class QSpinBox;
class QWebEngineView;

namespace rovana {

// The page's calls back into the card map (through the web channel).
class CardMapBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void placeAsked(double latitude, double longitude)
    {
        emit placeAskedAt(latitude, longitude);
    }
    Q_INVOKABLE void routeClicked(int route, double latitude, double longitude)
    {
        emit routeClickedAt(route, latitude, longitude);
    }
signals:
    void placeAskedAt(double latitude, double longitude);
    void routeClickedAt(int route, double latitude, double longitude);
};

// "Card map": every drive of a card on one map, each in its colour with its start on hover.
// A click on a drive plays it from there; a right click offers the clips passing the place.
// The clips' tracks are read on worker threads and remembered (ClipTrackCache::Shared).
class CardMapWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CardMapWindow(QWidget *parent = nullptr);

    // Shows the card's drives (read in the background when not remembered).
    void ShowCard(const QString &cardRoot);
    // Lists the clips passing within the radius of the place, and marks it on the map.
    void SearchPlace(double latitude, double longitude);

    const CardMapData &Data() const { return data_; }
    const std::vector<ClipMoment> &PlaceResults() const { return results_; }
    bool Shown() const { return routesShown_; }
    QWebEngineView *View() const { return view_; }
    QSpinBox *RadiusField() const { return spnRadius_; }
    QListWidget *ResultList() const { return lstResults_; }

signals:
    // The routes of the card are on the map.
    void routesShown();
    // The drives of the clips read so far are on the map (a card still being read).
    void partShown();
    // The user chose a moment of a clip to play.
    void playRequested(const QString &path, double seconds);

private:
    void pageLoaded(bool ok);
    void dataLoaded();
    void partLoaded(int index);
    void showRoutesWhenReady();
    void drawRoutes(bool fit, std::function<void()> drawn);
    void showTiles();
    void routeClicked(int route, double latitude, double longitude);
    void placeAsked(double latitude, double longitude);
    void runScript(const QString &script);

    QWebEngineView *view_;
    QLabel *lblStatus_;
    QSpinBox *spnRadius_;
    QListWidget *lstResults_;
    CardMapBridge *bridge_;
    QFutureWatcher<CardMapData> loading_;
    CardMapData data_;
    std::vector<ClipMoment> results_;
    bool mapReady_ = false;
    bool dataReady_ = false;
    bool routesShown_ = false;
    bool routesOnPage_ = false; // data_'s routes are drawn on the page
    QString shownCard_;         // the card the map was last fitted to
    QString tilesOnPage_;       // the tile layer's call last run on the page
    bool fitWhole_ = false;     // drives read so far were drawn: fit the whole card when read
};

} // namespace rovana
