#include "simulation/tasks/task_investor_jump.h"

namespace game {

Task_InvestorJump::Task_InvestorJump(EmployeeBehaviour* employee, InvestorRoomBehaviour* jumpPlayground)
    : Task(employee) {
    (void)jumpPlayground;
}

Task_InvestorJump::~Task_InvestorJump() = default;

void Task_InvestorJump::PickUp() { Finished = false; }

void Task_InvestorJump::DoTask() { Finished = true; }

void Task_InvestorJump::AddBossPoints() {}

void Task_InvestorJump::OnAnimationEnd(engine::TrackEntry*) {}

void Task_InvestorJump::Unsubscribe() {}

}  // namespace game
