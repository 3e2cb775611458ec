/*
 * Converts text to UTF-16 bytes and back, and applies a repeating exclusive-or mask in between.
 * Masking a string goes through GetBytes and then the mask; the overload for bytes applies the
 * mask first and then decodes with GetString. Both take the mask from ByteMask, which reads and
 * checks the setting on first use and then serves it from a static cache.
 */
#include "framework/helpers/string_extensions.h"

#include <optional>

#include "engine/io/settings.h"
#include "framework/helpers/text_encoding.h"

namespace game {

namespace {
// Empty until ByteMask succeeds; a function-local static is built at first use, whatever the
// start-up order of other files.
std::optional<std::array<std::uint8_t, StringExtensions::kByteMaskLength>>& CachedMask() {
    static std::optional<std::array<std::uint8_t, StringExtensions::kByteMaskLength>> mask;
    return mask;
}
}  // namespace

std::vector<std::uint8_t> StringExtensions::GetBytes(std::string_view str) {
    std::u16string units = text_encoding::Utf8ToUtf16(str);
    std::vector<std::uint8_t> out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

std::vector<std::uint8_t> StringExtensions::Mask(std::string_view str) {
    const auto& mask = ByteMask();
    std::vector<std::uint8_t> bytes = GetBytes(str);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= mask[i % kByteMaskLength];
    return bytes;
}

// The caller's buffer stays unmasked afterwards, even when decoding throws, so a second call on it
// would mask it again.
std::string StringExtensions::Mask(std::vector<std::uint8_t>& bytes) {
    const auto& mask = ByteMask();
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= mask[i % kByteMaskLength];
    return BytesExtensions::GetString(bytes);
}

const std::array<std::uint8_t, StringExtensions::kByteMaskLength>& StringExtensions::ByteMask() {
    auto& cached = CachedMask();
    if (cached) return *cached;
    engine::json::Json value = engine::Settings::Get("framework.byteMask");
    if (!value.is_array() || value.size() != kByteMaskLength)
        throw ByteMaskError("setting framework.byteMask must be a list of 28 byte values");
    std::array<std::uint8_t, kByteMaskLength> mask{};
    for (std::size_t i = 0; i < kByteMaskLength; ++i) {
        const auto& v = value[i];
        if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 255)
            throw ByteMaskError("setting framework.byteMask: entry " + std::to_string(i) +
                                " is not a whole number from 0 to 255");
        mask[i] = static_cast<std::uint8_t>(v.get<std::int64_t>());
    }
    // Stored only once every entry has passed, so a failed read leaves the cache empty and the
    // next call tries again.
    cached = mask;
    return *cached;
}

// References obtained earlier from ByteMask must not be used after this.
void StringExtensions::ReloadByteMask() { CachedMask().reset(); }

std::string BytesExtensions::GetString(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() % 2 != 0)
        throw std::invalid_argument("UTF-16 bytes of odd length " + std::to_string(bytes.size()));
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // The bytes AC 20 become the unit 0x20AC; the even length checked above keeps i + 1 in range.
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return text_encoding::Utf16ToUtf8(units);
}

}  // namespace game
