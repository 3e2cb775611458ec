/*
 * Builds a flat JSON object by appending to one string, and escapes texts for use inside quoted
 * strings. The builder starts with the opening brace, passes each member through Open for the
 * separator and key, and gets its closing brace from Close, after which appending throws. The
 * escaping half reads UTF-8 one sequence at a time: Decode yields a code point, NeedEscape judges
 * it together with its neighbours, and EscapeString copies or replaces it. The builder does not
 * call the escaping itself.
 */
#include "backend/json_builder.h"

#include <cstdint>

namespace game {

// With the brace written up front, closing a builder that got no members gives "{}".
JsonBuilder::JsonBuilder() : text_("{") {}

JsonBuilder::JsonBuilder(std::size_t capacity) : text_("{") { text_.reserve(capacity); }

// Leaves the key's closing quotation mark to the caller, which writes it along with the colon. The
// key goes in unescaped and is not checked for repeats.
void JsonBuilder::Open(std::string_view key) {
    // Thrown before the text is touched, so a closed document stays intact.
    if (closed_) throw std::logic_error("JsonBuilder is closed!");
    text_ += first_ ? "\"" : ",\"";
    first_ = false;
    text_ += key;
}

// The json argument must be one complete JSON value; an empty text would leave the key without a
// value.
JsonBuilder& JsonBuilder::AppendJson(std::string_view key, std::string_view json) {
    Open(key);
    text_ += "\":";
    text_ += json;
    return *this;
}

std::string JsonBuilder::Close() {
    if (!closed_) {
        text_ += '}';
        closed_ = true;
    }
    return text_;
}

namespace {

// Lies above U+10FFFF, the highest value Decode returns, so it cannot be mistaken for a code
// point.
constexpr std::uint32_t kInvalid = 0xFFFFFFFF;

// The code point of the UTF-8 sequence at i and its length; kInvalid (length 1) for a byte that
// starts no sequence, an overlong form or one cut short. Encoded surrogates (as a UTF-16 text
// converted byte by byte would hold them) are decoded as such.
std::uint32_t Decode(std::string_view s, std::size_t i, std::size_t& length) {
    // Set before the checks so that any early return makes the caller step over one byte and try
    // again at the next.
    length = 1;
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return b;
    int extra;
    std::uint32_t cp;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
    } else {
        return kInvalid;
    }
    // i + extra is the index of the last byte needed: with i = 1, extra = 2 and a size of 3 it is
    // 3, past the end.
    if (i + static_cast<std::size_t>(extra) >= s.size()) return kInvalid;
    for (int k = 1; k <= extra; ++k) {
        auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80) return kInvalid;
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point that needs this many following bytes. C0 AF would decode to 0x2F, below
    // 0x80, and is refused as overlong.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF) return kInvalid;
    length = static_cast<std::size_t>(extra) + 1;
    return cp;
}

bool IsHighSurrogate(std::uint32_t cp) { return cp >= 0xD800 && cp < 0xDC00; }
bool IsLowSurrogate(std::uint32_t cp) { return cp >= 0xDC00 && cp < 0xE000; }

// Whether the code point before byte i (a whole sequence) is a high surrogate.
bool HighSurrogateBefore(std::string_view s, std::size_t i) {
    // An encoded surrogate takes three bytes, so the look back is a fixed distance.
    if (i < 3) return false;
    std::size_t length = 0;
    return IsHighSurrogate(Decode(s, i - 3, length)) && length == 3;
}

bool HighSurrogateFollowedByLow(std::string_view s, std::size_t i, std::size_t length) {
    if (i + length >= s.size()) return false;
    std::size_t next = 0;
    return IsLowSurrogate(Decode(s, i + length, next));
}

void AppendUnicodeEscape(std::string& out, std::uint32_t unit) {
    static const char* kHex = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

}  // namespace

bool StringConvert::NeedEscape(std::string_view src, std::size_t i) {
    if (i >= src.size()) return false;
    std::size_t length = 0;
    const std::uint32_t cp = Decode(src, i, length);
    if (cp == kInvalid) return true;
    if (cp < 0x20 || cp == '"' || cp == '\\' || cp == 0x2028 || cp == 0x2029) return true;
    // "</b>" becomes "<\/b>", while "a/b" stays as it is. Looking at the single byte before is
    // enough, since "<" cannot occur inside a longer UTF-8 sequence.
    if (cp == '/') return i > 0 && src[i - 1] == '<';
    // A high and low surrogate in sequence vouch for each other, and both are copied unescaped.
    if (IsLowSurrogate(cp)) return !HighSurrogateBefore(src, i);
    if (IsHighSurrogate(cp)) return !HighSurrogateFollowedByLow(src, i, length);
    return false;
}

std::string StringConvert::EscapeString(std::string_view src) {
    std::string out;
    out.reserve(src.size() + 8);
    for (std::size_t i = 0; i < src.size();) {
        std::size_t length = 0;
        const std::uint32_t cp = Decode(src, i, length);
        if (!NeedEscape(src, i)) {
            out.append(src.substr(i, length));
            i += length;
            continue;
        }
        switch (cp) {
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '/':
                out += "\\/";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                AppendUnicodeEscape(out, cp == kInvalid ? 0xFFFD : cp);
                break;
        }
        i += length;
    }
    return out;
}

// Works byte by byte without decoding, so "/" and multi-byte characters pass through unchanged.
std::string StringConvert::ToLiteral(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    for (char c : input) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\0':
                out += "\\0";
                break;
            case '\a':
                out += "\\a";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\v':
                out += "\\v";
                break;
            default:
                // Without the cast, bytes from 0x80 up would be negative where char is signed and
                // would be escaped as control characters.
                if (static_cast<unsigned char>(c) < 0x20)
                    AppendUnicodeEscape(out, static_cast<unsigned char>(c));
                else
                    out += c;
        }
    }
    return out;
}

}  // namespace game
