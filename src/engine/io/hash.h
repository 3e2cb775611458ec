#pragma once
// Digests (MD5, SHA-1, SHA-256, SHA-512) and the text forms of bytes: hexadecimal and Base64.
//
//   engine::hash::Hex(engine::hash::Sha1("abc"))                    // "a9993e36..."
//   engine::hash::HexDashed(engine::hash::Sha1(text + reversedKey)) // "A9-99-3E-..." (59 characters)
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/bytes.h"

namespace engine::hash {

enum class Algorithm { MD5, SHA1, SHA256, SHA512 };

/// The digest of the bytes (UTF-8 text is its bytes).
Bytes Digest(Algorithm algorithm, std::string_view data);
inline Bytes Md5(std::string_view data) { return Digest(Algorithm::MD5, data); }
inline Bytes Sha1(std::string_view data) { return Digest(Algorithm::SHA1, data); }
inline Bytes Sha256(std::string_view data) { return Digest(Algorithm::SHA256, data); }
inline Bytes Sha512(std::string_view data) { return Digest(Algorithm::SHA512, data); }
inline Bytes Digest(Algorithm algorithm, const Bytes& data) { return Digest(algorithm, AsText(data)); }

/// Two lower-case hexadecimal digits per byte, no separators.
std::string Hex(const Bytes& bytes);
/// Two upper-case hexadecimal digits per byte, no separators.
std::string HexUpper(const Bytes& bytes);
/// Upper-case pairs separated by "-" ("0A-FF-10").
std::string HexDashed(const Bytes& bytes);

/// Lower-case hexadecimal digest of the bytes.
inline std::string HexDigest(Algorithm algorithm, std::string_view data) { return Hex(Digest(algorithm, data)); }

/// Standard Base64 with "=" padding.
std::string Base64Encode(std::string_view data);
inline std::string Base64Encode(const Bytes& data) { return Base64Encode(AsText(data)); }
/// Decodes standard Base64. Blanks and line breaks are skipped; padding is required as in the
/// standard form. nullopt (with the reason in *error) for anything else.
std::optional<Bytes> Base64Decode(std::string_view text, std::string* error = nullptr);

}  // namespace engine::hash
