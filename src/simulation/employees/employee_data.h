#pragma once
// The record of an employee to be hired.
#include <cstdint>

#include "framework/types/employee.h"

namespace game {

struct EmployeeData {
  public:
    EmployeeData() = default;
    EmployeeData(Employee type, EmployeeSubType subType) : Type(type), SubType(subType) {}
    Employee Type = Employee::Default;
    EmployeeSubType SubType = EmployeeSubType::Default;
    std::int32_t WalkingSpeed = 1;
    std::int32_t UpgradeLevel = 0;
};

}  // namespace game
