#pragma once
// Hashes and nonces of the payment request, and plain MD5 helpers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/bytes.h"

namespace game {

class CryptoHelper {
  public:
    /// MD5 of the UTF-8 bytes of txt as 32 lower-case hexadecimal digits.
    static std::string CreateMD5(std::string_view txt);
    /// The 32-byte SHA-256 of the UTF-8 bytes of hashBase.
    static engine::Bytes GetSHA256Hash(std::string_view hashBase);
    /// A random lower-case hexadecimal text of length characters (0 to 64; other lengths throw
    /// std::invalid_argument). Draws two numbers from the engine's shared generator.
    static std::string GetRandomString(int length);
};

class MD5Helper {
  public:
    /// MD5 of the ASCII bytes of input (each character outside ASCII counts as "?"), as 32
    /// lower-case hexadecimal digits.
    static std::string CalculateHash(std::string_view input);
    static std::string CalculateHash(const std::vector<std::uint8_t>& bytes);
};

/// The ASCII bytes of a UTF-8 text: every character outside ASCII becomes one "?".
std::string ToAsciiBytes(std::string_view utf8);

}  // namespace game
