#pragma once
// UTF-8 <-> UTF-16 conversion. The game's texts are UTF-8; a few stored formats (the masked
// configuration cache, cache file names) work on UTF-16 code units.
#include <string>
#include <string_view>

namespace game::text_encoding {

/// UTF-16 code units of a UTF-8 text. Malformed UTF-8 sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
/// UTF-8 text of UTF-16 code units. Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace game::text_encoding
