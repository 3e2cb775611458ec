/*
 * Splits a dotted version text and turns its parts into numbers or a short release text. Part
 * finds the raw text between dots, PartNumber parses it strictly, and the getters differ only in
 * the index they ask for. The overloads without a parameter pass in the application's version and
 * keep no state, so each call parses again.
 */
#include "framework/helpers/game_version_utilities.h"

#include <charconv>
#include <stdexcept>
#include <vector>

#include "engine/core/application.h"

namespace game {

namespace {
// Skips index dots, then cuts at the next dot or at the end: in "1.7.23", index 1 moves start to 2
// and yields "7". The result views the caller's text, which must outlive it.
std::string_view Part(std::string_view version, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        std::size_t dot = version.find('.', start);
        if (dot == std::string_view::npos)
            throw std::invalid_argument("application version \"" + std::string(version) + "\" has no part " +
                                        std::to_string(index + 1));
        start = dot + 1;
    }
    std::size_t end = version.find('.', start);
    return version.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::int32_t PartNumber(std::string_view version, std::size_t index) {
    std::string_view text = Part(version, index);
    // leading blanks and a plus sign are accepted the way the platform's integer parser does
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // std::from_chars rejects a leading plus sign, so it has to go first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Checking ptr rejects trailing characters such as "7b"; ec also catches values beyond 32
    // bits.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        throw std::invalid_argument("application version \"" + std::string(version) + "\": part " +
                                    std::to_string(index + 1) + " is not a whole number");
    return value;
}
}  // namespace

std::int32_t GameVersionUtilities::GetMajorRelease(std::string_view v) { return PartNumber(v, 0); }
std::int32_t GameVersionUtilities::GetMinorRelease(std::string_view v) { return PartNumber(v, 1); }
std::int32_t GameVersionUtilities::GetCurrentBuildNumber(std::string_view v) { return PartNumber(v, 2); }
// Joins the texts unparsed, so leading zeros survive.
std::string GameVersionUtilities::GetGameRelease(std::string_view v) {
    return std::string(Part(v, 0)) + "." + std::string(Part(v, 1));
}

std::int32_t GameVersionUtilities::GetMajorRelease() { return GetMajorRelease(engine::Application::version()); }
std::int32_t GameVersionUtilities::GetMinorRelease() { return GetMinorRelease(engine::Application::version()); }
std::int32_t GameVersionUtilities::GetCurrentBuildNumber() {
    return GetCurrentBuildNumber(engine::Application::version());
}
std::string GameVersionUtilities::GetGameRelease() { return GetGameRelease(engine::Application::version()); }

}  // namespace game
