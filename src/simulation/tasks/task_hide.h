#pragma once
// The time inside a need room (or at home): fade out sideways, stay hidden, fade back in.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "simulation/tasks/task.h"

namespace engine {
class Renderer;
}
namespace engine::spine {
class SkeletonAnimation;
}

namespace game {

class NeedRoomBehaviour;

class Task_Hide : public Task {
  public:
    /// room: the need room visited, or none for a visit at home.
    Task_Hide(EmployeeBehaviour* employee, NeedRoomBehaviour* unregisterTarget, float time);
    /// A visit dropped before its end takes the owner out of the room it was counted in.
    ~Task_Hide() override;

    engine::Vector3 endPosition{}, startPosition{};
    float hideTime = 6;
    float fadeTime = 0.45f;
    float currentTime = 0;
    engine::Ref<engine::Renderer> renderer;
    engine::Ref<NeedRoomBehaviour> room;
    bool unregistered = false;
    engine::Ref<engine::spine::SkeletonAnimation> skeleton;
    bool changedView = false;

    void PickUp() override;
    void DoTask() override;
    /// Hides the overhead bubble and turns the owner round, once per visit.
    void ChangeViewDirection();
};

}  // namespace game
