#pragma once
// Byte views of texts and the symmetric byte mask of the configuration cache.
//
// Texts are UTF-8 in the game; the byte forms here are UTF-16 code units, low byte first, so that
// cache files written with them stay readable. The 28-byte mask comes from the settings file
// ("framework.byteMask"); the same mask must serve writing and reading.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The mask setting is missing or malformed: masked data cannot be written or read.
class ByteMaskError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class StringExtensions {
  public:
    static constexpr std::size_t kByteMaskLength = 28;

    /// UTF-16 code units of str, two bytes per unit, low byte first.
    static std::vector<std::uint8_t> GetBytes(std::string_view str);
    /// GetBytes(str) with byte i combined by exclusive or with ByteMask()[i mod 28].
    static std::vector<std::uint8_t> Mask(std::string_view str);
    /// Combines bytes in place with the mask and reads them back as text; undoes Mask(string).
    /// Throws std::invalid_argument for an odd byte count (see BytesExtensions::GetString).
    static std::string Mask(std::vector<std::uint8_t>& bytes);

    /// The mask from the settings file. Throws ByteMaskError when the setting is not a list of
    /// exactly 28 whole numbers from 0 to 255.
    static const std::array<std::uint8_t, kByteMaskLength>& ByteMask();
    /// Tests: forget the mask read so far, so that the next use reads the settings again.
    static void ReloadByteMask();
};

class BytesExtensions {
  public:
    /// The bytes read as UTF-16 code units, low byte first. Throws std::invalid_argument for an
    /// odd byte count.
    static std::string GetString(const std::vector<std::uint8_t>& bytes);
};

}  // namespace game
