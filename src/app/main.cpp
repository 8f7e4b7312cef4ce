#include "app/DarkStyle.h"
#include "app/SingleInstance.h"
#include "app/TfrmMain.h"

#include <QApplication>
#include <unistd.h>

int main(int argc, char **argv)
{
    // The web engine refuses to run as root with its sandbox on.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rovana-viewer"));
    QApplication::setApplicationDisplayName(QStringLiteral("Rovana Viewer"));

    rovana::SingleInstance instance;
    if (!instance.acquired())
        return 0; // another viewer runs: end silently

    rovana::ApplyDarkStyle(app);
    rovana::TfrmMain window;
    window.show();
    return app.exec();
}
