#pragma once
// The optional masking of cached sheet texts: every UTF-16 code unit of the text, laid out as
// two bytes (low byte first), is XORed with the framework's 28-byte mask (setting
// "framework.byteMask"). The operation is its own inverse. Masked texts can hold code units that
// are not valid UTF-16, so they travel as generalized UTF-8 (lone surrogates encoded like other
// code points), which keeps every code unit exactly.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::text_mask {

using Mask = std::array<std::uint8_t, 28>;

/// The mask of the settings; nullopt (with the reason) when missing or not 56 hex digits.
std::optional<Mask> FromSettings(std::string* error = nullptr);
/// Masks or unmasks a text.
std::string Apply(std::string_view text, const Mask& mask);

}  // namespace game::text_mask
