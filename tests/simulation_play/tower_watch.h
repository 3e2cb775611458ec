#pragma once
// Watches every employee of a tower frame by frame from outside: task pick-ups, the waypoint it
// stands on, trips out to the street and back, desks that broke and dirt that appeared, and the
// happiness range. Faults are collected as readable lines.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "simulation/tower/factory_behaviour.h"

namespace play_test {

class TowerWatch {
  public:
    /// Game seconds after which one task without a new pick-up, or one waypoint during a walk,
    /// counts as stuck.
    explicit TowerWatch(double stuckSeconds) : stuckSeconds_(stuckSeconds) {}

    /// One look at the tower at game time `now` (seconds since the watch began).
    void Look(game::FactoryBehaviour* tower, double now, float happiness);

    /// Employees stuck in one task or on one waypoint, with what they were doing.
    const std::vector<std::string>& stuck() const { return stuck_; }
    /// Trips to the street not back within the allowed time, checked by Finish.
    const std::vector<std::string>& lostTrips() const { return lostTrips_; }
    /// Closes open trips older than `tripSeconds` as lost, and counts the desks broken and the dirt
    /// spots lying for longer than `careSeconds`.
    void Finish(double now, double tripSeconds, double careSeconds);
    /// Desks broken and dirt spots left alone for longer than the care time, found by Finish.
    int neglected() const { return neglected_; }

    int streetTrips() const { return streetTrips_; }
    int returns() const { return returns_; }
    int desksBroken() const { return static_cast<int>(brokenSeen_.size()); }
    int desksRepaired() const { return repaired_; }
    /// Desks broken and dirt spots not seen to yet at the last look.
    int desksWaiting() const { return static_cast<int>(brokenNow_.size()); }
    int dirtWaiting() const { return static_cast<int>(dirtNow_.size()); }
    int dirtSeen() const { return static_cast<int>(dirtSeen_.size()); }
    int dirtCleaned() const { return cleaned_; }
    float minHappiness() const { return minHappiness_; }
    float maxHappiness() const { return maxHappiness_; }
    int pickUps() const { return pickUps_; }

  private:
    struct Seen {
        const void* task = nullptr;
        std::vector<const void*> queue;
        double taskSince = 0;
        const void* waypoint = nullptr;
        double waypointSince = 0;
        bool atStreet = false;
        double leftAt = 0;
        bool reported = false;
    };
    double stuckSeconds_;
    std::map<const void*, Seen> seen_;
    std::vector<std::string> stuck_, lostTrips_;
    std::set<const void*> brokenSeen_, dirtSeen_;
    std::map<const void*, double> brokenNow_, dirtNow_;  // since when
    int neglected_ = 0;
    int streetTrips_ = 0, returns_ = 0, repaired_ = 0, cleaned_ = 0, pickUps_ = 0;
    float minHappiness_ = 1e9f, maxHappiness_ = -1e9f;
};

}  // namespace play_test
