// Exports judged by what they leave on disk, on real runs of the ffmpeg tool: a good export,
// a clip without rear pictures, a full disk, a read-only folder and Cancel each end with the
// right message and without stray files; a stretch across two clips has its length.
#include "export/ExportMedia.h"
#include "export/ExportSession.h"
#include "export/PictureSaveJob.h"
#include "export/VideoExportJob.h"
#include "export_fixture.h"
#include "platform/Messages.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace rovana;
using rovana::testing::exportClips;

namespace {

// A small tmpfs mounted for the test (root only), read-only or nearly full.
class ScratchMount
{
public:
    ScratchMount(const QString &options)
    {
        if (::geteuid() != 0 || !dir_.isValid())
            return;
        mounted_ = ::mount("tmpfs", dir_.path().toLocal8Bit().constData(), "tmpfs", 0,
                           options.toLocal8Bit().constData()) == 0;
    }
    ~ScratchMount()
    {
        if (mounted_)
            ::umount2(dir_.path().toLocal8Bit().constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    void remountReadOnly()
    {
        ::mount(nullptr, dir_.path().toLocal8Bit().constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                nullptr);
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

struct Result
{
    bool succeeded = false;
    QString message;
};

Result runJob(VideoExportJob &job, const std::function<void(int)> &onProgress = {})
{
    Result r;
    if (!job.start())
        return {false, job.message()};
    QEventLoop loop;
    QObject::connect(&job, &VideoExportJob::finished, &loop, [&](bool ok, const QString &m) {
        r = {ok, m};
        loop.quit();
    });
    if (onProgress)
        QObject::connect(&job, &VideoExportJob::progress, &loop, onProgress);
    QTimer::singleShot(120000, &loop, [&] {
        ADD_FAILURE() << "export did not end";
        loop.quit();
    });
    loop.exec();
    return r;
}

// Saves the picture at 1.5 s of `clip` (front, rear or both side by side) into `target`.
Result savePicture(const QString &clip, bool front, bool rear, const QString &target,
                   const QString &frontFilters = {})
{
    PictureSaveRequest request;
    request.clip = clip;
    request.positionUs = 1'500'000;
    if (front)
        request.front = PictureRead{0, frontFilters};
    if (rear)
        request.rear = PictureRead{2, {}};
    request.compose = [](const QImage &f, const QImage &r) {
        if (f.isNull() || r.isNull())
            return f.isNull() ? r : f;
        QImage both(f.width() + r.width(), f.height(), QImage::Format_RGB32);
        both.fill(Qt::black);
        QPainter p(&both);
        p.drawImage(0, 0, f);
        p.drawImage(f.width(), 0, r);
        return both;
    };
    request.target = target;
    PictureSaveJob job(request);
    if (!job.start())
        return {false, job.message()};
    // Nothing is written before the tool has run: the caller's thread is not held up.
    EXPECT_TRUE(job.running());
    EXPECT_FALSE(QFile::exists(target));
    Result r;
    QEventLoop loop;
    QObject::connect(&job, &PictureSaveJob::finished, &loop, [&](bool ok, const QString &m) {
        r = {ok, m};
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, [&] {
        ADD_FAILURE() << "picture save did not end";
        loop.quit();
    });
    loop.exec();
    return r;
}

class ExportTruthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(exportClips().avi.isEmpty());
        QDir().mkpath(programDir.path() + "/env");
        qputenv("ROVANA_PROGRAM_DIR", programDir.path().toLocal8Bit());
        SetMessageSink([this](const MessageRecord &m) {
            messages.push_back(m);
            return true;
        });
    }
    void TearDown() override
    {
        ResetMessageSink();
        qunsetenv("ROVANA_PROGRAM_DIR");
    }

    VideoExportRequest request(const QString &output) const
    {
        VideoExportRequest r;
        r.clips = {exportClips().avi};
        r.layout = ExportLayout::Side;
        r.overlay = true;
        r.output = output;
        return r;
    }

    // Runs the rear-clip save of the session into `target` and returns its messages.
    std::vector<MessageRecord> saveRear(const QString &clip, const QString &target)
    {
        messages.clear();
        QLabel label;
        ExportSession session(
            &label, [clip] { return clip; }, nullptr);
        session.chooseSaveFile = [target](const QString &, const QString &) { return target; };
        session.btnSaveRearClick();
        QEventLoop loop;
        QObject::connect(&session, &ExportSession::consoleRunEnded, &loop, &QEventLoop::quit);
        if (session.consoleRunCount > 0)
            loop.exec();
        return messages;
    }

    QTemporaryDir programDir;
    QTemporaryDir work;
    std::vector<MessageRecord> messages;
};

TEST_F(ExportTruthTest, GoodExportsAreSavedWhole)
{
    // Side by side with the overlay, then the front copied: each file in place, nothing else.
    const QString out = work.path() + "/side.mp4";
    VideoExportJob job(request(out));
    int lastPercent = -1;
    const Result r = runJob(job, [&](int p) { lastPercent = p; });
    EXPECT_TRUE(r.succeeded) << r.message.toStdString();
    EXPECT_EQ(r.message, QString("Successfully saved"));
    EXPECT_EQ(lastPercent, 100);
    EXPECT_TRUE(HoldsPictures(out));
    EXPECT_NEAR(MediaSeconds(out), 3.0, 0.3);
    // The 320x240 front beside the rear scaled up to its height, and the sound.
    const auto streams = rovana::testing::runProgram(
        "ffprobe",
        {"-v", "error", "-show_entries", "stream=codec_name,width,height", "-of", "csv=p=0", out});
    EXPECT_EQ(streams.value_or("").trimmed().split('\n'), (QStringList{"h264,640,240", "aac"}));

    VideoExportRequest copy = request(work.path() + "/front copy.mp4");
    copy.layout = ExportLayout::Front;
    copy.overlay = false;
    copy.copy = true;
    VideoExportJob copyJob(copy);
    EXPECT_TRUE(runJob(copyJob).succeeded);
    EXPECT_EQ(entries(work.path()), (QStringList{"front copy.mp4", "side.mp4"}));

    // The rear clip of the viewer, named without an extension in a folder that does not
    // exist yet: the question, then the clip with ".avi" added.
    const auto saved = saveRear(exportClips().avi, work.path() + "/new folder/rear");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].text,
              "The folder " + work.path() + "/new folder does not exist. Create it?");
    EXPECT_EQ(saved[1].text, QString("Successfully saved"));
    EXPECT_EQ(entries(work.path() + "/new folder"), QStringList{"rear.avi"});
    EXPECT_TRUE(HoldsPictures(work.path() + "/new folder/rear.avi"));
}

TEST_F(ExportTruthTest, StretchAcrossTwoClipsHasItsLength)
{
    struct Case
    {
        bool copy;
        ExportLayout layout;
    } cases[] = {{false, ExportLayout::Side}, {true, ExportLayout::Rear}};
    for (const Case &c : cases) {
        VideoExportRequest r = request(work.path() + "/two.mp4");
        r.clips = {exportClips().avi, exportClips().avi};
        r.from = 1.2;
        r.to = 4.7;
        r.copy = c.copy;
        r.overlay = !c.copy;
        r.layout = c.layout;
        VideoExportJob job(r);
        const Result result = runJob(job);
        EXPECT_TRUE(result.succeeded) << result.message.toStdString();
        EXPECT_NEAR(MediaSeconds(r.output), 3.5, 0.3) << "copy " << c.copy;
    }
}

TEST_F(ExportTruthTest, ShownPictureIsSavedAtTheClipsResolution)
{
    struct Case
    {
        bool front, rear;
        QString frontFilters;
        QSize size;
    } cases[] = {
        {true, false, {}, {320, 240}},
        {false, true, {}, {160, 120}},
        {true, true, {}, {480, 240}},
        {true, false, "scale=100:50", {100, 50}}, // the chain's filters are applied
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString target = work.path() + QString("/shot %1.png").arg(++n);
        SCOPED_TRACE(target.toStdString());
        const Result r = savePicture(exportClips().avi, c.front, c.rear, target, c.frontFilters);
        EXPECT_TRUE(r.succeeded) << r.message.toStdString();
        EXPECT_EQ(r.message, target);
        EXPECT_EQ(QImage(target).size(), c.size);
    }
    // Only the pictures: no temporary file of the saving is left beside them.
    EXPECT_EQ(entries(work.path()).size(), n);
}

TEST_F(ExportTruthTest, ClipWithoutRearPicturesIsNoSuccess)
{
    // The tool exits 0 and writes a file without a picture in it: both the rear-clip save
    // and a rear video export say so and leave nothing.
    const auto saved = saveRear(exportClips().noRear, work.path() + "/Rear.avi");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front().kind, MessageKind::Error);
    EXPECT_TRUE(
        saved.front().text.startsWith("The export failed: the tool wrote a file without pictures."))
        << saved.front().text.toStdString();
    VideoExportRequest r = request(work.path() + "/rear.mp4");
    r.clips = {exportClips().noRear};
    r.layout = ExportLayout::Rear;
    VideoExportJob job(r);
    const Result result = runJob(job);
    EXPECT_FALSE(result.succeeded);
    EXPECT_TRUE(result.message.startsWith("The export failed")) << result.message.toStdString();
    // The shown picture with its rear.
    const Result picture = savePicture(exportClips().noRear, true, true, work.path() + "/s.png");
    EXPECT_FALSE(picture.succeeded);
    EXPECT_TRUE(picture.message.startsWith("The export failed: ")) << picture.message.toStdString();
    // A clip that is not there: the tool's own reason.
    const Result missing =
        savePicture(work.path() + "/gone.avi", true, false, work.path() + "/m.png");
    EXPECT_FALSE(missing.succeeded);
    EXPECT_TRUE(missing.message.startsWith("The export failed: No such file or directory."))
        << missing.message.toStdString();
    EXPECT_TRUE(entries(work.path()).isEmpty()) << entries(work.path()).join(",").toStdString();
}

TEST_F(ExportTruthTest, FullAndReadOnlyDisksSayWhyAndLeaveNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    struct Case
    {
        const char *options;
        bool readOnly;
        QString reason;
    } cases[] = {{"size=24k", false, "No space left on device"},
                 {"size=1m", true, "Read-only file system"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        ScratchMount disk(c.options);
        if (!disk.mounted())
            GTEST_SKIP() << "tmpfs cannot be mounted here";
        if (c.readOnly)
            disk.remountReadOnly();
        VideoExportJob job(request(disk.path() + "/out.mp4"));
        const Result r = runJob(job);
        EXPECT_FALSE(r.succeeded);
        EXPECT_TRUE(r.message.startsWith("The export failed: " + c.reason))
            << r.message.toStdString();
        EXPECT_TRUE(entries(disk.path()).isEmpty()) << entries(disk.path()).join(",").toStdString();

        // The still pictures of the viewer: the same reason, no picture left.
        messages.clear();
        QLabel label;
        const QString clip = exportClips().avi;
        ExportSession session(
            &label, [clip] { return clip; }, nullptr);
        const QString folder = disk.path();
        session.chooseFolder = [folder](const QString &) { return folder; };
        session.btnImgSaveFrontClick();
        QEventLoop loop;
        QObject::connect(&session, &ExportSession::consoleRunEnded, &loop, &QEventLoop::quit);
        if (session.consoleRunCount > 0)
            loop.exec();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages.front().text.startsWith("The export failed: " + c.reason))
            << messages.front().text.toStdString();
        EXPECT_TRUE(entries(disk.path()).isEmpty());

        // The shown picture: the same reason, nothing left.
        const Result picture = savePicture(clip, true, true, disk.path() + "/shot.png");
        EXPECT_FALSE(picture.succeeded);
        EXPECT_TRUE(picture.message.startsWith("The export failed: " + c.reason))
            << picture.message.toStdString();
        EXPECT_TRUE(entries(disk.path()).isEmpty());
    }
}

TEST_F(ExportTruthTest, CancelRemovesWhatTheToolWrote)
{
    // A stand-in tool that writes part of its output file, reports progress and goes on.
    QFile tool(programDir.path() + "/env/ffmpeg");
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\nfor last; do :; done\necho partial > \"$last\"\n"
               "echo out_time_us=1000000\nexec sleep 30\n");
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString earlier = work.path() + "/out.mp4";
    QFile old(earlier);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier export");
    old.close();

    VideoExportJob job(request(earlier));
    const Result r = runJob(job, [&](int) { job.cancel(); });
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.message, QString("The export was cancelled; nothing was kept."));
    // The earlier file of that name is untouched; the tool's partial file is gone.
    EXPECT_EQ(entries(work.path()), QStringList{"out.mp4"});
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("an earlier export"));
}

} // namespace
