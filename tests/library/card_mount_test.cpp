// A card mounted and unmounted while the library runs reaches the drive list through the
// mount monitor. Needs the right to mount a tmpfs; skipped where the machine refuses it.
#include "clip_fixtures.h"
#include "library/ClipLibrary.h"
#include "support/library_controls.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>

using namespace rovana;

namespace {

TEST(CardMount, MountedCardIsListedAndUnmountedCardLeaves)
{
    // The same with the system's mount list and with the card's folder named in
    // ROVANA_CARD_ROOTS, where the unmounted card leaves its folder behind, empty.
    for (const bool namedRoots : {false, true}) {
        SCOPED_TRACE(namedRoots ? "ROVANA_CARD_ROOTS" : "mount list");
        QTemporaryDir dir;
        qputenv("ROVANA_PROGRAM_DIR", dir.path().toLocal8Bit());
        QDir().mkpath(dir.path() + "/env");
        const QString mountPoint = dir.path() + "/card";
        const QString drive = mountPoint + "/";
        QDir().mkpath(mountPoint);
        if (namedRoots)
            qputenv("ROVANA_CARD_ROOTS", mountPoint.toLocal8Bit());
        else
            qunsetenv("ROVANA_CARD_ROOTS");

        rovana::testing::LibraryControls ui;
        const auto library = ui.NewLibrary();
        library->FillDriveList();
        library->StartDriveMonitor();
        auto listed = [&] { return ui.cboDrive.findText(drive) >= 0; };

        if (mount("rovana-card", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=4m") !=
            0) {
            const int err = errno;
            qunsetenv("ROVANA_PROGRAM_DIR");
            qunsetenv("ROVANA_CARD_ROOTS");
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(err);
        }
        // The card's files are there before the event loop sees the mount.
        ASSERT_TRUE(rovana::testing::MakeFile(drive + "Normal/a.avi"));
        EXPECT_TRUE(rovana::testing::waitUntil(listed)) << "the mounted card was not listed";
        EXPECT_TRUE(rovana::testing::waitUntil(
            [&] { return library->RecordPath(0) == drive + "Normal/a.avi"; }));

        ASSERT_EQ(umount2(mountPoint.toLocal8Bit().constData(), MNT_DETACH), 0);
        ASSERT_TRUE(QDir(mountPoint).exists());
        EXPECT_TRUE(rovana::testing::waitUntil([&] { return !listed(); }))
            << "the unmounted card stayed listed";
        EXPECT_TRUE(rovana::testing::waitUntil([&] { return library->RecordCount() == 0; }))
            << "the unmounted card's rows stayed";
    }
    qunsetenv("ROVANA_PROGRAM_DIR");
    qunsetenv("ROVANA_CARD_ROOTS");
}

} // namespace
