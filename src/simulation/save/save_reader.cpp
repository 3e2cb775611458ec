#include "simulation/save/save_reader.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "config/load_parts_of_config.h"
#include "engine/io/json.h"
#include "simulation/factory_service.h"
#include "simulation/save/profile_holds.h"

namespace game {

namespace {

/// Cabins the lift brings itself; the save counts only the ones added to them.
constexpr int kLiftOwnCabins = 2;
constexpr int kDesksPerOffice = 4;
/// Dirt stays until a janitor cleans it and turns up once a day in any office: a tower without
/// janitors gathers it for as long as it runs. The limit only keeps a hostile count from
/// spawning without end.
constexpr int kMostDirtPerOffice = 1000;

bool PlacesAFloor(const SaveRoomData& entry) {
    return entry.RoomType >= static_cast<int>(RoomType::Office) &&
           entry.RoomType <= static_cast<int>(RoomType::Funzone);
}

std::string FallbackText(const std::string& path) {
    if (path.empty()) return "nothing of it was read";
    if (path == "UserData") return "a new profile is used";
    return path + " takes its default";
}

/// Holds value to [0, most] with a warning naming the field.
void HoldCount(std::int32_t& value, std::int32_t most, const char* field, const std::string& why,
               std::vector<std::string>& warnings) {
    const std::int32_t held = std::clamp(value, 0, std::max(most, 0));
    if (held == value) return;
    warnings.push_back("Save value " + std::string(field) + " " + std::to_string(value) + " held to " +
                       std::to_string(held) + " (" + why + ")");
    value = held;
}

template <class Entry>
std::size_t KeepOnePerFloor(std::vector<Entry>& entries, int floors, std::set<int>& taken) {
    const std::size_t before = entries.size();
    std::erase_if(entries, [&](const Entry& e) {
        return e.RoomLevel < 0 || e.RoomLevel >= floors || !taken.insert(e.RoomLevel).second;
    });
    return before - entries.size();
}

}  // namespace

SaveRecordRead ReadSaveRecord(std::string_view text) {
    SaveRecordRead out;
    auto json = engine::json::TryParse(text, &out.error);
    if (!json) return out;
    if (!json->is_object()) {
        out.error = std::string("expected an object, got ") + engine::json::KindName(*json);
        return out;
    }
    out.save = std::make_unique<SaveData>();
    std::vector<engine::json::Skipped> skipped;
    engine::json::ReadLenient(*json, *out.save, skipped);
    for (const engine::json::Skipped& s : skipped) {
        std::string fallback = FallbackText(s.path);
        // The minimum date would count the time away from year 1: offline earnings start now instead.
        if (UserData* user = out.save->UserData.get();
            user && (s.path == "UserData.LastTime" || s.path == "UserData.LastOffer")) {
            (s.path == "UserData.LastTime" ? user->LastTime : user->LastOffer) = engine::DateTime::Now();
            fallback = s.path + " takes the present time";
        }
        out.warnings.push_back("Save value " + s.message + "; " + fallback);
    }
    if (UserData* user = out.save->UserData.get())
        HoldProfileValues(*user, LoadPartsOfConfig::GeneralFactory.MaxLevelMoon, engine::DateTime::Today(), out.held);
    BoundSavedCounts(*out.save, out.held);
    return out;
}

std::string TowerProblem(std::string_view text) {
    std::string error;
    auto json = engine::json::TryParse(text, &error);
    if (!json) return "its player record is not JSON (" + error + ")";
    if (!json->is_object())
        return std::string("its player record is not an object but ") + engine::json::KindName(*json);
    // What the tower and its balances are rebuilt from; without it the player would start over.
    static const char* const kEssential[] = {"UserData", "Money", "BuildLevels", "Employees", "SubEmployees"};
    for (const char* name : kEssential) {
        const auto it = json->find(name);
        if (it == json->end() || it->is_null()) return std::string("its player record has no ") + name;
    }
    SaveData save;
    std::vector<engine::json::Skipped> skipped;
    engine::json::ReadLenient(*json, save, skipped);
    for (const engine::json::Skipped& s : skipped) {
        for (const char* name : kEssential) {
            const std::string field = name;
            const bool whole = s.path == field;
            // The profile's own values are side values; a floor or a desk entry is the tower.
            const bool part = field != "UserData" && s.path.size() > field.size() &&
                              s.path.compare(0, field.size(), field) == 0 &&
                              (s.path[field.size()] == '[' || s.path[field.size()] == '.');
            if (whole || part) return "its player record's " + field + " does not read (" + s.message + ")";
        }
    }
    if (!save.UserData) return "its player record has no profile";
    return {};
}

void BoundSavedCounts(SaveData& save, std::vector<std::string>& warnings) {
    const int highest = LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;

    // Floors: those above the highest tower are dropped with everything on them.
    int floors = 0, offices = 0;
    std::size_t keep = save.BuildLevels.size();
    for (std::size_t i = 0; i < save.BuildLevels.size(); ++i) {
        if (!PlacesAFloor(save.BuildLevels[i])) continue;
        if (highest > 0 && floors == highest) {
            keep = i;
            break;
        }
        ++floors;
        offices += save.BuildLevels[i].RoomType == static_cast<int>(RoomType::Office);
    }
    if (keep < save.BuildLevels.size()) {
        const auto dropped = std::count_if(save.BuildLevels.begin() + static_cast<std::ptrdiff_t>(keep),
                                           save.BuildLevels.end(), PlacesAFloor);
        warnings.push_back("Save value BuildLevels holds " + std::to_string(floors + dropped) + " floors; the lowest " +
                           std::to_string(floors) + " are kept (the highest tower the game builds)");
        save.BuildLevels.resize(keep);
        if (save.UserData) HoldReachedFloors(*save.UserData, floors, warnings);
    }
    // Desk entries beyond the kept offices belong to no desk.
    const std::size_t desks = static_cast<std::size_t>(offices) * kDesksPerOffice;
    if (save.Employees.size() > desks) save.Employees.resize(desks);
    if (save.SubEmployees.size() > desks) save.SubEmployees.resize(desks);

    // Side rooms: one per floor of the tower; a machine wins over a playground, as the restore has it.
    std::set<int> taken;
    const std::size_t droppedSideRooms =
        KeepOnePerFloor(save.BuildMachines, floors, taken) + KeepOnePerFloor(save.BuildInvestors, floors, taken);
    if (droppedSideRooms > 0)
        warnings.push_back("Save values BuildMachines and BuildInvestors: " + std::to_string(droppedSideRooms) +
                           " side rooms dropped (one side room per floor of the tower)");

    const int mostCabins = highest > 0 ? highest : std::max(floors, kLiftOwnCabins);
    HoldCount(save.CabinCount, mostCabins - kLiftOwnCabins, "CabinCount",
              "one lift cabin per floor of the highest tower", warnings);
    HoldCount(save.NumberOfDirt, offices * kMostDirtPerOffice, "NumberOfDirt",
              std::to_string(kMostDirtPerOffice) + " spots per office", warnings);
    HoldCount(save.NumberOfBrokenComputer, static_cast<std::int32_t>(desks), "NumberOfBrokenComputer", "one per desk",
              warnings);

    // Every gain is turned into slots at once, so no save the game writes holds more points than the
    // next slot costs; more would buy slots one at a time at start for as long as it lasts.
    const HexavigesimalNumber mostPoints = FactoryService::SlotPrice(save.NumberOfMaxExmployees);
    if (save.SciencePoints > mostPoints) {
        warnings.push_back("Save value SciencePoints " + save.SciencePoints.ToString() + " held to " +
                           mostPoints.ToString() + " (the price of the next employee slot)");
        save.SciencePoints = mostPoints;
    }

    if (save.Setting) {
        const float value = save.Setting->EffectValue;
        const float held = std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f);
        if (held != value || std::isnan(value)) {
            warnings.push_back("Save value Setting.EffectValue " + std::to_string(value) + " held to " +
                               std::to_string(held) + " (a town's strength lies in [0, 1])");
            save.Setting = EnviromentSetting(save.Setting->PositiveEffect, save.Setting->NegativeEffect, held);
        }
    }
}

}  // namespace game
