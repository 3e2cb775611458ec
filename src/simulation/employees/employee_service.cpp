#include "simulation/employees/employee_service.h"

#include <stdexcept>

namespace game {

// The game keeps its employees on the tower; this service was never filled in.
void EmployeeService::OnRegister() { throw std::logic_error("The method or operation is not implemented."); }
void EmployeeService::OnUnRegister() { throw std::logic_error("The method or operation is not implemented."); }
void EmployeeService::OnInitializedAll() { throw std::logic_error("The method or operation is not implemented."); }

}  // namespace game
