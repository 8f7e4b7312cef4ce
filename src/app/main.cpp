#include "app/AfterFirstPaint.h"
#include "app/ClipHandOver.h"
#include "app/DarkStyle.h"
#include "app/SingleInstance.h"
#include "app/TfrmMain.h"
#include "app/Translation.h"
#include "app/ViewerCommandLine.h"
#include "display/RouteMap.h"
#include "platform/FileNameBytes.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>

namespace {
// The first named clip that is a file, as an absolute path; empty when there is none.
QString firstClipFile(const QStringList &clips)
{
    for (const QString &clip : clips) {
        const QFileInfo info(clip);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}
} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << rovana::PathFromBytes(QByteArray(argv[i]));
    // Help, version and usage errors answer before any window or display is needed.
    const rovana::ViewerCommandLine command = rovana::ParseViewerCommandLine(arguments);
    if (command.action != rovana::ViewerCommandLine::Action::Run) {
        std::fputs(command.text.toLocal8Bit().constData(), command.exitCode == 0 ? stdout : stderr);
        return command.exitCode;
    }
    const QString clip = firstClipFile(command.clips);

    rovana::SingleInstance instance;
    if (!instance.acquired()) {
        // Another viewer runs: it takes the clip (or just comes to the front); this start ends.
        rovana::HandClipOver(clip);
        return 0;
    }

    rovana::RouteMap::PrepareProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rovana-viewer"));
    QGuiApplication::setDesktopFileName(QStringLiteral("rovana-viewer"));
    rovana::InstallTranslation(app);

    rovana::ClipHandOverServer handOver;
    handOver.Listen();

    rovana::ApplyDarkStyle(app);
    rovana::TfrmMain window;
    QObject::connect(&handOver, &rovana::ClipHandOverServer::clipHandedOver, &window,
                     &rovana::TfrmMain::TakeHandedClip);
    window.show();
    // A clip named on the command line (or by the desktop's "Open with") opens as soon as
    // the window is on the screen. Opening checks the path and says why when it is a folder,
    // missing or not a regular file.
    const QString named = !clip.isEmpty() || command.clips.isEmpty()
                              ? clip
                              : QFileInfo(command.clips.first()).absoluteFilePath();
    if (!named.isEmpty())
        rovana::RunAfterFirstPaint(&window, [&window, named] { window.OpenClipFile(named); });
    return app.exec();
}
