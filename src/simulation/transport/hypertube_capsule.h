#pragma once
// One hypertube journey: a capsule object without a picture of its own.
#include <cstdint>

#include "engine/core/object.h"

namespace game {

class EmployeeBehaviour;
class WaypointScript;

class HypertubeCapsule : public engine::Component {
  public:
    bool GoUp = false;
    /// Floor of the walk's target.
    std::int32_t FinishLevel = 0;
    engine::Ref<EmployeeBehaviour> Passanger;
    /// The first regular waypoint of the walk after the tube, or none.
    engine::Ref<WaypointScript> ExitWaypoint;
    /// Set when the traveller has hopped out, just before the capsule goes.
    bool Finished = false;
    /// Where the traveller stands in it (its own space): where the walk entered the tube.
    engine::Vector3 RiderPoint;

    float Height() const;
    void SetHeight(float height);
};

}  // namespace game
