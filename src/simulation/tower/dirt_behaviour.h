#pragma once
// A dirt spot in a room; it fades in and stays until a janitor cleans it.
#include "engine/core/object.h"
#include "simulation/tower/room_behaviour.h"

namespace engine::spine {
class SkeletonAnimation;
}

namespace game {

class WaypointScript;
class FactoryService;

class DirtBehaviour : public engine::Component {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Factory/Dirt";

    engine::Ref<WaypointScript> DirtWaypoint;
    /// True when the spot lies right of its waypoint.
    bool FacingRight = true;
    /// A janitor has taken the spot.
    bool locked = false;
    FactoryService* factoryService = nullptr;

    /// Takes the spot out of the tower and its room, and destroys it.
    void Remove();
    /// Fades the skeleton's tint in or out over time seconds of unscaled time.
    engine::Routine Fade(engine::spine::SkeletonAnimation* skeletonAnimation, float time, bool fadeIn);

    void Awake() override;
    void OnDestroy() override;

  private:
    bool removedFromRoom_ = false;
};

/// One scheduled dirt spot of the clock.
struct DirtTimeStruct {
    float Time = 0;
    engine::Ref<RoomBehaviour> Room;
    DirtTimeStruct() = default;
    DirtTimeStruct(float time, RoomBehaviour* room) : Time(time), Room(room) {}
};

}  // namespace game
