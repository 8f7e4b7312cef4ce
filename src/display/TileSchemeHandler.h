#pragma once
#include "display/TileSource.h"

#include <QWebEngineUrlSchemeHandler>
#include <memory>

namespace rovana {

// Serves offline tiles to the map page as rovana-tiles://local/{z}/{x}/{y}; a tile the set
// lacks fails the request, which the page counts as a tile that did not load.
class TileSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    static constexpr const char *kScheme = "rovana-tiles";
    // The page's tile address template for the served set.
    static QString UrlTemplate();
    // Registers the scheme with the web engine: before the application object exists.
    static void RegisterScheme();

    // The set to serve (nothing: every request fails).
    void SetSource(std::unique_ptr<TileSource> source) { source_ = std::move(source); }
    TileSource *Source() const { return source_.get(); }

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    std::unique_ptr<TileSource> source_;
};

} // namespace rovana
