#pragma once
// The employee templates "Prefabs/Factory/Employees/Employee_<role or sub-type>": one per role and
// sub-type, built in code. They are registered when the program starts.
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/skeleton.h"
#include "framework/types/employee.h"

namespace game {

/// The template path of a role and sub-type: the role's name for its basic sub-type, the
/// sub-type's name for a specialisation ("Employee_Artist", "Employee_Support_Admin").
std::string EmployeeTemplatePath(Employee role, EmployeeSubType subType);
/// The 19 (role, sub-type) pairs that have an employee template.
const std::vector<std::pair<Employee, EmployeeSubType>>& EmployeeTemplateKeys();
/// The skeleton data of every employee and investor figure: every skin of the skin-name rule and
/// every animation the tasks play.
engine::spine::SkeletonDataPtr EmployeeSkeletonData();
/// Registers the 19 employee templates (again: replaces them).
void RegisterEmployeeTemplates();

}  // namespace game
