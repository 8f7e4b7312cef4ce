// The speed unit of `rovana export --overlay`: the one asked for, else the viewer's own.
#include "cli/ExportCommand.h"
#include "platform/IniFile.h"
#include "platform/ProgramDir.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(ExportArguments, OverlaySpeedFollowsTheAskedOrTheViewersUnit)
{
    // Each row gives the --unit words, an optional stored viewer setting, and either the expected
    // unit index or the exact problem text. The unit is compared only when the problem is empty,
    // because a refused command line has no unit.
    struct Case
    {
        QStringList unitArgs;
        std::optional<int> viewerSetting; // [CONF] SPEED of the viewer's settings file
        int unit;
        QString problem;
    } cases[] = {
        {{}, std::nullopt, 0, {}},
        {{}, 1, 1, {}},
        {{}, 2, 2, {}},
        {{}, 7, 0, {}}, // a number the viewer does not know
        {{"--unit", "mph"}, std::nullopt, 1, {}},
        {{"--unit", "knots"}, 1, 2, {}},
        {{"--unit", "kmh"}, 1, 0, {}},
        {{"--unit", "mi/h"}, std::nullopt, 0, "--unit is kmh, mph or knots, not mi/h"},
        {{"--unit"}, std::nullopt, 0, "--unit needs a value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unitArgs.join(' ').toStdString() + " setting " +
                     std::to_string(c.viewerSetting.value_or(-1)));
        // Each row gets a fresh program folder with its env subfolder, so a SPEED written by one
        // row never reaches the next. Rows without a setting write no settings file at all.
        QTemporaryDir programDir;
        QDir().mkpath(programDir.filePath("env"));
        qputenv("ROVANA_PROGRAM_DIR", programDir.path().toLocal8Bit());
        if (c.viewerSetting)
            rovana::WriteInteger(rovana::ConfIniPath(), "CONF", "SPEED", *c.viewerSetting);
        const auto parsed = rovana::cli::ParseExportArguments(
            QStringList{"A.avi", "--overlay", "-o", "x.mp4"} + c.unitArgs);
        EXPECT_EQ(parsed.problem, c.problem);
        if (c.problem.isEmpty())
            EXPECT_EQ(parsed.request.speedUnit, c.unit);
    }
    // Cleared so that later tests do not resolve the program folder to a temporary directory that
    // has already been deleted.
    qunsetenv("ROVANA_PROGRAM_DIR");
}

} // namespace
