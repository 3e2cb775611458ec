#pragma once
// Dates, times and time spans with the semantics the game's saves and servers rely on.
//
// DateTime counts 100-nanosecond ticks since 0001-01-01 00:00 (proleptic Gregorian calendar) and
// carries a kind: Utc, Local (the device's zone) or Unspecified. The kind survives saving and
// loading through ISO 8601 text: UTC ends in "Z", local carries its offset ("+02:00"), an
// unspecified value neither. Comparison and subtraction look at the ticks only, not the kind.
//
// The device clock (Now, UtcNow) and the device's zone can be set in tests.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/io/json.h"

namespace engine {

class TimeSpan {
  public:
    static constexpr std::int64_t kTicksPerMillisecond = 10000;
    static constexpr std::int64_t kTicksPerSecond = 10000000;
    static constexpr std::int64_t kTicksPerMinute = 600000000;
    static constexpr std::int64_t kTicksPerHour = 36000000000;
    static constexpr std::int64_t kTicksPerDay = 864000000000;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : ticks_(hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond) {}
    constexpr TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0)
        : ticks_(days * kTicksPerDay + hours * kTicksPerHour + minutes * kTicksPerMinute + seconds * kTicksPerSecond +
                 milliseconds * kTicksPerMillisecond) {}

    /// From a number of units, rounded to the nearest tick.
    static TimeSpan FromDays(double d);
    static TimeSpan FromHours(double h);
    static TimeSpan FromMinutes(double m);
    static TimeSpan FromSeconds(double s);
    static TimeSpan FromMilliseconds(double ms);
    static constexpr TimeSpan FromTicks(std::int64_t t) { return TimeSpan(t); }
    static constexpr TimeSpan Zero() { return TimeSpan(0); }

    constexpr std::int64_t Ticks() const { return ticks_; }
    /// Whole parts (of the same sign as the span).
    constexpr int Days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }
    double TotalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
    double TotalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(ticks_) / kTicksPerMillisecond; }

    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    TimeSpan& operator+=(TimeSpan o) {
        ticks_ += o.ticks_;
        return *this;
    }
    TimeSpan& operator-=(TimeSpan o) {
        ticks_ -= o.ticks_;
        return *this;
    }
    constexpr auto operator<=>(const TimeSpan&) const = default;

    /// "[-][d.]hh:mm:ss[.fffffff]"
    std::string ToString() const;
    /// Reads the form ToString writes (and a plain number of days).
    static std::optional<TimeSpan> TryParse(std::string_view text);

  private:
    std::int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

/// A date-time text that cannot be read, or a value outside 0001-01-01 to 9999-12-31.
class DateTimeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class DateTime {
  public:
    static constexpr std::int64_t kMaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t kUnixEpochTicks = 621355968000000000;

    /// The minimum value 0001-01-01T00:00:00, unspecified.
    constexpr DateTime() = default;
    /// Throws DateTimeError for fields out of range.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, DateTimeKind kind) : DateTime(year, month, day, 0, 0, 0, 0, kind) {}
    /// Throws DateTimeError for ticks out of range.
    static DateTime FromTicks(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return FromTicks(kMaxTicks); }
    static DateTime UnixEpoch() { return FromTicks(kUnixEpochTicks, DateTimeKind::Utc); }
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return FromTicks(value.ticks_, kind); }

    /// The device clock: local time (kind Local), UTC (kind Utc), local midnight (kind Local).
    static DateTime Now();
    static DateTime UtcNow();
    static DateTime Today();

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    std::int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMillisecond % 1000); }
    DayOfWeek Weekday() const { return static_cast<DayOfWeek>((ticks_ / TimeSpan::kTicksPerDay + 1) % 7); }
    int DayOfYear() const;
    /// Midnight of the same day, same kind.
    DateTime Date() const { return FromTicks(ticks_ - ticks_ % TimeSpan::kTicksPerDay, kind_); }
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::kTicksPerDay); }

    /// Same kind; throw DateTimeError when the result leaves the calendar's range.
    DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
    DateTime AddTicks(std::int64_t ticks) const;
    DateTime AddDays(double days) const;
    DateTime AddHours(double hours) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMilliseconds(double ms) const;
    /// Calendar months; the day is cut to the last day of a shorter month.
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const { return AddMonths(years * 12); }

    /// Local (and unspecified, taken as local) to UTC; UTC stays. Clamped to the calendar's range.
    DateTime ToUniversalTime() const;
    /// UTC (and unspecified, taken as UTC) to local; local stays.
    DateTime ToLocalTime() const;
    /// The offset of the device's zone from UTC at this moment (local and unspecified values are
    /// taken as local time, UTC values as UTC).
    TimeSpan LocalOffset() const;

    /// Whole seconds since 1970-01-01 UTC (cut towards zero); local and unspecified values are
    /// converted from local time first.
    std::int64_t ToUnixSeconds() const;
    double ToUnixSecondsExact() const;
    /// A UTC value.
    static DateTime FromUnixSeconds(std::int64_t seconds);
    static DateTime FromUnixSeconds(double seconds);

    /// OLE automation date: days since 1899-12-30 as a double, the fraction the time of day.
    double ToOADate() const;
    /// Kind Unspecified. Throws DateTimeError outside the accepted range.
    static DateTime FromOADate(double days);

    /// ISO 8601 with up to seven fractional digits (trailing zeros dropped) and the kind's marker:
    /// "2019-03-05T14:22:11.5Z", "2019-03-05T16:22:11+02:00", "0001-01-01T00:00:00".
    std::string ToIso8601() const;
    /// Reads ISO 8601 ("T" or a blank between date and time): "Z" gives UTC, an offset gives local
    /// time converted to the device's zone, neither gives an unspecified value.
    static std::optional<DateTime> TryParseIso8601(std::string_view text);
    /// The clock fields exactly as written, the zone marker dropped (kind Local when there is one,
    /// else Unspecified): for a local calendar date that must keep its date after the device's
    /// zone changed.
    static std::optional<DateTime> TryParseIso8601AsWritten(std::string_view text);
    static DateTime ParseIso8601(std::string_view text);

    /// The en-US general form "3/5/2019 2:22:11 PM".
    std::string ToEnUsString() const;
    /// en-US reading as the runtime's date parser does for the notations the servers and caches
    /// use: ISO 8601 dates (with "T" or a blank, optional fraction and zone), "M/d/yyyy" with an
    /// optional "h:mm[:ss[.fff]]" and "AM"/"PM", and month names ("March 5, 2019", "5 Mar 2019").
    /// A zone in the text gives local time (kind Local); none gives an unspecified value.
    static std::optional<DateTime> TryParseEnUs(std::string_view text);
    static DateTime ParseEnUs(std::string_view text);

    /// Custom format with the runtime's pattern letters: yyyy yy MM M MMM MMMM dd d ddd dddd HH H
    /// hh h mm m ss s f..fffffff F..FFFFFFF tt K zzz, 'quoted' text and \-escapes. en-US names.
    std::string Format(std::string_view pattern) const;

    TimeSpan operator-(DateTime o) const { return TimeSpan(ticks_ - o.ticks_); }
    DateTime operator+(TimeSpan s) const { return Add(s); }
    DateTime operator-(TimeSpan s) const { return Add(-s); }
    bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
    auto operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

    // Tests: a settable device clock and zone.
    /// Fixes UtcNow at this moment (nullopt: the real clock again).
    static void SetUtcNowForTests(std::optional<DateTime> utcNow);
    /// Moves the fixed test clock on (no effect on the real clock).
    static void AdvanceClockForTests(TimeSpan span);
    /// Uses a fixed offset from UTC as the device's zone (nullopt: the system's zone again).
    static void SetLocalOffsetForTests(std::optional<TimeSpan> offset);

  private:
    constexpr DateTime(std::int64_t ticks, DateTimeKind kind, int) : ticks_(ticks), kind_(kind) {}
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

/// Saved as ISO 8601 text, which keeps the kind; reading also takes the en-US notations.
template <>
struct json::Codec<DateTime> {
    static Json Write(const DateTime& d) { return d.ToIso8601(); }
    static void Read(const Json& j, DateTime& out, Match match);
};

/// Saved as "[-][d.]hh:mm:ss[.fffffff]"; reading also takes a number of ticks.
template <>
struct json::Codec<TimeSpan> {
    static Json Write(const TimeSpan& t);
    static void Read(const Json& j, TimeSpan& out, Match match);
};

}  // namespace engine
