/*
 * Wraps the engine's hash functions and builds random text from them. The two MD5 entry points for
 * text agree only on ASCII input: CreateMD5 hashes the UTF-8 bytes as they are, while MD5Helper
 * first reduces the text through ToAsciiBytes.
 */
#include "framework/helpers/crypto_helper.h"

#include <stdexcept>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/io/culture.h"
#include "engine/io/hash.h"
#include "engine/io/settings.h"
#include "framework/helpers/text_encoding.h"

namespace game {
namespace {
std::string FloatText(float v) { return engine::culture::FormatGeneral(v); }

// A setting that is no array, is too short or holds no text at index gives an empty piece, so the
// caller carries on without it.
std::string Filler(std::size_t index) {
    engine::json::Json fillers = engine::Settings::Get("framework.randomStringFillers");
    if (fillers.is_array() && index < fillers.size() && fillers[index].is_string())
        return fillers[index].get<std::string>();
    return {};
}
}  // namespace

std::string CryptoHelper::CreateMD5(std::string_view txt) { return engine::hash::Hex(engine::hash::Md5(txt)); }

engine::Bytes CryptoHelper::GetSHA256Hash(std::string_view hashBase) { return engine::hash::Sha256(hashBase); }

std::string CryptoHelper::GetRandomString(int length) {
    // SHA-256 gives 64 hexadecimal digits, so no longer text can be cut from it; length 0 gives an
    // empty text.
    if (length < 0 || length > 64)
        throw std::invalid_argument("GetRandomString: length " + std::to_string(length) + " is not from 0 to 64");
    std::string text;
    // The pieces are joined in a fixed order and hashed together, so length only decides how much
    // of the digest is kept.
    text += FloatText(engine::Time::deltaTime() + static_cast<float>(engine::Random::Range(1, 999999)));
    text += Filler(0);
    text += std::to_string(engine::Random::Range(1, 999999));
    text += Filler(1);
    text += FloatText(engine::Time::time());
    text += std::to_string(engine::SystemRandom().Next());
    return engine::hash::Hex(engine::hash::Sha256(text)).substr(0, static_cast<std::size_t>(length));
}

std::string ToAsciiBytes(std::string_view utf8) {
    std::u16string units = text_encoding::Utf8ToUtf16(utf8);
    std::string out;
    // Each UTF-16 unit adds at most one byte, so this reservation is enough.
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        // The low half of a pair is skipped below, so U+1F600, stored as D83D DE00, gives one "?";
        // a lone surrogate gives one too.
        out.push_back('?');
        // a surrogate pair is one character
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) ++i;
    }
    return out;
}

std::string MD5Helper::CalculateHash(std::string_view input) {
    return engine::hash::Hex(engine::hash::Md5(ToAsciiBytes(input)));
}

std::string MD5Helper::CalculateHash(const std::vector<std::uint8_t>& bytes) {
    return engine::hash::Hex(engine::hash::Md5(engine::AsText(bytes)));
}

}  // namespace game
