#include "simulation/tower/room_behaviour.h"

#include "simulation/tower/dirt_behaviour.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {

std::map<int, engine::Ref<RoomBehaviour>>& RoomBehaviour::AllRoomsByLevel() {
    static std::map<int, engine::Ref<RoomBehaviour>> map;
    return map;
}

void RoomBehaviour::RemoveFromGrid() {}
DirtBehaviour* RoomBehaviour::SpawnDirt() { return nullptr; }
DirtBehaviour* RoomBehaviour::SpawnDirtAt(float, int) { return nullptr; }
void RoomBehaviour::CallJanitor(DirtBehaviour*) {}
void RoomBehaviour::PlayDustAnimation() {}
void RoomBehaviour::OpenConfirmSalePopup() {}
void RoomBehaviour::SellRoom() {}
void RoomBehaviour::ReEnableSellMode() {}
void RoomBehaviour::OnTapped() {}
void RoomBehaviour::Start() {}
void RoomBehaviour::OnDestroy() {}

}  // namespace game
