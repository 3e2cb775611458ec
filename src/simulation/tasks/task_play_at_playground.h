#pragma once
// An investor's play at a golf or bow playground: the start animation, four rounds of the loop
// animation, then the playground breaks and the investor earns its boss-point buff.
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "framework/types/investor_type.h"
#include "simulation/tasks/task.h"

namespace game {

class InvestorRoomBehaviour;
class EmployeeSkeletonController;

class Task_PlayAtPlayground : public Task {
  public:
    Task_PlayAtPlayground(EmployeeBehaviour* employee, InvestorRoomBehaviour* playground);
    ~Task_PlayAtPlayground() override;

    engine::Ref<InvestorRoomBehaviour> targetPlayground;
    engine::Ref<EmployeeSkeletonController> controller;
    bool animationStarted = false;
    int animationCounter = 0;

    static const char* StartAnimation(InvestorType type);
    static const char* LoopAnimation(InvestorType type);

    void DoTask() override;
    void GolfBow(InvestorType type);
    /// Completion handlers of the investor's animations.
    void SwitchAnimationToLoop(const std::string& completed);
    void BowGolfFinished(const std::string& completed);
    void ApplyBuff();

  private:
    void Subscribe(void (Task_PlayAtPlayground::*handler)(const std::string&));
    void Unsubscribe();
    engine::EventToken token_{};
    bool subscribed_ = false;
};

}  // namespace game
