#pragma once
// The employee templates "Prefabs/Factory/Employees/Employee_<role or sub-type>": one per role and
// sub-type, built in code.
#include <string>

#include "simulation/types/employee.h"

namespace game {

/// The template path of a role and sub-type: the role's name for its basic sub-type, the
/// sub-type's name for a specialisation ("Employee_Artist", "Employee_Support_Admin").
std::string EmployeeTemplatePath(Employee role, EmployeeSubType subType);
/// Registers the 19 employee templates (again: replaces them).
void RegisterEmployeeTemplates();

}  // namespace game
