#pragma once
// The key of the employee, desk and preview-desk template tables: a role and its sub-type.
#include <compare>

#include "framework/types/employee.h"

namespace game {

struct EmployeeKeyStruct {
    game::Employee Employee = game::Employee::Default;
    EmployeeSubType SubType = EmployeeSubType::Other;

    EmployeeKeyStruct() = default;
    EmployeeKeyStruct(game::Employee employee, EmployeeSubType subType) : Employee(employee), SubType(subType) {}

    friend bool operator==(const EmployeeKeyStruct&, const EmployeeKeyStruct&) = default;
    friend auto operator<=>(const EmployeeKeyStruct&, const EmployeeKeyStruct&) = default;
};

}  // namespace game
