#pragma once
// The hypertube: every traveller gets a capsule of its own at once; no queues.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "simulation/transport/base_lift_controller.h"
#include "simulation/transport/hypertube_capsule.h"

namespace game {

class WaypointScript;

class HypertubeController : public BaseLiftController {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Factory/Elevators/HypertubeController";

    float Speed = 12.f;
    /// The moving capsules; stepped from the last to the first.
    std::vector<HypertubeCapsule*> Capsules;
    std::vector<engine::Ref<EmployeeBehaviour>> hoppingEmployees;

    void RegisterEmployee(EmployeeBehaviour* target) override;
    engine::Routine EmployeeHopIn(engine::Vector3 start, engine::Vector3 end, engine::Ref<EmployeeBehaviour> passanger,
                                  engine::Ref<HypertubeCapsule> capsule, bool up);
    engine::Routine EmployeeHopOut(engine::Ref<EmployeeBehaviour> passanger, engine::Ref<WaypointScript> exitWaypoint,
                                   engine::Ref<engine::GameObject> capsule);

    void Update() override;
    void OnEnable() override;

  private:
    bool wasEnabled_ = false;
};

}  // namespace game
