#pragma once
// A part of the player's record that a service above the tower keeps: tickets, buffs, events, boss
// points, the mini quest. The player's record finds the parts among the registered services (in
// their registration order) and hands each the record when it saves and, at the part's stage,
// when it loads.
#include <vector>

namespace game {

struct SaveData;

class SavePart {
  public:
    /// When a part is read back while the tower is restored.
    enum class Stage {
        /// Before the tower is rebuilt: what rebuilding relies on (unlocks, the floor limit).
        BeforeTower,
        /// The tower is rebuilt and has not said so yet.
        TowerBuilt,
        /// After the tower is rebuilt.
        AfterTower,
        /// With the balances, once the offline earnings are paid.
        Progress,
    };

    virtual Stage SavePartStage() const = 0;
    virtual void ReadSavePart(const SaveData& save) = 0;
    virtual void WriteSavePart(SaveData& save) const = 0;

  protected:
    ~SavePart() = default;
};

/// The registered services that keep a part, in registration order.
std::vector<SavePart*> RegisteredSaveParts();
/// Hands the record to every part read at the stage.
void ReadSaveParts(const SaveData& save, SavePart::Stage stage);
/// Lets every part write itself into the record.
void WriteSaveParts(SaveData& save);

}  // namespace game
