#pragma once
// The paternoster: an endless chain of one-person cabins, rising on one strip and sinking on the
// other; switched-off cabins are pooled for reuse.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "simulation/transport/base_lift_controller.h"
#include "simulation/transport/paternoster_cabin_behaviour.h"

namespace game {

class NewPaternosterController : public BaseLiftController {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Factory/Elevators/Paternoster";
    static constexpr const char* kUpCabinTemplatePath = "Prefabs/Factory/Elevators/PaternosterCabinLeft";
    static constexpr const char* kDownCabinTemplatePath = "Prefabs/Factory/Elevators/PaternosterCabinRight";
    /// Local x of both strips.
    static constexpr float kStripX = -0.715f;

    float Speed = 1.8f;
    /// Up-strip cabin template.
    engine::TemplateRef Left;
    /// Down-strip cabin template.
    engine::TemplateRef Right;
    std::vector<PaternosterCabinBehaviour*> UpwardsCabins;
    std::vector<PaternosterCabinBehaviour*> DownwardsCabins;
    std::vector<PaternosterCabinBehaviour*> InactiveUpCabins;
    std::vector<PaternosterCabinBehaviour*> InactiveDownCabins;
    /// The up cabin added last (the lowest of the up strip), or none.
    PaternosterCabinBehaviour* lastLeft = nullptr;
    /// The down cabin added last (the highest of the down strip), or none.
    PaternosterCabinBehaviour* lastRight = nullptr;
    /// Travel since the last new cabin pair.
    float counter = 0;
    /// False until the strips were first filled.
    bool init = false;

    void SetSize(int newSize) override;
    /// Adds a down cabin and, unless onlyRight, an up cabin; timer has no effect.
    void AddCabin(float timer, bool onlyRight);
    /// The shrink step after the top floor was sold.
    void RemoveCabin();
    /// Boarding at a floor: a free cabin takes the first employee waiting there in its direction.
    void Checkpoint(PaternosterCabinBehaviour* cabin, int level, bool upwards);

    void Update() override;
};

}  // namespace game
