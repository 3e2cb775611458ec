#include "simulation/rooms/investor_room_behaviour.h"

#include "engine/gfx/renderer.h"
#include "framework/resources/resources_helper.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {

void InvestorRoomBehaviour::SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) {
    Factory = factory;
    SetData(std::move(roomData));
    if (data) InvestorType = data->InvestorKind;
    const auto& sprites = ResourcesHelper::InvestorPlaygroundSprite();
    if (auto it = sprites.find(static_cast<int>(InvestorType)); it != sprites.end() && PlaygroundSprite && it->second) {
        PlaygroundSprite->sprite = it->second;
    }
}

void InvestorRoomBehaviour::BreakRoom() {
    // The broken picture of a kind is listed ten above its whole one.
    const auto& sprites = ResourcesHelper::InvestorPlaygroundSprite();
    if (auto it = sprites.find(static_cast<int>(InvestorType) + 10); it != sprites.end() && PlaygroundSprite && it->second)
        PlaygroundSprite->sprite = it->second;
    Status = InvestorRoomStatus::Broken;
}

void InvestorRoomBehaviour::OnDestroy() {
    if (Factory) Factory->RemovePlaygroundFromList(this);
}

}  // namespace game
