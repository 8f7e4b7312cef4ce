// make-sample-card CARD_ROOT [options]: builds a recorder card with real clips and telemetry
// for tests, benchmarks and the demo.
#include "make_sample_card/CardBuilder.h"
#include "make_sample_card/DamagedCard.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <cstdio>

namespace {
// Parses a WIDTHxHEIGHT string. It writes *size as soon as the pattern matches, even if it then
// returns false. Both sides must be even, from 16 up to 7680 by 4320. For example, "1921x1080"
// matches the pattern but is rejected because 1921 is odd. A digit run too long for toInt becomes
// 0, which fails the lower bound of 16.
bool parseSize(const QString &text, QSize *size)
{
    // The pattern is anchored and takes only digits and a lowercase x, so "1920X1080" or "
    // 1920x1080" do not match.
    const auto m = QRegularExpression("^(\\d+)x(\\d+)$").match(text);
    if (!m.hasMatch())
        return false;
    *size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    // Even sizes: the encoders' 4:2:0 pictures need them.
    return size->width() >= 16 && size->height() >= 16 && size->width() % 2 == 0 &&
           size->height() % 2 == 0 && size->width() <= 7680 && size->height() <= 4320;
}

// Prints the message with the tool's prefix to stderr and returns exit status 1, so each check in
// main can end with a single return fail(...).
int fail(const QString &message)
{
    std::fprintf(stderr, "make-sample-card: %s\n", qPrintable(message));
    return 1;
}
} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before parser.process(app), which reads the command line
    // from it.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Builds a sample recorder card: Normal/, Event/, Emergency/ with AVI clips carrying GPS "
        "and G-sensor telemetry, one MP4 clip, Manual/, Parking/ and __system_ini.cfg.");
    parser.addHelpOption();
    parser.addPositionalArgument("CARD_ROOT", "folder to fill (created when missing)");
    const QCommandLineOption seconds("seconds", "clip length in seconds (default 6)", "N", "6");
    const QCommandLineOption clips("clips",
                                   "FHD AVI clips in each of Normal, Event, Emergency "
                                   "(default 2)",
                                   "N", "2");
    const QCommandLineOption copies("copies", "encode one clip per kind and copy it under every "
                                              "name (fast for many clips)");
    const QCommandLineOption front("front", "front picture size (default 1920x1080)", "WxH",
                                   "1920x1080");
    const QCommandLineOption rear("rear", "rear picture size (default 1280x720)", "WxH",
                                  "1280x720");
    const QCommandLineOption hd("hd", "front picture size of the one HD clip (default 1280x720)",
                                "WxH", "1280x720");
    const QCommandLineOption codec("codec", "mjpeg, mpeg4 or h264 (default mjpeg)", "NAME",
                                   "mjpeg");
    const QCommandLineOption fps("fps", "frames per second (default 10)", "N", "10");
    const QCommandLineOption damaged(
        "damaged", "then damage it as a power cut would: a clip cut at half, a clip of zero "
                   "bytes, a clip without its index, a telemetry chunk cut short, a 10-byte "
                   "settings file and an unreadable Emergency folder");
    const QCommandLineOption drive(
        "drive",
        "instead of the clips above: a drive of N clips back to back, mostly in Normal "
        "with one Event and one Emergency clip in the middle, the GPS track running on",
        "N");
    const QCommandLineOption drives("drives",
                                    "with --drive: this many drives, 5 minutes apart "
                                    "(default 1)",
                                    "N", "1");
    parser.addOptions(
        {seconds, clips, copies, front, rear, hd, codec, fps, damaged, drive, drives});
    // Qt's process() prints help and exits for --help, and reports unknown options and exits, so
    // the code below only sees accepted options.
    parser.process(app);

    // Exactly one folder must be named; zero or several positional arguments end the run.
    if (parser.positionalArguments().size() != 1)
        return fail("exactly one CARD_ROOT is needed (see --help)");
    rovana::sample::CardOptions o;
    o.root = parser.positionalArguments().first();
    // The ok flags catch text that is not a number, since toInt returns 0 for it and 0 would
    // otherwise reach the range checks.
    bool ok1, ok2, ok3;
    o.encode.seconds = parser.value(seconds).toInt(&ok1);
    o.clips = parser.value(clips).toInt(&ok2);
    o.encode.fps = parser.value(fps).toInt(&ok3);
    // Every numeric option is checked against a closed range before any file is built, so a bad
    // value leaves the card root untouched.
    if (!ok1 || o.encode.seconds < 1 || o.encode.seconds > 3600)
        return fail("--seconds must be 1 to 3600");
    if (!ok2 || o.clips < 0 || o.clips > 100000)
        return fail("--clips must be 0 to 100000");
    if (!ok3 || o.encode.fps < 1 || o.encode.fps > 60)
        return fail("--fps must be 1 to 60");
    if (!parseSize(parser.value(front), &o.front))
        return fail("--front must be WIDTHxHEIGHT with even numbers, e.g. 1920x1080");
    if (!parseSize(parser.value(rear), &o.rear))
        return fail("--rear must be WIDTHxHEIGHT with even numbers, e.g. 1280x720");
    if (!parseSize(parser.value(hd), &o.hdFront))
        return fail("--hd must be WIDTHxHEIGHT with even numbers, e.g. 1280x720");
    o.encode.codec = parser.value(codec);
    // The codec name is compared case-sensitively, so "MJPEG" is rejected.
    if (!QStringList{"mjpeg", "mpeg4", "h264"}.contains(o.encode.codec))
        return fail("--codec must be mjpeg, mpeg4 or h264");
    o.copies = parser.isSet(copies);
    // --drive and --drives are only read when --drive is given; --drives alone is not read here.
    if (parser.isSet(drive)) {
        bool ok4, ok5;
        o.driveClips = parser.value(drive).toInt(&ok4);
        o.drives = parser.value(drives).toInt(&ok5);
        if (!ok4 || o.driveClips < 1 || o.driveClips > 100000)
            return fail("--drive must be 1 to 100000");
        if (!ok5 || o.drives < 1 || o.drives > 1000)
            return fail("--drives must be 1 to 1000");
    }

    // The timer starts after parsing, so the printed time covers only building the card.
    QElapsedTimer timer;
    timer.start();
    // --damaged takes a separate path: BuildDamagedCard builds the card itself and returns before
    // the CardBuilder below runs. The printed list gives the six power-cut paths and leaves out
    // the FIFO, link, folder and odd-named clips.
    if (parser.isSet(damaged)) {
        rovana::sample::DamagedCardFiles files;
        QString error;
        if (!rovana::sample::BuildDamagedCard(o, &files, &error))
            return fail(error);
        // The elapsed time is in milliseconds and is divided by 1000 and printed to one decimal,
        // so 2340 ms shows as "2.3 s".
        std::printf("make-sample-card: damaged card in %s (%.1f s)\n cut at half: %s\n zero "
                    "bytes: %s\n index missing: %s\n telemetry cut short: %s\n settings: "
                    "%s\n unreadable folder: %s\n",
                    qPrintable(o.root), timer.elapsed() / 1000.0, qPrintable(files.cutAtHalf),
                    qPrintable(files.zeroBytes), qPrintable(files.indexMissing),
                    qPrintable(files.telemetryCut), qPrintable(files.shortSettings),
                    qPrintable(files.unreadableFolder));
        return 0;
    }
    // On failure the builder's own error() text becomes the message, and on success filesWritten()
    // gives the count that is printed.
    rovana::sample::CardBuilder builder(o);
    if (!builder.build())
        return fail(builder.error());
    std::printf("make-sample-card: %d files in %s (%.1f s)\n", builder.filesWritten(),
                qPrintable(o.root), timer.elapsed() / 1000.0);
    return 0;
}
