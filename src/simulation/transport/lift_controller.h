#pragma once
// The lift: cabins on one track, sent to the floors where employees wait.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "simulation/transport/base_lift_controller.h"
#include "simulation/transport/lift_cabin_behaviour.h"

namespace game {

class LiftController : public BaseLiftController {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Factory/Elevators/Lift";
    static constexpr const char* kCabinTemplatePath = "Prefabs/Factory/Elevators/LiftCabin";

    engine::TemplateRef CabinTemplate;
    /// All cabins in the order they were added; the order of every scan.
    std::vector<LiftCabinBehaviour*> allLiftCabins;
    /// Per floor, cabins sent there and not yet arrived (a floor without entry counts 0).
    std::map<std::int32_t, std::int32_t> cabinsOnTheWay;
    float CabinSpeed = 3.5f;
    /// False until the shaft has reached the tower's full height once.
    bool init = false;
    std::vector<engine::Ref<EmployeeBehaviour>> HoppingEmployees;

    void RegisterEmployee(EmployeeBehaviour* target) override;
    void SetSize(int newSize) override;
    /// Adds one cabin at floor 0.
    LiftCabinBehaviour* AddCabin();
    /// Sends an idle cabin to a floor where more wait than the cabins on their way can carry.
    bool IdleCall(LiftCabinBehaviour* cabin, int level);
    /// An idle cabin's search for waiting employees.
    void IdleMessage(LiftCabinBehaviour* cabin);

    void Start() override;
    void Update() override;
    void OnEnable() override;

    /// Cabins sent to a floor and not yet arrived.
    int OnTheWay(int level) const;

  private:
    static bool HasRiderAbove(const LiftCabinBehaviour* cabin, int top);
    /// A goal or riders' exits above the shaft's top (a sold floor) move to the top floor.
    void DropGoalsAbove(LiftCabinBehaviour* cabin);
    bool wasEnabled_ = false;
};

}  // namespace game
