/*
 * Dates and spans are held as counts of 100-nanosecond ticks, and this code turns them into
 * calendar fields, text, Unix seconds and OLE automation days and back again. Text parsers move a
 * small cursor over the input, build ticks from a checked date and time of day, and then apply the
 * zone that was read. Zone conversions ask the system for an offset unless a test has fixed one.
 * The fixed clock and fixed offset are shared between threads behind one mutex, which must not be
 * held while calling a function that looks up an offset. The JSON codecs at the end are thin
 * layers over the same parsers and formatters.
 */
#include "engine/io/datetime.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>

namespace engine {

namespace {

constexpr std::int64_t kTicksPerDay = TimeSpan::kTicksPerDay;
constexpr std::int64_t kMillisPerDay = 86400000;
// Days from 0001-01-01 to 1899-12-30, the start of the OLE automation count.
constexpr std::int64_t kOADateOffsetTicks = 599264352000000000;
constexpr std::int64_t kOADateMinTicks = 31241376000000000;  // 0100-01-01

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Indexed by the numeric value of DayOfWeek, so the order must stay Sunday first.
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Guards the two overrides below. It is not recursive, so code that takes it releases it before
// anything that may take it again; OffsetAtLocal, for instance, closes its locked block before
// calling OffsetAtUtc.
std::mutex g_clockMutex;
// Held in UTC: SetUtcNowForTests converts the value before storing it, and UtcNow returns it
// unchanged.
std::optional<DateTime> g_fixedUtcNow;
std::optional<TimeSpan> g_fixedOffset;

// Days since 0001-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from 1 March here, so January and February belong to the year before and
    // the leap day falls at the very end of a year. That keeps the month lengths before it
    // regular.
    y -= m <= 2;
    // Rounds down for negative years too, so the year within the 400-year era stays in 0 to 399
    // and fits the unsigned arithmetic below.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 0 for
    // March, 31 for April, 306 for January.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. 1970-01-01 becomes year 1969 with era 4, year of era
    // 369 and day of year 306, so doe is 135080 and 584388 + 135080 - 719468 gives 0.
    const std::int64_t daysFrom1970 = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    // Moves the origin from 1970-01-01 to 0001-01-01, which lies 719162 days earlier.
    return daysFrom1970 + 719162;
}

// The inverse of DaysFromCivil, using the same years that start in March. Day 0 gives z = 306,
// year of era 0 and month index 10, which comes out as 0001-01-01.
void CivilFromDays(std::int64_t days, int& y, int& m, int& d) {
    std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365, so that the last day of a leap year does not
    // spill into the next one. For doe = 1460, a 29 February, this is 1459 / 365 = 3, where a
    // plain division would say 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the previous March-based year, so one is added back
    // for them.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

void Check(std::int64_t ticks) {
    if (ticks < 0 || ticks > DateTime::kMaxTicks) throw DateTimeError("date and time outside 0001-01-01 to 9999-12-31");
}

// Used by the zone conversions, where a value at the edge of the calendar is held at the edge
// instead of throwing as Check does.
std::int64_t Clamp(std::int64_t ticks) {
    return ticks < 0 ? 0 : (ticks > DateTime::kMaxTicks ? DateTime::kMaxTicks : ticks);
}

std::int64_t RoundTicks(double value, double scale) {
    double t = value * scale;
    // llround has no defined result outside the 64-bit range, so the limit sits a little below
    // 2^63. The isfinite test also stops NaN, which would pass both comparisons.
    if (!std::isfinite(t) || t > 9.2e18 || t < -9.2e18) throw DateTimeError("time span out of range");
    return static_cast<std::int64_t>(std::llround(t));
}

// Offset of the device's zone at a UTC instant, in seconds.
std::int64_t OffsetAtUtc(std::int64_t utcTicks) {
    {
        std::lock_guard lock(g_clockMutex);
        // A fixed offset is cut to whole seconds, the unit in which both offset functions answer.
        if (g_fixedOffset) return g_fixedOffset->Ticks() / TimeSpan::kTicksPerSecond;
    }
    std::int64_t secs = (utcTicks - DateTime::kUnixEpochTicks);
    // Rounds down rather than towards zero: one tick before 1970 belongs to second -1, not to
    // second 0.
    secs = secs >= 0 ? secs / TimeSpan::kTicksPerSecond
                     : -((-secs + TimeSpan::kTicksPerSecond - 1) / TimeSpan::kTicksPerSecond);
    // The offset changes only on whole seconds, and the clock is read every frame: the last
    // second's answer is kept (per thread), together with the zone it was read in, which tzset()
    // may replace.
    struct Last {
        // Needed because second 0 is a real instant; without the flag a fresh cache could be taken
        // for an answer about it.
        bool known = false;
        std::int64_t second = 0, offset = 0;
        long zone = 0;
        const char *standardName = nullptr, *summerName = nullptr;
    };
    thread_local Last last;
    // The name pointers are compared, not the characters they point to. The cache belongs to one
    // thread, so it is used without the mutex.
    if (last.known && secs == last.second && last.zone == ::timezone && last.standardName == ::tzname[0] &&
        last.summerName == ::tzname[1])
        return last.offset;
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    // An instant the system cannot convert is treated as UTC, and that answer is not put in the
    // cache.
    if (!localtime_r(&t, &tm)) return 0;
    last = {true, secs, tm.tm_gmtoff, ::timezone, ::tzname[0], ::tzname[1]};
    return tm.tm_gmtoff;
}

// Offset of the device's zone for a local wall-clock time, in seconds.
std::int64_t OffsetAtLocal(std::int64_t localTicks) {
    {
        std::lock_guard lock(g_clockMutex);
        if (g_fixedOffset) return g_fixedOffset->Ticks() / TimeSpan::kTicksPerSecond;
    }
    // Guess with the offset at the same reading taken as UTC, then settle on the offset at the
    // instant found (two steps cover the change-over hours).
    std::int64_t off = OffsetAtUtc(localTicks);
    // Suppose the offset goes from +1 to +2 hours at 01:00 UTC and the local reading is 01:30. The
    // first guess, at 01:30 UTC, is +2; the first pass looks at 23:30 UTC and finds +1; the second
    // looks at 00:30 UTC and confirms +1.
    for (int i = 0; i < 2; ++i) off = OffsetAtUtc(localTicks - off * TimeSpan::kTicksPerSecond);
    return off;
}

// The width is a minimum: longer numbers are written in full, and a minus sign takes up one place
// of it.
std::string Pad(std::int64_t v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
    return buf;
}

std::string OffsetText(std::int64_t seconds, bool colon) {
    char sign = seconds < 0 ? '-' : '+';
    // The sign is split off first so that the divisions work on a positive amount: -12600 seconds
    // gives 3 hours and 30 minutes, written "-03:30". Seconds left over in the offset are dropped.
    std::int64_t a = seconds < 0 ? -seconds : seconds;
    return std::string(1, sign) + Pad(a / 3600, 2) + (colon ? ":" : "") + Pad(a / 60 % 60, 2);
}

// A small cursor over the text being parsed.
struct Reader {
    // A view of the caller's text, which must outlive the reader and the words cut from it.
    std::string_view s;
    std::size_t i = 0;
    bool end() const { return i >= s.size(); }
    // Yields '\0' at the end, so callers can compare the next character without a bounds check of
    // their own.
    char peek() const { return end() ? '\0' : s[i]; }
    bool eat(char c) {
        if (peek() != c) return false;
        ++i;
        return true;
    }
    void blanks() {
        while (!end() && (s[i] == ' ' || s[i] == '\t')) ++i;
    }
    // Takes digits up to maxCount and leaves further ones unread, so the caller's next test
    // decides whether they are allowed. The cursor stays past the digits taken even when there
    // were too few; a caller that wants to try another reading must restore it.
    bool digits(int minCount, int maxCount, int& out, int* count = nullptr) {
        int n = 0;
        out = 0;
        while (!end() && n < maxCount && s[i] >= '0' && s[i] <= '9') {
            out = out * 10 + (s[i] - '0');
            ++i;
            ++n;
        }
        if (count) *count = n;
        return n >= minCount;
    }
};

bool ValidDate(int y, int m, int d) {
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DateTime::DaysInMonth(y, m);
}

// "hh:mm[:ss[.fffffff]]" into ticks of the day.
bool ReadTime(Reader& r, std::int64_t& ticks) {
    int h, mi, sec = 0, frac = 0, fracDigits = 0;
    if (!r.digits(1, 2, h) || !r.eat(':') || !r.digits(2, 2, mi)) return false;
    std::int64_t fracTicks = 0;
    if (r.eat(':')) {
        if (!r.digits(2, 2, sec)) return false;
        if (r.peek() == '.' || r.peek() == ',') {
            ++r.i;
            // Up to seven digits count; further digits are read and dropped.
            if (!r.digits(1, 7, frac, &fracDigits)) return false;
            int extra;
            r.digits(0, 64, extra);
            fracTicks = frac;
            // Scales the fraction to ticks: ".5" is read as 5 with one digit, and six
            // multiplications make it 5000000 ticks, half a second.
            for (int k = fracDigits; k < 7; ++k) fracTicks *= 10;
        }
    }
    // "24:00" and a leap second written as 60 are refused.
    if (h > 23 || mi > 59 || sec > 59) return false;
    ticks = h * TimeSpan::kTicksPerHour + mi * TimeSpan::kTicksPerMinute + sec * TimeSpan::kTicksPerSecond + fracTicks;
    return true;
}

// "Z", "+hh:mm", "+hhmm", "+hh", or "UTC"/"GMT". zoneSeconds is set when a zone was read.
bool ReadZone(Reader& r, std::optional<std::int64_t>& zoneSeconds, bool& utc) {
    utc = false;
    if (r.eat('Z') || r.eat('z')) {
        zoneSeconds = 0;
        utc = true;
        return true;
    }
    std::string_view rest = r.s.substr(r.i);
    if (rest.substr(0, 3) == "UTC" || rest.substr(0, 3) == "GMT") {
        r.i += 3;
        zoneSeconds = 0;
        utc = true;
        // "GMT+2" continues as a numeric offset. The utc flag is cleared for it, so Finish will
        // convert it to local time.
        if (r.peek() != '+' && r.peek() != '-') return true;
        utc = false;
    }
    if (r.peek() == '+' || r.peek() == '-') {
        int sign = r.peek() == '-' ? -1 : 1;
        ++r.i;
        int hh, mm = 0;
        if (!r.digits(1, 2, hh)) return false;
        if (r.eat(':')) {
            if (!r.digits(2, 2, mm)) return false;
        } else {
            r.digits(0, 2, mm);
        }
        if (hh > 14 || mm > 59) return false;
        // The sign covers hours and minutes alike: "-03:30" becomes -(10800 + 1800) = -12600.
        zoneSeconds = sign * (hh * 3600 + mm * 60);
        return true;
    }
    return true;
}

// Builds the result: a zone gives the instant in the wanted form, none an unspecified reading.
std::optional<DateTime> Finish(std::int64_t ticks, std::optional<std::int64_t> zoneSeconds, bool utc, bool keepUtc) {
    if (!zoneSeconds) {
        if (ticks < 0 || ticks > DateTime::kMaxTicks) return std::nullopt;
        return DateTime::FromTicks(ticks, DateTimeKind::Unspecified);
    }
    // The text shows local time ahead of UTC by the offset, so the offset is subtracted:
    // 16:22:11+02:00 is the instant 14:22:11 UTC.
    std::int64_t utcTicks = ticks - *zoneSeconds * TimeSpan::kTicksPerSecond;
    if (utcTicks < 0 || utcTicks > DateTime::kMaxTicks) return std::nullopt;
    DateTime instant = DateTime::FromTicks(utcTicks, DateTimeKind::Utc);
    // A numeric "+00:00" leaves utc false, so it ends up as local time even when keepUtc is set;
    // "Z", "UTC" and "GMT" keep the kind Utc.
    if (utc && keepUtc) return instant;
    return instant.ToLocalTime();
}

// Returns 1 to 12, or 0 when nothing matches, ignoring case. The full name or exactly three
// letters are accepted, so "Mar" and "March" work but "Sept" does not.
int MonthFromName(std::string_view word) {
    if (word.size() < 3) return 0;
    for (int m = 0; m < 12; ++m) {
        std::string_view name = kMonthNames[m];
        // Also keeps the loop below from reading past the end of the month's name.
        if (word.size() > name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < word.size(); ++k)
            if (std::tolower(static_cast<unsigned char>(word[k])) != std::tolower(static_cast<unsigned char>(name[k])))
                same = false;
        if (same && (word.size() == 3 || word.size() == name.size())) return m + 1;
    }
    return 0;
}

// May return an empty view, which MonthFromName turns into 0.
std::string_view Word(Reader& r) {
    std::size_t start = r.i;
    while (!r.end() && std::isalpha(static_cast<unsigned char>(r.s[r.i]))) ++r.i;
    return r.s.substr(start, r.i - start);
}

// ISO 8601: yyyy-MM-dd[(T| )hh:mm[:ss[.f]]][zone]
/// asWritten: the clock fields as the text spells them; kind Local when it names a zone.
std::optional<DateTime> ParseIso(std::string_view text, bool keepUtc, bool asWritten = false) {
    Reader r{text};
    r.blanks();
    int y, m, d;
    // The year needs exactly four digits, which keeps "3/5/2019" out of this parser; month and day
    // may have a single digit.
    if (!r.digits(4, 4, y) || !r.eat('-') || !r.digits(1, 2, m) || !r.eat('-') || !r.digits(1, 2, d))
        return std::nullopt;
    if (!ValidDate(y, m, d)) return std::nullopt;
    std::int64_t ticks = DaysFromCivil(y, m, d) * kTicksPerDay;
    std::optional<std::int64_t> zone;
    bool utc = false;
    if (r.peek() == 'T' || r.peek() == 't' || r.peek() == ' ') {
        ++r.i;
        r.blanks();
        std::int64_t tod;
        if (!ReadTime(r, tod)) return std::nullopt;
        ticks += tod;
        r.blanks();
        if (!ReadZone(r, zone, utc)) return std::nullopt;
    }
    r.blanks();
    // Anything left over makes the whole text invalid, including a zone that ReadZone did not
    // recognise.
    if (!r.end()) return std::nullopt;
    if (asWritten) {
        if (ticks < 0 || ticks > DateTime::kMaxTicks) return std::nullopt;
        // Tests whether a zone is present, not its value, so an offset of zero counts as a zone
        // too. The offset is not applied to the ticks.
        return DateTime::FromTicks(ticks, zone || utc ? DateTimeKind::Local : DateTimeKind::Unspecified);
    }
    return Finish(ticks, zone, utc, keepUtc);
}

}  // namespace

// ---- TimeSpan ----

TimeSpan TimeSpan::FromDays(double d) { return TimeSpan(RoundTicks(d, kTicksPerDay)); }
// Like its neighbours it rounds through RoundTicks: 1.5 hours is 54000000000 ticks, and NaN,
// infinity or a value too large throws DateTimeError.
TimeSpan TimeSpan::FromHours(double h) { return TimeSpan(RoundTicks(h, kTicksPerHour)); }
TimeSpan TimeSpan::FromMinutes(double m) { return TimeSpan(RoundTicks(m, kTicksPerMinute)); }
TimeSpan TimeSpan::FromSeconds(double s) { return TimeSpan(RoundTicks(s, kTicksPerSecond)); }
TimeSpan TimeSpan::FromMilliseconds(double ms) { return TimeSpan(RoundTicks(ms, kTicksPerMillisecond)); }

std::string TimeSpan::ToString() const {
    std::int64_t t = ticks_;
    std::string out;
    if (t < 0) {
        out = "-";
        t = -t;
    }
    std::int64_t days = t / kTicksPerDay;
    // The day part is left out when it is zero. One day and 7384.5 seconds is written
    // "1.02:03:04.5000000".
    if (days) out += std::to_string(days) + ".";
    out += Pad(t / kTicksPerHour % 24, 2) + ":" + Pad(t / kTicksPerMinute % 60, 2) + ":" +
           Pad(t / kTicksPerSecond % 60, 2);
    // Seven digits with leading zeros, because a fraction of 600000 ticks means ".0600000" and not
    // ".6".
    if (t % kTicksPerSecond) out += "." + Pad(t % kTicksPerSecond, 7);
    return out;
}

std::optional<TimeSpan> TimeSpan::TryParse(std::string_view text) {
    Reader r{text};
    r.blanks();
    bool negative = r.eat('-');
    // The first number can be days or hours, which the character after it decides: "1.02:03:04"
    // starts with days, a bare "5" is five days, and "02:03" goes back to this position to be read
    // as a time.
    const std::size_t numberStart = r.i;
    int first;
    if (!r.digits(1, 8, first)) return std::nullopt;
    std::int64_t days = 0;
    if (r.eat('.')) {
        days = first;
    } else if (r.end()) {
        TimeSpan span(static_cast<std::int64_t>(first) * kTicksPerDay);
        return negative ? -span : span;
    } else {
        r.i = numberStart;  // the number was the hours
    }
    std::int64_t tod;
    if (!ReadTime(r, tod)) return std::nullopt;
    r.blanks();
    if (!r.end()) return std::nullopt;
    TimeSpan span(days * kTicksPerDay + tod);
    // The minus applies to days and time together, so "-1.12:00:00" is minus 36 hours.
    return negative ? -span : span;
}

// ---- DateTime ----

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : kind_(kind) {
    if (!ValidDate(year, month, day))
        throw DateTimeError("invalid date " + Pad(year, 4) + "-" + Pad(month, 2) + "-" + Pad(day, 2));
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw DateTimeError("invalid time of day");
    // Stored without a call to Check, because the field tests above already keep the sum between 0
    // and kMaxTicks.
    ticks_ = DaysFromCivil(year, month, day) * kTicksPerDay + hour * TimeSpan::kTicksPerHour +
             minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
             millisecond * TimeSpan::kTicksPerMillisecond;
}

DateTime DateTime::FromTicks(std::int64_t ticks, DateTimeKind kind) {
    Check(ticks);
    // The private constructor does not test its ticks, so Check has to come first; the extra 0
    // just selects that overload.
    return DateTime(ticks, kind, 0);
}

DateTime DateTime::UtcNow() {
    {
        std::lock_guard lock(g_clockMutex);
        if (g_fixedUtcNow) return *g_fixedUtcNow;
    }
    auto since = std::chrono::system_clock::now().time_since_epoch();
    // A ten-millionth of a second is one tick, so the cast gives ticks since 1970 directly.
    auto ticks =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(since).count();
    return FromTicks(kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

// Goes through UtcNow and the offset lookup, so a fixed test clock and a fixed test offset both
// take effect here.
DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }
DateTime DateTime::Today() { return Now().Date(); }

bool DateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 for an unknown month prevents an index outside the table, and no day can be valid
    // against it.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay, y, m, d);
    return d;
}
// 1 January is day 1, hence the added one.
int DateTime::DayOfYear() const { return static_cast<int>(ticks_ / kTicksPerDay - DaysFromCivil(Year(), 1, 1)) + 1; }

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // Arranged so that the test itself cannot overflow: kMaxTicks - ticks is computed for positive
    // ticks alone, and a negative amount is added to a ticks_ that is at least 0.
    if ((ticks > 0 && ticks_ > kMaxTicks - ticks) || (ticks < 0 && ticks_ + ticks < 0))
        throw DateTimeError("date and time outside 0001-01-01 to 9999-12-31");
    return FromTicks(ticks_ + ticks, kind_);
}
// A day here is 24 hours of ticks. No zone is consulted, so on a local value the clock reading
// moves by exactly that much even across a daylight-saving change.
DateTime DateTime::AddDays(double v) const { return AddTicks(RoundTicks(v, kTicksPerDay)); }
DateTime DateTime::AddHours(double v) const { return AddTicks(RoundTicks(v, TimeSpan::kTicksPerHour)); }
DateTime DateTime::AddMinutes(double v) const { return AddTicks(RoundTicks(v, TimeSpan::kTicksPerMinute)); }
DateTime DateTime::AddSeconds(double v) const { return AddTicks(RoundTicks(v, TimeSpan::kTicksPerSecond)); }
DateTime DateTime::AddMilliseconds(double v) const { return AddTicks(RoundTicks(v, TimeSpan::kTicksPerMillisecond)); }

DateTime DateTime::AddMonths(int months) const {
    int y, m, d;
    CivilFromDays(ticks_ / kTicksPerDay, y, m, d);
    // Counts months from zero so that year and month separate by division. 2019-01-31 plus one
    // month is 24229, which gives year 2019 and month 2, and the day is cut to 28. Going back one
    // month then gives 28 January, not the 31st.
    std::int64_t total = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
    // Rounds down for negative totals, keeping the month in 1 to 12 until the year test rejects
    // the result.
    std::int64_t ny = total >= 0 ? total / 12 : -((-total + 11) / 12);
    int nm = static_cast<int>(total - ny * 12) + 1;
    if (ny < 1 || ny > 9999) throw DateTimeError("date and time outside 0001-01-01 to 9999-12-31");
    int nd = std::min(d, DaysInMonth(static_cast<int>(ny), nm));
    return FromTicks(DaysFromCivil(static_cast<int>(ny), nm, nd) * kTicksPerDay + ticks_ % kTicksPerDay, kind_);
}

TimeSpan DateTime::LocalOffset() const {
    // A UTC value is looked up as an instant, the other kinds as a wall-clock reading, which needs
    // the search in OffsetAtLocal.
    std::int64_t off = kind_ == DateTimeKind::Utc ? OffsetAtUtc(ticks_) : OffsetAtLocal(ticks_);
    return TimeSpan(off * TimeSpan::kTicksPerSecond);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // Clamped because the minimum date in a zone ahead of UTC would otherwise give negative ticks;
    // it stays at 0 instead.
    return DateTime(Clamp(ticks_ - OffsetAtLocal(ticks_) * TimeSpan::kTicksPerSecond), DateTimeKind::Utc, 0);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(Clamp(ticks_ + OffsetAtUtc(ticks_) * TimeSpan::kTicksPerSecond), DateTimeKind::Local, 0);
}

std::int64_t DateTime::ToUnixSeconds() const {
    std::int64_t t = ToUniversalTime().ticks_ - kUnixEpochTicks;
    return t / TimeSpan::kTicksPerSecond;  // cut towards zero
}

double DateTime::ToUnixSecondsExact() const {
    // Ticks more than 2^53 away from the epoch, about 28 years, no longer all fit a double
    // exactly, so the last digits may be rounded.
    return static_cast<double>(ToUniversalTime().ticks_ - kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds) {
    // The limits are compared in seconds, before the multiplication below could overflow.
    if (seconds > (kMaxTicks - kUnixEpochTicks) / TimeSpan::kTicksPerSecond ||
        seconds < -kUnixEpochTicks / TimeSpan::kTicksPerSecond)
        throw DateTimeError("Unix time outside 0001-01-01 to 9999-12-31");
    return FromTicks(kUnixEpochTicks + seconds * TimeSpan::kTicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixSeconds(double seconds) {
    // AddSeconds rounds to the nearest tick and throws DateTimeError for NaN or for a result
    // outside the calendar.
    return FromTicks(kUnixEpochTicks, DateTimeKind::Utc).AddSeconds(seconds);
}

double DateTime::ToOADate() const {
    std::int64_t value = ticks_;
    if (value == 0) return 0.0;                             // the minimum date stands for "no date"
    // 06:00 on the minimum date therefore gives 0.25.
    if (value < kTicksPerDay) value += kOADateOffsetTicks;  // a bare time of day counts from 1899-12-30
    if (value < kOADateMinTicks) throw DateTimeError("date before 0100-01-01 has no OLE automation form");
    // Parts of a millisecond are dropped here.
    std::int64_t millis = (value - kOADateOffsetTicks) / TimeSpan::kTicksPerMillisecond;
    if (millis < 0) {
        // Before 1899-12-30 the fraction still counts forward from the day's start.
        std::int64_t frac = millis % kMillisPerDay;
        // 1899-12-29 06:00 lies 18 hours before the origin, so millis and frac are both -64800000.
        // Subtracting 2 * 21600000 gives -108000000, which is -1.25: day -1 plus a quarter of a
        // day forward.
        if (frac != 0) millis -= (kMillisPerDay + frac) * 2;
    }
    return static_cast<double>(millis) / kMillisPerDay;
}

DateTime DateTime::FromOADate(double d) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well.
    if (!(d < 2958466.0 && d > -657435.0)) throw DateTimeError("OLE automation date out of range");
    std::int64_t millis = static_cast<std::int64_t>(d * kMillisPerDay + (d >= 0 ? 0.5 : -0.5));
    // Undoes the folding in ToOADate: -1.25 is -108000000 ms with remainder -21600000, and taking
    // away twice the remainder leaves -64800000, 18 hours before the origin.
    if (millis < 0) millis -= (millis % kMillisPerDay) * 2;
    millis += kOADateOffsetTicks / TimeSpan::kTicksPerMillisecond;
    std::int64_t ticks = millis * TimeSpan::kTicksPerMillisecond;
    // Still needed after the first test, since rounding to a millisecond can carry a value just
    // under the upper limit into the year 10000.
    if (ticks < 0 || ticks > kMaxTicks) throw DateTimeError("OLE automation date out of range");
    return FromTicks(ticks, DateTimeKind::Unspecified);
}

// The capital T is not a pattern letter, so Format copies it as it stands. The F letters drop the
// dot with an empty fraction, and K writes the marker of the kind.
std::string DateTime::ToIso8601() const { return Format("yyyy-MM-ddTHH:mm:ss.FFFFFFFK"); }

std::optional<DateTime> DateTime::TryParseIso8601(std::string_view text) { return ParseIso(text, true); }

std::optional<DateTime> DateTime::TryParseIso8601AsWritten(std::string_view text) { return ParseIso(text, true, true); }

DateTime DateTime::ParseIso8601(std::string_view text) {
    if (auto v = TryParseIso8601(text)) return *v;
    throw DateTimeError("not an ISO 8601 date and time: \"" + std::string(text.substr(0, 60)) + "\"");
}

std::string DateTime::ToEnUsString() const { return Format("M/d/yyyy h:mm:ss tt"); }

std::optional<DateTime> DateTime::TryParseEnUs(std::string_view text) {
    // ISO text is tried first with keepUtc off, so even a "Z" comes back as local time, unlike in
    // TryParseIso8601.
    if (auto iso = ParseIso(text, false)) return iso;
    Reader r{text};
    r.blanks();
    int y = 0, m = 0, d = 0;
    int first;
    // When the text starts with a letter no digit is consumed, so the month name can still be read
    // from the same position.
    if (r.digits(1, 4, first)) {
        if (r.eat('/')) {  // M/d/yyyy
            m = first;
            if (!r.digits(1, 2, d) || !r.eat('/')) return std::nullopt;
            int yd;
            if (!r.digits(1, 4, y, &yd)) return std::nullopt;
            // Depends on the digits written, not on the value: "19" is 2019 and "50" is 1950,
            // while "0019" stays the year 19.
            if (yd <= 2) y += y < 50 ? 2000 : 1900;  // two-digit years as the runtime's calendar window
        } else {                                     // d MMMM yyyy
            d = first;
            r.blanks();
            m = MonthFromName(Word(r));
            r.eat('.');
            r.blanks();
            if (!m || !r.digits(4, 4, y)) return std::nullopt;
        }
    } else {  // MMMM d, yyyy
        m = MonthFromName(Word(r));
        r.eat('.');
        r.blanks();
        if (!m || !r.digits(1, 2, d)) return std::nullopt;
        r.eat(',');
        r.blanks();
        if (!r.digits(4, 4, y)) return std::nullopt;
    }
    // Also catches what the digit counts let through, such as "2019/3/5", where 2019 was taken for
    // the month.
    if (!ValidDate(y, m, d)) return std::nullopt;
    std::int64_t ticks = DaysFromCivil(y, m, d) * kTicksPerDay;
    r.blanks();
    std::optional<std::int64_t> zone;
    bool utc = false;
    if (!r.end()) {
        std::int64_t tod;
        if (!ReadTime(r, tod)) return std::nullopt;
        r.blanks();
        std::string_view ampm = r.s.substr(r.i, 2);
        if (ampm.size() == 2 && (ampm[1] == 'M' || ampm[1] == 'm') &&
            (ampm[0] == 'A' || ampm[0] == 'a' || ampm[0] == 'P' || ampm[0] == 'p')) {
            std::int64_t hour = tod / TimeSpan::kTicksPerHour;
            // With a marker the hour must be on the 12-hour clock, so "0:30 AM" and "14:00 PM" are
            // refused.
            if (hour < 1 || hour > 12) return std::nullopt;
            bool pm = ampm[0] == 'P' || ampm[0] == 'p';
            // 12 counts as hour 0 of its half of the day: 12:05 AM becomes 00:05, and 12:05 PM
            // goes to 00:05 and then to 12:05 in the next step.
            if (hour == 12) tod -= 12 * TimeSpan::kTicksPerHour;
            if (pm) tod += 12 * TimeSpan::kTicksPerHour;
            r.i += 2;
            r.blanks();
        }
        ticks += tod;
        if (!ReadZone(r, zone, utc)) return std::nullopt;
        r.blanks();
        if (!r.end()) return std::nullopt;
    }
    return Finish(ticks, zone, utc, false);
}

DateTime DateTime::ParseEnUs(std::string_view text) {
    if (auto v = TryParseEnUs(text)) return *v;
    throw DateTimeError("String '" + std::string(text.substr(0, 60)) + "' was not recognized as a valid DateTime.");
}

std::string DateTime::Format(std::string_view p) const {
    int y, mo, d;
    CivilFromDays(ticks_ / kTicksPerDay, y, mo, d);
    std::string out;
    std::size_t i = 0;
    // Counts a repeated pattern letter and moves i past it, so a case that calls this must not
    // advance i again.
    auto run = [&](char c) {
        std::size_t n = 0;
        while (i + n < p.size() && p[i + n] == c) ++n;
        i += n;
        return static_cast<int>(n);
    };
    while (i < p.size()) {
        char c = p[i];
        switch (c) {
            case 'y': {
                int n = run(c);
                // For 2005, "y" gives "5" and "yy" gives "05"; longer runs write the full year
                // padded to the run's length.
                out += n <= 2 ? Pad(y % 100, n) : Pad(y, n);
                break;
            }
            case 'M': {
                int n = run(c);
                out += n >= 4 ? kMonthNames[mo - 1] : n == 3 ? std::string(kMonthNames[mo - 1], 3) : Pad(mo, n);
                break;
            }
            case 'd': {
                int n = run(c);
                int wd = static_cast<int>(Weekday());
                out += n >= 4 ? kDayNames[wd] : n == 3 ? std::string(kDayNames[wd], 3) : Pad(d, n);
                break;
            }
            case 'H':
                out += Pad(Hour(), std::min(run(c), 2));
                break;
            case 'h': {
                int h12 = Hour() % 12;
                // Hours 0 and 12 are both shown as 12. Runs longer than two letters count as two.
                out += Pad(h12 == 0 ? 12 : h12, std::min(run(c), 2));
                break;
            }
            case 'm':
                out += Pad(Minute(), std::min(run(c), 2));
                break;
            case 's':
                out += Pad(Second(), std::min(run(c), 2));
                break;
            case 't': {
                int n = run(c);
                std::string ampm = Hour() < 12 ? "AM" : "PM";
                out += n == 1 ? ampm.substr(0, 1) : ampm;
                break;
            }
            case 'f':
            case 'F': {
                int n = std::min(run(c), 7);
                // Padding to seven digits before cutting keeps leading zeros; the fraction is cut
                // short, not rounded.
                std::string digits = Pad(ticks_ % TimeSpan::kTicksPerSecond, 7).substr(0, static_cast<std::size_t>(n));
                if (c == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                    // A dot right before trimmed-away digits goes too ("ss.FFF" of a whole second).
                    if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += digits;
                break;
            }
            // An unspecified value writes nothing, which is how its kind survives a round trip
            // through ISO text.
            case 'K':
                ++i;
                if (kind_ == DateTimeKind::Utc)
                    out += 'Z';
                else if (kind_ == DateTimeKind::Local)
                    out += OffsetText(LocalOffset().Ticks() / TimeSpan::kTicksPerSecond, true);
                break;
            case 'z': {
                int n = run(c);
                // LocalOffset on a UTC value would return the device's offset at that instant, so
                // zero is set for it here. Unspecified values are treated as local.
                std::int64_t off = kind_ == DateTimeKind::Utc ? 0 : LocalOffset().Ticks() / TimeSpan::kTicksPerSecond;
                if (n >= 3)
                    out += OffsetText(off, true);
                else
                    out += (off < 0 ? "-" : "+") + Pad((off < 0 ? -off : off) / 3600, n);
                break;
            }
            case '\'':
            case '"': {
                std::size_t close = p.find(c, i + 1);
                // A quote that is not closed runs to the end of the pattern; i then lies past the
                // end and the loop stops.
                if (close == std::string_view::npos) close = p.size();
                out += p.substr(i + 1, close - i - 1);
                i = close + 1;
                break;
            }
            case '\\':
                // A backslash as the last character writes nothing.
                if (i + 1 < p.size()) out += p[i + 1];
                i += 2;
                break;
            default:
                out += c;
                ++i;
        }
    }
    return out;
}

void DateTime::SetUtcNowForTests(std::optional<DateTime> utcNow) {
    // Must happen before the lock, since ToUniversalTime may look up an offset and take the same
    // mutex. The offset in force now is used, so fixing another one later does not move the stored
    // instant.
    if (utcNow) utcNow = utcNow->ToUniversalTime();
    std::lock_guard lock(g_clockMutex);
    g_fixedUtcNow = utcNow;
}

void DateTime::AdvanceClockForTests(TimeSpan span) {
    std::lock_guard lock(g_clockMutex);
    // Add does not touch the mutex, so it can run under the lock. If it throws because the result
    // leaves the calendar, the old fixed time stays.
    if (g_fixedUtcNow) g_fixedUtcNow = g_fixedUtcNow->Add(span);
}

void DateTime::SetLocalOffsetForTests(std::optional<TimeSpan> offset) {
    std::lock_guard lock(g_clockMutex);
    g_fixedOffset = offset;
}

void json::Codec<DateTime>::Read(const Json& j, DateTime& out, Match) {
    // A null leaves out as the caller set it up.
    if (j.is_null()) return;
    if (!j.is_string()) throw TypeError(std::string("expected a date and time, got ") + KindName(j));
    const auto& text = j.get_ref<const std::string&>();
    // The ISO reader has to come first: the en-US one accepts ISO text as well but would turn a
    // "Z" value into local time, losing its kind.
    if (auto v = DateTime::TryParseIso8601(text)) {
        out = *v;
    } else if (auto w = DateTime::TryParseEnUs(text)) {
        out = *w;
    } else {
        throw TypeError("expected a date and time, got \"" + text.substr(0, 40) + "\"");
    }
}

json::Json json::Codec<TimeSpan>::Write(const TimeSpan& t) { return t.ToString(); }

void json::Codec<TimeSpan>::Read(const Json& j, TimeSpan& out, Match) {
    if (j.is_null()) return;
    if (j.is_number()) {
        // A JSON number is a count of ticks, whereas the string "5" goes through TryParse and
        // means five days.
        out = TimeSpan(detail::ReadSigned(j, std::numeric_limits<std::int64_t>::min(),
                                          std::numeric_limits<std::int64_t>::max(), nullptr));
        return;
    }
    if (!j.is_string()) throw TypeError(std::string("expected a time span, got ") + KindName(j));
    if (auto v = TimeSpan::TryParse(j.get_ref<const std::string&>())) {
        out = *v;
        return;
    }
    throw TypeError("expected a time span, got \"" + j.get<std::string>().substr(0, 40) + "\"");
}

}  // namespace engine
