#include "ui/employee_daily_note.h"

#include "framework/resources/resources_helper.h"

namespace game {

void EmployeeDailyNote::SetValues(EmployeeSubType subType, const HexavigesimalNumber& neededValue) {
    if (EmployeeImage) {
        const auto& circles = ResourcesHelper::SubTypeFullCircles();
        auto it = circles.find(subType);
        EmployeeImage->sprite = it == circles.end() ? nullptr : it->second;
    }
    if (NeededText) NeededText->set_text(neededValue.ToString());
}

}  // namespace game
