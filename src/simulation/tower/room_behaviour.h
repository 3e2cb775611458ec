#pragma once
// The base of every room of the tower: offices, need rooms, shaft rooms and side rooms.
#include <map>
#include <memory>

#include "engine/core/object.h"
#include "simulation/tower/room_data.h"
#include "simulation/tower/tower_tap.h"
#include "simulation/tower/vector2_int.h"

namespace engine::spine {
class SkeletonAnimation;
}

namespace game {

class FactoryBehaviour;
class WaypointRoom;
class DirtBehaviour;

class RoomBehaviour : public engine::Component, public ITowerTapHandler {
  public:
    RoomType Type = RoomType::Office;
    engine::Ref<FactoryBehaviour> Factory;
    /// The room's waypoint set, made by the room's template.
    engine::Ref<game::WaypointRoom> WaypointRoom;
    /// Width and height in cells.
    Vector2Int Size{1, 1};
    /// Dust clouds at the two sides; may be none.
    engine::Ref<engine::spine::SkeletonAnimation> DustLeft, DustRight;
    /// The floor index.
    int HeigthLevel = 0;
    static std::map<int, engine::Ref<RoomBehaviour>>& AllRoomsByLevel();
    /// Dirt spots currently in the room.
    int NumberOfDirt = 0;

    virtual RoomDataPtr Data() const = 0;
    virtual void SetData(RoomDataPtr data) = 0;
    /// Binds the room to its record and tower.
    virtual void SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) = 0;

    Vector2Int Position() const { return _Position; }
    void SetPosition(Vector2Int cell) { _Position = cell; }

    /// Takes the room's cells out of the tower's cell map and unlinks its waypoints from the graph.
    void RemoveFromGrid();

    /// A dirt spot on one of the room's waypoints; calls the nearest waiting janitor.
    DirtBehaviour* SpawnDirt();
    /// The same with a chosen offset (the draw of SpawnDirt) and waypoint index.
    DirtBehaviour* SpawnDirtAt(float offsetX, int waypointIndex);
    void CallJanitor(DirtBehaviour* dirt);

    void PlayDustAnimation();
    /// The sale confirmation of the floor.
    void OpenConfirmSalePopup();
    void SellRoom();
    void ReEnableSellMode();
    /// A tap released on the room's collider.
    void OnTapped() override;

    void Start() override;
    void OnDestroy() override;

  protected:
    Vector2Int _Position{};
};

}  // namespace game
