#pragma once
// Props a room up with pillars in the empty cells below it, down to the ground. Runs once when the
// room starts, then removes itself; the pillars stay.
#include <vector>

#include "engine/core/object.h"
#include "simulation/tower/vector2_int.h"

namespace game {

class RoomBehaviour;

class PillarSpawn : public engine::Component {
  public:
    static constexpr const char* kPillarTemplatePath = "Prefabs/Factory/Helpers/pillar";

    engine::Ref<RoomBehaviour> room;

    /// The empty cells below the room, column by column from the top down.
    std::vector<Vector2Int> FindEmptySpots() const;
    void SpawnPillars(const std::vector<Vector2Int>& keys);
    /// The pillars made so far.
    const std::vector<engine::Ref<engine::GameObject>>& Pillars() const { return pillars_; }

    void Awake() override;
    void Start() override;

  private:
    std::vector<engine::Ref<engine::GameObject>> pillars_;
};

/// Registers the two pillar looks "Prefabs/Factory/Helpers/pillar1" and "...pillar2" when no
/// template is there yet.
void RegisterPillarTemplates();

}  // namespace game
