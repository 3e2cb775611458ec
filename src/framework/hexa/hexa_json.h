#pragma once
// Save-game form of a big number: {"Number": n, "Exponent": e}, in that order.
#include <cstdint>
#include <tuple>

#include "engine/io/json.h"
#include "framework/hexa/hexavigesimal_number.h"

template <>
struct engine::json::Codec<game::HexavigesimalNumber> {
    struct Record {
        double Number = 0;
        std::int32_t Exponent = 0;
        static auto Fields() {
            return std::make_tuple(engine::json::Field("Number", &Record::Number),
                                   engine::json::Field("Exponent", &Record::Exponent));
        }
    };
    static Json Write(const game::HexavigesimalNumber& h) {
        Json j = Json::object();
        j["Number"] = h.Number;
        j["Exponent"] = h.Exponent;
        return j;
    }
    static void Read(const Json& j, game::HexavigesimalNumber& h, Match match) {
        Record r{h.Number, h.Exponent};
        engine::json::Read(j, r, match);
        // A number that was not finite when it was written comes back as null: no balance reads as
        // NaN or as a silent 0.
        if (const Json* n = engine::json::Find(j, "Number", match); n && n->is_null())
            throw engine::json::TypeError("Number: expected a number, got null");
        h = game::HexavigesimalNumber::Raw(r.Number, r.Exponent);
    }
};
