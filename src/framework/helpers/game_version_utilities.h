#pragma once
// Parts of the application version ("1.7.23"): the configuration module asks for the game
// release ("1.7") to choose its configuration version.
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class GameVersionUtilities {
  public:
    /// First dot-separated part of the application version.
    static std::int32_t GetMajorRelease();
    /// Second part.
    static std::int32_t GetMinorRelease();
    /// Third part.
    static std::int32_t GetCurrentBuildNumber();
    /// The texts of the first two parts joined by "." (2.10.4 gives "2.10").
    static std::string GetGameRelease();

    // The same for a given version text. A missing part or a part that is not a whole 32-bit
    // number throws std::invalid_argument naming the version.
    static std::int32_t GetMajorRelease(std::string_view version);
    static std::int32_t GetMinorRelease(std::string_view version);
    static std::int32_t GetCurrentBuildNumber(std::string_view version);
    static std::string GetGameRelease(std::string_view version);
};

}  // namespace game
