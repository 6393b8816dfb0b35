/*
 * Checks the day, clock and ISO 8601 strings against fixed texts and against what the C library
 * gives for the same moment. The time zone belongs to the whole process, so the fixture saves TZ
 * before each test and restores it afterwards, and a test that needs a certain zone sets it
 * through Zone.
 */
#include "zelk/core/string_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace zelk;

namespace {

// Runs a test in a chosen time zone and puts the machine's zone back afterwards.
class DateStrings : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        // An unset TZ and an empty one are different settings, so the presence is kept apart from
        // the text. The text is copied because a later setenv may invalidate the pointer from
        // getenv.
        m_hadTz = tz != nullptr;
        if (tz)
            m_oldTz = tz;
    }
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void Zone(const char* tz)
    {
        setenv("TZ", tz, 1);
        // localtime_r need not reread TZ by itself, so without this call the previous zone could
        // stay in effect.
        tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

// 2015-03-07T09:05:02 UTC.
constexpr long kStamp = 1425719102;

std::string Strftime(const char* format, long t)
{
    const std::time_t tt = t;
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// The offset from the difference between the local fields read as UTC and the stamp.
std::string OffsetOf(long t)
{
    const std::time_t tt = t;
    std::tm tm{};
    localtime_r(&tt, &tm);
    // For EST5 the local fields 04:05:02 read as UTC lie 18000 seconds before the stamp, which
    // gives -05:00.
    long off = long(timegm(&tm) - tt);
    const char sign = off < 0 ? '-' : '+';
    // The sign is taken off before dividing, or the minutes would carry it too: 12600 gives 3 and
    // 210 % 60 = 30, hence -03:30.
    if (off < 0)
        off = -off;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sign, off / 3600, off / 60 % 60);
    return buf;
}

} // namespace

TEST_F(DateStrings, FieldsArePadded)
{
    EXPECT_EQ(DayString(2015, 3, 7), "20150307");
    EXPECT_EQ(DayStringSep(2015, 3, 7, "/"), "2015/03/07");
    EXPECT_EQ(DayStringSep(987, 12, 31, ""), "09871231");
    EXPECT_EQ(ClockString(9, 5), "0905");
    EXPECT_EQ(ClockStringSep(9, 5), "09:05");
    EXPECT_EQ(ClockString(9, 5, 2), "090502");
    EXPECT_EQ(ClockStringSep(23, 59, 0, "."), "23.59.00");
}

TEST_F(DateStrings, DayClockOfALocalTime)
{
    std::tm tm{};
    tm.tm_year = 2015 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 7;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    tm.tm_sec = 2;
    // Lets mktime find out whether daylight saving time applies; a fixed value could shift the
    // hour in some zones.
    tm.tm_isdst = -1;
    // Holds in whatever zone the machine uses, since mktime and the formatting both go through
    // local time.
    EXPECT_EQ(DayClockString(long(mktime(&tm))), "2015-03-07T09:05:02");

    Zone("UTC0");
    EXPECT_EQ(DayClockString(kStamp), "2015-03-07T09:05:02");
    EXPECT_EQ(DayClockString(0), "1970-01-01T00:00:00");
}

TEST_F(DateStrings, Iso8601CarriesTheZoneOffset)
{
    // The sign in TZ is the reverse of the one in the text: JST-9 lies nine hours ahead of UTC and
    // is written +09:00.
    const struct {
        const char* tz;
        long t;
        const char* text;
    } cases[] = {
        {"UTC0", kStamp, "2015-03-07T09:05:02+00:00"},
        {"JST-9", kStamp, "2015-03-07T18:05:02+09:00"},
        {"EST5", kStamp, "2015-03-07T04:05:02-05:00"},
        {"IST-5:30", kStamp, "2015-03-07T14:35:02+05:30"},
        {"NST3:30", kStamp, "2015-03-07T05:35:02-03:30"},
        // Daylight saving time changes the offset with the season.
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1610712000, "2021-01-15T13:00:00+01:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1625140800, "2021-07-01T14:00:00+02:00"},
        // Across the date line the local day differs from the UTC day.
        {"LINT-14", 1610712000 + 11 * 3600, "2021-01-16T13:00:00+14:00"},
    };
    for (const auto& c : cases) {
        Zone(c.tz);
        EXPECT_EQ(ISO8601(c.t), c.text) << c.tz;
    }
}

TEST_F(DateStrings, Iso8601OfTheMachineZone)
{
    TearDown(); // the zone this machine really runs in
    for (long t : {kStamp, 1610712000L, 1625140800L}) {
        const std::string s = ISO8601(t);
        EXPECT_EQ(s, DayClockString(t) + OffsetOf(t));
        // The first 19 characters are the date and time without the offset.
        EXPECT_EQ(s.substr(0, 19), Strftime("%Y-%m-%dT%H:%M:%S", t));
    }
}

TEST_F(DateStrings, CurrentLocalTime)
{
    // The clock may tick between the calls below, so the two readings bracket them, and a string
    // passes if it fits any second in between.
    const long before = long(std::time(nullptr));
    const std::string day = LocalDayString();
    const std::string daySep = LocalDayStringSep("-");
    const std::string clock2 = LocalClockString2();
    const std::string clock2Sep = LocalClockString2Sep();
    const std::string clock3 = LocalClockString3();
    const std::string clock3Sep = LocalClockString3Sep(":");
    const std::string iso = ISO8601();
    const long after = long(std::time(nullptr));

    auto oneOf = [&](const std::string& s, const char* format) {
        for (long t = before; t <= after; ++t)
            if (s == Strftime(format, t))
                return true;
        return false;
    };
    EXPECT_TRUE(oneOf(day, "%Y%m%d")) << day;
    EXPECT_TRUE(oneOf(daySep, "%Y-%m-%d")) << daySep;
    EXPECT_TRUE(oneOf(clock2, "%H%M")) << clock2;
    EXPECT_TRUE(oneOf(clock2Sep, "%H:%M")) << clock2Sep;
    EXPECT_TRUE(oneOf(clock3, "%H%M%S")) << clock3;
    EXPECT_TRUE(oneOf(clock3Sep, "%H:%M:%S")) << clock3Sep;
    bool isoMatches = false;
    // The offset is worked out again for each second, in case the zone changes its offset within
    // the bracket.
    for (long t = before; t <= after; ++t)
        isoMatches = isoMatches || iso == Strftime("%Y-%m-%dT%H:%M:%S", t) + OffsetOf(t);
    EXPECT_TRUE(isoMatches) << iso;
}
