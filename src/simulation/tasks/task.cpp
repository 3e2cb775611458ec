/*
 * Carries out the part of a job's life that is common to all kinds of task. A pick-up clears the
 * finished flag, starts the looping animation, may switch the owner's state and refreshes the two
 * static service pointers. Derived tasks call this step from their own PickUp, and destruction
 * takes a timer that is still listed out of its employee's list.
 */
#include "simulation/tasks/task.h"

#include "engine/core/world.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/feedback/sound_system.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/happiness_service.h"

namespace game {

Task::Task(EmployeeBehaviour* employee) : Employee(employee) {}
Task::~Task() {
    if (timerListedBy) EmployeeBehaviour::DropListedTimer(*timerListedBy, this);
}

void Task::PickUp() {
    Finished = false;
    if (auto* e = Employee.get()) {
        if (auto* skeleton = e->SkeletonController.get())
            skeleton->SetAnimation(AnimationName, engine::World::Get().timeScale(), true);
        // Task_Hide clears setState, so the owner keeps the state it had before the visit.
        if (setState) e->ChangeState(WorkState);
    }
    // Looked up again at every pick-up: the same services while the game runs, and never a
    // service of an earlier registry.
    floatingTextService = ServiceManager::TryGetService<FloatingTextService>();
    happinessService = ServiceManager::TryGetService<HappinessService>();
}

void Task::PlayJobSound() {
    auto* e = Employee.get();
    if (!e || !e->WorkSound) return;
    SoundSystem::PlaySound(e->WorkSound, e->transform()->position(), 20, MixerGroups::Employees, 1);
}

}  // namespace game
