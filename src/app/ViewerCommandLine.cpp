/*
 * Turns the viewer's arguments into a ViewerCommandLine: a usage error, help, version, or a run
 * with the named clips. The parser's results are checked in a fixed order, so a parse error wins
 * over --help, and --help wins over --version. ViewerHelpText supplies the help text, and nothing
 * here needs an application object.
 */
#include "app/ViewerCommandLine.h"

#include "platform/ProgramDir.h"

#include <QCommandLineParser>

namespace rovana {

QString ViewerHelpText()
{
    return QStringLiteral(
        "Usage: rovana-viewer [OPTION] [CLIP...]\n"
        "Plays the clips of a two-camera car recorder with their speed, position,\n"
        "G-sensor graph and route map.\n"
        "\n"
        "A CLIP (.avi or .mp4) is opened at start. When a viewer already runs, the clip\n"
        "is handed to it and this start ends.\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n");
}

ViewerCommandLine ParseViewerCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // In this mode a single-dash word such as -help is read as a long option, not split into
    // letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("clip"), QString());

    ViewerCommandLine result;
    // The parser expects the program name first.
    if (!parser.parse(QStringList{QStringLiteral("rovana-viewer")} + arguments)) {
        result.action = ViewerCommandLine::Action::UsageError;
        // An unknown option or other parse failure ends with exit code 2 and the parser's own
        // error text.
        result.exitCode = 2;
        result.text = QStringLiteral("rovana-viewer: %1\nTry 'rovana-viewer --help'.\n")
                          .arg(parser.errorText());
        return result;
    }
    if (parser.isSet(help)) {
        result.action = ViewerCommandLine::Action::ShowHelp;
        result.text = ViewerHelpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = ViewerCommandLine::Action::ShowVersion;
        result.text = QStringLiteral("rovana-viewer %1\n").arg(FileVersionText());
        return result;
    }
    // Positional arguments are kept as given and in order; this function does not check whether
    // they exist.
    result.clips = parser.positionalArguments();
    return result;
}

} // namespace rovana
