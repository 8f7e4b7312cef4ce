#include "export/ExportCommands.h"

#include <QFileInfo>

namespace rovana {
namespace {
// Shared options: no key reading from the terminal, no version banner in the output.
const QStringList commonOptions{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner")};

QString streamMap(int streamIndex)
{
    return QStringLiteral("0:%1").arg(streamIndex);
}

// The picture writer reads "%" as the start of a number pattern anywhere in the path, so a
// "%" of the folder or the clip name is doubled to stand for itself.
QString escapedPattern(const QString &folder, const QString &prefix, const QString &clipPath)
{
    auto escape = [](QString text) { return text.replace(QLatin1Char('%'), QStringLiteral("%%")); };
    return JoinFolderFile(escape(folder),
                          escape(prefix + ClipBaseName(clipPath)) + QStringLiteral("_%03d.bmp"));
}
} // namespace

QString ClipBaseName(const QString &clipPath)
{
    const QString name = QFileInfo(clipPath).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

QString JoinFolderFile(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString StillPicturePattern(const QString &prefix, const QString &clipPath)
{
    return prefix + ClipBaseName(clipPath) + QStringLiteral("_%03d.bmp");
}

QStringList ProgressPipeOptions()
{
    return commonOptions + QStringList{QStringLiteral("-v"), QStringLiteral("error"),
                                       QStringLiteral("-nostats"), QStringLiteral("-progress"),
                                       QStringLiteral("pipe:1")};
}

QStringList StillPicturesArguments(const QString &clipPath, int streamIndex, const QString &folder,
                                   const QString &prefix)
{
    return ProgressPipeOptions() +
           QStringList{QStringLiteral("-i"), clipPath, QStringLiteral("-map"),
                       streamMap(streamIndex),
                       // The first picture of each second of the clip:
                       // an output rate of 1/1 would add pictures at the
                       // ends (0.0 and 0.1 s both, and one past the end).
                       QStringLiteral("-vf"),
                       QStringLiteral("select='isnan(prev_selected_t)+gte("
                                      "floor(t)-floor(prev_selected_t),1)'"),
                       QStringLiteral("-fps_mode"), QStringLiteral("vfr"),
                       escapedPattern(folder, prefix, clipPath), QStringLiteral("-y")};
}

QStringList RearClipArguments(const QString &clipPath, const QString &targetFile)
{
    return commonOptions + QStringList{QStringLiteral("-i"),
                                       clipPath,
                                       QStringLiteral("-map"),
                                       streamMap(rearStreamIndex),
                                       QStringLiteral("-c"),
                                       QStringLiteral("copy"),
                                       QStringLiteral("-f"),
                                       QStringLiteral("avi"),
                                       targetFile,
                                       QStringLiteral("-y")};
}

} // namespace rovana
