/*
 * A top-level window showing a card's drives on a web map page, with a status line, a radius field
 * and a place-result list. ShowCard runs LoadCardMap on a worker; its partial results and then the
 * whole card arrive through loading_, in partLoaded and dataLoaded. Routes are drawn only once
 * both the page (mapReady_) and the data (dataReady_) are ready, whichever comes second. The page
 * reports clicks and right clicks through the bridge. These become playRequested with a clip path
 * and second, or a place search listed beside the map.
 */
#include "display/CardMapWindow.h"

#include "display/RouteMap.h"

#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPromise>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtConcurrent/QtConcurrentRun>

namespace rovana {

namespace {
// Rounds to the nearest second and writes m:ss with minutes uncapped: 125.6 s becomes 126 s, then
// "2:06".
QString ClipTimeText(double seconds)
{
    const int s = int(seconds + 0.5);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

CardMapWindow::CardMapWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmCardMap"));
    setWindowTitle(tr("Card map"));
    resize(1000, 700);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *bar = new QHBoxLayout;
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblCardMapStatus"));
    bar->addWidget(lblStatus_, 1);
    bar->addWidget(new QLabel(tr("Clips passing within"), this));
    spnRadius_ = new QSpinBox(this);
    spnRadius_->setObjectName(QStringLiteral("spnRadius"));
    // The radius is in metres, from 5 to 5000.
    spnRadius_->setRange(5, 5000);
    spnRadius_->setValue(int(kDefaultPlaceRadius));
    spnRadius_->setSuffix(QStringLiteral(" m"));
    bar->addWidget(spnRadius_);
    layout->addLayout(bar);

    auto *split = new QSplitter(Qt::Horizontal, this);
    view_ = new QWebEngineView(split);
    view_->setObjectName(QStringLiteral("CardMapBrowser"));
    view_->setPage(new QWebEnginePage(RouteMap::MapProfile(), view_));
    // A right click on the map is the place search's, not the browser's menu (Back, Reload…).
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    lstResults_ = new QListWidget(split);
    lstResults_->setObjectName(QStringLiteral("lstPlaceClips"));
    lstResults_->hide();
    split->addWidget(view_);
    split->addWidget(lstResults_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    bridge_ = new CardMapBridge(this);
    // The channel is parented to the page, and the page's script reaches bridge_ under the name
    // "bridge".
    auto *channel = new QWebChannel(view_->page());
    channel->registerObject(QStringLiteral("bridge"), bridge_);
    view_->page()->setWebChannel(channel);
    connect(bridge_, &CardMapBridge::routeClickedAt, this, &CardMapWindow::routeClicked);
    connect(bridge_, &CardMapBridge::placeAskedAt, this, &CardMapWindow::placeAsked);
    connect(view_, &QWebEngineView::loadFinished, this, &CardMapWindow::pageLoaded);
    // resultReadyAt fires for every result, the whole card included, which partLoaded skips
    // because dataLoaded handles it.
    connect(&loading_, &QFutureWatcher<CardMapData>::finished, this, &CardMapWindow::dataLoaded);
    connect(&loading_, &QFutureWatcher<CardMapData>::resultReadyAt, this,
            &CardMapWindow::partLoaded);
    connect(lstResults_, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const int row = lstResults_->row(item);
        // The row check stops the "no clip passes" line, row 0 with results_ empty, from playing
        // anything.
        if (row >= 0 && row < int(results_.size()))
            emit playRequested(results_[row].path, results_[row].seconds);
    });
    // The page loads asynchronously; pageLoaded runs when it finishes.
    view_->load(QUrl(QString::fromLatin1(kMapPageUrl)));
}

void CardMapWindow::runScript(const QString &script)
{
    view_->page()->runJavaScript(script);
}

void CardMapWindow::ShowCard(const QString &cardRoot)
{
    // Waiting here blocks the GUI thread until the earlier read ends.
    if (loading_.isRunning())
        loading_.waitForFinished(); // one read at a time; the newer card replaces it below
    // Cleared so that the earlier card's data is not treated as ready or shown.
    dataReady_ = false;
    routesShown_ = false;
    lblStatus_->setText(tr("Reading the GPS tracks of the card's clips…"));
    // The drives read so far come first (a slow card), the whole card last.
    loading_.setFuture(QtConcurrent::run([cardRoot](QPromise<CardMapData> &promise) {
        // The callback runs on the worker thread and adds each partial result; the whole card is
        // added last, so it is the final result.
        promise.addResult(
            LoadCardMap(cardRoot, ClipTrackCache::Shared(),
                        [&promise](const CardMapData &part) { promise.addResult(part); }));
    }));
}

void CardMapWindow::partLoaded(int index)
{
    const CardMapData part = loading_.resultAt(index);
    if (part.complete)
        return; // taken when the read has finished
    data_ = part;
    lblStatus_->setText(tr("Reading the GPS tracks of the card's clips… %1 of %2")
                            .arg(part.clipsRead)
                            .arg(part.clipCount));
    // Before the page is ready, data_ is only kept; pageLoaded draws it.
    if (mapReady_)
        drawRoutes(true, [this] { emit partShown(); });
}

void CardMapWindow::pageLoaded(bool ok)
{
    // loadFinished can fire again; the map is set up only the first time, because mapReady_ is
    // never cleared.
    if (!ok || mapReady_)
        return;
    // The map without tiles first: routes already read are drawn before any tile is asked for.
    runScript(DoMapScript(DefaultMapPoint, 12, QString(), QString()));
    mapReady_ = true;
    // Whole data draws and fits once both are ready, partial data draws the drives read so far,
    // and with no data yet only the empty map is shown.
    if (dataReady_)
        showRoutesWhenReady();
    else if (!data_.complete)
        drawRoutes(true, [this] { emit partShown(); }); // the drives read so far
    showTiles();
}

void CardMapWindow::dataLoaded()
{
    // The last result is the whole card, as the worker adds it after every partial one.
    CardMapData loaded = loading_.resultAt(loading_.future().resultCount() - 1);
    // The same card with every clip unchanged: the routes on the page stand as they are.
    const bool unchanged =
        routesOnPage_ && loaded.cardRoot == data_.cardRoot && loaded.tracks == data_.tracks;
    data_ = std::move(loaded);
    dataReady_ = true;
    int withFixes = 0;
    for (const TrackRef &t : data_.tracks)
        withFixes += t->points.empty() ? 0 : 1;
    lblStatus_->setText(data_.routes.empty()
                            ? tr("No clip of this card has a GPS track.")
                            : tr("%n drive(s), ", nullptr, int(data_.routes.size())) +
                                  tr("%n clip(s) with a GPS track. Right-click a place to "
                                     "find the clips passing it.",
                                     nullptr, withFixes));
    // Nothing is redrawn or refitted, but listeners still learn the routes are shown.
    if (unchanged) {
        routesShown_ = true;
        emit routesShown();
        return;
    }
    showRoutesWhenReady();
}

void CardMapWindow::showRoutesWhenReady()
{
    if (!mapReady_ || !dataReady_)
        return;
    // A card read in steps was fitted to its first drives: fitted again to the whole.
    const bool fit = shownCard_ != data_.cardRoot || fitWhole_;
    shownCard_ = data_.cardRoot;
    fitWhole_ = false;
    drawRoutes(fit, [this] {
        routesOnPage_ = true;
        routesShown_ = true;
        emit routesShown();
    });
}

void CardMapWindow::drawRoutes(bool fit, std::function<void()> drawn)
{
    if (!data_.complete)
        fitWhole_ = true;
    // Stays false until a whole-card draw's callback sets it; partial draws never set it.
    routesOnPage_ = false;
    // The callback runs on the GUI thread once the page has run the script; `drawn` may be empty.
    view_->page()->runJavaScript(ShowCardRoutesScript(data_.routes, fit),
                                 [drawn](const QVariant &) {
                                     if (drawn)
                                         drawn();
                                 });
    showTiles();
}

void CardMapWindow::showTiles()
{
    // Only when they are not on the page yet or were changed since: each new layer asks for
    // every tile again.
    const QString tiles =
        SetTilesScript(RouteMap::CurrentTileUrl(), RouteMap::CurrentTileOptions());
    if (tiles != tilesOnPage_) {
        runScript(tiles);
        tilesOnPage_ = tiles;
    }
}

void CardMapWindow::routeClicked(int route, double latitude, double longitude)
{
    // The index comes from the page and may not match the current data_, so an index out of range
    // is ignored.
    if (route < 0 || route >= int(data_.routes.size()))
        return;
    if (const auto moment = MomentOnRoute(data_.routes[route], latitude, longitude))
        emit playRequested(moment->path, moment->seconds);
}

void CardMapWindow::placeAsked(double latitude, double longitude)
{
    // Shown without waiting in a loop of its own: the page's call returns at once.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuCardMapPlace"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(tr("Clips passing here")), &QAction::triggered, this,
            [this, latitude, longitude] { SearchPlace(latitude, longitude); });
    menu->popup(QCursor::pos());
}

void CardMapWindow::SearchPlace(double latitude, double longitude)
{
    const double radius = spnRadius_->value();
    results_ = ClipsPassingNear(data_.tracks, latitude, longitude, radius);
    // Ten significant digits keep the place to well under a metre on the page.
    runScript(QStringLiteral("ShowPlace(%1,%2,%3);")
                  .arg(latitude, 0, 'g', 10)
                  .arg(longitude, 0, 'g', 10)
                  .arg(radius));
    lstResults_->clear();
    for (const ClipMoment &m : results_)
        lstResults_->addItem(tr("%1  at %2  (%3 m)")
                                 .arg(QFileInfo(m.path).fileName(), ClipTimeText(m.seconds))
                                 .arg(int(m.metres + 0.5)));
    if (results_.empty())
        lstResults_->addItem(tr("No clip passes within %1 m of this place.").arg(radius));
    if (lstResults_->isHidden()) {
        // The list takes a quarter of the width when it first appears; the map keeps the rest.
        lstResults_->show();
        if (auto *split = qobject_cast<QSplitter *>(lstResults_->parentWidget())) {
            const int width = split->width();
            // For a width of 1000 this gives 750 for the map and 250 for the list.
            split->setSizes({width - width / 4, width / 4});
        }
    }
}

} // namespace rovana
