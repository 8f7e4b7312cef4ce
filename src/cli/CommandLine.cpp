/*
 * Turns the words after the program name into an Invocation and builds the help text from the
 * command table. ParseArguments looks only at the first word. That word can be a help or version
 * flag that must stand alone, any other word starting with '-', which is refused, or a command
 * name matched against the table. Every refusal has the same form: exit code 2 and a "Try 'rovana
 * --help'" line. The returned command pointer points into the table, so the table must outlive the
 * Invocation.
 */
#include "cli/CommandLine.h"

namespace rovana::cli {

QString HelpText(std::span<const Command> commands)
{
    // One usage line per command, in the "or:" form that manual-page tools turn into a
    // synopsis.
    QString text;
    for (const Command &c : commands) {
        // The first command opens with "Usage: " and each later one with "  or:  ". For commands a
        // and b this gives "Usage: rovana a...", then "  or:  rovana b...", then the OPTION line.
        text += text.isEmpty() ? QStringLiteral("Usage: ") : QStringLiteral("  or:  ");
        text += QStringLiteral("rovana %1\n").arg(QString::fromUtf8(c.usage));
    }
    text += QStringLiteral("  or:  rovana OPTION\n"
                           "Reads car recorder clips and cards for scripts: a clip's telemetry, "
                           "the clips\nof a card, the recorder's settings and clock.\n"
                           "\n"
                           "Options:\n"
                           "  -h, --help     show this help and exit\n"
                           "  -v, --version  show the version and exit\n");
    return text;
}

Invocation ParseArguments(const QStringList &args, std::span<const Command> commands)
{
    Invocation result;
    // Each refusal returns a copy of result with the reason filled in; exit code 2 marks wrong
    // words.
    const auto refuse = [&result](const QString &why) {
        result.action = Invocation::Action::UsageError;
        result.exitCode = 2;
        result.text = QStringLiteral("rovana: %1\nTry 'rovana --help'.\n").arg(why);
        return result;
    };
    if (args.isEmpty()) {
        result.text = HelpText(commands);
        return result; // a usage error: the help goes to stderr
    }
    const QString &first = args.first();
    if (first == QLatin1String("-h") || first == QLatin1String("--help")) {
        if (args.size() > 1)
            return refuse(QStringLiteral("'%1' takes no arguments").arg(first));
        result.action = Invocation::Action::ShowHelp;
        result.exitCode = 0;
        result.text = HelpText(commands);
        return result;
    }
    if (first == QLatin1String("-v") || first == QLatin1String("--version")) {
        if (args.size() > 1)
            return refuse(QStringLiteral("'%1' takes no arguments").arg(first));
        result.action = Invocation::Action::ShowVersion;
        result.exitCode = 0;
        result.text = QStringLiteral("rovana %1\n").arg(QStringLiteral(ROVANA_VERSION_TEXT));
        return result;
    }
    // Checked after -h and -v so those two are not refused; any other word starting with a dash,
    // such as -x, is an unknown option.
    if (first.startsWith(QLatin1Char('-')))
        return refuse(QStringLiteral("unknown option '%1'").arg(first));
    for (const Command &c : commands) {
        if (first == QLatin1String(c.name)) {
            result.action = Invocation::Action::RunCommand;
            result.command = &c;
            result.commandArgs = args.mid(1);
            result.exitCode = 0;
            return result;
        }
    }
    return refuse(QStringLiteral("unknown command '%1'").arg(first));
}

} // namespace rovana::cli
