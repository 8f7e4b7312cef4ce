// Where the settings and the temp folder live: beside a program that has its env folder,
// in the user's XDG folders for an installed copy.
#include "platform/ProgramDir.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ProgramDir, InstalledCopyKeepsSettingsInConfigAndTempInCache)
{
    QTemporaryDir home;
    const QString config = home.path() + "/config";
    const QString cache = home.path() + "/cache";
    const QString beside = home.path() + "/portable";
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    qputenv("XDG_CACHE_HOME", cache.toUtf8());

    const struct
    {
        const char *forced; // ROVANA_PROGRAM_DIR, empty: unset (this test binary has no env/)
        QString conf, temp;
    } cases[] = {
        {"", config + "/rovana-viewer/env/conf.ini", cache + "/rovana-viewer/temp/"},
        {"portable", beside + "/env/conf.ini", beside + "/temp/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.forced);
        if (*c.forced)
            qputenv("ROVANA_PROGRAM_DIR", (home.path() + "/" + c.forced).toUtf8());
        else
            qunsetenv("ROVANA_PROGRAM_DIR");
        EXPECT_EQ(rovana::ConfIniPath(), c.conf);
        EXPECT_EQ(rovana::TempFolder(), c.temp);
    }
    qunsetenv("ROVANA_PROGRAM_DIR");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CACHE_HOME");
}

} // namespace
