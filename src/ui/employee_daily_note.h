#pragma once
// One sub-type's line on a project card: the sub-type's circle and the bubbles it must produce.
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "simulation/types/employee.h"

namespace game {

class EmployeeDailyNote : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> EmployeeImage;
    engine::Ref<engine::ui::Text> NeededText;

    void SetValues(EmployeeSubType subType, const HexavigesimalNumber& neededValue);
};

}  // namespace game
