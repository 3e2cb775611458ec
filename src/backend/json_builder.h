#pragma once
// The flat JSON writer of the save-game server's request bodies, and the escaping of texts for
// JSON strings.
//
//   JsonBuilder b;
//   b.AppendValue("sgid", StringConvert::EscapeString(sgid));   // {"sgid":"..."
//   b.AppendValue("custom_1", 0);                                // ,"custom_1":"0"
//   b.AppendJson("blobs", blobList);                             // ,"blobs":[...]
//   std::string body = b.Close();                                // }
//
// Every scalar is written as a JSON string in its plain text form (numbers in decimal, flags as
// "True"/"False", enumerations by name, an empty optional as nothing). Values are not escaped
// here: free texts go through StringConvert::EscapeString first.
#include <concepts>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/io/culture.h"
#include "framework/enum_names.h"

namespace game {

class JsonBuilder {
  public:
    JsonBuilder();
    explicit JsonBuilder(std::size_t capacity);

    template <class T>
    JsonBuilder& AppendValue(std::string_view key, const T& value) {
        Open(key);
        text_ += "\":\"";
        text_ += PlainText(value);
        text_ += '"';
        return *this;
    }
    /// The JSON text inserted unchanged.
    JsonBuilder& AppendJson(std::string_view key, std::string_view json);
    /// Appends "}" unless closed already and returns the text; a second Close gives the same text.
    std::string Close();
    bool closed() const { return closed_; }

    template <class T>
    static std::string PlainText(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return {};
        } else if constexpr (std::is_enum_v<T>) {
            if constexpr (requires { EnumInfo<T>::entries; })
                return EnumToString(value);
            else
                return std::to_string(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (std::is_integral_v<T>) {
            return std::to_string(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            return engine::culture::FormatGeneral(value);
        } else if constexpr (requires {
                                 value.has_value();
                                 *value;
                             }) {
            return value ? PlainText(*value) : std::string();
        } else {
            static_assert(sizeof(T) == 0, "JsonBuilder writes texts, numbers, flags and enumerations");
        }
    }

  private:
    void Open(std::string_view key);

    std::string text_;
    bool closed_ = false;
    bool first_ = true;
};

/// Escaping of texts for JSON strings.
class StringConvert {
  public:
    /// Whether the character (UTF-8 sequence) starting at byte i of src needs an escape: below
    /// U+0020, the quotation mark, the backslash, a lone surrogate, U+2028, U+2029, and "/"
    /// directly after "<". A byte that starts no valid sequence counts as needing one.
    static bool NeedEscape(std::string_view src, std::size_t i);
    /// src with each such character replaced by its escape: \b \t \n \f \r, \" \/ \\, and
    /// \u with four lower-case hexadecimal digits for the others (an invalid byte as \ufffd).
    /// Ordinary texts come back unchanged.
    static std::string EscapeString(std::string_view src);
    /// src written as the inside of a C-style string literal: \\ \" \0 \a \b \f \n \r \t \v and
    /// \u for the other control characters.
    static std::string ToLiteral(std::string_view input);
};

}  // namespace game
