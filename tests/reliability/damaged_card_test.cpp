// The viewer's real logic over a card as a power cut leaves it (tools/make-sample-card
// --damaged): the catalogue lists what it can, every clip plays or ends cleanly, telemetry
// reads or fails cleanly, the configuration dialog loads, and viewing changes no file.
#include "device/DeviceSettings.h"
#include "device/TfrmConfig.h"
#include "library/ClipCategory.h"
#include "library/ClipFolderScan.h"
#include "library/ClipLibrary.h"
#include "library/MediaProbe.h"
#include "library/ProbeCache.h"
#include "make_sample_card/DamagedCard.h"
#include "platform/FileCheck.h"
#include "platform/FileNameBytes.h"
#include "platform/Messages.h"
#include "playback/FfmpegPlayer.h"
#include "playback/VideoPanel.h"
#include "support/library_controls.h"
#include "support/wait_until.h"
#include "telemetry/TelemetryReader.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dirent.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace rovana;

namespace {

// Every file under the card with its size, time and content hash; unreadable files by name.
std::map<QString, QString> Snapshot(const QString &root)
{
    std::map<QString, QString> out;
    QDirIterator it(root,
                    QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString entry = QString::number(info.size()) + " " +
                        QString::number(info.lastModified().toMSecsSinceEpoch()) + " " +
                        QString::number(int(info.permissions()), 16);
        if (info.isFile()) {
            QFile f(info.filePath());
            // Never opened blocking: the card holds a FIFO.
            if (CheckRegularFile(info.filePath()) && f.open(QIODevice::ReadOnly)) {
                QCryptographicHash hash(QCryptographicHash::Sha256);
                hash.addData(&f);
                entry += " " + QString::fromLatin1(hash.result().toHex());
            } else {
                entry += " unreadable";
            }
        }
        out[info.filePath()] = entry;
    }
    return out;
}

class DamagedCard : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        root = dir->path() + "/card";
        sample::CardOptions o;
        o.root = root;
        o.clips = 2;
        o.front = o.hdFront = QSize(320, 180);
        o.rear = QSize(160, 90);
        o.encode.seconds = 2;
        QString error;
        built = sample::BuildDamagedCard(o, &files, &error);
        ASSERT_TRUE(built) << error.toStdString();
        // Root reads folders whatever their mode: the unreadable folder is then only a
        // folder of mode 000, and its clips list as usual.
        emergencyReadable = ::access(QFile::encodeName(files.unreadableFolder), R_OK | X_OK) == 0;
        before = Snapshot(root);
    }
    static void TearDownTestSuite()
    {
        ::chmod(QFile::encodeName(files.unreadableFolder), 0755);
        ::unlink(files.oddNamedClip.constData()); // QTemporaryDir cannot name it
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(built);
        ProbeCache::Shared().Clear();
        SetMessageSink([this](const MessageRecord &m) {
            messages << m.text;
            return true;
        });
    }
    void TearDown() override
    {
        ResetMessageSink();
        EXPECT_EQ(Snapshot(root), before) << "viewing changed the card";
    }

    // The clips a full catalogue should list: every regular file named like a clip in the
    // readable category folders, named by its bytes (QDir would lose undecodable ones).
    static QStringList ExpectedClips()
    {
        QStringList out;
        for (const char *folder : {"Normal", "Event", "Emergency"}) {
            if (QLatin1String(folder) == QLatin1String("Emergency") && !emergencyReadable)
                continue;
            const QByteArray d = PathToBytes(root) + "/" + folder;
            DIR *dir = ::opendir(d.constData());
            if (!dir)
                continue;
            while (const dirent *e = ::readdir(dir)) {
                const QByteArray path = d + "/" + e->d_name;
                const QByteArray suffix = QByteArray(e->d_name).right(4).toLower();
                struct stat st;
                if ((suffix == ".avi" || suffix == ".mp4") && ::stat(path.constData(), &st) == 0 &&
                    S_ISREG(st.st_mode))
                    out << PathFromBytes(path);
            }
            ::closedir(dir);
        }
        out.sort();
        return out;
    }

    static inline QTemporaryDir *dir = nullptr;
    static inline QString root;
    static inline sample::DamagedCardFiles files;
    static inline bool built = false;
    static inline bool emergencyReadable = false;
    static inline std::map<QString, QString> before;
    QStringList messages;
};

TEST_F(DamagedCard, CatalogueListsEveryClipItCanRead)
{
    if (emergencyReadable)
        std::printf("note: running as root, the mode-000 Emergency folder stays readable\n");
    const QVector<ClipRecord> records = ListClipCatalogue(root + "/", ClipCategory::All);
    QStringList listed;
    for (const ClipRecord &r : records) {
        listed << QDir::cleanPath(r.path);
        EXPECT_TRUE(r.infoKnown) << r.path.toStdString();
    }
    listed.sort();
    EXPECT_EQ(listed, ExpectedClips());
    for (const ClipRecord &r : records) {
        const QString p = QDir::cleanPath(r.path);
        if (p == files.zeroBytes) {
            EXPECT_EQ(r.size, 0);
            EXPECT_EQ(r.info, QString()); // cannot be opened: no resolution
        }
        if (p == files.indexMissing || p == files.telemetryCut ||
            PathToBytes(p) == files.oddNamedClip)
            EXPECT_EQ(r.info, "HD") << p.toStdString(); // headers intact: 320x180 front
    }
    EXPECT_TRUE(listed.contains(PathFromBytes(files.oddNamedClip)));

    // The window's own path: drive list, card settings, the start-up "All" scan.
    QTemporaryDir prog;
    QDir().mkpath(prog.path() + "/env");
    qputenv("ROVANA_PROGRAM_DIR", prog.path().toLocal8Bit());
    qputenv("ROVANA_CARD_ROOTS", root.toLocal8Bit());
    {
        rovana::testing::LibraryControls ui;
        const auto library = ui.NewLibrary();
        library->FillDriveList();
        library->ReadCardSettings();
        library->ScanAtStartup();
        library->WaitForProbes();
        QStringList paths;
        for (int i = 0; i < library->RecordCount(); ++i)
            paths << QDir::cleanPath(library->RecordPath(i));
        paths.sort();
        EXPECT_EQ(paths, ExpectedClips());
    }
    qunsetenv("ROVANA_PROGRAM_DIR");
    qunsetenv("ROVANA_CARD_ROOTS");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}

// Root reads every folder, so the catalogue meets the unreadable folder only as another
// user: the command-line listing (the same catalogue code) run as "nobody".
TEST_F(DamagedCard, UnreadableFolderIsSkippedForAnOrdinaryUser)
{
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (::geteuid() != 0 || setpriv.isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run the listing as another user";
    // The temporary folder is private to root: let others pass through to the card.
    ::chmod(QFile::encodeName(dir->path()), 0711);
    QProcess rovana;
    rovana.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups",
                           QStringLiteral(ROVANA_BIN_DIR "/rovana"), "list", root});
    ASSERT_TRUE(rovana.waitForFinished(60000));
    ::chmod(QFile::encodeName(dir->path()), 0700);
    EXPECT_EQ(rovana.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(rovana.exitCode(), 0) << rovana.readAllStandardError().toStdString();
    QStringList listed;
    for (const QByteArray &line : rovana.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            listed << QDir::cleanPath(PathFromBytes(line.split('\t').value(4)));
    listed.sort();
    QStringList expected;
    for (const QString &p : ExpectedClips())
        if (!p.startsWith(files.unreadableFolder + "/"))
            expected << p;
    EXPECT_EQ(listed, expected);
}

TEST_F(DamagedCard, EveryClipPlaysToItsEndOrFailsCleanly)
{
    for (const QString &path : ExpectedClips()) {
        SCOPED_TRACE(path.toStdString());
        VideoPanel panel;
        panel.resize(320, 240);
        panel.show();
        FfmpegPlayer player;
        QSignalSpy states(&player, &MediaPlayer::OnState);
        QSignalSpy failed(&player, &MediaPlayer::OnOpenFailed);
        QSignalSpy opened(&player, &MediaPlayer::OnFileOpen);
        player.SetPlaybackSpeed(4.0);
        if (!player.Open(path, panel.Sink(), nullptr)) {
            ADD_FAILURE() << "a file on the card could not be opened at all";
            continue;
        }
        const auto ended = [&] {
            if (!failed.isEmpty())
                return true;
            for (const QList<QVariant> &s : states)
                if (s.at(0).value<PlayerState>() == psEnd)
                    return true;
            return false;
        };
        EXPECT_TRUE(rovana::testing::waitUntil(ended, 20000)) << "neither ended nor failed";
        if (path == files.zeroBytes)
            EXPECT_EQ(failed.size(), 1);
        else if (path != files.cutAtHalf)
            EXPECT_EQ(opened.size(), 1); // intact headers: the clip opens
        player.Stop(true);
    }
}

TEST_F(DamagedCard, TelemetryReadsOrFailsCleanly)
{
    for (const QString &path : ExpectedClips()) {
        SCOPED_TRACE(path.toStdString());
        ClipTelemetry telemetry;
        telemetry.fixes.resize(1);
        const TelemetryReadResult r = ReadClipTelemetry(PathToBytes(path).toStdString(), telemetry);
        if (!r.ok()) {
            EXPECT_FALSE(r.errorText.empty());
            EXPECT_EQ(telemetry.fixes.size(), 1u); // left as it was
        }
        if (path == files.zeroBytes)
            EXPECT_EQ(r.status, TelemetryReadStatus::NotRiff);
        if (path == files.indexMissing) {
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(telemetry.fixes.size(), 2u);
            EXPECT_EQ(telemetry.samples.size(), 20u);
        }
        if (path == files.telemetryCut) {
            // All fixes; the samples whose first byte is still in the file.
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(telemetry.fixes.size(), 2u);
            EXPECT_GT(telemetry.samples.size(), 0u);
            EXPECT_LT(telemetry.samples.size(), 20u);
        }
    }
}

// FIFOs, a link to one and a folder named like clips: nothing waits on them and nothing
// reads them as clips.
TEST_F(DamagedCard, SpecialFilesNamedLikeClipsAreRefusedAtOnce)
{
    for (const QString &path : {files.fifoClip, files.linkToFifo, files.folderClip}) {
        SCOPED_TRACE(path.toStdString());
        ClipTelemetry telemetry;
        telemetry.fixes.resize(1);
        const TelemetryReadResult r = ReadClipTelemetry(PathToBytes(path).toStdString(), telemetry);
        EXPECT_EQ(r.status, TelemetryReadStatus::NotRegular);
        EXPECT_EQ(telemetry.fixes.size(), 1u);
        EXPECT_EQ(ProbeResolution(path), QString());
        FfmpegPlayer player;
        EXPECT_FALSE(player.Open(path, nullptr, nullptr));
        QString message;
        EXPECT_FALSE(CheckRegularFile(path, &message));
        EXPECT_EQ(message, path + " is not a regular file");
    }
}

// The window's start over this card when the program folder cannot be written: the refusal
// is shown once, and the drive and its clips are listed all the same.
TEST_F(DamagedCard, UnwritableProgramFolderStillListsTheCard)
{
    QTemporaryDir prog; // no env/ folder: conf.ini cannot be created, even by root
    qputenv("ROVANA_PROGRAM_DIR", prog.path().toLocal8Bit());
    qputenv("ROVANA_CARD_ROOTS", root.toLocal8Bit());
    {
        rovana::testing::LibraryControls ui;
        const auto library = ui.NewLibrary();
        library->FillDriveList();
        library->ReadCardSettings();
        library->ScanAtStartup();
        library->WaitForProbes();
        QStringList paths;
        for (int i = 0; i < library->RecordCount(); ++i)
            paths << QDir::cleanPath(library->RecordPath(i));
        paths.sort();
        EXPECT_EQ(paths, ExpectedClips());
    }
    qunsetenv("ROVANA_PROGRAM_DIR");
    qunsetenv("ROVANA_CARD_ROOTS");
    EXPECT_EQ(messages, QStringList{"Unable to write to " + prog.path() + "/env/conf.ini"});
    EXPECT_FALSE(QFile::exists(prog.path() + "/env"));
}

TEST_F(DamagedCard, ConfigurationDialogLoadsTheShortSettingsFile)
{
    QFile f(files.shortSettings);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ten = f.readAll();
    ASSERT_EQ(ten.size(), 10);

    QTemporaryDir prog;
    QDir().mkpath(prog.path() + "/env");
    qputenv("ROVANA_PROGRAM_DIR", prog.path().toLocal8Bit());
    {
        device::TfrmConfig dialog(nullptr, root, {root}, 0, 0);
        dialog.show();
        ASSERT_TRUE(rovana::testing::waitUntil([&] { return dialog.isVisible(); }, 5000));
        QCoreApplication::processEvents();
        // The ten bytes over a zeroed block; the rest stays zero.
        const auto &bytes = dialog.settingsBlock().bytes;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(bytes.data()), 10), ten);
        for (int i = 10; i < device::kDeviceSettingsSize; ++i)
            EXPECT_EQ(bytes[size_t(i)], 0) << i;
        dialog.close();
    }
    qunsetenv("ROVANA_PROGRAM_DIR");
}

} // namespace
