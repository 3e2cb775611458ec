#include "tower_watch.h"

#include <algorithm>
#include <typeinfo>

#include "simulation/employees/employee_behaviour.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tasks/task.h"
#include "simulation/tasks/task_hide.h"
#include "simulation/tasks/task_idle.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/types/desk_state.h"

namespace play_test {

namespace {
std::string Describe(game::EmployeeBehaviour* e) {
    std::string name = e->gameObject() ? e->gameObject()->name() : std::string("?");
    name += " #" + std::to_string(e->Id);
    if (auto* t = e->currentTask.get()) name += std::string(" in ") + typeid(*t).name();
    if (auto* w = e->currentWaypoint.get())
        name += " at " + w->gameObject()->name() + " floor " + std::to_string(w->Level);
    if (e->Locked) name += e->LockedBy ? " locked by #" + std::to_string(e->LockedBy->Id) : std::string(" locked");
    name += std::string(" state ") + std::to_string(static_cast<int>(e->currentState()));
    if (auto* idle = dynamic_cast<game::Task_Idle*>(e->currentTask.get()))
        name += " idle " + std::to_string(idle->ElapsedIdleTime()) + "/" + std::to_string(idle->IdleTime) + " s";
    return name;
}
}  // namespace

void TowerWatch::Look(game::FactoryBehaviour* tower, double now, float happiness) {
    minHappiness_ = std::min(minHappiness_, happiness);
    maxHappiness_ = std::max(maxHappiness_, happiness);
    if (!tower) return;
    const game::WaypointScript* left = tower->LeftHome.get();
    const game::WaypointScript* right = tower->RightHome.get();
    std::map<const void*, Seen> next;
    for (auto& ref : tower->AllEmployees) {
        game::EmployeeBehaviour* e = ref.get();
        if (!e || e->Fired) continue;
        auto it = seen_.find(e);
        Seen s = it != seen_.end() ? it->second : Seen{};
        const bool fresh = it == seen_.end();
        const void* task = e->currentTask.get();
        std::vector<const void*> queue;
        for (auto& t : e->tasks) queue.push_back(t.get());
        // A pick-up: another current task, or the same one taken from the queue again.
        const bool repicked = task && std::find(s.queue.begin(), s.queue.end(), task) != s.queue.end() &&
                              std::find(queue.begin(), queue.end(), task) == queue.end();
        if (fresh || task != s.task || repicked) {
            if (!fresh) ++pickUps_;
            s.task = task;
            s.taskSince = now;
            s.reported = false;
        }
        s.queue = std::move(queue);
        const void* waypoint = e->currentWaypoint.get();
        if (fresh || waypoint != s.waypoint) {
            s.waypoint = waypoint;
            s.waypointSince = now;
        }
        // The default task is one object reused for every work cycle: from outside it reads as one
        // long task, so only walks and timed stays count. A stay may last its own time on top.
        game::Task* current = e->currentTask.get();
        auto* walk = dynamic_cast<game::Task_WalkTo*>(current);
        const bool walking = walk != nullptr;
        double allowed = stuckSeconds_;
        // A walk that rides the transport also queues for it at busy times: in the morning rush a
        // few cabins of four seats serve every floor, and a rider at the top door may stand there
        // for over an hour before a cabin with room stops. It gets twice the time, on its
        // waypoint too.
        const bool ridesTransport = walk && std::any_of(walk->waypoints.begin(), walk->waypoints.end(),
                                                        [](const auto& w) { return w && w->Autowalk; });
        if (ridesTransport) allowed += stuckSeconds_;
        if (auto* hide = dynamic_cast<game::Task_Hide*>(current)) allowed += hide->hideTime;
        if (auto* idle = dynamic_cast<game::Task_Idle*>(current)) allowed += idle->IdleTime;
        // Waiting at a broken computer lasts until the repair, and a locked employee waits for the
        // errand of the one who locked it; both are watched on their own.
        const bool waitsForRepair = e->currentState() == game::EmployeeState::BrokenComputer || e->Locked;
        const bool inOneTask =
            current && current != e->noUrgentTask.get() && !waitsForRepair && now - s.taskSince > allowed;
        const double waypointAllowed = ridesTransport ? 2 * stuckSeconds_ : stuckSeconds_;
        const bool onOneWaypoint = walking && now - std::max(s.waypointSince, s.taskSince) > waypointAllowed;
        if (!s.reported && (inOneTask || onOneWaypoint)) {
            s.reported = true;
            stuck_.push_back(Describe(e));
        }
        const bool atStreet = waypoint && (waypoint == left || waypoint == right);
        if (atStreet && !s.atStreet && !fresh) {
            ++streetTrips_;
            s.leftAt = now;
        }
        if (!atStreet && s.atStreet && s.leftAt > 0) ++returns_;
        s.atStreet = atStreet;
        next[e] = std::move(s);
    }
    seen_ = std::move(next);

    std::map<const void*, double> broken;
    for (auto& d : tower->BreakableDesks)
        if (d && d->State == game::DeskState::Broken) {
            auto it = brokenNow_.find(d.get());
            broken[d.get()] = it != brokenNow_.end() ? it->second : now;
            brokenSeen_.insert(d.get());
        }
    for (auto& [d, since] : brokenNow_)
        if (!broken.count(d)) ++repaired_;
    brokenNow_ = std::move(broken);

    std::map<const void*, double> dirt;
    for (auto& d : tower->AllDirt)
        if (d) {
            auto it = dirtNow_.find(d.get());
            dirt[d.get()] = it != dirtNow_.end() ? it->second : now;
            dirtSeen_.insert(d.get());
        }
    for (auto& [d, since] : dirtNow_)
        if (!dirt.count(d)) ++cleaned_;
    dirtNow_ = std::move(dirt);
}

void TowerWatch::Finish(double now, double tripSeconds, double careSeconds) {
    for (auto* spots : {&brokenNow_, &dirtNow_})
        for (auto& [d, since] : *spots) neglected_ += now - since > careSeconds;
    for (auto& [id, s] : seen_)
        if (s.atStreet && s.leftAt > 0 && now - s.leftAt > tripSeconds)
            lostTrips_.push_back("out on the street since game second " + std::to_string(s.leftAt));
}

}  // namespace play_test
