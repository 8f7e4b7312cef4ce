// The pure parts of the video export: the stretch split over clips, the tool's argument
// lists, and the burned-in overlay text.
#include "export/ExportOutcome.h"
#include "export/OverlayText.h"
#include "export/ProgressPipeReader.h"
#include "export/StretchMarks.h"
#include "export/VideoExportCommands.h"
#include "telemetry/FixTime.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

// Each expected piece lists the clip index, the start and end within that clip, and where the
// piece begins in the export. For example, 50 to 70 becomes 10 s of clip 0, then clip 1 from 0 to
// 10, placed at 10.
TEST(VideoExportStretch, SplitsOverConsecutiveClips)
{
    // On the joined timeline the clips start at 0, 60 and 120 and end at 150. A stretch starting
    // at 200 therefore gives nothing, an empty 60 to 60 gives nothing, and a start of -5 is cut to
    // 0.
    const std::vector<double> lengths{60, 60, 30};
    struct Case
    {
        double from, to;
        std::vector<StretchPiece> pieces;
    } cases[] = {
        {10, 20, {{0, 10, 20, 0}}},
        {50, 70, {{0, 50, 60, 0}, {1, 0, 10, 10}}},
        {59.5, 125, {{0, 59.5, 60, 0}, {1, 0, 60, 0.5}, {2, 0, 5, 60.5}}},
        {120, 1000, {{2, 0, 30, 0}}}, // the end stops at the last clip's
        {60, 60, {}},
        {200, 300, {}},
        {-5, 2, {{0, 0, 2, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        EXPECT_EQ(SplitStretch(lengths, c.from, c.to), c.pieces);
    }
    // The piece lengths add up: 0.5 + 60 + 5 = 65.5 s.
    EXPECT_DOUBLE_EQ(StretchSeconds(SplitStretch(lengths, 59.5, 125)), 65.5);
}

// Plain seconds, m:ss and h:mm:ss are accepted, so 1:01:15 is 3600 + 60 + 15 = 3675. Once a minute
// field is present, 75 is not taken as seconds.
TEST(VideoExportStretch, TypedTimes)
{
    EXPECT_EQ(ParseStretchTime("75.5"), 75.5);
    EXPECT_EQ(ParseStretchTime("1:15.5"), 75.5);
    EXPECT_EQ(ParseStretchTime("1:01:15"), 3675);
    EXPECT_EQ(ParseStretchTime("1:75"), std::nullopt);
    EXPECT_EQ(ParseStretchTime("-3"), std::nullopt);
    EXPECT_EQ(ParseStretchTime("abc"), std::nullopt);
    // The text keeps one decimal, so 3675.04 prints as 15.0, and a printed time parses back to the
    // same value.
    EXPECT_EQ(StretchTimeText(3675.04), QString("1:01:15.0"));
    EXPECT_EQ(ParseStretchTime(StretchTimeText(75.5)), 75.5);
}

// The filter graphs below read stream 0 as the front picture, stream 1 as sound and stream 2 as
// the rear picture; the sizes are the front and rear pictures.
ExportSource avi(const QString &path, double seconds = 60)
{
    return {path, seconds, 0, 2, 1, {1920, 1080}, {1280, 720}};
}

TEST(VideoExportArguments, OneListPerLayoutOverlayCopyAndStretch)
{
    // The space in the first path checks that a path goes into the list as a single argument, with
    // no quoting.
    const std::vector<ExportSource> two{avi("/c/A 1.avi"), avi("/c/B.avi")};
    const std::vector<StretchPiece> across{{0, 50, 60, 0}, {1, 0, 10, 10}};
    const std::vector<StretchPiece> within{{0, 5, 15.25, 0}};
    // Every list starts with these flags. "-progress pipe:1" writes the key=value progress lines
    // that ProgressPipeReader parses.
    const QStringList common{"-nostdin", "-hide_banner", "-v",     "error",
                             "-nostats", "-progress",    "pipe:1", "-y"};
    // Only the re-encoding cases end with this tail; the copy cases end with their own maps, a
    // copied video stream, AAC sound and the same output.
    const QStringList encode{"-c:v",      "libx264",    "-preset", "superfast", "-crf",
                             "23",        "-c:a",       "aac",     "-b:a",      "128k",
                             "-movflags", "+faststart", "-f",      "mp4",       "/o/x.part"};
    // Each clip's sound is brought to 48 kHz stereo before the concat filter joins the clips.
    const QString sound = "aformat=sample_rates=48000:channel_layouts=stereo";
    // In picture in picture, the rear picture is scaled to 640x360 and overlaid at 1254:26: 1920 -
    // 640 - 26 = 1254, a 26-pixel margin from the right edge and the top. In the side layout each
    // camera is scaled to 960x540 and stacked to 1920x540.
    struct Case
    {
        const char *name;
        std::vector<StretchPiece> pieces;
        ExportLayout layout;
        bool overlay, copy;
        QStringList expected;
    } cases[] = {
        {"front within one clip", within, ExportLayout::Front, false, false,
         common +
             QStringList{"-ss", "5.000", "-to", "15.250", "-i", "/c/A 1.avi", "-filter_complex",
                         "[0:0]scale=1920:1080:flags=bilinear,setsar=1[f0];[0:1]" + sound +
                             "[a0];[f0][a0]concat=n=1:v=1:a=1[x][a];[x]format=yuv420p[v]",
                         "-map", "[v]", "-map", "[a]"} +
             encode},
        {"side with overlay across two clips", across, ExportLayout::Side, true, false,
         common +
             QStringList{
                 "-ss", "50.000", "-to", "60.000", "-i", "/c/A 1.avi", "-ss", "0.000", "-to",
                 "10.000", "-i", "/c/B.avi", "-filter_complex",
                 "[0:0]scale=960:540:flags=bilinear,setsar=1[f0];[0:2]scale=960:540:flags=bilinear,"
                 "setsar=1[r0];[0:1]" +
                     sound +
                     "[a0];[1:0]scale=960:540:flags=bilinear,setsar=1[f1];[1:2]scale=960:540:flags="
                     "bilinear,setsar=1[r1];[1:1]" +
                     sound +
                     "[a1];[f0][r0][a0][f1][r1][a1]concat=n=2:v=2:a=1[f][r][a];[f][r]hstack[x];"
                     "[x]ass=filename=/tmp/w\\\\:1/o.ass:fontsdir=/usr/share/fonts/truetype/"
                     "dejavu,format=yuv420p[v]",
                 "-map", "[v]", "-map", "[a]"} +
             encode},
        {"picture in picture", within, ExportLayout::Pip, false, false,
         common +
             QStringList{"-ss", "5.000", "-to", "15.250", "-i", "/c/A 1.avi", "-filter_complex",
                         "[0:0]scale=1920:1080:flags=bilinear,setsar=1[f0];[0:2]scale=640:360:"
                         "flags=bilinear,setsar=1[r0];"
                         "[0:1]" +
                             sound +
                             "[a0];[f0][r0][a0]concat=n=1:v=2:a=1[f][r][a];[f][r]overlay="
                             "1254:26[x];[x]format=yuv420p[v]",
                         "-map", "[v]", "-map", "[a]"} +
             encode},
        {"rear copied within one clip", within, ExportLayout::Rear, false, true,
         common + QStringList{"-ss", "5.000", "-to", "15.250", "-i", "/c/A 1.avi", "-map", "0:2",
                              "-map", "0:1", "-c:v", "copy", "-c:a", "aac", "-avoid_negative_ts",
                              "make_zero", "-f", "mp4", "/o/x.part"}},
        {"front copied across two clips", across, ExportLayout::Front, false, true,
         common + QStringList{"-f", "concat", "-safe", "0", "-i", "/tmp/list", "-map", "0:0",
                              "-map", "0:1", "-c:v", "copy", "-c:a", "aac", "-avoid_negative_ts",
                              "make_zero", "-f", "mp4", "/o/x.part"}},
    };
    // Cutting across clips uses -ss/-to per input when re-encoding. When copying, a single concat
    // list input is used instead.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VideoExportPlan plan;
        plan.layout = c.layout;
        plan.overlay = c.overlay;
        plan.copy = c.copy;
        plan.output = "/o/x.part";
        // The colon in this path must come out backslash-escaped inside the ass filter text, as
        // the side case expects.
        plan.overlayFile = "/tmp/w:1/o.ass";
        plan.concatListFile = "/tmp/list";
        // An empty refusal means the plan is accepted; each case checks this before building the
        // arguments.
        EXPECT_EQ(VideoExportRefusal(two, c.pieces, plan), QString());
        const QStringList args = VideoExportArguments(two, c.pieces, plan);
        EXPECT_EQ(args, c.expected) << args.join(" ").toStdString();
    }

    // The list a copy across clips reads, with a quote in a name kept.
    const std::vector<ExportSource> quoted{avi("/c/it's.avi"), avi("/c/B.avi")};
    // A single quote in a name is written as '\'' (close the quote, escaped quote, reopen). Each
    // piece gives an inpoint and outpoint in three decimals.
    EXPECT_EQ(ConcatListDocument(quoted, across),
              QString("ffconcat version 1.0\nfile '/c/it'\\''s.avi'\ninpoint 50.000\noutpoint "
                      "60.000\nfile '/c/B.avi'\ninpoint 0.000\noutpoint 10.000\n"));
}

// A clip without sound gets a concat with a=0 and no [a] map. The MP4 source has its picture on
// stream 1 and sound on stream 0, and has no rear stream.
TEST(VideoExportArguments, ClipsWithoutSoundOrCamerasAreHandled)
{
    ExportSource silent = avi("/c/S.avi");
    silent.audioStream = -1;
    ExportSource mp4{"/c/M.mp4", 60, 1, -1, 0, {1280, 720}, {}};
    VideoExportPlan plan;
    plan.output = "/o/x";
    plan.layout = ExportLayout::Front;
    const QStringList args = VideoExportArguments({silent}, {{0, 0, 5, 0}}, plan);
    EXPECT_FALSE(args.contains("[a]"));
    EXPECT_TRUE(
        args.contains("[0:0]scale=1920:1080:flags=bilinear,setsar=1[f0];[f0]concat=n=1:v=1:a=0[x];"
                      "[x]format=yuv420p[v]"));

    // Each refusal is matched by its start. The side layout needs the rear picture the MP4 lacks.
    // A copy is refused together with the overlay and with picture in picture. An empty piece list
    // is refused too.
    struct Refusal
    {
        ExportLayout layout;
        bool overlay, copy;
        std::vector<StretchPiece> pieces;
        QString text;
    } refusals[] = {
        {ExportLayout::Side, false, false, {{0, 0, 5, 0}}, "/c/M.mp4 holds no rear picture."},
        {ExportLayout::Front, true, true, {{0, 0, 5, 0}}, "An original-quality copy"},
        {ExportLayout::Pip, false, true, {{0, 0, 5, 0}}, "An original-quality copy"},
        {ExportLayout::Front, false, false, {}, "The stretch holds nothing"},
    };
    for (const Refusal &r : refusals) {
        plan.layout = r.layout;
        plan.overlay = r.overlay;
        plan.copy = r.copy;
        EXPECT_TRUE(VideoExportRefusal({mp4}, r.pieces, plan).startsWith(r.text))
            << VideoExportRefusal({mp4}, r.pieces, plan).toStdString();
    }
    plan.layout = ExportLayout::Front;
    plan.overlay = plan.copy = false;
    // The front layout, re-encoded without overlay, is accepted for the MP4.
    EXPECT_EQ(VideoExportRefusal({mp4}, {{0, 0, 5, 0}}, plan), QString());
}

// In the side layout the total width is two halves: a 1920x1080 front gives 960x540 halves, while
// a 320x240 front keeps its own size per half. A 4K front is reduced to 1920x1080, and the rear
// layout takes the rear size.
TEST(VideoExportArguments, PictureSizes)
{
    EXPECT_EQ(ExportPictureSize(ExportLayout::Side, {1920, 1080}, {1280, 720}), QSize(1920, 540));
    EXPECT_EQ(ExportPictureSize(ExportLayout::Side, {320, 240}, {160, 120}), QSize(640, 240));
    EXPECT_EQ(ExportPictureSize(ExportLayout::Front, {3840, 2160}, {}), QSize(1920, 1080));
    EXPECT_EQ(ExportPictureSize(ExportLayout::Rear, {1920, 1080}, {1280, 720}), QSize(1280, 720));
}

GpsFix fix(double lat, double lon, int speed, std::optional<FixTime> time)
{
    GpsFix f;
    f.latitude = lat;
    f.longitude = lon;
    f.speedKmh = speed;
    f.fixTime = time;
    return f;
}

// Unit 0 is km/h, 1 is mi/h (100 km/h gives 62) and 2 is knots (100 / 1.852 gives 54). Any other
// unit falls back to km/h. A speed of 300 shows "--", latitude 91 shows "no position", and a
// missing time drops the date part. 0, 0 is still printed as a position.
TEST(VideoExportOverlay, TextOfEachFix)
{
    const FixTime t = *FixTimeFromCalendar({2026, 5, 1, 8, 30, 12});
    const GpsFix moving = fix(37.5665, 126.978, 100, t);
    struct Case
    {
        GpsFix fix;
        int unit;
        QString text;
    } cases[] = {
        {moving, 0, "2026-05-01 08:30:12 UTC   100 km/h   37.566500, 126.978000"},
        {moving, 1, "2026-05-01 08:30:12 UTC   62 mi/h   37.566500, 126.978000"},
        {moving, 2, "2026-05-01 08:30:12 UTC   54 knots   37.566500, 126.978000"},
        {moving, 7, "2026-05-01 08:30:12 UTC   100 km/h   37.566500, 126.978000"},
        {fix(-33.9, -70.25, 300, t), 0,
         "2026-05-01 08:30:12 UTC   -- km/h   -33.900000, -70.250000"},
        {fix(91, 10, 5, std::nullopt), 1, "3 mi/h   no position"},
        {fix(0, 0, 0, std::nullopt), 0, "0 km/h   0.000000, 0.000000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OverlayLine(&c.fix, c.unit), c.text);
    // With no fix at all the line is empty.
    EXPECT_EQ(OverlayLine(nullptr, 0), QString());
}

TEST(VideoExportOverlay, OneLinePerSecondOfEachPiece)
{
    const FixTime t = *FixTimeFromCalendar({2026, 5, 1, 8, 30, 0});
    ClipTelemetry first, second, none;
    // Fix s of the first clip has time t + s and speed 10 * s.
    for (int s = 0; s < 3; ++s)
        first.fixes.push_back(fix(1, 2, 10 * s, t + s));
    second.fixes.push_back(fix(3, 4, 50, t + 3));
    // 1.5 s into the first clip to 1.5 s into the second; the second clip's table ends
    // after one fix; a third clip (an MP4) has no telemetry at all.
    const std::vector<StretchPiece> pieces{{0, 1.5, 3, 0}, {1, 0, 3, 1.5}, {2, 0, 1, 4.5}};
    // The trace runs as follows. Piece 0 starts 1.5 s into clip 0, so second 1 shows from 0 to 0.5
    // and second 2 from 0.5 to 1.5. Piece 1 shows clip 1's only fix from 1.5 to 2.5 and then runs
    // out of fixes. The third clip has no fixes, so it adds nothing.
    const auto events = OverlayEvents(pieces, {first, second, none}, 0);
    const std::vector<OverlayEvent> expected{
        {0, 0.5, "2026-05-01 08:30:01 UTC   10 km/h   1.000000, 2.000000"},
        {0.5, 1.5, "2026-05-01 08:30:02 UTC   20 km/h   1.000000, 2.000000"},
        {1.5, 2.5, "2026-05-01 08:30:03 UTC   50 km/h   3.000000, 4.000000"},
    };
    EXPECT_EQ(events, expected);

    // The subtitle canvas is the export picture size, so text positions match the 1920x540
    // side-by-side picture.
    const QString doc = OverlaySubtitleDocument({1920, 540}, events);
    EXPECT_TRUE(doc.contains("PlayResX: 1920\nPlayResY: 540\n"));
    EXPECT_TRUE(doc.contains("Style: Fix,DejaVu Sans,30,"));
    EXPECT_TRUE(doc.contains("Dialogue: 0,0:00:00.50,0:00:01.50,Fix,,0,0,0,,2026-05-01 08:30:02"));
    // 3725.456 s is 1 h 2 min 5.456 s, rounded to hundredths as 05.46.
    EXPECT_EQ(SubtitleTime(3725.456), QString("1:02:05.46"));
}

TEST(VideoExportProgress, ReadsTheProgressPipe)
{
    // Here 5 s of output reads as 25, which fits a 20 s stretch. An N/A time and an unfinished
    // line give nothing, and a log line's time= is not counted.
    ProgressPipeReader reader(20);
    EXPECT_EQ(reader.feed("frame=1\nout_time_us=N/A\n"), std::nullopt);
    EXPECT_EQ(reader.feed("out_time_us=5000"), std::nullopt); // line not ended yet
    EXPECT_EQ(reader.feed("000\nspeed=2x\n[mp4] a log line time=00:00:19.00\n"), 25);
    // 5.1 s is 25.5 percent, which does not change the whole percent already reported, so nothing
    // is returned.
    EXPECT_EQ(reader.feed("out_time_us=5100000\n"), std::nullopt); // still 25
    EXPECT_EQ(reader.feed("progress=end\n"), 100);
}

// Progress key=value lines are passed over. Output holding only progress lines yields an empty
// reason.
TEST(VideoExportOutcome, QuotesTheToolsOwnReason)
{
    struct Case
    {
        QString output, reason;
    } cases[] = {
        {"out_time_us=1\n[mp4 @ 0x1] /ro/x.mp4: Read-only file system\nprogress=continue\n",
         "Read-only file system"},
        {"av_interleaved_write_frame(): No space left on device\nError writing trailer: No space "
         "left on device\n",
         "No space left on device"},
        {"frame=3\nclip.avi: Invalid data found when processing input\nout_time_us=0\n",
         "clip.avi: Invalid data found when processing input"},
        {"out_time_us=0\nprogress=end\n", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ToolFailureReason(c.output), c.reason);
}

} // namespace

namespace {
// Marking a start past the end drops the end, and marking an end before the start drops the start.
// Reset clears both for a new clip.
TEST(VideoExportMarks, StartAndEndStayInOrder)
{
    StretchMarks marks;
    marks.reset("/c/A.avi");
    marks.markIn(4);
    marks.markOut(9);
    EXPECT_EQ(marks.in(), 4.0);
    EXPECT_EQ(marks.out(), 9.0);
    // The start as a fraction of a 10 s clip: 4 / 10 = 0.4. A missing mark reads as -1.
    EXPECT_DOUBLE_EQ(marks.inFraction(10), 0.4);
    marks.markIn(9.5); // past the end: the end goes
    EXPECT_EQ(marks.out(), std::nullopt);
    EXPECT_EQ(marks.outFraction(10), -1);
    marks.markOut(2); // before the start: the start goes
    EXPECT_EQ(marks.in(), std::nullopt);
    EXPECT_EQ(marks.out(), 2.0);
    marks.reset("/c/B.avi");
    EXPECT_EQ(marks.out(), std::nullopt);
}

// Only the named clip and the later AVI files in name order are kept: the earlier 102954 clip and
// the MP4 are left out.
TEST(VideoExportMarks, FollowingClipsOfTheFolder)
{
    QTemporaryDir dir;
    // Opening each file for writing creates it empty; the temporary QFile closes it at once.
    for (const char *name :
         {"20240315_103000_NOR.avi", "20240315_103006_NOR.avi", "20240315_102954_NOR.avi",
          "20240315_103012_NOR.mp4", "20240315_103018_NOR.avi"})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    EXPECT_EQ(ClipAndFollowing(dir.filePath("20240315_103000_NOR.avi")),
              (QStringList{dir.filePath("20240315_103000_NOR.avi"),
                           dir.filePath("20240315_103006_NOR.avi"),
                           dir.filePath("20240315_103018_NOR.avi")}));
}
} // namespace
