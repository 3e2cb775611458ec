#pragma once
// An investor playground side room beside a floor.
#include <memory>

#include "simulation/tower/room_behaviour.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class InvestorRoomBehaviour : public RoomBehaviour {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Factory/InvestorRoom";

    std::shared_ptr<InvestorRoomData> data;
    InvestorRoomStatus Status = InvestorRoomStatus::Ready;
    game::InvestorType InvestorType = game::InvestorType::Golf;
    engine::Ref<engine::SpriteRenderer> PlaygroundSprite;

    RoomDataPtr Data() const override { return data; }
    void SetData(RoomDataPtr d) override { data = std::dynamic_pointer_cast<InvestorRoomData>(d); }
    void SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) override;

    /// Shows the broken look of the playground's kind and marks it broken.
    void BreakRoom();

    void OnDestroy() override;
};

}  // namespace game
