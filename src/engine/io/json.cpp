/*
 * Wraps nlohmann's JSON library with located error messages and forgiving typed reads. Parse scans
 * the raw text first, then lets the library build the value and turns its exceptions into
 * ParseError with line and column. The detail functions convert one value to a flag, number or
 * text, accepting some other spellings, and name the place of a problem through Path, a chain of
 * parent links turned into text when needed. Problems either throw TypeError through Fail or are
 * added to a list through Skip, so that reading can go on.
 */
#include "engine/io/json.h"

#include <cstdio>
#include <cstring>

namespace engine::json {

namespace {

std::string ParseMessage(int line, int column, const std::string& reason) {
    return "JSON parse error at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

void LineColumn(std::string_view text, std::size_t pos, int& line, int& column) {
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < pos && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

[[noreturn]] void ThrowParse(std::string_view text, std::size_t pos, std::string reason) {
    int line, column;
    LineColumn(text, pos, line, column);
    throw ParseError(pos, line, column, std::move(reason));
}

// The reader itself is iterative, but writing and copying values recurse; refuse hostile nesting
// before building anything.
// The reader also takes a NUL byte for the end of the input, which would drop whatever follows it;
// JSON has no place for one (inside a string it must be escaped), so it is refused here too.
void CheckDepth(std::string_view text) {
    // Brackets are counted, not matched: a stray "]" just lowers the depth and is left for the
    // parser to refuse. Brackets inside strings do not count, hence inString.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\0') ThrowParse(text, i, "invalid literal: NUL byte");
        if (inString) {
            // Skipping the byte after a backslash keeps an escaped quote from ending the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Exactly kMaxDepth open levels are accepted; the bracket that opens one more is the
            // position reported.
            if (++depth > kMaxDepth) ThrowParse(text, i, "nesting deeper than " + std::to_string(kMaxDepth));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

// nlohmann's text is "[json.exception.parse_error.101] parse error at line 1, column 4: <reason>".
std::string ReasonOf(const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    // The search text has a blank, so it passes over "parse_error" in the bracketed id and finds
    // the sentence after it. What follows the next ": " is the reason. If the wording differs, the
    // cut is made after "] ", or the text is kept whole.
    auto at = what.find("parse error");
    if (at != std::string::npos) {
        auto colon = what.find(": ", at);
        if (colon != std::string::npos) return what.substr(colon + 2);
    }
    auto bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The finite test is needed because infinity equals its own floor.
bool IsIntegralDouble(double d) { return std::isfinite(d) && std::floor(d) == d; }

}  // namespace

// The base class is initialised first and reads reason before the last member moves it away.
ParseError::ParseError(std::size_t position, int line, int column, std::string reason)
    : Error(ParseMessage(line, column, reason)),
      position_(position),
      line_(line),
      column_(column),
      reason_(std::move(reason)) {}

// Reports every failure of the library as ParseError. The parse_error handler has to come before
// the one for its base class, exception, or positions would be lost.
Json Parse(std::string_view text) {
    CheckDepth(text);
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts bytes from 1, so byte 4 becomes offset 3; 0 stays 0.
        std::size_t pos = e.byte > 0 ? e.byte - 1 : 0;
        ThrowParse(text, pos, ReasonOf(e));
    } catch (const nlohmann::json::exception& e) {
        ThrowParse(text, 0, e.what());
    }
}

// Turns only ParseError into nullopt; other exceptions, such as running out of memory, still reach
// the caller. *error is left untouched on success.
std::optional<Json> TryParse(std::string_view text, std::string* error) {
    try {
        return Parse(text);
    } catch (const ParseError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string Dump(const Json& j, int indent) {
    // Non-ASCII characters are written as they are, and invalid UTF-8 is replaced by U+FFFD, where
    // the library's default would throw. A negative indent gives a single line.
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

// An exact match anywhere in the object beats one that differs in case, hence the two passes. If
// several keys match only without case, the first in the object's order wins. The result points
// into the object and is nullptr for anything that is not an object.
const Json* Find(const Json& object, std::string_view key, Match match) {
    if (!object.is_object()) return nullptr;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key() == key) return &*it;
    if (match == Match::CaseInsensitive)
        for (auto it = object.begin(); it != object.end(); ++it)
            if (detail::KeyEquals(it.key(), key, match)) return &*it;
    return nullptr;
}

// Supplies the words used in error messages; the library's three ways of storing a number share
// one name.
const char* KindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "object";
        case Json::value_t::array:
            return "list";
        case Json::value_t::string:
            return "text";
        case Json::value_t::boolean:
            return "flag";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "number";
        case Json::value_t::binary:
            return "binary";
        default:
            return "invalid value";
    }
}

namespace detail {

// Follows the parent links from the innermost step outwards, then writes them in reverse: key
// items, index 2, key name gives "items[2].name". A null path, the root, gives an empty text.
std::string PathText(const Path* p) {
    std::vector<const Path*> chain;
    for (; p; p = p->parent) chain.push_back(p);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->isIndex) {
            out += "[" + std::to_string((*it)->index) + "]";
        } else {
            if (!out.empty()) out += ".";
            out += (*it)->key;
        }
    }
    return out;
}

// Always throws. The readers below rely on this and end without a return after a failure.
void Fail(const Path* p, const std::string& what) {
    std::string where = PathText(p);
    throw TypeError(where.empty() ? what : where + ": " + what);
}

void FailKind(const Path* p, const char* expected, const Json& got) {
    Fail(p, std::string("expected ") + expected + ", got " + KindName(got));
}

// The message takes its copy of the path before where is moved into the entry.
void Skip(const Path* p, std::string message, std::vector<Skipped>& skipped) {
    std::string where = PathText(p);
    if (!where.empty()) message = where + ": " + message;
    skipped.push_back({std::move(where), std::move(message)});
}

void SkipKind(const Path* p, const char* expected, const Json& got, std::vector<Skipped>& skipped) {
    Skip(p, std::string("expected ") + expected + ", got " + KindName(got), skipped);
}

// Tells whether the value at p was itself skipped, rather than something inside it. before is the
// list's size taken ahead of the read, so older entries are ignored. For path "a", a new entry
// "a[1]" gives false and a new entry "a" gives true.
bool SkippedWhole(const Path* p, const std::vector<Skipped>& skipped, std::size_t before) {
    if (skipped.size() == before) return false;
    const std::string where = PathText(p);
    for (std::size_t i = before; i < skipped.size(); ++i)
        if (skipped[i].path == where) return true;
    return false;
}

// Folds ASCII letters only, so "É" and "é" remain different keys.
bool KeyEquals(std::string_view a, std::string_view b, Match match) {
    if (a.size() != b.size()) return false;
    if (match == Match::Exact) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Accepts true and false, the integers 0 and 1, and the texts "true" and "false" in any case. The
// number 2 falls through to the kind error, as does 1.0, which is stored as floating point; the
// text "1" is refused too.
bool ReadBool(const Json& j, const Path* p) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer() || j.is_number_unsigned()) {
        auto v = j.get<std::int64_t>();
        if (v == 0 || v == 1) return v == 1;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (KeyEquals(s, "true", Match::CaseInsensitive)) return true;
        if (KeyEquals(s, "false", Match::CaseInsensitive)) return false;
        Fail(p, "expected a flag, got text \"" + s.substr(0, 40) + "\"");
    }
    FailKind(p, "a flag", j);
}

namespace {
// A number written as text: an optional sign, then the digits. One sign only ("+-5" is no number),
// and no "nan" or "inf": a value that does not read as a finite number is refused.
template <class I>
bool ParseWhole(std::string_view s, I& out) {
    // std::from_chars accepts a leading "-" but no "+", so the plus is removed by hand. For
    // unsigned types it accepts no sign at all, which makes "-1" fail there.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number must use up the whole text: "12px" stops at "p" and is refused, as is a value too
    // large for the type.
    if (ec != std::errc() || ptr != s.data() + s.size() || s.empty()) return false;
    if constexpr (std::is_floating_point_v<I>) return std::isfinite(out);
    return true;
}

// Whole numbers written as floating point are exact only up to 2^53; beyond that the text named
// another number (an integer literal too big for 64 bits is such a float), which is refused
// rather than read as the nearest one.
constexpr double kLargestExactWhole = 9007199254740992.0;
}  // namespace

// Reads a whole number within lo and hi, both included; hi must not be negative, since it is
// compared as unsigned. Narrower integer types can be read by passing their limits: with -128 and
// 127, the value 200 fails.
std::int64_t ReadSigned(const Json& j, std::int64_t lo, std::int64_t hi, const Path* p) {
    std::int64_t v = 0;
    // is_number_integer() also holds for unsigned values, so the unsigned test comes first.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        // Checked before the cast, since 2^63 and above would turn negative as a signed value.
        if (u > static_cast<std::uint64_t>(hi)) Fail(p, "number " + std::to_string(u) + " is out of range");
        v = static_cast<std::int64_t>(u);
    } else if (j.is_number_integer()) {
        v = j.get<std::int64_t>();
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        // 3.0 and 1e3 are stored as floating point yet read as 3 and 1000; 3.5 is refused.
        if (!IsIntegralDouble(d)) Fail(p, "expected a whole number, got " + Dump(j));
        if (std::fabs(d) > kLargestExactWhole) Fail(p, "number " + Dump(j) + " is out of range");
        v = static_cast<std::int64_t>(d);
    } else if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // Text is read strictly as an integer, so "+5" is accepted while "3.0" and "1e3" are not.
        if (!ParseWhole(s, v)) Fail(p, "expected a whole number, got text \"" + s.substr(0, 40) + "\"");
    } else {
        FailKind(p, "a number", j);
    }
    if (v < lo || v > hi) Fail(p, "number " + std::to_string(v) + " is out of range");
    return v;
}

// Counterpart of ReadSigned for the full unsigned 64-bit range, with 0 as the fixed lower limit.
std::uint64_t ReadUnsigned(const Json& j, std::uint64_t hi, const Path* p) {
    std::uint64_t v = 0;
    if (j.is_number_unsigned()) {
        v = j.get<std::uint64_t>();
    } else if (j.is_number_integer()) {
        auto s = j.get<std::int64_t>();
        // The sign is tested before the cast, which would turn -1 into the largest 64-bit value.
        if (s < 0) Fail(p, "number " + std::to_string(s) + " is out of range");
        v = static_cast<std::uint64_t>(s);
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        if (!IsIntegralDouble(d)) Fail(p, "expected a whole number, got " + Dump(j));
        // -0.0 is not less than zero, so it passes and reads as 0.
        if (d < 0 || d > kLargestExactWhole) Fail(p, "number " + Dump(j) + " is out of range");
        v = static_cast<std::uint64_t>(d);
    } else if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (!ParseWhole(s, v)) Fail(p, "expected a whole number, got text \"" + s.substr(0, 40) + "\"");
    } else {
        FailKind(p, "a number", j);
    }
    if (v > hi) Fail(p, "number " + std::to_string(v) + " is out of range");
    return v;
}

// Integers beyond 2^53 are rounded to the nearest double here, unlike in the whole-number readers,
// which never round.
double ReadDouble(const Json& j, const Path* p) {
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        double d = 0;
        if (ParseWhole(std::string_view(s), d)) return d;
        Fail(p, "expected a number, got text \"" + s.substr(0, 40) + "\"");
    }
    FailKind(p, "a number", j);
}

// Numbers become their JSON text (1.5 gives "1.5") and flags become "True" or "False" with a
// capital. Null, lists and objects are refused.
std::string ReadString(const Json& j, const Path* p) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number()) return Dump(j);
    if (j.is_boolean()) return j.get<bool>() ? "True" : "False";
    FailKind(p, "a text", j);
}

// Widens a float through its shortest decimal text, so 0.1f becomes 0.1 and not
// 0.10000000149011612, which a plain cast gives. Infinities and NaN are cast directly.
double FloatToDouble(float f) {
    if (!std::isfinite(f)) return static_cast<double>(f);
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc()) return static_cast<double>(f);
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
}

// Object keys are always text in JSON, so a map with integer keys has to parse them. The whole key
// must be a number, and the message quotes at most 40 bytes of it.
std::int64_t ParseSignedKey(std::string_view key, const Path* p) {
    std::int64_t v = 0;
    if (!ParseWhole(key, v)) Fail(p, "key \"" + std::string(key.substr(0, 40)) + "\" is not a whole number");
    return v;
}

std::uint64_t ParseUnsignedKey(std::string_view key, const Path* p) {
    std::uint64_t v = 0;
    if (!ParseWhole(key, v)) Fail(p, "key \"" + std::string(key.substr(0, 40)) + "\" is not a whole number");
    return v;
}

}  // namespace detail

}  // namespace engine::json
