#include "simulation/tasks/task_designer_work.h"

namespace game {

Task_DesignerWork::Task_DesignerWork(EmployeeBehaviour* employee, TaskQueue& employeeTasks)
    : Task(employee), tasks(&employeeTasks) {
    AnimationName = "work_designer-programmer";
    setState = true;
}

void Task_DesignerWork::PickUp() { Task::PickUp(); }

void Task_DesignerWork::DoTask() { Finished = true; }

Task_DesignerBuff::Task_DesignerBuff(EmployeeBehaviour* employee, ProgrammerBehaviour* buffTarget, float timeToBuff)
    : Task(employee), maxChannelTime(timeToBuff) {
    (void)buffTarget;
    WorkState = EmployeeState::Work;
    setState = true;
    AnimationName = "entertainother_designer";
}

Task_DesignerBuff::~Task_DesignerBuff() = default;

void Task_DesignerBuff::PickUp() { Task::PickUp(); }

void Task_DesignerBuff::DoTask() { Finished = true; }

}  // namespace game
