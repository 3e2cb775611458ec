/*
 * Reads untyped JSON values as ints, doubles, flags, texts, objects and lists. The JsonArray and
 * JsonObject getters first turn an element into text with ElementText and then parse that text, so
 * the string "5" and the number 5 both read as the int 5. JsonTable instead branches on the
 * member's own kind and throws where no conversion fits. The Json functions at the end parse whole
 * texts and pass through decode, which turns malformed text into null.
 */
#include "framework/json/json_workaround.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/io/culture.h"

namespace game::JsonWorkaround {
namespace {
using engine::json::TypeError;

// Compares byte by byte. The casts to unsigned char are needed because std::tolower is undefined
// for negative char values.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Case is ignored because ElementText writes a true flag as "True". The number 1 arrives as "1"
// and gives true, while 2 arrives as "2" and gives false, not nothing.
std::optional<bool> BoolOfText(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return EqualsNoCase(*text, "true") || *text == "1";
}

// Parses the text again, so a nested object comes back as an independent copy, and a string that
// itself holds an object's JSON is accepted too. The kind check comes first so that the throwing
// JsonObject constructor is not reached with another kind.
std::optional<JsonObject> ObjectOfText(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto v = engine::json::TryParse(*text);
    if (!v || !v->is_object()) return std::nullopt;
    return JsonObject(std::move(*v));
}

std::optional<JsonArray> ArrayOfText(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto v = engine::json::TryParse(*text);
    if (!v || !v->is_array()) return std::nullopt;
    return JsonArray(std::move(*v));
}

// Makes an empty text count as missing. JsonObject's getters go through this and JsonArray's do
// not: for an element "", GetBool gives nothing on an object but false on an array.
std::optional<std::string> NonEmpty(std::optional<std::string> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
}
}  // namespace

std::optional<std::string> ElementText(const Value& v) {
    if (v.is_null()) return std::nullopt;
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    // Must precede the is_number test, which also holds for integers. Writing the digits directly
    // keeps values that a double cannot hold, such as 9007199254740993.
    if (v.is_number_integer()) return v.dump();
    if (v.is_number()) return engine::culture::FormatGeneral(v.get<double>());
    return engine::json::Dump(v);
}

// ---------------------------------------------------------------- JsonArray
JsonArray::JsonArray(Value value) : value_(std::move(value)) {
    // Tests value_, not the parameter, which has already been moved from.
    if (!value_.is_array())
        throw TypeError(std::string("JsonArray: expected a list, got ") + engine::json::KindName(value_));
}

// The pointer leads into value_, so it must not be kept across an Add, which may move the
// elements.
const Value* JsonArray::At(std::size_t index) const { return index < value_.size() ? &value_[index] : nullptr; }

std::optional<std::int32_t> JsonArray::GetInt(std::size_t index) const {
    const Value* v = At(index);
    auto text = v ? ElementText(*v) : std::nullopt;
    return text ? engine::culture::TryParseInt32(*text) : std::nullopt;
}
std::optional<double> JsonArray::GetDouble(std::size_t index) const {
    const Value* v = At(index);
    auto text = v ? ElementText(*v) : std::nullopt;
    return text ? engine::culture::TryParseDouble(*text) : std::nullopt;
}
std::optional<bool> JsonArray::GetBool(std::size_t index) const {
    const Value* v = At(index);
    return v ? BoolOfText(ElementText(*v)) : std::nullopt;
}
std::string JsonArray::GetString(std::size_t index) const {
    const Value* v = At(index);
    // A null element and an index past the end both give "", so a caller cannot tell them apart
    // here.
    return v ? ElementText(*v).value_or("") : std::string();
}
std::optional<JsonObject> JsonArray::GetObject(std::size_t index) const {
    const Value* v = At(index);
    return v ? ObjectOfText(ElementText(*v)) : std::nullopt;
}
std::optional<JsonArray> JsonArray::GetArray(std::size_t index) const {
    const Value* v = At(index);
    return v ? ArrayOfText(ElementText(*v)) : std::nullopt;
}

// ---------------------------------------------------------------- JsonObject
JsonObject::JsonObject(Value value) : value_(std::move(value)) {
    if (!value_.is_object())
        throw TypeError(std::string("JsonObject: expected an object, got ") + engine::json::KindName(value_));
}

void JsonObject::SetValue(Value v, const std::string& key) {
    // Checked before the assignment because value_[key] would silently replace an existing value.
    if (value_.contains(key)) throw std::invalid_argument("JsonObject: key \"" + key + "\" is already set");
    value_[key] = std::move(v);
}

// Tests presence only: a member holding "" is contained although GetString gives nothing for it.
bool JsonObject::Contains(std::string_view key) const { return engine::json::Find(value_, key) != nullptr; }

const Value* JsonObject::Member(std::string_view key) const { return engine::json::Find(value_, key); }

std::optional<std::int32_t> JsonObject::GetInt(std::string_view key) const {
    auto text = GetString(key);
    return text ? engine::culture::TryParseInt32(*text) : std::nullopt;
}
std::optional<double> JsonObject::GetDouble(std::string_view key) const {
    auto text = GetString(key);
    return text ? engine::culture::TryParseDouble(*text) : std::nullopt;
}
std::optional<bool> JsonObject::GetBool(std::string_view key) const { return BoolOfText(GetString(key)); }
// The other typed getters of this class start from this text, so its rules for missing and empty
// members apply to them as well.
std::optional<std::string> JsonObject::GetString(std::string_view key) const {
    const Value* v = Member(key);
    return v ? NonEmpty(ElementText(*v)) : std::nullopt;
}
std::optional<JsonObject> JsonObject::GetObject(std::string_view key) const { return ObjectOfText(GetString(key)); }
std::optional<JsonArray> JsonObject::GetArray(std::string_view key) const { return ArrayOfText(GetString(key)); }

// ---------------------------------------------------------------- JsonTable
JsonTable::JsonTable(Value value) : value_(std::move(value)) {
    if (!value_.is_object())
        throw TypeError(std::string("JsonTable: expected an object, got ") + engine::json::KindName(value_));
}

// Returns a reference into the table without copying; GetSubtable and ToArray copy from it through
// their by-value constructors.
const Value& JsonTable::Member(std::string_view key) const {
    const Value* v = engine::json::Find(value_, key);
    if (!v) throw std::out_of_range("JsonTable: no member \"" + std::string(key) + "\"");
    return *v;
}

JsonTable JsonTable::GetSubtable(std::string_view key) const { return JsonTable(Member(key)); }
JsonArray JsonTable::ToArray(std::string_view key) const { return JsonArray(Member(key)); }

std::string JsonTable::ToJson(std::string_view key) const {
    const Value& v = Member(key);
    if (v.is_object() || v.is_string() || v.is_boolean()) return engine::json::Dump(v);
    if (v.is_number_integer()) {
        // Both branches become long double, so the limits are compared without mixing signed and
        // unsigned. Read as int64_t, 18446744073709551615 would turn into -1 and pass the range
        // test.
        auto n = v.is_number_unsigned() ? static_cast<long double>(v.get<std::uint64_t>()) : v.get<std::int64_t>();
        if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
            return v.dump();
    }
    // Reached by lists, null, fractions and integers outside the range, such as 2147483648.
    return {};
}

std::string JsonTable::ToJson() const { return engine::json::Dump(value_); }

std::int32_t JsonTable::ToInt(std::string_view key) const {
    const Value& v = Member(key);
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    double d;
    if (v.is_number()) {
        // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. Texts skip this step and go
        // straight to the 32-bit parser.
        d = std::nearbyint(v.get<double>());  // halves to even
    } else if (v.is_string()) {
        auto i = engine::culture::TryParseInt32(v.get<std::string>());
        if (!i) throw std::invalid_argument("JsonTable: \"" + std::string(key) + "\" is not a whole number");
        return *i;
    } else {
        throw std::invalid_argument("JsonTable: \"" + std::string(key) + "\" cannot be read as a number");
    }
    // Tested after rounding, since 2147483647.5 rounds up to 2147483648 and must be refused. The
    // negated form also refuses NaN, for which both comparisons are false; casting such values
    // would be undefined.
    if (!(d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max()))
        throw std::invalid_argument("JsonTable: \"" + std::string(key) + "\" is out of the 32-bit range");
    return static_cast<std::int32_t>(d);
}

double JsonTable::ToDouble(std::string_view key) const {
    const Value& v = Member(key);
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        auto d = engine::culture::TryParseDouble(v.get<std::string>());
        if (d) return *d;
    }
    // Shared by texts that fail to parse and by null, list and object members.
    throw std::invalid_argument("JsonTable: \"" + std::string(key) + "\" cannot be read as a number");
}

// Stricter than BoolOfText: the text "1" throws here, although the number 1 gives true.
bool JsonTable::ToBoolean(std::string_view key) const {
    const Value& v = Member(key);
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (EqualsNoCase(s, "true")) return true;
        if (EqualsNoCase(s, "false")) return false;
    }
    throw std::invalid_argument("JsonTable: \"" + std::string(key) + "\" cannot be read as a flag");
}

// A null member gives "", whereas a missing key still throws from Member.
std::string JsonTable::ToString(std::string_view key) const { return ElementText(Member(key)).value_or(""); }

bool JsonTable::IsArray(std::string_view key) const { return Member(key).is_array(); }
bool JsonTable::IsTable(std::string_view key) const { return Member(key).is_object(); }

// ---------------------------------------------------------------- Json
Value Json::decode(std::string_view text) {
    // Malformed text and the literal null both end as null, so callers cannot tell them apart.
    auto v = engine::json::TryParse(text);
    return v ? std::move(*v) : Value(nullptr);
}

std::unique_ptr<IJsonResult> Json::Decode(std::string_view text) {
    Value v = decode(text);
    if (v.is_object()) return std::make_unique<JsonObject>(std::move(v));
    if (v.is_array()) return std::make_unique<JsonArray>(std::move(v));
    return nullptr;
}

// Another kind gives nothing instead of throwing, unlike DecodeDouble and DecodeBool.
std::optional<std::string> Json::DecodeString(std::string_view text) {
    Value v = decode(text);
    if (v.is_string()) return v.get<std::string>();
    return std::nullopt;
}

std::optional<double> Json::DecodeDouble(std::string_view text) {
    Value v = decode(text);
    // Must come before the kind check, or malformed text, which arrives as null, would throw.
    if (v.is_null()) return std::nullopt;
    if (!v.is_number())
        throw TypeError(std::string("DecodeDouble: expected a number, got ") + engine::json::KindName(v));
    return v.get<double>();
}

std::optional<bool> Json::DecodeBool(std::string_view text) {
    Value v = decode(text);
    if (v.is_null()) return std::nullopt;
    // No conversion is tried: the text 1 decodes to a number and throws.
    if (!v.is_boolean()) throw TypeError(std::string("DecodeBool: expected a flag, got ") + engine::json::KindName(v));
    return v.get<bool>();
}

}  // namespace game::JsonWorkaround
