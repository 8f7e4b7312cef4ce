/*
 * Resolves the program folder on every call in a fixed order: the environment override, then the
 * executable's folder when it holds "env", then the per-user config folder. The settings path, the
 * temp folder and the ffmpeg path are all derived from that result. Nothing is cached, so each
 * call reads the environment and the file system again.
 */
#include "platform/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace rovana {

QString ProgramDir()
{
    const QString forced = qEnvironmentVariable("ROVANA_PROGRAM_DIR");
    if (!forced.isEmpty())
        return QDir(forced).absolutePath() + QLatin1Char('/');
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty() && QFileInfo(exeDir + QStringLiteral("/env")).isDir())
        return exeDir + QLatin1Char('/');
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString dir = config + QStringLiteral("/rovana-viewer/");
    // Creating env/ here means a later write of env/conf.ini has a folder for its temporary file.
    QDir().mkpath(dir + QStringLiteral("env"));
    return dir;
}

QString TempFolder()
{
    const QString dir = ProgramDir();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/rovana-viewer/");
    // The comparison is textual. The program folder differs from the config fallback only when it
    // came from the override or from the executable's folder, and then temp sits beside it.
    if (dir != config)
        return dir + QStringLiteral("temp/");
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/rovana-viewer/temp/");
}

QString ConfIniPath()
{
    return ProgramDir() + QStringLiteral("env/conf.ini");
}

bool ConfIniExists()
{
    return QFileInfo::exists(ConfIniPath());
}

QString FfmpegToolPath()
{
    const QString local = ProgramDir() + QStringLiteral("env/ffmpeg");
    // A missing env/ffmpeg is not executable either, so the bare name is returned for PATH lookup.
    if (QFileInfo(local).isExecutable())
        return local;
    return QStringLiteral("ffmpeg");
}

QString FileVersionText()
{
    return QStringLiteral(ROVANA_VERSION_TEXT);
}

} // namespace rovana
