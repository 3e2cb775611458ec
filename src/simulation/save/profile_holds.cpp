/*
 * Clamps a loaded profile in place and reports what it changes through the caller's warning list.
 * Order matters: this run's best is settled first, because the all-time best then takes it as its
 * lower bound. The second entry point serves a tower that was cut, and it only raises the two
 * records.
 */
#include "simulation/save/profile_holds.h"

#include <algorithm>

namespace game {
namespace {

void Hold(std::int32_t& value, std::int32_t least, std::int32_t most, const char* field, const char* why,
          std::vector<std::string>& warnings) {
    // std::clamp needs a low bound no higher than its high one, so the upper bound is lifted when
    // necessary: least 12 with most 10 gives 12.
    const std::int32_t held = std::clamp(value, least, std::max(least, most));
    if (held == value) return;
    warnings.push_back("Save value UserData." + std::string(field) + " " + std::to_string(value) + " held to " +
                       std::to_string(held) + " (" + why + ")");
    value = held;
}

}  // namespace

void HoldProfileValues(UserData& user, int highestTower, const engine::DateTime& today,
                       std::vector<std::string>& warnings) {
    if (user.CurrentPremium() < 0) {
        warnings.push_back("Save value UserData.CurrentPremium " + std::to_string(user.CurrentPremium()) +
                           " held to 0 (a balance is never below 0)");
        user.set_CurrentPremium(0);
    }
    // With a highest tower of 50, saved bests of 70 and 30 both end at 50: the first is cut, the
    // second lifted to it.
    const std::int32_t most = highestTower > 0 ? highestTower : INT32_MAX;
    Hold(user.ThisTimeHeighest, 0, most, "ThisTimeHeighest", "a floor of the highest tower", warnings);
    // The best of every run is at least this run's best.
    Hold(user.HighestAchievedLevel, user.ThisTimeHeighest, most, "HighestAchievedLevel",
         "a floor of the highest tower, no lower than this run's", warnings);
    // The streak starts today or tomorrow; a later day is one the game never wrote.
    const engine::DateTime latest = today.Date().AddDays(1);
    // A start equal to latest stays; a later one falls back to today, not to latest.
    if (user.StreakStarted > latest) {
        warnings.push_back("Save value UserData.StreakStarted " + user.StreakStarted.ToIso8601() +
                           " held to today (a streak starts today or tomorrow)");
        user.StreakStarted = today.Date();
    }
}

void HoldReachedFloors(UserData& user, int keptFloors, std::vector<std::string>& warnings) {
    if (user.ThisTimeHeighest < keptFloors) {
        warnings.push_back("Save value UserData.ThisTimeHeighest " + std::to_string(user.ThisTimeHeighest) +
                           " raised to " + std::to_string(keptFloors) +
                           " (the floors of the held tower were reached, and their goals paid)");
        user.ThisTimeHeighest = keptFloors;
    }
    // Runs even when nothing was raised above, and adds no warning.
    user.HighestAchievedLevel = std::max(user.HighestAchievedLevel, user.ThisTimeHeighest);
}

}  // namespace game
