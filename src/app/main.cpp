#include "app/AfterFirstPaint.h"
#include "app/DarkStyle.h"
#include "app/SingleInstance.h"
#include "app/TfrmMain.h"
#include "display/RouteMap.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char **argv)
{
    rovana::RouteMap::PrepareProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rovana-viewer"));
    QApplication::setApplicationDisplayName(QStringLiteral("Rovana Viewer"));

    rovana::SingleInstance instance;
    if (!instance.acquired())
        return 0; // another viewer runs: end silently

    rovana::ApplyDarkStyle(app);
    rovana::TfrmMain window;
    window.show();
    // A clip named on the command line (or by the desktop's "Open with") opens as soon as
    // the window is on the screen.
    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && QFileInfo(args.first()).isFile()) {
        const QString clip = args.first();
        rovana::RunAfterFirstPaint(&window, [&window, clip] { window.OpenClipFile(clip); });
    }
    return app.exec();
}
