#include "simulation/employees/employee_behaviour.h"

#include "engine/core/world.h"

namespace game {

EmployeeBehaviour::EmployeeBehaviour() = default;
EmployeeBehaviour::~EmployeeBehaviour() = default;

void EmployeeBehaviour::set_currentState(EmployeeState state) {
    if (state == EmployeeState::Idle && _currentState != EmployeeState::Idle) CallLead();
    _currentState = state;
}

void EmployeeBehaviour::GenerateDailyTasks() {}
bool EmployeeBehaviour::CheckNextTask() { return false; }
void EmployeeBehaviour::FallbackTaskCallback() {}
float EmployeeBehaviour::MovementSpeed() const { return baseMovementSpeed; }
float EmployeeBehaviour::WorkTimeMultiplier() const { return 1; }
void EmployeeBehaviour::set_FacingRight(bool right) {
    _facingRight = right;
    transform()->set_localScale({right ? 1.f : -1.f, 1, 1});
}
void EmployeeBehaviour::Go() {}
void EmployeeBehaviour::GenerateFullDayTasks() {}
void EmployeeBehaviour::ForceTask(TaskPtr) {}
void EmployeeBehaviour::ClearTasks() {}
void EmployeeBehaviour::ClearTasksOfNoUrgent() {}
void EmployeeBehaviour::Fire() { Fired = true; }
void EmployeeBehaviour::ResetToBasis() {}
void EmployeeBehaviour::SetNeedRoom(NeedRoomBehaviour*) {}
void EmployeeBehaviour::ClearNeedRoom() {}
void EmployeeBehaviour::CallLead() {}
void EmployeeBehaviour::LockBy(EmployeeBehaviour* by) {
    Locked = true;
    LockedBy = engine::Ref<EmployeeBehaviour>(by);
}
void EmployeeBehaviour::Unlock() {
    Locked = false;
    LockedBy.reset();
}
void EmployeeBehaviour::GenerateBubble() {}
void EmployeeBehaviour::AddBuff(std::shared_ptr<VendingBuffBase>) {}
void EmployeeBehaviour::SetUpgradeEvents() {}
void EmployeeBehaviour::OfficeLevelChanged() {}
void EmployeeBehaviour::OnBuffChange(int) {}
void EmployeeBehaviour::OnVisibilityChanged(bool) {}
void EmployeeBehaviour::ConsumeHappinessRoutine() {}
void EmployeeBehaviour::ConsumeHappiness() {}
void EmployeeBehaviour::BaseCreation() {}
void EmployeeBehaviour::BaseCreationWithoutHappiness() {}
engine::Routine EmployeeBehaviour::HappinessRoutine() { co_return; }
void EmployeeBehaviour::Awake() { BaseCreation(); }
void EmployeeBehaviour::Update() {}
void EmployeeBehaviour::OnDestroy() {}

}  // namespace game
