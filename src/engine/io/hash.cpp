/*
 * Computes digests with OpenSSL and turns bytes into hex or Base64 text and back from Base64. A
 * digest comes out as raw bytes, which the caller passes to one of the hex functions or to the
 * encoder. Failure takes two forms: Digest throws, while Base64Decode returns nullopt with a
 * reason, as its input may be any text. No state is shared between calls.
 */
#include "engine/io/hash.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace engine::hash {

namespace {

const EVP_MD* Md(Algorithm a) {
    switch (a) {
        case Algorithm::MD5:
            return EVP_md5();
        case Algorithm::SHA1:
            return EVP_sha1();
        case Algorithm::SHA256:
            return EVP_sha256();
        case Algorithm::SHA512:
            return EVP_sha512();
    }
    // Reached for a value outside the enum. A new context given no digest fails to start, so
    // Digest throws.
    return nullptr;
}

// A separator of 0 means none; otherwise it stands between bytes, not at the ends: 0A FF with '-'
// gives "0A-FF".
std::string HexWith(const Bytes& bytes, const char* digits, char separator) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (separator && i > 0) out += separator;
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0xF];
    }
    return out;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet: 'A' is 0, 'a' is 26, '0' is 52. Gives -1 for other characters, '='
// among them, which the decoder handles itself.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::optional<Bytes> Bad(std::string* error, const std::string& why) {
    if (error) *error = "invalid Base64: " + why;
    return std::nullopt;
}

}  // namespace

Bytes Digest(Algorithm algorithm, std::string_view data) {
    // The smart pointer frees the context on the throwing path as well.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), Md(algorithm), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 || EVP_DigestFinal_ex(ctx.get(), out, &len) != 1)
        throw std::runtime_error("digest failed in the crypto library");
    // len is the real digest length, such as 32 for SHA-256; the buffer has room for the longest.
    return Bytes(out, out + len);
}

std::string Hex(const Bytes& bytes) { return HexWith(bytes, "0123456789abcdef", 0); }
std::string HexUpper(const Bytes& bytes) { return HexWith(bytes, "0123456789ABCDEF", 0); }
std::string HexDashed(const Bytes& bytes) { return HexWith(bytes, "0123456789ABCDEF", '-'); }

std::string Base64Encode(std::string_view data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Goes through unsigned char, as a negative char would fill the upper bits of v with ones.
    auto byte = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(data[k])); };
    for (; i + 3 <= data.size(); i += 3) {
        // Three bytes make 24 bits, cut into four groups of six: "Man" is 0x4D616E, giving 19, 22,
        // 5, 46 and so "TWFu".
        unsigned v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One byte left fills two characters, two bytes fill three, and '=' completes the four: "M"
    // gives "TQ==", "Ma" gives "TWE=". With nothing left neither branch runs.
    if (data.size() - i == 1) {
        unsigned v = byte(i) << 16;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (data.size() - i == 2) {
        unsigned v = byte(i) << 16 | byte(i + 1) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<Bytes> Base64Decode(std::string_view text, std::string* error) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
    // Measured after whitespace is dropped, so wrapped lines do not matter. Empty text passes and
    // gives empty bytes.
    if (clean.size() % 4 != 0) return Bad(error, "length is not a multiple of 4");
    Bytes out;
    out.reserve(clean.size() / 4 * 3);
    for (std::size_t i = 0; i < clean.size(); i += 4) {
        bool last = i + 4 == clean.size();
        int pad = 0;
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            char c = clean[i + k];
            int s;
            if (c == '=') {
                // Padding may stand only in the last two places of the last group, since a group
                // needs two characters to hold one byte.
                if (!last || k < 2) return Bad(error, "misplaced padding");
                ++pad;
                s = 0;
            } else {
                if (pad) return Bad(error, "data after padding");
                s = Sextet(c);
                if (s < 0) return Bad(error, std::string("character '") + c + "' is not Base64");
            }
            v = v << 6 | static_cast<unsigned>(s);
        }
        // Each '=' takes one byte off the group: "TWE=" has pad 1 and v 0x4D6100, so 4D and 61 are
        // kept and the low byte is left out.
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

}  // namespace engine::hash
