/*
 * Checks dates, time spans and their text forms on a simulated device with a fixed zone offset
 * and, in one test, a fixed clock. Both overrides are static state of DateTime, so the fixture
 * sets the offset before a test and clears both afterwards. Equality compares the clock reading
 * and ignores the kind, which is why Kind is checked separately after conversions and parses. The
 * last test stands outside the fixture and uses the system's own zone rules, so it changes the TZ
 * variable and puts it back.
 */
#include "engine/io/datetime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

// Every test here runs with a device zone of UTC+02:00 unless it sets its own.
class DateTimeTest : public ::testing::Test {
  protected:
    void SetUp() override { DateTime::SetLocalOffsetForTests(TimeSpan(2, 0, 0)); }
    // Passing nullopt returns DateTime to the system's zone and clock. Otherwise an override would
    // leak into later tests in the same process, including the zone test, which has no fixture.
    void TearDown() override {
        DateTime::SetLocalOffsetForTests(std::nullopt);
        DateTime::SetUtcNowForTests(std::nullopt);
    }
};

TEST_F(DateTimeTest, CalendarFields) {
    DateTime d(2019, 3, 5, 14, 22, 11, 500);
    EXPECT_EQ(d.Year(), 2019);
    EXPECT_EQ(d.Month(), 3);
    EXPECT_EQ(d.Day(), 5);
    EXPECT_EQ(d.Hour(), 14);
    EXPECT_EQ(d.Minute(), 22);
    EXPECT_EQ(d.Second(), 11);
    EXPECT_EQ(d.Millisecond(), 500);
    EXPECT_EQ(d.Weekday(), engine::DayOfWeek::Tuesday);
    // 31 days of January, 28 of February and 5 of March make 64.
    EXPECT_EQ(d.DayOfYear(), 64);
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::kUnixEpochTicks);
    // A tick is 100 nanoseconds, so a millisecond holds 10000 of them, and 9999 more after .999
    // gives the calendar's last tick.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks() + 9999, DateTime::kMaxTicks);
    EXPECT_EQ(DateTime().Kind(), DateTimeKind::Unspecified);
    EXPECT_THROW(DateTime(2019, 2, 29), engine::DateTimeError);
    EXPECT_NO_THROW(DateTime(2020, 2, 29));
    // The day is clamped to the length of the target month, so 31 January plus one month is 29
    // February in a leap year.
    EXPECT_EQ(DateTime(2020, 1, 31).AddMonths(1), DateTime(2020, 2, 29));
    EXPECT_EQ(DateTime(2019, 12, 15).AddMonths(-13), DateTime(2018, 11, 15));
    EXPECT_EQ(DateTime(2019, 3, 5, 23, 0, 0).AddHours(2).Day(), 6);
    EXPECT_THROW(DateTime::MaxValue().AddTicks(1), engine::DateTimeError);
    EXPECT_EQ(DateTime(2019, 3, 6) - DateTime(2019, 3, 5, 12, 0, 0), TimeSpan(12, 0, 0));
}

TEST_F(DateTimeTest, KindConversions) {
    DateTime local(2019, 3, 5, 16, 0, 0, 0, DateTimeKind::Local);
    // 16:00 local less the two-hour offset is 14:00 UTC. Converting a UTC value to UTC again
    // leaves it as it is.
    DateTime utc = local.ToUniversalTime();
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc.Hour(), 14);
    EXPECT_EQ(utc.ToLocalTime().Kind(), DateTimeKind::Local);
    EXPECT_EQ(utc.ToLocalTime(), local);
    EXPECT_EQ(utc.ToUniversalTime(), utc);
    // Unspecified counts as local going to UTC, and as UTC going to local.
    DateTime plain(2019, 3, 5, 16, 0, 0);
    EXPECT_EQ(plain.ToUniversalTime().Hour(), 14);
    EXPECT_EQ(plain.ToLocalTime().Hour(), 18);
    // Clamped at the ends of the calendar.
    EXPECT_EQ(DateTime().ToUniversalTime().Ticks(), 0);
}

TEST_F(DateTimeTest, UnixSeconds) {
    DateTime t = DateTime::FromUnixSeconds(std::int64_t{1700000000});
    EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(t.ToIso8601(), "2023-11-14T22:13:20Z");
    EXPECT_EQ(t.ToUnixSeconds(), 1700000000);
    EXPECT_EQ(t.ToLocalTime().ToUnixSeconds(), 1700000000);                               // the same instant
    EXPECT_EQ(DateTime(1970, 1, 1, 2, 0, 0).ToUnixSeconds(), 0);                          // unspecified taken as local
    EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 1, 999, DateTimeKind::Utc).ToUnixSeconds(), 1);  // cut, not rounded
    // Half a second before the epoch is -0.5; cutting towards zero gives 0, where rounding down
    // would give -1.
    EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc).ToUnixSeconds(), 0);
    EXPECT_DOUBLE_EQ(DateTime::FromUnixSeconds(1.5).ToUnixSecondsExact(), 1.5);
}

TEST_F(DateTimeTest, OleAutomationDates) {
    struct Case {
        double oa;
        DateTime date;
    };
    // Day 0 is 30 December 1899. The whole part counts days with its sign, but the fraction is a
    // time of day that runs forward even in negative values: -1.25 is one day back, 29 December,
    // then a quarter day on, 06:00.
    const Case cases[] = {
        {0.0, DateTime(1899, 12, 30)},
        {1.0, DateTime(1899, 12, 31)},
        {2.5, DateTime(1900, 1, 1, 12, 0, 0)},
        {43525.0, DateTime(2019, 3, 1)},
        {43529.75, DateTime(2019, 3, 5, 18, 0, 0)},
        {-1.25, DateTime(1899, 12, 29, 6, 0, 0)},
        {-2.5, DateTime(1899, 12, 28, 12, 0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTime::FromOADate(c.oa), c.date) << c.oa;
        EXPECT_EQ(DateTime::FromOADate(c.oa).Kind(), DateTimeKind::Unspecified);
        if (c.oa != 0.0) {
            EXPECT_DOUBLE_EQ(c.date.ToOADate(), c.oa) << c.oa;
        }
    }
    // The empty date is a special case: it maps to 0, not to the large negative day count of year
    // 1.
    EXPECT_EQ(DateTime().ToOADate(), 0.0);
    // The cast drops the time of day, so 23:59 still yields the number that midnight of 5 March
    // has.
    EXPECT_EQ(static_cast<int>(DateTime(2019, 3, 5, 23, 59, 0).ToOADate()), 43529);  // today's seed
    EXPECT_THROW(DateTime::FromOADate(3e6), engine::DateTimeError);
    EXPECT_THROW(DateTime::FromOADate(std::nan("")), engine::DateTimeError);
}

TEST_F(DateTimeTest, Iso8601KeepsTheKind) {
    struct Case {
        DateTime value;
        const char* text;
    };
    // The suffix carries the kind: Z for UTC, an offset for local, nothing for unspecified.
    // Trailing zeros of the fraction are dropped, so 500 ms prints as .5, while 1234567 ticks need
    // all seven digits.
    const Case cases[] = {
        {DateTime(2019, 3, 5, 14, 22, 11, 500, DateTimeKind::Utc), "2019-03-05T14:22:11.5Z"},
        {DateTime(2019, 3, 5, 16, 22, 11, 0, DateTimeKind::Local), "2019-03-05T16:22:11+02:00"},
        {DateTime(), "0001-01-01T00:00:00"},
        {DateTime::FromTicks(DateTime(2019, 3, 5).Ticks() + 1234567, DateTimeKind::Utc),
         "2019-03-05T00:00:00.1234567Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToIso8601(), c.text);
        DateTime back = DateTime::ParseIso8601(c.text);
        EXPECT_EQ(back, c.value) << c.text;
        EXPECT_EQ(back.Kind(), c.value.Kind()) << c.text;
    }
    // Another zone's offset is read as that instant in the device's zone.
    DateTime ny = DateTime::ParseIso8601("2019-03-05T14:22:11-05:00");
    EXPECT_EQ(ny.Kind(), DateTimeKind::Local);
    // 14:22 at -05:00 is 19:22 UTC, which is 21:22 at the device's +02:00.
    EXPECT_EQ(ny, DateTime(2019, 3, 5, 21, 22, 11));
    EXPECT_EQ(DateTime::ParseIso8601("2019-03-05 14:22:11.123456789").Millisecond(), 123);
    EXPECT_EQ(DateTime::ParseIso8601("2019-03-05"), DateTime(2019, 3, 5));
    // The last text is a real date as written, but its offset moves the instant to 00:59:59 UTC on
    // 1 January 10000, past the end of the calendar.
    for (const char* bad : {"", "2019-3", "2019-02-30T00:00:00", "2019-03-05T25:00:00", "2019-03-05T10:00:00+2x",
                            "2019-03-05T10:00:00 trailing", "9999-12-31T23:59:59-01:00"})
        EXPECT_FALSE(DateTime::TryParseIso8601(bad)) << bad;
}

TEST_F(DateTimeTest, Iso8601AsWrittenKeepsTheClockFieldsWhateverTheZone) {
    // A local midnight written in a zone east of the device's stays that midnight.
    const DateTime midnight = *DateTime::TryParseIso8601AsWritten("2019-03-05T00:00:00+05:00");
    // ParseIso8601 would turn this text into 21:00 on 4 March, because midnight at +05:00 is 19:00
    // UTC.
    EXPECT_EQ(midnight, DateTime(2019, 3, 5));
    EXPECT_EQ(midnight.Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::TryParseIso8601AsWritten("2019-03-05T14:22:11.5Z")->Millisecond(), 500);
    EXPECT_EQ(DateTime::TryParseIso8601AsWritten("0001-01-01T00:00:00")->Kind(), DateTimeKind::Unspecified);
    EXPECT_FALSE(DateTime::TryParseIso8601AsWritten("3/5/2019"));
}

// Holds one date for each kind plus a span. Fields pairs each JSON key with its member, and the
// order of the tuple is the order of the keys in the expected text.
struct Stamps {
    DateTime Local;
    DateTime Utc;
    DateTime None;
    TimeSpan Span;
    static auto Fields() {
        using engine::json::Field;
        return std::make_tuple(Field("Local", &Stamps::Local), Field("Utc", &Stamps::Utc), Field("None", &Stamps::None),
                               Field("Span", &Stamps::Span));
    }
};

TEST_F(DateTimeTest, KindsSurviveJsonRoundTrip) {
    Stamps s;
    s.Local = DateTime(2021, 7, 1, 9, 30, 0, 0, DateTimeKind::Local);
    s.Utc = DateTime(2021, 7, 1, 7, 30, 0, 250, DateTimeKind::Utc);
    s.Span = TimeSpan(1, 2, 3, 4, 5);
    std::string text = engine::json::ToText(s);
    EXPECT_EQ(text,
              R"({"Local":"2021-07-01T09:30:00+02:00","Utc":"2021-07-01T07:30:00.25Z","None":"0001-01-01T00:00:00",)"
              R"("Span":"1.02:03:04.0050000"})");
    Stamps back;
    // Starting from a value other than the default shows that reading overwrites the field even
    // with the empty date.
    back.None = DateTime(2000, 1, 1);
    engine::json::FromText(text, back);
    EXPECT_EQ(back.Local, s.Local);
    EXPECT_EQ(back.Local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(back.Utc, s.Utc);
    EXPECT_EQ(back.Utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(back.None, DateTime());
    EXPECT_EQ(back.None.Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(back.Span, s.Span);
    std::string error;
    EXPECT_FALSE(engine::json::TryFromText(R"({"Utc":"yesterday"})", back, &error));
    EXPECT_NE(error.find("Utc: expected a date and time"), std::string::npos) << error;
    // Ticks beyond 64 bits are refused, not read as the nearest number.
    EXPECT_FALSE(engine::json::TryFromText(R"({"Span":1e19})", back, &error));
    EXPECT_NE(error.find("Span: "), std::string::npos) << error;
}

TEST_F(DateTimeTest, EnUsParsing) {
    struct Case {
        const char* text;
        DateTime expected;
    };
    // Slashed dates are month first. 12 AM is hour 0 and 12 PM stays 12; without either mark the
    // hour is read on a 24-hour clock. The two-digit year 19 becomes 2019.
    const Case cases[] = {
        {"3/5/2019 2:22:11 PM", DateTime(2019, 3, 5, 14, 22, 11)},
        {"3/5/2019 12:00:00 AM", DateTime(2019, 3, 5, 0, 0, 0)},
        {"3/5/2019 12:30 PM", DateTime(2019, 3, 5, 12, 30, 0)},
        {"03/05/2019 14:22", DateTime(2019, 3, 5, 14, 22, 0)},
        {"12/31/2020", DateTime(2020, 12, 31)},
        {"1/2/19", DateTime(2019, 1, 2)},
        {"2019-03-05 14:22:11.000000", DateTime(2019, 3, 5, 14, 22, 11)},
        {"2019-03-05T14:22:11", DateTime(2019, 3, 5, 14, 22, 11)},
        {"March 5, 2019", DateTime(2019, 3, 5)},
        {"Mar 5 2019 6:00:00 PM", DateTime(2019, 3, 5, 18, 0, 0)},
        {"5 March 2019", DateTime(2019, 3, 5)},
    };
    for (const auto& c : cases) {
        auto v = DateTime::TryParseEnUs(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(*v, c.expected) << c.text;
        EXPECT_EQ(v->Kind(), DateTimeKind::Unspecified) << c.text;
    }
    // A zone in the text gives local time, converted (the runtime's parser does not keep UTC).
    DateTime z = DateTime::ParseEnUs("2019-03-05T14:22:11Z");
    EXPECT_EQ(z.Kind(), DateTimeKind::Local);
    EXPECT_EQ(z.Hour(), 16);
    // 13:00 PM is refused although 14:22 without a mark is accepted, and 30 February fails instead
    // of rolling over into March.
    for (const char* bad :
         {"", "abc", "2/30/2019", "13/1/2019", "3/5/2019 13:00 PM", "3/5/2019 10:61", "Smarch 5, 2019"})
        EXPECT_FALSE(DateTime::TryParseEnUs(bad)) << bad;
    EXPECT_THROW(DateTime::ParseEnUs("nope"), engine::DateTimeError);
}

TEST_F(DateTimeTest, Formatting) {
    DateTime d(2019, 3, 5, 14, 2, 1, 50, DateTimeKind::Local);
    EXPECT_EQ(d.ToEnUsString(), "3/5/2019 2:02:01 PM");
    EXPECT_EQ(DateTime(2019, 3, 5).ToEnUsString(), "3/5/2019 12:00:00 AM");
    EXPECT_EQ(d.Format("dddd, MMMM d yyyy HH:mm:ss.fff zzz"), "Tuesday, March 5 2019 14:02:01.050 +02:00");
    // Text in single quotes and a character after a backslash are copied as they stand, so the t
    // of at and the final y are not read as format letters. A single h gives 2 on the 12-hour
    // clock.
    EXPECT_EQ(d.Format("ddd MMM dd 'at' h tt \\y"), "Tue Mar 05 at 2 PM y");
    EXPECT_EQ(d.Format("yyyyMMdd-H"), "20190305-14");
}

TEST_F(DateTimeTest, TimeSpans) {
    // Days stand before a point, and a fraction is padded to seven digits, so 5 ms prints as
    // .0050000. A span of whole seconds prints no fraction.
    EXPECT_EQ(TimeSpan(1, 2, 3, 4, 5).ToString(), "1.02:03:04.0050000");
    EXPECT_EQ((-TimeSpan(0, 1, 0)).ToString(), "-00:01:00");
    EXPECT_EQ(TimeSpan::FromHours(1.5).TotalMinutes(), 90.0);
    EXPECT_EQ(TimeSpan::FromDays(1).Ticks(), TimeSpan::kTicksPerDay);
    // Days and Hours are parts of the span, not totals: 26 hours is 1 day and 2 hours.
    EXPECT_EQ(TimeSpan(26, 0, 0).Days(), 1);
    EXPECT_EQ(TimeSpan(26, 0, 0).Hours(), 2);
    for (const char* text : {"1.02:03:04.0050000", "-00:01:00", "00:00:00", "12:30:00", "3"})
        EXPECT_EQ(TimeSpan::TryParse(text).value().ToString(), TimeSpan::TryParse(text)->ToString()) << text;
    EXPECT_EQ(TimeSpan::TryParse("01:02:03").value(), TimeSpan(1, 2, 3));
    // A bare number counts days.
    EXPECT_EQ(TimeSpan::TryParse("3").value(), TimeSpan(3, 0, 0, 0));
    EXPECT_FALSE(TimeSpan::TryParse("1:xx"));
}

TEST_F(DateTimeTest, DeviceClockCanBeSet) {
    DateTime fixed(2024, 2, 29, 23, 30, 0, 0, DateTimeKind::Utc);
    DateTime::SetUtcNowForTests(fixed);
    EXPECT_EQ(DateTime::UtcNow(), fixed);
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    // 23:30 UTC plus two hours is 01:30 on the next day, so Today is one day ahead of the UTC
    // date.
    EXPECT_EQ(DateTime::Now(), DateTime(2024, 3, 1, 1, 30, 0));
    EXPECT_EQ(DateTime::Today(), DateTime(2024, 3, 1));
    DateTime::AdvanceClockForTests(TimeSpan(0, 45, 0));
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2024, 3, 1, 0, 15, 0));
    DateTime::SetUtcNowForTests(std::nullopt);
    auto real = DateTime::UtcNow();
    EXPECT_GT(real.Year(), 2020);
}

// The system's zone rules, with a change to summer time.
TEST(DateTimeZone, SystemZoneFollowsDaylightSaving) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no zone data installed";
    const char* old = std::getenv("TZ");
    // Copied because the setenv call below may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    // Makes the C library take up the new TZ; not every conversion function has to reread the
    // variable by itself.
    tzset();
    DateTime winter(2019, 1, 15, 12, 0, 0, 0, DateTimeKind::Local);
    DateTime summer(2019, 7, 15, 12, 0, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(winter.ToUniversalTime().Hour(), 11);
    EXPECT_EQ(summer.ToUniversalTime().Hour(), 10);
    EXPECT_EQ(summer.ToIso8601(), "2019-07-15T12:00:00+02:00");
    EXPECT_EQ(DateTime::ParseIso8601("2019-01-15T11:00:00Z").ToLocalTime().Hour(), 12);
    // 2:30 on the change-over night does not exist; it still converts to an instant nearby.
    DateTime gap(2019, 3, 31, 2, 30, 0, 0, DateTimeKind::Local);
    // With the winter offset 2:30 is 01:30 UTC, with the summer offset 00:30. The range from -0.5
    // to 1.5 accepts both hours.
    EXPECT_NEAR(static_cast<double>(gap.ToUniversalTime().Hour()), 0.5, 1.0);
    // A failed EXPECT does not end the test, so this restore still runs. A variable that was unset
    // before is removed again.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
