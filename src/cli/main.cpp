// rovana: the command-line companion of the viewer, for scripts, tests and users.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/DeviceCommand.h"
#include "cli/ExportCommand.h"
#include "cli/ListCommand.h"
#include "cli/NearCommand.h"
#include "cli/TelemetryCommand.h"
#include "cli/TripsCommand.h"
#include "platform/FileNameBytes.h"

#include <QCoreApplication>
#include <cstdio>
#include <iterator>

// Each command lives in a file of its own in this folder; add its line to the table below.
namespace rovana::cli {
} // namespace rovana::cli

namespace {
const rovana::cli::Command kCommands[] = {
    {"telemetry", rovana::cli::TelemetryCommand,
     "telemetry CLIP... [--format json|csv|gpx|geojson|kml]"},
    {"trips", rovana::cli::TripsCommand, "trips CARD_ROOT [--format tsv|json]"},
    {"list", rovana::cli::ListCommand,
     "list CARD_ROOT [--category all|normal|event|emergency] [--format tsv|json]"},
    {"near", rovana::cli::NearCommand,
     "near CARD_ROOT LAT LON [--radius M] [--format tsv|json]"},
    {"version",
     [](const QStringList &) {
         std::printf("rovana %s\n", ROVANA_VERSION_TEXT);
         return 0;
     },
     "version"},
    {"device", rovana::cli::RunDeviceCommand,
     "device show|reset CARD_ROOT | device set CARD_ROOT FIELD=VALUE..."},
    {"clock", rovana::cli::RunClockCommand, "clock set CARD_ROOT \"YYYY-MM-DD HH:MM:SS\""},
    {"timezones", rovana::cli::RunTimezonesCommand, "timezones"},
    {"export", rovana::cli::ExportCommand,
     "export CLIP... [--from SECONDS] [--to SECONDS] [--layout front|rear|pip|side] "
     "[--overlay] [--unit kmh|mph|knots] [--copy] -o OUT.mp4"},
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Arguments keep the bytes of file names that are not valid UTF-8.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << rovana::PathFromBytes(QByteArray(argv[i]));
    const rovana::cli::Invocation call = rovana::cli::ParseArguments(args, kCommands);
    if (call.action == rovana::cli::Invocation::Action::RunCommand)
        return call.command->run(call.commandArgs);
    std::fputs(call.text.toLocal8Bit().constData(), call.exitCode == 0 ? stdout : stderr);
    return call.exitCode;
}
