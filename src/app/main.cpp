#include "app/AfterFirstPaint.h"
#include "app/DarkStyle.h"
#include "app/SingleInstance.h"
#include "app/TfrmMain.h"
#include "display/RouteMap.h"
#include "platform/FileNameBytes.h"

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
    // the window is on the screen. Opening checks the path and says why when it is a folder,
    // missing or not a regular file.
    if (argc > 1) {
        const QString clip =
            QFileInfo(rovana::PathFromBytes(QByteArray(argv[1]))).absoluteFilePath();
        rovana::RunAfterFirstPaint(&window, [&window, clip] { window.OpenClipFile(clip); });
    }
    return app.exec();
}
