#pragma once
// Profile values of a read save that no game can reach are held to what it can, each with a
// warning: they come from a damaged or edited file, and as they stand they would break the game
// (a negative premium balance, a level record no tower reaches, a streak that starts in the year
// 9999 and fails every start on its date arithmetic).
#include <string>
#include <vector>

#include "engine/io/datetime.h"
#include "simulation/user_data.h"

namespace game {

/// Holds the profile's values; highestTower is the highest tower the game builds (0: no limit),
/// today the present day. Adds a warning for each value it changes.
void HoldProfileValues(UserData& user, int highestTower, const engine::DateTime& today,
                       std::vector<std::string>& warnings);

/// A tower that was cut to keptFloors floors: those floors count as reached in this run, so their
/// height goals, paid when they were built, are not paid again when the tower is rebuilt.
void HoldReachedFloors(UserData& user, int keptFloors, std::vector<std::string>& warnings);

}  // namespace game
