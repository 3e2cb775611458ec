/*
 * Plays an investor's golf or bow game as a chain of animation callbacks. The first DoTask starts
 * the opening animation; its completion switches to the loop, and completed loops are counted
 * until the playground breaks and the buff is granted. After that first frame DoTask merely
 * watches for a playground that has vanished. One event subscription is held at a time, and it
 * must be gone before the task is, because the handler captures this.
 */
#include "simulation/tasks/task_play_at_playground.h"

#include <memory>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/employees/investor_buff_bp.h"
#include "simulation/rooms/investor_room_behaviour.h"

namespace game {

Task_PlayAtPlayground::Task_PlayAtPlayground(EmployeeBehaviour* employee, InvestorRoomBehaviour* playground)
    : Task(employee), targetPlayground(playground) {
    AnimationName = "still";
    WorkState = EmployeeState::Work;
}

// The skeleton can outlive the task, so a handler left behind would call into a destroyed object.
Task_PlayAtPlayground::~Task_PlayAtPlayground() { Unsubscribe(); }

const char* Task_PlayAtPlayground::StartAnimation(InvestorType type) {
    return type == InvestorType::Bow ? "bogenschieszen_investor_start" : "spiel_golf_investor_start";
}

const char* Task_PlayAtPlayground::LoopAnimation(InvestorType type) {
    return type == InvestorType::Bow ? "bogenschieszen_investor_loop" : "spiel_golf_investor_loop";
}

void Task_PlayAtPlayground::DoTask() {
    if (animationStarted) {
        // A playground sold during the play leaves nothing to finish on.
        if (!targetPlayground && !Finished) {
            Unsubscribe();
            Finished = true;
        }
        return;
    }
    // Set before anything else is tried, so later frames take the branch above and never start the
    // game twice.
    animationStarted = true;
    auto* playground = targetPlayground.get();
    if (!playground) {
        // The playground went while the investor walked there: nothing to play.
        Finished = true;
        return;
    }
    if (playground->InvestorType == InvestorType::Golf || playground->InvestorType == InvestorType::Bow)
        GolfBow(playground->InvestorType);
}

void Task_PlayAtPlayground::GolfBow(InvestorType type) {
    AnimationName = StartAnimation(type);
    auto* e = Employee.get();
    controller = engine::Ref<EmployeeSkeletonController>(e ? e->SkeletonController.get() : nullptr);
    auto* skeleton = controller.get();
    if (!skeleton) {
        // A figure without a skeleton never reports its rounds; the play counts as done.
        animationCounter = 3;
        BowGolfFinished(LoopAnimation(type));
        return;
    }
    skeleton->SetAnimation(AnimationName, 1, false);
    // Replaced by BowGolfFinished once the opening animation has completed.
    Subscribe(&Task_PlayAtPlayground::SwitchAnimationToLoop);
    auto* animator = skeleton->Animator.get();
    engine::Log::Info("Added Animations to Object with: " + (animator ? animator->state().ToString() : std::string()));
    engine::Log::Info("Start Game at Playground with Animation: " + skeleton->CurrentAnimation());
}

void Task_PlayAtPlayground::SwitchAnimationToLoop(const std::string& completed) {
    auto* playground = targetPlayground.get();
    const InvestorType type = playground ? playground->InvestorType : InvestorType::Golf;
    // The event reports the skeleton's other animations too; those are ignored and the
    // subscription stays.
    if (completed != StartAnimation(type)) {
        engine::Log::Info("Cancel Method");
        return;
    }
    AnimationName = LoopAnimation(type);
    if (auto* skeleton = controller.get()) skeleton->SetAnimation(AnimationName, 1, true);
    // Changes the subscription from within the event's own call, so the event has to tolerate
    // that.
    Subscribe(&Task_PlayAtPlayground::BowGolfFinished);
}

void Task_PlayAtPlayground::BowGolfFinished(const std::string& completed) {
    auto* playground = targetPlayground.get();
    const InvestorType type = playground ? playground->InvestorType : InvestorType::Golf;
    AnimationName = LoopAnimation(type);
    engine::Log::Info("Bow Golf Finished: " + completed);
    // With the playground gone, type falls back to golf, so a bow loop no longer matches here;
    // DoTask then ends the play.
    if (completed != LoopAnimation(type)) {
        engine::Log::Info("Cancel Method");
        return;
    }
    // Completions one to three raise the counter from 0 to 3, and the fourth finds 3 and finishes
    // the game.
    if (animationCounter < 3) {
        ++animationCounter;
        return;
    }
    // Removed first, so no further loop completion can break the room or grant the buff again.
    Unsubscribe();
    Finished = true;
    if (playground) playground->BreakRoom();
    ApplyBuff();
}

void Task_PlayAtPlayground::ApplyBuff() {
    auto* e = Employee.get();
    auto* playground = targetPlayground.get();
    // No buff without an investor or a playground, as the playground's type selects the entry; a
    // type missing from the config gives none either.
    if (!e || !playground) return;
    auto it = LoadPartsOfConfig::InvestorData.find(playground->InvestorType);
    if (it == LoadPartsOfConfig::InvestorData.end()) return;
    e->AddBuff(std::make_shared<InvestorBuffBP>(e, it->second));
}

void Task_PlayAtPlayground::Subscribe(void (Task_PlayAtPlayground::*handler)(const std::string&)) {
    // Dropping the old handler first keeps a single one active; otherwise the start and loop
    // handlers would both receive each completion.
    Unsubscribe();
    auto* skeleton = controller.get();
    if (!skeleton) return;
    token_ = engine::NewEventToken();
    skeleton->EventAnimationComplete.Add(token_, [this, handler](const std::string& name) { (this->*handler)(name); });
    subscribed_ = true;
}

void Task_PlayAtPlayground::Unsubscribe() {
    if (!subscribed_) return;
    // Cleared even when the skeleton is already gone, since there is then nothing left to remove
    // the token from.
    subscribed_ = false;
    if (auto* skeleton = controller.get()) skeleton->EventAnimationComplete.Remove(token_);
}

}  // namespace game
