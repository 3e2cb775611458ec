#pragma once
// Reading the save blob "UserData" back at start-up. A value that does not read costs only that
// value (it takes its default, with a warning naming it), and the saved counts are held to what
// the game can build at all before anything of the tower is rebuilt from them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/save/save_data.h"

namespace game {

struct SaveRecordRead {
    /// The record; null when the text is not a JSON object at all.
    std::unique_ptr<SaveData> save;
    /// One line per value that took its default.
    std::vector<std::string> warnings;
    /// One line per value held to a limit: the game plays on with the held value, the save is
    /// not damaged by it.
    std::vector<std::string> held;
    /// Why nothing of the record could be read (save is null then).
    std::string error;
};

/// Reads the record value by value, then holds its counts (BoundSavedCounts).
SaveRecordRead ReadSaveRecord(std::string_view text);

/// Why the record's text cannot give the player's tower back (it is not a JSON object, or its
/// profile, floors, staff or money are missing or do not read); empty when it can. Other values
/// that do not read take their defaults and are no reason.
std::string TowerProblem(std::string_view text);

/// Holds the saved counts to what the game can build: floors at the highest tower
/// (GeneralFactory.MaxLevelMoon), lift cabins at one per floor of that tower, one side room per
/// saved floor, dirt spots at 1000 per saved office, broken computers at one per saved desk, and the town's strength to
/// [0, 1]. Adds a warning for each value it changes.
void BoundSavedCounts(SaveData& save, std::vector<std::string>& warnings);

}  // namespace game
