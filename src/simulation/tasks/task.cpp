/*
 * Gives tasks their common start and clean-up: picking one up makes it unfinished again, loops its
 * animation and, if wanted, changes the owner's state, while destroying one withdraws a timer
 * still listed with an employee.
 */
#include "simulation/tasks/task.h"

#include "engine/core/world.h"
#include "framework/feedback/sound_system.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_skeleton_controller.h"

namespace game {

Task::Task(EmployeeBehaviour* employee) : Employee(employee) {}
Task::~Task() {
    if (timerListedBy) EmployeeBehaviour::DropListedTimer(*timerListedBy, this);
}

void Task::PickUp() {
    // Cleared even when the owner is gone.
    Finished = false;
    if (auto* e = Employee.get()) {
        if (auto* skeleton = e->SkeletonController.get())
            skeleton->SetAnimation(AnimationName, engine::World::Get().timeScale(), true);
        if (setState) e->ChangeState(WorkState);
    }
}

void Task::PlayJobSound() {
    auto* e = Employee.get();
    if (!e || !e->WorkSound) return;
    SoundSystem::PlaySound(e->WorkSound, e->transform()->position(), 20, MixerGroups::Employees, 1);
}

}  // namespace game
