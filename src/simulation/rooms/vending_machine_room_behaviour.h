#pragma once
// A vending-machine side room beside a floor.
#include <memory>

#include <string>

#include "config/vending_machine_data.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/templates.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "simulation/tower/room_behaviour.h"

namespace engine::spine {
class TrackEntry;
}

namespace game {

class EmployeeBehaviour;
class IPopupModule;
class TowerBonuses;

class VendingMachineRoomBehaviour : public RoomBehaviour {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Factory/VendingMachineRoom";

    std::shared_ptr<VendingMachineRoomData> data;
    VendingMachineType MachineType = VendingMachineType::Energy;
    engine::Event<int> EventCurrentChargesChanged;

    RoomDataPtr Data() const override { return data; }
    void SetData(RoomDataPtr d) override { data = std::dynamic_pointer_cast<VendingMachineRoomData>(d); }
    void SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) override;

    static constexpr const char* kRefillPopupPath = "Prefabs/Popups/UIRefillMachine";
    /// A touch that lasted longer is a drag.
    static constexpr float kMaxTapSeconds = 0.25f;

    /// The machine's picture and animations ("use", "full", "empty", "fill"); may be none.
    engine::Ref<engine::spine::SkeletonAnimation> MachineAnimation;
    engine::TemplateRef RefillPopupPrefab;
    IPopupModule* popupModule = nullptr;
    TowerBonuses* ticketService = nullptr;
    /// The type's parameters; none until set up.
    const VendingMachineData* machineData = nullptr;
    int maxCharges = 50;

    int currentCharges() const { return _currentCharges; }
    /// Raises EventCurrentChargesChanged first when the value changes.
    void set_currentCharges(int value);
    /// Restores the saved charges; shows "empty" at none.
    void SetCharges(int charges);
    /// Refreshes the maximum (the ticket bonus may have grown) and returns the charges.
    int GetRemainingCharges();
    /// Sheet maximum plus the ticket bonus 401.
    int ComputeMaxCharges() const;

    /// The skin of a machine type; out_of_range naming "type" for any other.
    static std::string GetSkinName(VendingMachineType type);

    /// An employee at the machine: plays "use" while charges remain.
    void InteractMachine();
    /// Takes one charge and gives the employee the machine's buff; nothing when empty.
    void UseCharge(EmployeeBehaviour* target);
    void ApplyBuff(EmployeeBehaviour* target);
    /// Fills the machine up (the popup took the payment).
    void Refill();
    /// The price of filling up now: RechargePrice x (1 - charges / maximum), the maximum being
    /// the sheet's plus the tickets' extra charges; 0 for a full machine, never below.
    HexavigesimalNumber GetRefillPrice() const;
    static HexavigesimalNumber RefillPriceFor(const VendingMachineData* data, int charges, int maxCharges);
    /// The refill popup bound to this machine.
    void OpenRoomPopup();
    /// A tap on the machine after the tutorial opens its popup (in the sell mode it sells the floor).
    void OnTapped() override;

    void UseAnimationComplete(engine::spine::TrackEntry* entry);
    void FillAnimationComplete(engine::spine::TrackEntry* entry);
    /// The animation last played or shown (also without a skeleton).
    const std::string& ShownAnimation() const { return shownAnimation_; }
    /// Whether the link step has tied the machine to its need room.
    bool Linked() const { return linked_; }

    void Awake() override;
    void Start() override;

  private:
    engine::Routine LinkToNeedRoom();
    /// Plays an animation once; without a skeleton it counts as completed at once.
    void Play(const std::string& name, void (VendingMachineRoomBehaviour::*onComplete)(engine::spine::TrackEntry*));
    void Show(const std::string& name);
    int _currentCharges = 50;
    std::string shownAnimation_;
    bool linked_ = false;
};

}  // namespace game
