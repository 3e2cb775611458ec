/*
 * Provides the investor's template and the start and end of its component's life. At program start
 * the builder is registered under the template path; it assembles an object whose animator,
 * skeleton controller and employee component refer to each other. While it lives, an investor is
 * kept busy by queued playground searches. On destruction it gives back what it holds in shared
 * state: playgrounds marked InUse and its entry in FactoryBehaviour::AllInvestors.
 */
#include "simulation/employees/investor_behaviour.h"

#include <algorithm>
#include <memory>

#include "engine/anim/skeleton.h"
#include "engine/core/templates.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/employees/employee_templates.h"
#include "simulation/employees/investor_buff_bp.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/tasks/task_investor_jump.h"
#include "simulation/tasks/task_play_at_playground.h"
#include "simulation/tasks/task_search_playground.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {

namespace {

engine::GameObject* BuildInvestor(engine::Transform* parent) {
    auto* go = engine::GameObject::Create("Investor", parent);
    auto* animator = go->AddComponent<engine::spine::SkeletonAnimation>();
    animator->skeletonDataAsset = EmployeeSkeletonData();
    animator->initialSkinName = "investor_0";
    animator->set_figureSize({0.6f, 1.2f});
    animator->loop = true;
    auto* skeleton = go->AddComponent<EmployeeSkeletonController>();
    // Wired in both directions: the investor reaches its figure through SkeletonController, and
    // the controller finds its owner through OwnEmployee below. A new component has to be linked
    // here by hand.
    skeleton->Animator = engine::Ref<engine::spine::SkeletonAnimation>(animator);
    auto* investor = go->AddComponent<InvestorBehaviour>();
    investor->Type = Employee::Default;
    investor->SubType = EmployeeSubType::Default;
    investor->SkeletonController = engine::Ref<EmployeeSkeletonController>(skeleton);
    skeleton->OwnEmployee = engine::Ref<EmployeeBehaviour>(investor);
    return go;
}

// Initialising this constant runs the registration before main code needs the template; nothing
// reads the value, hence maybe_unused. The order among the initialisers of different source files
// is not fixed, so the registration must not depend on another file's globals.
[[maybe_unused]] const bool kTemplateRegistered = [] {
    RegisterInvestorTemplate();
    return true;
}();

/// The playground a queued or running play is for.
InvestorRoomBehaviour* PlaygroundOf(const TaskPtr& task) {
    // Tasks of another type, and an empty pointer, fall through to null, because dynamic_cast of
    // null gives null.
    if (auto* play = dynamic_cast<Task_PlayAtPlayground*>(task.get())) return play->targetPlayground.get();
    if (auto* jump = dynamic_cast<Task_InvestorJump*>(task.get())) return jump->room.get();
    return nullptr;
}

}  // namespace

void RegisterInvestorTemplate() { engine::Templates::Register(InvestorBehaviour::kTemplatePath, BuildInvestor); }

void InvestorBehaviour::Awake() {
    // Investors lose no happiness: the creation without the happiness routine.
    BaseCreationWithoutHappiness();
}

bool InvestorBehaviour::CheckNextTask() {
    tasks.push_back(std::make_shared<Task_SearchPlayground>(this, tasks));
    return true;
}

void InvestorBehaviour::OnDestroy() {
    // A playground chosen but not played at yet is free again.
    std::vector<TaskPtr> pending(tasks.begin(), tasks.end());
    // The current task is added to the queued ones so that one loop covers both. If it is in the
    // queue as well, the second pass finds the playground Ready and changes nothing.
    if (currentTask) pending.push_back(currentTask);
    for (const TaskPtr& task : pending)
        if (auto* playground = PlaygroundOf(task); playground && playground->Status == InvestorRoomStatus::InUse)
            playground->Status = InvestorRoomStatus::Ready;
    // A running buff ends with its investor: the ticks not reached are not paid.
    BuffList.clear();
    // Drops references that have become empty along with this investor's own.
    std::erase_if(FactoryBehaviour::AllInvestors(),
                  [this](const engine::Ref<EmployeeBehaviour>& r) { return !r || r.get() == this; });
    // Comes last, as the steps above still need the task queue and the current task.
    EmployeeBehaviour::OnDestroy();
}

}  // namespace game
