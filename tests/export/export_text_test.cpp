// The pure pieces of the exports: output assembly, progress, command lines.
#include "export/ConsoleOutput.h"
#include "export/ExportCommands.h"
#include "export/ExportProgress.h"

#include <gtest/gtest.h>

using namespace rovana;

// Each read is reduced on its own: two carriage returns in a row become one, and per these cases
// three or four in a row become two. A lone carriage return and a "\r\n" pass unchanged, and an
// empty read gives an empty result.
TEST(ConsoleOutput, ReducesCarriageReturnPairsWithinOneRead)
{
    struct Case
    {
        QByteArray read, expected;
    } cases[] = {
        {"frame=1\r\rframe=2\r\r", "frame=1\rframe=2\r"},
        {"a\r\r\rb", "a\r\rb"},
        {"a\r\r\r\rb", "a\r\rb"},
        {"line\r\n", "line\r\n"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReduceDoubleCarriageReturns(c.read), c.expected) << c.read.toStdString();
}

TEST(ConsoleOutput, PairSplitBetweenReadsStaysAsWritten)
{
    // Here the pair falls across two feeds ("a\r", then "\rb"), so the assembler keeps both
    // carriage returns. The same bytes in a single feed lose one of them.
    ConsoleOutputAssembler split;
    EXPECT_EQ(split.feed("a\r"), QString("a\r"));
    EXPECT_EQ(split.feed("\rb"), QString("\rb"));

    ConsoleOutputAssembler whole;
    EXPECT_EQ(whole.feed("a\r\rb"), QString("a\rb"));
}

TEST(ConsoleOutput, CharacterSplitBetweenReadsIsKeptWhole)
{
    // Each of the first two characters takes several bytes in UTF-8, so feeding one byte at a time
    // splits them. The joined text can only match if incomplete bytes are held until the rest of
    // the character arrives.
    const QByteArray utf8 = QString::fromUtf8("후방 ok").toUtf8();
    ConsoleOutputAssembler assembler;
    QString joined;
    for (qsizetype i = 0; i < utf8.size(); ++i)
        joined += assembler.feed(utf8.mid(i, 1));
    EXPECT_EQ(joined, QString::fromUtf8("후방 ok"));
}

TEST(ConsoleOutput, LastLinesSkipBlankLinesAndProgressReturns)
{
    // A lone carriage return ends a line just as "\n" does, and blank lines are skipped. With 2,
    // only the last two non-blank lines remain; with 10, all four come back; an empty output gives
    // an empty result.
    const QString output = "head\nframe=1\rframe=2\r\nclip.avi: No such file or directory\n\n";
    EXPECT_EQ(LastOutputLines(output, 2), QString("frame=2\nclip.avi: No such file or directory"));
    EXPECT_EQ(LastOutputLines(output, 10),
              QString("head\nframe=1\nframe=2\nclip.avi: No such file or directory"));
    EXPECT_EQ(LastOutputLines(QString(), 3), QString());
}

TEST(ExportProgress, ProgressText)
{
    // Without a percentage the text has no figure; with 42 it ends in " 42%".
    EXPECT_EQ(StillPicturesProgressText(std::nullopt),
              QString("Now extracting images from file..."));
    EXPECT_EQ(StillPicturesProgressText(42), QString("Now extracting images from file... 42%"));
}

TEST(ExportCommands, ClipKindsAndStreams)
{
    struct Case
    {
        const char *path;
        ClipKind kind;
        std::optional<int> front;
    } cases[] = {
        {"/card/Normal/A1.avi", ClipKind::Avi, 0},
        {"/card/Normal/A1.AVI", ClipKind::Avi, 0},
        {"/card/Event/B2.mp4", ClipKind::Mp4, 1},
        {"/card/Event/B2.Mp4", ClipKind::Mp4, 1},
        {"/card/x.avi.mkv", ClipKind::Other, std::nullopt},
        {"/card/avi", ClipKind::Other, std::nullopt},
        {"/card.avi/clip", ClipKind::Other, std::nullopt},
    };
    // The extension is matched without regard to case, and only at the end of the file name.
    // "x.avi.mkv", a file named "avi" and a folder named "card.avi" all give Other and no front
    // stream. An AVI's front is stream 0, an MP4's is stream 1.
    for (const Case &c : cases) {
        EXPECT_EQ(ClipKindOf(c.path), c.kind) << c.path;
        EXPECT_EQ(FrontStreamIndex(c.path), c.front) << c.path;
    }
}

TEST(ExportCommands, PictureNamesCutBeforeTheFirstPoint)
{
    // The name is cut at the first point of the file name, not of the folder. "A1.B2.avi" gives
    // "A1", and a name with no point leaves an empty base, hence the double underscore.
    EXPECT_EQ(StillPicturePattern("FRONT_", "/card/Normal/A1.B2.avi"),
              QString("FRONT_A1_%03d.bmp"));
    EXPECT_EQ(StillPicturePattern("REAR_", "/card/my.dir/A1.avi"), QString("REAR_A1_%03d.bmp"));
    EXPECT_EQ(StillPicturePattern("FRONT_", "/card/Normal/NOPOINT"), QString("FRONT__%03d.bmp"));
}

TEST(ExportCommands, FolderJoinNeverDoublesTheSeparator)
{
    // Exactly one slash separates folder and file, whether or not the folder already ends with
    // one.
    EXPECT_EQ(JoinFolderFile("/", "FRONT_A1_%03d.bmp"), QString("/FRONT_A1_%03d.bmp"));
    EXPECT_EQ(JoinFolderFile("/media/shots/", "x"), QString("/media/shots/x"));
    EXPECT_EQ(JoinFolderFile("/media/shots", "x"), QString("/media/shots/x"));
}

TEST(ExportCommands, ArgumentListsKeepNamesWhole)
{
    // The path with spaces and shell characters must come back as a single list element,
    // unchanged. In the output name, the folder's "%" is doubled, since "%" starts the "%03d"
    // picture-number pattern.
    const QString clip = "/card/My Clips/A1 $(reboot);.avi";
    const QStringList stills = StillPicturesArguments(clip, 0, "/home/u/100% shots", "FRONT_");
    const QStringList expected{"-nostdin",
                               "-hide_banner",
                               "-v",
                               "error",
                               "-nostats",
                               "-progress",
                               "pipe:1",
                               "-i",
                               clip,
                               "-map",
                               "0:0",
                               "-vf",
                               "select='isnan(prev_selected_t)+gte(floor(t)-floor("
                               "prev_selected_t),1)'",
                               "-fps_mode",
                               "vfr",
                               "/home/u/100%% shots/FRONT_A1 $(reboot);_%03d.bmp",
                               "-y"};
    EXPECT_EQ(stills, expected);

    // Element 10 is the value after "-map" and element 15 the output pattern. Stream 1 gives
    // "0:1", and folder "/" joins to "/FRONT_B_%03d.bmp".
    EXPECT_EQ(StillPicturesArguments("/c/B.mp4", 1, "/", "FRONT_").at(10), QString("0:1"));
    EXPECT_EQ(StillPicturesArguments("/c/B.mp4", 1, "/", "FRONT_").at(15),
              QString("/FRONT_B_%03d.bmp"));

    // The rear clip maps stream 2 and copies it without re-encoding into an AVI container at the
    // given path.
    const QStringList rear = RearClipArguments(clip, "/out dir/Rear.avi");
    const QStringList expectedRear{
        "-nostdin", "-hide_banner",      "-i", clip, "-map", "0:2", "-c", "copy", "-f",
        "avi",      "/out dir/Rear.avi", "-y"};
    EXPECT_EQ(rear, expectedRear);
}
