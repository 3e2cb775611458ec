#pragma once
// One sub-type's line on a project card: the sub-type's circle (black and white with a lock
// while the sub-type is locked) and the bubbles it must produce; the running project's variant
// also shows a progress circle.
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "framework/types/employee.h"

namespace game {

class EmployeeDailyNote : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> EmployeeImage;
    engine::Ref<engine::ui::Image> LockImage;
    engine::Ref<engine::ui::Text> NeededText;
    EmployeeSubType ownSubtype{};
    bool valuesSet = false;

    virtual void SetValues(EmployeeSubType subType, const HexavigesimalNumber& neededValue);
    /// The colour circle once the sub-type is unlocked, else the grey one with the lock.
    void UpdateCircleImage();
    /// A sub-type bought since the note was made loses its lock.
    void OnEnable() override;
};

class EmployeeDailyNoteProgress : public EmployeeDailyNote {
  public:
    engine::Ref<engine::ui::Image> ProgressCircle;

    void SetValues(EmployeeSubType subType, const HexavigesimalNumber& neededValue) override;
    /// The circle's fill, held to 0..1.
    void SetProgressValue(float value);
};

}  // namespace game
