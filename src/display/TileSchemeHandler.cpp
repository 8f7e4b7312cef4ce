/*
 * Answers the web engine's requests on the tile scheme. It parses zoom, column and row from the
 * URL path and replies with the bytes of the tile the current source holds. RegisterScheme must
 * have run for requests to arrive here.
 */
#include "display/TileSchemeHandler.h"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace rovana {

QString TileSchemeHandler::UrlTemplate()
{
    return QLatin1String(kScheme) + QStringLiteral("://local/{z}/{x}/{y}");
}

void TileSchemeHandler::RegisterScheme()
{
    QWebEngineUrlScheme scheme(kScheme);
    // Host syntax makes "local" the host, so the path carries only /z/x/y.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void TileSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QStringList parts = job->requestUrl().path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int zxy[3] = {-1, -1, -1};
    // Exactly three integer parts are needed: "/3/4" or "/3/4/x" fails as an invalid URL, while a
    // well-formed address whose tile is absent fails as not found.
    bool ok = parts.size() == 3;
    for (int i = 0; ok && i < 3; ++i)
        zxy[i] = parts[i].toInt(&ok);
    if (!ok) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    std::optional<Tile> tile = source_ ? source_->TileAt(zxy[0], zxy[1], zxy[2]) : std::nullopt;
    if (!tile) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job reads the buffer later; it is deleted with the job.
    auto *buffer = new QBuffer(job);
    buffer->setData(tile->data);
    job->reply(tile->mimeType, buffer);
}

} // namespace rovana
