// File names as the file system's bytes, and the regular-file check for opened files.
#include "platform/FileCheck.h"
#include "platform/FileNameBytes.h"
#include "support/qt_printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace rovana;

// Each case goes through PathFromBytes and back through PathToBytes and must come out byte for
// byte as it went in, even when it is not valid UTF-8; the hex dump names the failing case, since
// the raw bytes may not print.
TEST(FileNameBytes, EveryByteStringComesBackUnchanged)
{
    const QByteArray cases[] = {
        "plain.avi",
        "caf\xc3\xa9.avi",          // valid UTF-8 stays text
        "\xff\xfe.avi",             // never valid
        "a\xc3.avi",                // cut sequence
        "\xc0\xaf.avi",             // overlong '/'
        "\xed\xb2\x80.avi",         // an encoded surrogate
        "\xf4\x90\x80\x80.avi",     // past U+10FFFF
        "\xf0\x9f\x8e\xa5\xff.avi", // a pair then a bad byte
        "\xf0\x90\xb3\x80.avi",     // a pair whose low half is in the escape range
        "Normal/\x80\x81\x82/clip.avi",
    };
    for (const QByteArray &bytes : cases) {
        const QString text = PathFromBytes(bytes);
        EXPECT_EQ(PathToBytes(text), bytes) << bytes.toHex().constData();
        // QString::fromUtf8 replaces bad sequences with U+FFFD, so decoding and re-encoding
        // changes the bytes exactly when they are not valid UTF-8; HasEscapedBytes must be true
        // for those and false for valid names.
        EXPECT_EQ(HasEscapedBytes(text), QString::fromUtf8(bytes).toUtf8() != bytes)
            << bytes.toHex().constData();
    }
    // Different bytes never give the same text.
    EXPECT_NE(PathFromBytes("\xff"), PathFromBytes("\xfe"));
    // A real encoded U+FFFD must not collide with an undecodable byte, or two different file names
    // would share one string.
    EXPECT_NE(PathFromBytes("\xef\xbf\xbd"), PathFromBytes("\xff")); // U+FFFD itself
}

TEST(FileNameBytes, DisplayShowsTheReplacementCharacter)
{
    // DisplayPath shows each escaped byte as one U+FFFD for the user, while a valid four-byte
    // character comes through as itself.
    EXPECT_EQ(DisplayPath(PathFromBytes("/card/\xff\xfe.avi")),
              QString::fromUtf8("/card/\xef\xbf\xbd\xef\xbf\xbd.avi"));
    EXPECT_EQ(DisplayPath(PathFromBytes("\xf0\x90\xb3\x80")),
              QString::fromUtf8("\xf0\x90\xb3\x80"));
    EXPECT_EQ(DisplayPath(QStringLiteral("/card/clip.avi")), QStringLiteral("/card/clip.avi"));
}

// A fifo with no writer blocks a plain read-only open, so a check that waits would hang this test
// rather than fail it.
TEST(FileCheck, OnlyRegularFilesPassWithoutWaiting)
{
    QTemporaryDir dir;
    const QByteArray root = PathToBytes(dir.path());
    // Files are created through open(2) on raw bytes so that a name that is not valid UTF-8 can
    // exist; the helper returns the escaped text form the code under test takes.
    const auto make = [&root](const char *name, const QByteArray &content) {
        const QByteArray path = root + "/" + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
        EXPECT_GE(fd, 0) << path.constData();
        EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
        return PathFromBytes(path);
    };
    const QString clip = make("clip.avi", "RIFF");
    const QString odd = make("\xff\xfe.avi", "RIFF");
    const QString fifo = PathFromBytes(root + "/fifo.avi");
    ASSERT_EQ(::mkfifo(PathToBytes(fifo).constData(), 0600), 0);
    const QString link = PathFromBytes(root + "/link.avi");
    // The link to a regular file must pass, so links are followed; the link to the fifo must still
    // fail.
    ASSERT_EQ(::symlink(PathToBytes(clip).constData(), PathToBytes(link).constData()), 0);
    const QString fifoLink = PathFromBytes(root + "/fifo-link.avi");
    ASSERT_EQ(::symlink(PathToBytes(fifo).constData(), PathToBytes(fifoLink).constData()), 0);
    const QString socketPath = PathFromBytes(root + "/socket.avi");
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketBytes = PathToBytes(socketPath);
    // sun_path needs room for the terminating zero, which the zero-initialised address already
    // holds, so the path must be strictly shorter than the field.
    ASSERT_LT(size_t(socketBytes.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketBytes.constData(), size_t(socketBytes.size()));
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    const struct
    {
        QString path;
        bool passes;
        QString message;
    } cases[] = {
        {clip, true, {}},
        {odd, true, {}},
        {link, true, {}},
        {fifo, false, DisplayPath(fifo) + " is not a regular file"},
        {fifoLink, false, DisplayPath(fifoLink) + " is not a regular file"},
        {socketPath, false, {}}, // a socket cannot even be opened: the system's reason
        {dir.path(), false, dir.path() + " is not a regular file"},
        {"/dev/null", false, "/dev/null is not a regular file"},
        {dir.path() + "/missing.avi", false,
         "Cannot open file \"" + dir.path() + "/missing.avi\". No such file or directory"},
    };
    for (const auto &c : cases) {
        QString message;
        // The expected text is compared only when given; the socket's message comes from the
        // system, so for it only its presence is checked.
        EXPECT_EQ(CheckRegularFile(c.path, &message), c.passes)
            << DisplayPath(c.path).toStdString();
        if (!c.message.isEmpty())
            EXPECT_EQ(message, c.message);
        // A pass must leave the message empty and a failure must fill it.
        EXPECT_EQ(message.isEmpty(), c.passes) << message.toStdString();
    }
    ::close(s);
    ::unlink(PathToBytes(odd).constData()); // QTemporaryDir cannot name it
}
