#pragma once
// How sheet texts become rows and back. The engine's flat-record utility matches keys exactly;
// the general JSON library matches member names without regard to letter case.
#include <memory>
#include <string>

#include "engine/io/json.h"

namespace game {

class ISerializer {
  public:
    virtual ~ISerializer() = default;
    /// Parses a text (throws engine::json::ParseError).
    virtual engine::json::Json Parse(const std::string& text) const { return engine::json::Parse(text); }
    virtual std::string Dump(const engine::json::Json& j) const { return engine::json::Dump(j); }
    /// How record members are matched against keys.
    virtual engine::json::Match match() const = 0;
    /// The serializer's type name, for messages.
    virtual const char* TypeName() const = 0;

    template <class T>
    std::string Serialize(const T& value) const {
        return Dump(engine::json::Write(value));
    }
    template <class T>
    T DeSerialize(const std::string& text) const {
        T out{};
        engine::json::Read(Parse(text), out, match());
        return out;
    }
};

class EngineJsonSerializer : public ISerializer {
  public:
    engine::json::Match match() const override { return engine::json::Match::Exact; }
    const char* TypeName() const override { return "EngineJsonSerializer"; }
};

class JsonLibrarySerializer : public ISerializer {
  public:
    engine::json::Match match() const override { return engine::json::Match::CaseInsensitive; }
    const char* TypeName() const override { return "JsonLibrarySerializer"; }
};

}  // namespace game
