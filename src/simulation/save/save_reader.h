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
    /// One line per value that took its default or was held to a limit.
    std::vector<std::string> warnings;
    /// Why nothing of the record could be read (save is null then).
    std::string error;
};

/// Reads the record value by value, then holds its counts (BoundSavedCounts).
SaveRecordRead ReadSaveRecord(std::string_view text);

/// Holds the saved counts to what the game can build: floors at the highest tower
/// (GeneralFactory.MaxLevelMoon), lift cabins at one per floor of that tower, one side room per
/// saved floor, dirt spots and broken computers at one per saved desk, and the town's strength to
/// [0, 1]. Adds a warning for each value it changes.
void BoundSavedCounts(SaveData& save, std::vector<std::string>& warnings);

}  // namespace game
