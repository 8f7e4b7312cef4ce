// The stretch of a video export marked on a trip's timeline: trip time to the clips' pieces,
// in trip order, and the marks following playback through the trip on the seek bar.
#include "export/ExportTimeline.h"
#include "export/VideoExportControls.h"
#include "widgets/SeekBar.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

struct ClipAt
{
    const char *path;
    qint64 startS;  // seconds from the trip's start
    qint64 lengthS; // -1: not known
};

Trip tripOf(std::initializer_list<ClipAt> clips)
{
    Trip trip;
    trip.startMs = 1'700'000'000'000;
    for (const ClipAt &c : clips) {
        TripClip clip;
        clip.path = c.path;
        clip.startMs = trip.startMs + c.startS * 1000;
        clip.lengthMs = c.lengthS < 0 ? -1 : c.lengthS * 1000;
        trip.clips << clip;
        trip.endMs = std::max(trip.endMs, clip.endMs());
    }
    return trip;
}

// A moment of the trip as playback sees it: a clip and the time in it.
struct Moment
{
    int clip;
    double seconds;
};

TEST(VideoExportTrip, MarksInTripTimeBecomeTheClipsPiecesInTripOrder)
{
    // What the export is expected to read: clip path, its in and out point, where the piece
    // goes in the exported video.
    struct Piece
    {
        QString path;
        double from, to, outputStart;
        bool operator==(const Piece &) const = default;
    };
    struct Case
    {
        const char *name;
        Trip trip;
        Moment in, out;
        std::vector<Piece> pieces;
    } cases[] = {
        {"back to back, across two clips",
         tripOf({{"/N/A.avi", 0, 60}, {"/N/B.avi", 60, 60}, {"/N/C.avi", 120, 60}}),
         {0, 50},
         {1, 10},
         {{"/N/A.avi", 50, 60, 0}, {"/N/B.avi", 0, 10, 10}}},
        {"an Event clip between Normal ones is taken in trip order",
         tripOf({{"/N/A.avi", 0, 60}, {"/E/B.avi", 60, 60}, {"/N/C.avi", 120, 60}}),
         {0, 30},
         {2, 15},
         {{"/N/A.avi", 30, 60, 0}, {"/E/B.avi", 0, 60, 30}, {"/N/C.avi", 0, 15, 90}}},
        {"a gap between clips is left out",
         tripOf({{"/N/A.avi", 0, 60}, {"/N/B.avi", 90, 60}}),
         {0, 50},
         {1, 10},
         {{"/N/A.avi", 50, 60, 0}, {"/N/B.avi", 0, 10, 10}}},
        {"overlapping clips: the earlier plays on, the later takes over at its end",
         tripOf({{"/N/A.avi", 0, 60}, {"/N/B.avi", 58, 60}}),
         {0, 55},
         {1, 5},
         {{"/N/A.avi", 55, 60, 0}, {"/N/B.avi", 2, 5, 5}}},
        {"a clip lying within the one before plays no part",
         tripOf({{"/N/A.avi", 0, 60}, {"/N/B.avi", 10, 20}, {"/N/C.avi", 60, 60}}),
         {0, 20},
         {2, 5},
         {{"/N/A.avi", 20, 60, 0}, {"/N/C.avi", 0, 5, 40}}},
        {"within one clip of the trip",
         tripOf({{"/N/A.avi", 0, 60}, {"/N/B.avi", 60, 60}}),
         {1, 12.5},
         {1, 42},
         {{"/N/B.avi", 12.5, 42, 0}}},
        {"a clip of unknown length is read for what it holds",
         tripOf({{"/N/A.avi", 0, 60}, {"/N/B.avi", 60, -1}}),
         {0, 50},
         {1, 0},
         {{"/N/A.avi", 50, 60, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ExportTimeline timeline = TripExportTimeline(c.trip);
        const double from = TripSecondsAt(c.trip, c.in.clip, c.in.seconds);
        const double to = TripSecondsAt(c.trip, c.out.clip, c.out.seconds);
        // The export reads the clips the stretch reaches, at their places in the trip; the
        // lengths it then finds are the listed ones here.
        const ReachedClips reached =
            ClipsReached(timeline, from, to, [](const QString &) { return 0.0; });
        ASSERT_EQ(reached.starts.size(), size_t(reached.clips.size()));
        std::vector<PlacedClip> placed;
        for (qsizetype i = 0; i < reached.clips.size(); ++i) {
            const qsizetype at = timeline.clips.indexOf(reached.clips[i]);
            placed.push_back({reached.starts[i], std::max(0.0, timeline.lengths[at])});
        }
        std::vector<Piece> pieces;
        for (const StretchPiece &p : SplitPlacedStretch(placed, from, to))
            pieces.push_back({reached.clips[p.clip], p.from, p.to, p.outputStart});
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].path, c.pieces[i].path);
            EXPECT_DOUBLE_EQ(pieces[i].from, c.pieces[i].from);
            EXPECT_DOUBLE_EQ(pieces[i].to, c.pieces[i].to);
            EXPECT_DOUBLE_EQ(pieces[i].outputStart, c.pieces[i].outputStart);
        }
    }
}

TEST(VideoExportTrip, ClipsReachedBackToBackStopAtTheEndOrAnUnreadableClip)
{
    ExportTimeline lone;
    lone.key = "/N/A.avi";
    lone.clips = QStringList{"/N/A.avi", "/N/B.avi", "/N/C.avi", "/N/D.avi"};
    auto probe = [](const QString &clip) { return clip == "/N/C.avi" ? 0.0 : 60.0; };
    EXPECT_EQ(ClipsReached(lone, 10, 50, probe).clips, QStringList{"/N/A.avi"});
    EXPECT_EQ(ClipsReached(lone, 50, 70, probe).clips, (QStringList{"/N/A.avi", "/N/B.avi"}));
    // C cannot be read: the stretch ends with B.
    EXPECT_EQ(ClipsReached(lone, 50, 500, probe).clips, (QStringList{"/N/A.avi", "/N/B.avi"}));
    EXPECT_TRUE(ClipsReached(lone, 50, 70, probe).starts.empty());
}

TEST(VideoExportTrip, MarksStayOnTheTripWhilePlaybackMovesThroughIt)
{
    QWidget window;
    auto *bar = new SeekBar(&window);
    bar->setRange(0, 1200);
    const Trip trip = tripOf({{"/N/A.avi", 0, 60}, {"/E/B.avi", 60, 60}});
    std::optional<TripPlace> place = TripPlace{trip, 0};
    QString clip = "/N/A.avi";
    qint64 positionUs = 50'000'000;
    VideoExportControls controls(bar, &window,
                                 {[&] { return clip; }, [&] { return positionUs; },
                                  [] { return qint64(60'000'000); }, [] { return 0; },
                                  [&] { return place; }});
    controls.MarkIn();
    // Playback goes on into the trip's next clip: the bar is set up for it anew.
    clip = "/E/B.avi";
    place->clip = 1;
    positionUs = 10'000'000;
    bar->setRange(0, 1300);
    EXPECT_EQ(controls.marks.in(), 50.0);
    controls.MarkOut();
    EXPECT_EQ(controls.marks.out(), 70.0);
    EXPECT_DOUBLE_EQ(bar->exportStretchStart(), 50.0 / 120);
    EXPECT_DOUBLE_EQ(bar->exportStretchEnd(), 70.0 / 120);
    EXPECT_EQ(controls.timeline().clips, (QStringList{"/N/A.avi", "/E/B.avi"}));

    // The same clip played on its own is another timeline: the marks go.
    place.reset();
    bar->setRange(0, 1200);
    EXPECT_EQ(controls.marks.in(), std::nullopt);
    EXPECT_EQ(controls.marks.out(), std::nullopt);
    EXPECT_EQ(bar->exportStretchStart(), -1);
    controls.MarkIn();
    EXPECT_EQ(controls.marks.in(), 10.0);
    EXPECT_DOUBLE_EQ(bar->exportStretchStart(), 10.0 / 60);
}

} // namespace
