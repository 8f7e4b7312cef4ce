/*
 * Pins how one 32-byte GPS record and one G-sensor sample are decoded. NMEA degree-minute values
 * become degrees rounded to six decimals, fields are read at fixed offsets, and the fix-time rules
 * are checked. Record builds a zeroed record with chosen bytes at chosen offsets, so each test
 * sets only the fields it checks. DecodeGpsRecord takes the last decoded time by reference, and
 * the time cases feed their records in file order through one such value per case.
 */
#include "telemetry/GpsRecordDecoder.h"
#include "TelemetryFiles.h"
#include "telemetry/FixTime.h"

namespace rovana::testing {
namespace {

TEST(NmeaToDegrees, DecodesDegreesAndMinutesWithSixDecimals)
{
    const struct
    {
        double stored, degrees;
    } cases[] = {
        {3733.5, 37.558333},   {12653.0123, 126.883538},   {3729.8, 37.496667},
        {-3733.5, -37.558333}, {-7400.0, -74.0},           {0.0, 0.0},
        {4.5, 0.075},          {-12653.0123, -126.883538},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(RoundTo6Decimals(NmeaToDegrees(c.stored)), c.degrees) << c.stored;
}

TEST(NmeaToDegrees, RoundsTiesToEven)
{
    // Halfway cases go to the even sixth decimal: 2.5e-6 gives 2e-6 and 3.5e-6 gives 4e-6. Both
    // signs behave the same.
    EXPECT_DOUBLE_EQ(RoundTo6Decimals(2.5e-6), 2e-6);
    EXPECT_DOUBLE_EQ(RoundTo6Decimals(3.5e-6), 4e-6);
    EXPECT_DOUBLE_EQ(RoundTo6Decimals(37.0000005), 37.0);
    EXPECT_DOUBLE_EQ(RoundTo6Decimals(-2.5e-6), -2e-6);
}

// Each field's bytes are copied to its offset in a 32-byte zero record. Fields that are left out
// stay zero.
Bytes Record(std::initializer_list<std::pair<size_t, Bytes>> fields)
{
    Bytes r(32, 0);
    for (const auto &[offset, data] : fields)
        std::copy(data.begin(), data.end(), r.begin() + long(offset));
    return r;
}

TEST(DecodeGpsRecord, DecodesEveryField)
{
    std::optional<FixTime> last;
    // Fields used here: latitude at 0, longitude at 8, the aux value at 16, speed at 20, time at
    // 22 and the aux bytes at 28. A 0xFF at 22 marks a record with no time.
    const Bytes north = Record({{0, {0, 0, 0, 0, 0, 0x2B, 0xAD, 0x40}},
                                {8, {0, 0, 0, 0, 0, 0x2B, 0xAD, 0xC0}},
                                {16, {0x10, 0x27, 0, 0}},
                                {20, {0x2C, 0x01}},
                                {22, {0xFF}},
                                {28, {0xDE, 0xAD, 0xBE, 0xEF}}});
    const GpsFix fix = DecodeGpsRecord(north.data(), last);
    EXPECT_DOUBLE_EQ(fix.latitude, 37.558333);
    EXPECT_DOUBLE_EQ(fix.longitude, -37.558333);
    // The four bytes at 16 are read little-endian: 0x2710 = 10000.
    EXPECT_EQ(fix.auxValue, 10000);
    EXPECT_EQ(fix.speedKmh, 300);
    EXPECT_FALSE(fix.fixTime);
    EXPECT_EQ(fix.auxBytes, (std::array<uint8_t, 4>{0xDE, 0xAD, 0xBE, 0xEF}));

    const struct
    {
        Bytes speedBytes;
        int32_t speed;
    } speeds[] = {{{0x2C, 0x01}, 300}, {{0x34, 0xFF}, 0}, {{0xFF, 0xFE}, 65279}, {{0, 0}, 0}};
    for (const auto &s : speeds) {
        const Bytes r = Record({{20, s.speedBytes}, {22, {0xFF}}});
        EXPECT_EQ(DecodeGpsRecord(r.data(), last).speedKmh, s.speed);
    }
    const Bytes negative = Record({{16, {0xFF, 0xFF, 0xFF, 0xFF}}, {22, {0xFF}}});
    // All four aux bytes set to 0xFF decode to an aux value of 0.
    EXPECT_EQ(DecodeGpsRecord(negative.data(), last).auxValue, 0);
}

// Time bytes in file order and the fix time each record gets: the recorder's clock minus
// nine hours, one second after the last decoded time when the record has none.
TEST(DecodeGpsRecord, FollowsTheTimeRules)
{
    const struct
    {
        const char *name;
        std::vector<Bytes> times;
        std::vector<const char *> expected; // nullptr: no time
    } cases[] = {
        {"time, then records without",
         {{0x18, 3, 15, 10, 30, 0}, {0xFF, 0, 0, 0, 0, 0}, {0xFF, 1, 2, 3, 4, 5}},
         {"2024-03-15T01:30:00", "2024-03-15T01:30:01", "2024-03-15T01:30:01"}},
        {"no time before the first",
         {{0xFF, 0, 0, 0, 0, 0}, {0x18, 3, 15, 10, 30, 7}},
         {nullptr, "2024-03-15T01:30:07"}},
        {"nine hours back across midnight and a year",
         {{0x18, 1, 1, 8, 59, 59}},
         {"2023-12-31T23:59:59"}},
        {"leap day", {{0x18, 2, 29, 12, 0, 0}}, {"2024-02-29T03:00:00"}},
        // Bytes that form no date are read as a record without time: the read goes on.
        {"month 0",
         {{0x18, 3, 15, 10, 30, 0}, {0x18, 0, 15, 10, 30, 1}},
         {"2024-03-15T01:30:00", "2024-03-15T01:30:01"}},
        {"invalid fields",
         {{0x17, 2, 29, 0, 0, 0},
          {0x18, 4, 31, 0, 0, 0},
          {0x18, 1, 1, 24, 0, 0},
          {0x18, 1, 1, 0, 60, 0},
          {0x18, 1, 1, 0, 0, 60},
          {0x18, 13, 1, 0, 0, 0},
          {0x18, 1, 0, 0, 0, 0}},
         {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh last time for each case, so no case inherits a time from the one before.
        std::optional<FixTime> last;
        for (size_t i = 0; i < c.times.size(); ++i) {
            const Bytes r = Record({{22, c.times[i]}});
            const GpsFix fix = DecodeGpsRecord(r.data(), last);
            if (c.expected[i]) {
                ASSERT_TRUE(fix.fixTime) << "record " << i;
                EXPECT_EQ(FixTimeIsoText(*fix.fixTime), c.expected[i]) << "record " << i;
            } else {
                EXPECT_FALSE(fix.fixTime) << "record " << i;
            }
        }
    }
}

TEST(DecodeGSensorSample, SubtractsTheMiddleValue)
{
    const uint8_t bytes[] = {0x7F, 0x80, 0x00, 0xFF, 0xFF, 0xFF};
    // Each byte has 127 subtracted: 0x7F gives 0, 0x80 gives 1, 0x00 gives -127 and 0xFF gives
    // 128.
    const GSensorSample a = DecodeGSensorSample(bytes);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 1);
    EXPECT_EQ(a.z, -127);
    const GSensorSample b = DecodeGSensorSample(bytes + 3);
    EXPECT_EQ(b.x, 128);
}

} // namespace
} // namespace rovana::testing
