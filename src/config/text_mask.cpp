/*
 * Masks and unmasks text by turning UTF-8 into UTF-16 code units, XORing their bytes with a
 * repeating mask and writing the units back as UTF-8. Decode and Encode must agree on how
 * surrogates are written, because the output of one masking pass is the input of the pass that
 * undoes it. The mask is read separately from the settings and passed in, so Apply itself keeps no
 * state.
 */
#include "config/text_mask.h"

#include <vector>

#include "engine/core/utf8.h"
#include "engine/io/settings.h"

namespace game::text_mask {
namespace {

// Generalized UTF-8 to UTF-16 code units: a surrogate pair written as one 4-byte sequence and a
// lone surrogate written as a 3-byte sequence both come back as they were. Bytes that form no
// sequence become U+FFFD.
std::vector<std::uint16_t> Decode(std::string_view s) {
    std::vector<std::uint16_t> out;
    out.reserve(s.size());
    std::size_t i = 0;
    // Captures i by reference, so it looks ahead from the current position. Past the end it
    // answers false, which sends a sequence cut off by the end of the text to the last branch.
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp;
        if (c < 0x80) {
            cp = c;
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && cont(1)) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && cont(1) && cont(2)) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            i += 3;
        } else if ((c & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            i += 4;
        } else {
            // Only one byte is consumed, so the next byte gets its own chance to start a sequence.
            // A text ending in E2 82 therefore gives two U+FFFD.
            cp = 0xFFFD;
            i += 1;
        }
        // U+1F600 leaves 0xF600 after the subtraction and becomes the pair D83D, DE00.
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            // A value above 0xFFFF here also exceeds 0x10FFFF, which no surrogate pair can
            // express.
            out.push_back(static_cast<std::uint16_t>(cp > 0xFFFF ? 0xFFFD : cp));
        }
    }
    return out;
}

std::string Encode(const std::vector<std::uint16_t>& units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t u = units[i];
        // A high unit directly followed by a low one is joined into one code point, and the extra
        // ++i skips the low half.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            engine::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            engine::AppendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace

std::optional<Mask> FromSettings(std::string* error) {
    engine::json::Json bytes = engine::Settings::Get("framework.byteMask");
    Mask m{};
    if (!bytes.is_array() || bytes.size() != m.size()) {
        if (error) *error = "The setting framework.byteMask must be a list of 28 bytes";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (!bytes[i].is_number_integer() || bytes[i].get<int>() < 0 || bytes[i].get<int>() > 255) {
            if (error) *error = "The setting framework.byteMask holds a value that is not a byte";
            return std::nullopt;
        }
        m[i] = static_cast<std::uint8_t>(bytes[i].get<int>());
    }
    return m;
}

std::string Apply(std::string_view text, const Mask& mask) {
    std::vector<std::uint16_t> units = Decode(text);
    for (std::size_t k = 0; k < units.size(); ++k) {
        // Unit k takes mask bytes 2k and 2k + 1, so the 28 bytes repeat every 14 units: unit 14
        // starts at byte 0 again.
        std::uint8_t lo = static_cast<std::uint8_t>(units[k] & 0xFF) ^ mask[(2 * k) % mask.size()];
        std::uint8_t hi = static_cast<std::uint8_t>(units[k] >> 8) ^ mask[(2 * k + 1) % mask.size()];
        units[k] = static_cast<std::uint16_t>(lo | (hi << 8));
    }
    return Encode(units);
}

}  // namespace game::text_mask
