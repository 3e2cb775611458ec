/*
 * Converts the player's profile to and from JSON. Plain fields are handled by a fold over
 * UserData::Fields(), so a field added to that tuple is stored and read with no change here. The
 * two balances are private and pass through their getters and setters. Both readers take the tuple
 * first, then the streak's start date, then the balances; Read is the strict one, while
 * ReadLenient lists what it could not use.
 */
#include "simulation/user_data.h"

#include <tuple>

using engine::json::Json;

namespace {
// The streak counts calendar days from the date it began on: read back, that date must not move
// when the device has changed its zone since.
void ReadStreakStartAsWritten(const Json& j, game::UserData& u, engine::json::Match match) {
    // Must run after the field pass, whose value for StreakStarted it replaces. An entry that is
    // missing, not a string or not a date leaves that value standing.
    if (const Json* v = engine::json::Find(j, "StreakStarted", match); v && v->is_string())
        if (auto started = engine::DateTime::TryParseIso8601AsWritten(v->get_ref<const std::string&>()))
            u.StreakStarted = *started;
}
}  // namespace

Json engine::json::Codec<game::UserData>::Write(const game::UserData& u) {
    Json o = Json::object();
    std::apply([&](const auto&... f) { ((o[std::string(f.name)] = detail::WriteValue(u.*(f.member))), ...); },
               game::UserData::Fields());
    o["CurrentBossPoints"] = detail::WriteValue(u.CurrentBossPoints());
    o["CurrentPremium"] = detail::WriteValue(u.CurrentPremium());
    return o;
}

void engine::json::Codec<game::UserData>::Read(const Json& j, game::UserData& u, Match match) {
    // Null counts as nothing stored and leaves the profile as it was; another kind that is not an
    // object is an error.
    if (j.is_null()) return;
    if (!j.is_object()) detail::FailKind(nullptr, "an object", j);
    std::apply([&](const auto&... f) { (detail::ReadField(j, u, f, match, nullptr), ...); }, game::UserData::Fields());
    ReadStreakStartAsWritten(j, u, match);
    // The copy starts from the current balance, and the setter then stores the result and raises
    // the change event.
    if (const Json* v = Find(j, "CurrentBossPoints", match); v && !v->is_null()) {
        game::HexavigesimalNumber points = u.CurrentBossPoints();
        engine::json::Read(*v, points, match);
        u.set_CurrentBossPoints(points);
    }
    if (const Json* v = Find(j, "CurrentPremium", match); v && !v->is_null()) {
        int premium = u.CurrentPremium();
        engine::json::Read(*v, premium, match);
        u.set_CurrentPremium(premium);
    }
}

void engine::json::Codec<game::UserData>::ReadLenient(const Json& j, game::UserData& u, Match match,
                                                      const detail::Path* p, std::vector<Skipped>& skipped) {
    if (j.is_null()) return;
    if (!j.is_object()) return detail::SkipKind(p, "an object", j, skipped);
    std::apply([&](const auto&... f) { (detail::ReadFieldLenient(j, u, f, match, p, skipped), ...); },
               game::UserData::Fields());
    ReadStreakStartAsWritten(j, u, match);
    if (const Json* v = Find(j, "CurrentBossPoints", match); v && !v->is_null()) {
        game::HexavigesimalNumber points = u.CurrentBossPoints();
        const detail::Path here{p, "CurrentBossPoints"};
        // A longer skipped list after the read means the balance was not fully understood. The
        // setter is then left out, so the old balance stands and no event is raised.
        const std::size_t before = skipped.size();
        detail::ReadValueLenient(*v, points, match, &here, skipped);
        if (skipped.size() == before) u.set_CurrentBossPoints(points);
    }
    if (const Json* v = Find(j, "CurrentPremium", match); v && !v->is_null()) {
        int premium = u.CurrentPremium();
        const detail::Path here{p, "CurrentPremium"};
        const std::size_t before = skipped.size();
        detail::ReadValueLenient(*v, premium, match, &here, skipped);
        if (skipped.size() == before) u.set_CurrentPremium(premium);
    }
}
