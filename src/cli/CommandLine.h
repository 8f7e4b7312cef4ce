#pragma once
#include "cli/Commands.h"

#include <QString>
#include <QStringList>
#include <span>

namespace rovana::cli {

// What `rovana ARGS` was asked to do: run one command, show the help or the version, or
// refuse the words (exit code 2, text for stderr).
struct Invocation
{
    enum class Action { RunCommand, ShowHelp, ShowVersion, UsageError };
    Action action = Action::UsageError;
    const Command *command = nullptr; // when RunCommand
    QStringList commandArgs;          // the words after the command's name
    QString text;                     // help, version or error, ready to print
    int exitCode = 2;                 // when not RunCommand
};

// The help of `rovana --help`: the usage of every command, then the options in the words
// of `rovana-viewer --help`.
QString HelpText(std::span<const Command> commands);

// Parses the arguments (without the program name) against the command table.
Invocation ParseArguments(const QStringList &args, std::span<const Command> commands);

} // namespace rovana::cli
