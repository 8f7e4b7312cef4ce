// Every file the viewer writes survives a card that fills up mid-write: on a real, full
// tmpfs the write fails and the previous file stays byte for byte. Needs the right to mount
// (root); skipped otherwise.
#include "device/DeviceClock.h"
#include "device/DeviceSettings.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace rovana;

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Fills the file system with one file until a write is refused.
void Fill(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // Partial pages as well: the last bytes of space.
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
}

class FullCard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mountPoint = dir.path() + "/card";
        QDir().mkpath(mountPoint);
        if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs",
                    MS_NOSUID | MS_NODEV, "size=256k,mode=0755") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH);
    }

    QTemporaryDir dir;
    QString mountPoint;
    bool mounted = false;
};

TEST_F(FullCard, EveryWriteLeavesThePreviousFile)
{
    const QString conf = mountPoint + "/conf.ini";
    const QString system = mountPoint + "/" + device::kSystemIniName;
    const QString clock = mountPoint + "/" + device::kTimeIniName;
    // Previous files large enough that no rewrite fits in what a full disk has left.
    WriteInteger(conf, "CONF", "SPEED", 1);
    WriteString(conf, "SDDRIVE", "DRIVETEXT", QString(6000, QLatin1Char('D')));
    WriteBytes(system, QByteArray::fromHex("4b4553544f56494e") + QByteArray(27, '\x03'));
    WriteBytes(clock, QByteArray(29, '\x07'));
    const QByteArray confBefore = ReadAll(conf), systemBefore = ReadAll(system),
                     clockBefore = ReadAll(clock);
    Fill(mountPoint + "/filler");
    const QStringList filesBefore = QDir(mountPoint).entryList(QDir::Files | QDir::Hidden);

    EXPECT_THROW(WriteInteger(conf, "CONF", "SPEED", 2), RovanaError);
    QString error;
    EXPECT_FALSE(device::WriteDeviceSettings(system, device::FactoryDeviceSettings(), &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(device::WriteDeviceClock(clock, QDate(2016, 1, 5), QTime(13, 7, 9), &error));
    EXPECT_FALSE(error.isEmpty());

    EXPECT_EQ(ReadAll(conf), confBefore);
    EXPECT_EQ(ReadAll(system), systemBefore);
    EXPECT_EQ(ReadAll(clock), clockBefore);
    EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), filesBefore)
        << "temporary files left behind";

    // Room again: the same writes now go through.
    ASSERT_TRUE(QFile::remove(mountPoint + "/filler"));
    WriteInteger(conf, "CONF", "SPEED", 2);
    EXPECT_EQ(ReadInteger(conf, "CONF", "SPEED", -1), 2);
    EXPECT_TRUE(device::WriteDeviceSettings(system, device::FactoryDeviceSettings(), &error));
    EXPECT_EQ(ReadAll(system), device::FactoryDeviceSettings().toByteArray());
}

} // namespace
