/*
 * Looks up texts by language, reads the all-languages document into records, and turns server
 * dates into Unix seconds. ParseAllLanguageData checks the shape of the JSON before the record is
 * filled, and the codec at the end reads the language table. Date parsing stands apart: small
 * readers advance a shared index through the text, and the seconds come from the given offset or
 * from the C library's local time.
 */
#include "framework/translation/translation_data.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <stdexcept>

namespace game {

// Linear search with exact letter case, so "EN" does not find "en".
LanguageTable::iterator LanguageTable::find(std::string_view code) {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == code; });
}
LanguageTable::const_iterator LanguageTable::find(std::string_view code) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == code; });
}
const LanguageTable::Texts& LanguageTable::at(std::string_view code) const {
    auto it = find(code);
    if (it == end()) throw std::out_of_range("no language " + std::string(code));
    return it->second;
}
LanguageTable::Texts& LanguageTable::operator[](std::string_view code) {
    auto it = find(code);
    if (it != end()) return it->second;
    // Appending can move the vector's storage, which invalidates references and iterators obtained
    // earlier from this table.
    return entries_.emplace_back(std::string(code), Texts{}).second;
}

bool ParseAllLanguageData(std::string_view text, AllLanguageData& out, std::string* error) {
    auto j = engine::json::TryParse(text, error);
    if (!j) return false;
    if (!j->is_object()) {
        if (error) *error = std::string("expected an object, got ") + engine::json::KindName(*j);
        return false;
    }
    const auto* content = engine::json::Find(*j, "content", engine::json::Match::CaseInsensitive);
    if (!content || !content->is_object() || content->empty()) {
        if (error) *error = "no languages in \"content\"";
        return false;
    }
    // Filled apart from out, so a failed read leaves the caller's record as it was.
    AllLanguageData data;
    if (!engine::json::TryRead(*j, data, error, engine::json::Match::CaseInsensitive)) return false;
    out = std::move(data);
    return true;
}

namespace {

// Reads up to maxDigits digits (at least one) into value.
bool ReadNumber(std::string_view s, std::size_t& i, int maxDigits, int& value) {
    // Digits beyond maxDigits stay unread for the next step to judge. Callers ask for at most
    // four, so value cannot overflow.
    std::size_t start = i;
    value = 0;
    while (i < s.size() && i - start < static_cast<std::size_t>(maxDigits) &&
           std::isdigit(static_cast<unsigned char>(s[i])))
        value = value * 10 + (s[i++] - '0');
    return i > start;
}

// Moves i only on a match, so a caller may ignore the result for an optional character, such as
// the colon in an offset.
bool Expect(std::string_view s, std::size_t& i, char c) {
    if (i < s.size() && s[i] == c) {
        ++i;
        return true;
    }
    return false;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(int y, unsigned m, unsigned d) {
    // Counts years from March, so that the leap day comes last. For 1970-01-01, y becomes 1969,
    // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

std::optional<long long> ParseServerDateToUnixSeconds(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string_view s = text.substr(b, e - b);
    std::size_t i = 0;
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!ReadNumber(s, i, 4, year) || !Expect(s, i, '-') || !ReadNumber(s, i, 2, month) || !Expect(s, i, '-') ||
        !ReadNumber(s, i, 2, day))
        return std::nullopt;
    if (i < s.size() && (s[i] == ' ' || s[i] == 'T')) {
        ++i;
        if (!ReadNumber(s, i, 2, hour) || !Expect(s, i, ':') || !ReadNumber(s, i, 2, minute)) return std::nullopt;
        if (Expect(s, i, ':')) {
            if (!ReadNumber(s, i, 2, second)) return std::nullopt;
            if (Expect(s, i, '.'))  // fractions of a second do not reach whole seconds
                while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        }
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    std::optional<int> offsetSeconds;
    if (i < s.size()) {
        if (s[i] == 'Z' && i + 1 == s.size()) {
            offsetSeconds = 0;
            ++i;
        } else if (s[i] == '+' || s[i] == '-') {
            int sign = s[i++] == '-' ? -1 : 1, oh = 0, om = 0;
            if (!ReadNumber(s, i, 2, oh)) return std::nullopt;
            // Colon and minutes are optional: "+01", "+0100" and "+01:00" each give 3600 seconds.
            Expect(s, i, ':');
            if (i < s.size() && !ReadNumber(s, i, 2, om)) return std::nullopt;
            offsetSeconds = sign * (oh * 3600 + om * 60);
        }
        // Leftover text makes the date unreadable, so one ending in " UTC" is not mistaken for
        // local time.
        if (i != s.size()) return std::nullopt;
    }
    if (offsetSeconds) {
        long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
        // Subtracting the offset leads to UTC: "2024-03-01 09:00:00+01:00" is 08:00 UTC and gives
        // 1709280000.
        return days * 86400 + hour * 3600 + minute * 60 + second - *offsetSeconds;
    }
    // No offset: the device's local time.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    // mktime returns -1 both on failure and for the last second before 1970 UTC, which in local
    // time falls in 1969 or 1970; in other years -1 can only mean failure.
    if (t == static_cast<std::time_t>(-1) && !(year == 1969 || year == 1970)) return std::nullopt;
    return static_cast<long long>(t);
}

}  // namespace game

engine::json::Json engine::json::Codec<game::LanguageTable>::Write(const game::LanguageTable& table) {
    Json j = Json::object();
    for (const auto& [code, texts] : table) j[code] = engine::json::Write(texts);
    return j;
}

void engine::json::Codec<game::LanguageTable>::Read(const Json& j, game::LanguageTable& out, Match match) {
    if (!j.is_object()) throw TypeError(std::string("expected an object of languages, got ") + KindName(j));
    // Collected locally and moved at the end, so an exception from one language's texts leaves out
    // unchanged. On success the former contents are replaced, not merged.
    game::LanguageTable table;
    for (auto it = j.begin(); it != j.end(); ++it) {
        game::LanguageTable::Texts texts;
        engine::json::Read(it.value(), texts, match);
        table[it.key()] = std::move(texts);
    }
    out = std::move(table);
}
