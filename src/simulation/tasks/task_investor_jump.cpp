/*
 * Drives an investor's jump as a state machine held in jumpStep: -1 stands, 0 glides sideways, 1
 * falls and 2 lands. DoTask advances the timers and moves the figure, while finished animations
 * reach OnAnimationEnd through the controller's event, so a step may change from either side.
 * Points are paid on a timer of their own, alongside these steps. A figure lacking the start or
 * landing animation has its end reported by the task itself, so the jump does not stall.
 */
#include "simulation/tasks/task_investor_jump.h"

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/culture.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/hexa/amount_text.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/factory_service.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/tasks/task_helpers.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_service.h"

namespace game {

namespace {

constexpr const char* kStart = "fallschirm_investor_start";
constexpr const char* kLoop = "fallschirm_investor_loop";
constexpr const char* kEnd = "fallschirm_investor_ende";

std::string Text(engine::Vector3 v) {
    return "(" + engine::culture::FormatFixed(v.x, 2) + ", " + engine::culture::FormatFixed(v.y, 2) + ", " +
           engine::culture::FormatFixed(v.z, 2) + ")";
}

}  // namespace

Task_InvestorJump::Task_InvestorJump(EmployeeBehaviour* employee, InvestorRoomBehaviour* jumpPlayground)
    : Task(employee),
      currentFactory(task_detail::CurrentTower()),
      userService(ServiceManager::TryGetService<UserService>()),
      floatingService(ServiceManager::TryGetService<FloatingTextService>()),
      spineController(employee ? employee->SkeletonController.get() : nullptr),
      room(jumpPlayground) {
    // Without a room the entry for InvestorType::Jump is used; if the table has no entry for the
    // type, data keeps its defaults.
    const auto type = jumpPlayground ? jumpPlayground->InvestorType : InvestorType::Jump;
    auto it = LoadPartsOfConfig::InvestorData.find(type);
    if (it != LoadPartsOfConfig::InvestorData.end()) data = it->second;
}

// The event handler captures this task, so a jump dropped halfway has to leave the event before
// the object goes.
Task_InvestorJump::~Task_InvestorJump() { Unsubscribe(); }

void Task_InvestorJump::PickUp() {
    auto* e = Employee.get();
    // Everything is reset here, so a second pick-up plays the whole jump again and counts its paid
    // ticks from zero.
    jumpStep = -1;
    timeCounter = 0;
    jumpTimer = 0;
    animationStarted = false;
    startCompleted_ = false;
    ticksPaid_ = 0;
    Finished = false;
    if (!e) return;
    if (!currentFactory) currentFactory = task_detail::CurrentTower();
    auto* t = e->transform();
    // This is a local position and is compared with localPosition in step 0, whereas fallTarget is
    // used with the world position in step 1.
    jumpTarget = t->localPosition() + engine::Vector3{1, 0, 0};
    const auto* street = currentFactory ? currentFactory->RightHome.get() : nullptr;
    // The fall ends at the height of RightHome. Without it the owner's present height is used, so
    // there is still a target to reach.
    const float streetY = street ? street->transform()->position().y : t->position().y;
    fallTarget = engine::Vector3{t->position().x + 1, streetY, jumpTarget.z};
    engine::Log::Info("Jump Target: " + Text(jumpTarget) + " Position: " + Text(t->position()));
    engine::Log::Info("Fall Target: " + Text(fallTarget));

    if (!spineController) spineController = e->SkeletonController.get();
    if (auto* controller = spineController.get()) {
        // Without this, a second pick-up would leave the earlier handler registered under a token
        // that is about to be overwritten.
        Unsubscribe();
        completeToken_ = engine::NewEventToken();
        controller->EventAnimationComplete.Add(completeToken_,
                                               [this](const std::string& name) { OnAnimationEnd(name); });
        subscribed_ = true;
        // Started only after the handler is registered, so that the end of the animation cannot be
        // missed.
        controller->SetAnimation(kStart, 1, false);
        // A figure without the start animation never reports its end; count it as played.
        if (controller->CurrentAnimation() != kStart) startCompleted_ = true;
    } else {
        startCompleted_ = true;
    }
}

void Task_InvestorJump::DoTask() {
    if (Finished) return;
    auto* e = Employee.get();
    if (!e) return;
    const float dt = static_cast<float>(engine::World::Get().deltaTime());
    timeCounter += dt;
    jumpTimer += dt;
    // The stand ends once, after jumpTime. If the start animation is still playing, step 0 glides
    // sideways until it ends; if it has ended already, the call below goes from step 0 to step 1
    // within this frame.
    if (jumpTimer >= jumpTime && !animationStarted) {
        jumpStep = 0;
        animationStarted = true;
        // The start animation may end before the stand is over; the glide then goes on at once.
        if (startCompleted_) OnAnimationEnd(kStart);
    }
    // Subtracting the interval keeps the remainder: with a tick every 2 seconds and a counter at
    // 2.3, 0.3 carries over. At most one tick is paid per frame, and a longer backlog is worked
    // off in later frames. An interval of 0 pays nothing.
    if (data.TimeForTicks > 0 && timeCounter >= data.TimeForTicks) {
        AddBossPoints();
        timeCounter -= data.TimeForTicks;
    }
    auto* t = e->transform();
    const float step = e->MovementSpeed() * dt;
    if (jumpStep == 0) {
        t->set_localPosition(engine::Vector3::MoveTowards(t->localPosition(), jumpTarget, step));
    } else if (jumpStep == 1) {
        t->set_position(engine::Vector3::MoveTowards(t->position(), fallTarget, step));
        if (engine::Vector3::Distance(t->position(), fallTarget) <= 0.1f) {
            // Set before the landing animation is requested, because OnAnimationEnd accepts its
            // end only in step 2.
            jumpStep = 2;
            auto* controller = spineController.get();
            if (controller) controller->SetAnimation(kEnd, 1, false);
            // Without a landing animation there is no end to wait for.
            if (!controller || controller->CurrentAnimation() != kEnd) OnAnimationEnd(kEnd);
        }
    }
}

// With NumberOfTicks at 3, the fourth call returns without paying; a value of 0 or less sets no
// limit.
void Task_InvestorJump::AddBossPoints() {
    // The jump pays its configured ticks and no more, however long the animations take.
    if (data.NumberOfTicks > 0 && ticksPaid_ >= data.NumberOfTicks) return;
    ++ticksPaid_;
    auto* e = Employee.get();
    if (!floatingService) floatingService = ServiceManager::TryGetService<FloatingTextService>();
    if (floatingService && e)
        floatingService->ShowFloatingText(e->transform(), engine::Vector3{0, 0, 0}, FloatingTextPresets::BossPoints,
                                          AmountText(data.PointsPerTick));
    if (!userService) userService = ServiceManager::TryGetService<UserService>();
    // The points are credited even when no floating text can be shown.
    if (userService) userService->AddCurrency(data.PointsPerTick, OfferType::BossPointOffer);
}

void Task_InvestorJump::OnAnimationEnd(const std::string& animationName) {
    if (animationName == kStart) {
        // An end reported during the stand is only remembered; DoTask replays it once the stand is
        // over.
        if (jumpStep == -1) {
            startCompleted_ = true;
        } else if (jumpStep == 0) {
            // Reached only on the change from step 0 to step 1, so the room is broken once per
            // jump.
            if (auto* playground = room.get()) playground->BreakRoom();
            if (auto* controller = spineController.get()) controller->SetAnimation(kLoop, 1, true);
            jumpStep = 1;
        }
    } else if (animationName == kEnd && jumpStep == 2) {
        // Needs both the landing animation's name and step 2, so an end reported at another time
        // does not finish the task.
        Unsubscribe();
        Finished = true;
        if (auto* controller = spineController.get()) controller->SetAnimation("walk", 1, true);
        // The fall left the waypoint path, so the owner's current waypoint is set to the one whose
        // height it fell to.
        if (auto* e = Employee.get())
            if (currentFactory) e->currentWaypoint = currentFactory->RightHome;
    }
}

void Task_InvestorJump::Unsubscribe() {
    if (!subscribed_) return;
    // The cleared flag makes later calls return at once, as when the destructor runs after a
    // completed landing.
    subscribed_ = false;
    if (auto* controller = spineController.get()) controller->EventAnimationComplete.Remove(completeToken_);
}

}  // namespace game
