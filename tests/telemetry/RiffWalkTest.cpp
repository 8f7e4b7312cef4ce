// Finding the telemetry chunks by the clip's RIFF structure, against the byte search that
// stays the answer wherever the structure is not sound.
#include "TelemetryFiles.h"
#include "telemetry/ChunkLocator.h"
#include "telemetry/TelemetryReader.h"

#include <fcntl.h>
#include <unistd.h>

namespace rovana::testing {
namespace {

using sample::DataChunk;
using sample::GpsData;
using sample::GpsRecord;
using sample::GSensorData;
using sample::PutLe32;
using sample::PutTag;
using sample::RiffChunk;

GpsRecord Speed(uint16_t kmh)
{
    GpsRecord r;
    r.latitudeNmea = 3733.5;
    r.speed = kmh;
    return r;
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes List(const char *form, const Bytes &children)
{
    return RiffChunk("LIST", Cat({TagBytes(form), children}));
}

Bytes Riff(const Bytes &children, std::optional<uint32_t> sizeField = std::nullopt)
{
    Bytes out;
    PutTag(out, "RIFF");
    PutLe32(out, sizeField.value_or(uint32_t(children.size() + 4)));
    PutTag(out, "AVI ");
    return Cat({out, children});
}

// The recorder's chunks, 11 km/h and G-sensor x = 1.
const Bytes kTelemetry = sample::TelemetryBlock({Speed(11), Speed(12)}, {{0x80, 0x7F, 0x7F}});
// A picture whose compressed bytes happen to hold both anchors and chunk ids: 99 km/h, x = 2.
const Bytes kDecoyPicture =
    RiffChunk("00dc", Cat({TagBytes("gpsa"), DataChunk("gps0", GpsData({Speed(99)})),
                           TagBytes("gsea"), DataChunk("gsen", GSensorData({{0x81, 0, 0}}))}));
const Bytes kHeaders = List("hdrl", RiffChunk("avih", Bytes(56, 0)));
const Bytes kMovi = List("movi", Cat({RiffChunk("00dc", Bytes(301, 7)), kDecoyPicture}));
const Bytes kIndex = RiffChunk("idx1", Bytes(32, 0));

struct Read
{
    int firstSpeed = -1, fixes = 0, firstX = -1000, samples = 0;
};

Read ReadFile(const Bytes &bytes)
{
    TempFile file(bytes);
    ClipTelemetry t;
    EXPECT_TRUE(ReadClipTelemetry(file.path(), t).ok());
    Read r;
    r.fixes = int(t.fixes.size());
    r.samples = int(t.samples.size());
    if (!t.fixes.empty())
        r.firstSpeed = t.fixes[0].speedKmh;
    if (!t.samples.empty())
        r.firstX = t.samples[0].x;
    return r;
}

TEST(TelemetryByStructure, TheChunksOfASoundStructureWinOverTagBytesInPictures)
{
    const struct
    {
        const char *name;
        Bytes file;
    } cases[] = {
        {"at the end", Riff(Cat({kHeaders, kMovi, kIndex, kTelemetry}))},
        {"at the start", Riff(Cat({kTelemetry, kHeaders, kMovi, kIndex}))},
        {"between headers and pictures", Riff(Cat({kHeaders, kTelemetry, kMovi, kIndex}))},
        {"in the header list", Riff(Cat({List("hdrl", kTelemetry), kMovi, kIndex}))},
        // Appended after a RIFF chunk whose size was not grown to hold them.
        {"after the RIFF chunk", Cat({Riff(Cat({kHeaders, kMovi, kIndex})), kTelemetry})},
        // A writer that leaves out the pad byte after an odd-sized chunk.
        {"after an unpadded chunk",
         Riff(Cat({kHeaders, kMovi, DataChunk("JUNK", Bytes(5, 0)), kTelemetry}))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = ReadFile(c.file);
        EXPECT_EQ(r.fixes, 2);
        EXPECT_EQ(r.firstSpeed, 11);
        EXPECT_EQ(r.samples, 1);
        EXPECT_EQ(r.firstX, 1);
    }
}

// Wherever the walk cannot trust the structure, the byte search's answer stands: here the
// anchors inside the picture, which come first in the file.
TEST(TelemetryByStructure, FallsBackToTheByteSearchWhereTheStructureIsNotSound)
{
    const Bytes body = Cat({kHeaders, kMovi, kIndex, kTelemetry});
    Bytes badId = Riff(body);
    badId[12] = 0x01; // "\x01IST": not a chunk id
    const Bytes cutHeader = Riff(
        Cat({List("hdrl", Cat({RiffChunk("avih", Bytes(56, 0)), Bytes{'J', 'U', 'N', 'K', 9}})),
             kMovi, kIndex, kTelemetry}));
    const struct
    {
        const char *name;
        Bytes file;
    } cases[] = {
        {"an id that is not printable", badId},
        {"a cut chunk header at the end of a list", cutHeader},
        {"a RIFF size past the end of the file", Riff(body, uint32_t(body.size() + 1000))},
        // Read as a signed number, -8 would step back onto the same header for ever.
        {"a size that would step backwards",
         Riff(Cat({kHeaders, RiffChunk("JUNK", {}), kMovi, kIndex, kTelemetry}))},
        {"a list reaching past the chunk that holds it",
         Riff(Cat({kHeaders, kMovi, kIndex, kTelemetry}), uint32_t(kHeaders.size()))},
    };
    Bytes &backwards = const_cast<Bytes &>(cases[3].file);
    const size_t junk = 12 + kHeaders.size();
    ASSERT_EQ(std::string(backwards.begin() + long(junk), backwards.begin() + long(junk) + 4),
              "JUNK");
    for (int i = 0; i < 4; ++i)
        backwards[junk + 4 + size_t(i)] = i == 0 ? 0xF8 : 0xFF;

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.file);
        const int fd = ::open(file.path().c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        TelemetryChunkOffsets structured, searched;
        EXPECT_TRUE(LocateTelemetryChunks(fd, int64_t(c.file.size()), structured));
        EXPECT_TRUE(FindTelemetryChunks(fd, searched));
        ::close(fd);
        EXPECT_EQ(structured.gps, searched.gps);
        EXPECT_EQ(structured.gsen, searched.gsen);
        const Read r = ReadFile(c.file);
        EXPECT_EQ(r.firstSpeed, 99);
        EXPECT_EQ(r.firstX, 2);
    }
}

// One anchor placed by the structure, the other not there: only the missing one is searched
// for, byte by byte, from the start of the file.
TEST(TelemetryByStructure, SearchesOnlyForTheAnchorTheStructureLacks)
{
    const Bytes gpsOnly = RiffChunk("gpsa", DataChunk("gps0", GpsData({Speed(11)})));
    const Read r = ReadFile(Riff(Cat({kHeaders, kMovi, kIndex, gpsOnly})));
    EXPECT_EQ(r.firstSpeed, 11);
    EXPECT_EQ(r.firstX, 2); // the only "gsen" is the one inside the picture
}

// A damaged size inside a sound anchor chunk: the records stop where that chunk ends, not at
// the end of the file.
TEST(TelemetryByStructure, RecordsEndWhereTheAnchorChunkEnds)
{
    const Bytes gps =
        RiffChunk("gpsa", DataChunk("gps0", GpsData({Speed(11), Speed(12), Speed(13)}), INT32_MAX));
    const Bytes gsen =
        RiffChunk("gsea", DataChunk("gsen", GSensorData({{0x80, 0, 0}}), 0x7FFFFFFF));
    const Bytes trailing = RiffChunk("JUNK", Bytes(4096, 0));
    const Read r = ReadFile(Riff(Cat({gps, gsen, kHeaders, kMovi, kIndex, trailing})));
    EXPECT_EQ(r.fixes, 3);
    EXPECT_EQ(r.firstSpeed, 11);
    EXPECT_EQ(r.samples, 1);
}

} // namespace
} // namespace rovana::testing
