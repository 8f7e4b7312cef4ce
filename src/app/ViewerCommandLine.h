#pragma once
#include <QString>
#include <QStringList>

namespace rovana {

// What a start of the viewer was asked to do by its arguments.
struct ViewerCommandLine
{
    enum class Action { Run, ShowHelp, ShowVersion, UsageError };
    Action action = Action::Run;
    QStringList clips; // files named after the options, in order (the desktop's %F)
    QString text;      // the help, the version or the usage error, ready to print
    int exitCode = 0;  // when the action is not Run: 0, or 2 for a usage error
};

// Parses the viewer's arguments (without the program name). Needs no application object,
// so --help and --version answer without a display.
ViewerCommandLine ParseViewerCommandLine(const QStringList &arguments);

// The help of `rovana-viewer --help`.
QString ViewerHelpText();

} // namespace rovana
