#pragma once
// A small facade over the JSON layer for code that works with untyped values: objects, arrays and
// tables read with typed getters that answer "nothing" instead of throwing.
//
// An element's text (what the getters read) is: a text as it stands, a number in the general
// format, a flag as "True"/"False", an object or array as its JSON text, null as nothing.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/json.h"

namespace game::JsonWorkaround {

using Value = engine::json::Json;

class JsonObject;
class JsonArray;

class IJsonResult {
  public:
    virtual ~IJsonResult() = default;
    /// This result as an object, or none.
    virtual const JsonObject* ToObject() const = 0;
    /// This result as an array, or none.
    virtual const JsonArray* ToArray() const = 0;
};

class JsonArray : public IJsonResult {
  public:
    JsonArray() : value_(Value::array()) {}
    /// Throws engine::json::TypeError when value is not an array.
    explicit JsonArray(Value value);

    std::size_t size() const { return value_.size(); }
    void Add(Value v) { value_.push_back(std::move(v)); }
    const Value& value() const { return value_; }

    std::optional<std::int32_t> GetInt(std::size_t index) const;
    std::optional<double> GetDouble(std::size_t index) const;
    /// true for the texts "true" (any letter case) and "1", false for other texts, nothing when
    /// the index is bad.
    std::optional<bool> GetBool(std::size_t index) const;
    /// The element's text; empty on failure.
    std::string GetString(std::size_t index) const;
    std::optional<JsonObject> GetObject(std::size_t index) const;
    std::optional<JsonArray> GetArray(std::size_t index) const;

    const JsonObject* ToObject() const override { return nullptr; }
    const JsonArray* ToArray() const override { return this; }

  private:
    const Value* At(std::size_t index) const;
    Value value_;
};

class JsonObject : public IJsonResult {
  public:
    JsonObject() : value_(Value::object()) {}
    /// Copies every key and value; throws engine::json::TypeError when value is not an object.
    explicit JsonObject(Value value);

    /// Adds a key; an existing key throws std::invalid_argument.
    void SetValue(Value v, const std::string& key);
    bool Contains(std::string_view key) const;
    const Value& value() const { return value_; }

    // Nothing when the key is missing, its value is empty or does not convert.
    std::optional<std::int32_t> GetInt(std::string_view key) const;
    std::optional<double> GetDouble(std::string_view key) const;
    std::optional<bool> GetBool(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    std::optional<JsonObject> GetObject(std::string_view key) const;
    std::optional<JsonArray> GetArray(std::string_view key) const;

    const JsonObject* ToObject() const override { return this; }
    const JsonArray* ToArray() const override { return nullptr; }

  private:
    const Value* Member(std::string_view key) const;
    Value value_;
};

/// A table of members read with the platform's general conversions. Every operation that takes a
/// key throws std::out_of_range when the key is missing.
class JsonTable {
  public:
    JsonTable() : value_(Value::object()) {}
    /// Throws engine::json::TypeError when value is not an object.
    explicit JsonTable(Value value);

    JsonTable GetSubtable(std::string_view key) const;
    JsonArray ToArray(std::string_view key) const;
    /// The member's JSON text for an object, a text, a flag or a 32-bit whole number; else empty.
    std::string ToJson(std::string_view key) const;
    /// The whole table.
    std::string ToJson() const;
    /// Conversions as the platform's general converter does them (texts are parsed, numbers rounded
    /// half to even, flags count as 1 and 0); an impossible conversion throws std::invalid_argument.
    std::int32_t ToInt(std::string_view key) const;
    double ToDouble(std::string_view key) const;
    bool ToBoolean(std::string_view key) const;
    std::string ToString(std::string_view key) const;
    bool IsArray(std::string_view key) const;
    bool IsTable(std::string_view key) const;
    const Value& value() const { return value_; }

  private:
    const Value& Member(std::string_view key) const;
    Value value_;
};

class Json {
  public:
    static std::string encode(const Value& value) { return engine::json::Dump(value); }
    static std::string Encode(const Value& value) { return encode(value); }
    static std::string Encode(const JsonObject& o) { return encode(o.value()); }
    static std::string Encode(const JsonArray& a) { return encode(a.value()); }

    /// The parsed value; nothing (null) for malformed text.
    static Value decode(std::string_view text);
    /// The parsed value when it is an object or an array, else none.
    static std::unique_ptr<IJsonResult> Decode(std::string_view text);
    static std::optional<std::string> DecodeString(std::string_view text);
    /// Nothing for malformed text or null; a value of another kind throws engine::json::TypeError.
    static std::optional<double> DecodeDouble(std::string_view text);
    static std::optional<bool> DecodeBool(std::string_view text);
};

/// The element text described at the top; nothing for null.
std::optional<std::string> ElementText(const Value& v);

}  // namespace game::JsonWorkaround
