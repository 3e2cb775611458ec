#include "simulation/employees/employee_templates.h"

namespace game {

std::string EmployeeTemplatePath(Employee, EmployeeSubType) { return {}; }
void RegisterEmployeeTemplates() {}

}  // namespace game
