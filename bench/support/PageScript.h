#pragma once
// Runs a script in a web view's page and waits for its result (null after `timeoutMs`).
#include <QEventLoop>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace rovana::bench {

inline QVariant Eval(QWebEngineView &view, const QString &script, int timeoutMs = 60000)
{
    QVariant result;
    QEventLoop loop;
    view.page()->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

} // namespace rovana::bench
