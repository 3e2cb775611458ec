#include "simulation/employees/employee_skeleton_controller.h"

namespace game {

std::string EmployeeSkeletonController::SkinBaseName(Employee, EmployeeSubType) { return "investor"; }
int EmployeeSkeletonController::SkinVariantCount(std::string_view) { return 2; }
void EmployeeSkeletonController::SetRandomSkin() {}
void EmployeeSkeletonController::SetAnimation(std::string_view, float, bool) {}
std::string EmployeeSkeletonController::CurrentAnimation() const { return {}; }
void EmployeeSkeletonController::OnBecameVisible() {}
void EmployeeSkeletonController::OnBecameInvisible() {}
void EmployeeSkeletonController::Awake() {}
void EmployeeSkeletonController::LateUpdate() {}
void EmployeeSkeletonController::OnDestroy() {}
void EmployeeSkeletonController::HookAnimator() {}

}  // namespace game
