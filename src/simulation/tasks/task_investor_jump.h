#pragma once
// An investor's parachute jump from a jump playground, paying boss points while it lasts.
#include <string>

#include "config/investor_data.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "simulation/tasks/task.h"

namespace game {

class FactoryBehaviour;
class UserService;
class FloatingTextService;
class EmployeeSkeletonController;
class InvestorRoomBehaviour;

class Task_InvestorJump : public Task {
  public:
    Task_InvestorJump(EmployeeBehaviour* employee, InvestorRoomBehaviour* playground);
    ~Task_InvestorJump() override;

    engine::Ref<InvestorRoomBehaviour> playground;
    engine::Ref<FactoryBehaviour> currentFactory;
    UserService* userService = nullptr;
    FloatingTextService* floatingService = nullptr;
    float targetHeight = 0;
    engine::Vector3 jumpTarget{}, fallTarget{};
    InvestorData data;
    engine::Ref<EmployeeSkeletonController> spineController;
    int jumpStep = -1;
    float timeCounter = 0;
    float jumpTime = 2;
    float jumpTimer = 0;
    bool animationStarted = false;
    engine::Ref<InvestorRoomBehaviour> room;

    void PickUp() override;
    void DoTask() override;
    /// One tick of boss points.
    void AddBossPoints();
    /// Advances the jump when one of its animations completes.
    void OnAnimationEnd(const std::string& animationName);

  private:
    void Unsubscribe();
    bool startCompleted_ = false;
    int ticksPaid_ = 0;
    engine::EventToken completeToken_{};
    bool subscribed_ = false;
};

}  // namespace game
