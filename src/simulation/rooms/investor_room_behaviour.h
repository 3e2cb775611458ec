#pragma once
// An investor playground side room beside a floor.
#include <memory>

#include "engine/core/routine.h"
#include "engine/core/templates.h"
#include "simulation/tower/room_behaviour.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class IPopupModule;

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

    static constexpr const char* kRefillPopupPath = "Prefabs/Popups/UIRepairRoom";
    IPopupModule* popupModule = nullptr;
    engine::TemplateRef RefillPopupTemplate;

    /// Shows the broken look of the playground's kind and marks it broken.
    void BreakRoom();
    /// Ready again with the whole look (the repair popup took the payment).
    void RepairRoom();
    /// The repair popup bound to this playground, only when broken.
    void OnRoomRefillButtonClick();
    /// A tap on a broken playground after the tutorial opens its repair popup (in the sell mode
    /// it sells the floor).
    void OnTapped() override;
    /// A touch that lasted longer is a drag.
    static constexpr float kMaxTapSeconds = 0.25f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine TakeSideSlot();
};

}  // namespace game
