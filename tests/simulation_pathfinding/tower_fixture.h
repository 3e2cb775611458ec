/*
 * Grows a tower floor by floor through the game's own room placement and puts bare employees on
 * its waypoints, so that walks cross real rooms and real transport. SetUp fetches the services and
 * the tower; a test then calls Build before it asks for waypoints, because the lookups read the
 * rooms placed so far. Spawn puts a walker on such a point, WalkTo queues its walk, and Arrived
 * tells whether it ended at the target. The lookups return null when they find nothing, and Spawn
 * needs a real waypoint.
 */
#pragma once
// A real tower of offices with its shaft, and walkers whose only task is the walk a test gives them.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/factory_service.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/pathfinding_service.h"
#include "simulation/tasks/task_walk_to.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_behaviour.h"
#include "simulation/tower/room_data.h"
#include "simulation/tower/tower_templates.h"
#include "simulation/transport/base_lift_controller.h"
#include "support/game_fixture.h"

namespace paths_test {

/// An employee that does nothing but the tasks a test queues.
class Walker : public game::EmployeeBehaviour {
  public:
    // Offers no work of its own, so a walker's tasks are the ones WalkTo queues.
    bool CheckNextTask() override { return false; }
    void FallbackTaskCallback() override {}
};

inline const char* TransportName(game::ElevatorType type) {
    switch (type) {
        case game::ElevatorType::Stairs:
            return "Stairs";
        case game::ElevatorType::Paternoster:
            return "Paternoster";
        case game::ElevatorType::Lift:
            return "Lift";
        case game::ElevatorType::Hypertube:
            return "Hypertube";
        default:
            return "Other";
    }
}

}  // namespace paths_test

namespace game {
// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to stand in
// game and not in paths_test. Failures then show the transport's name.
inline void PrintTo(ElevatorType type, std::ostream* os) { *os << paths_test::TransportName(type); }
}  // namespace game

namespace paths_test {

class TowerTest : public testing_support::GameTest {
  protected:
    static constexpr double kFrame = 1.0 / 30.0;

    void SetUp() override {
        GameTest::SetUp();
        factory = game::ServiceManager::GetService<game::FactoryService>();
        pathfinding = game::ServiceManager::GetService<game::PathfindingService>();
        factory->set_MaxLevels(200);
        tower = testing_support::NewTowerInAnOrdinaryTown();
        ASSERT_NE(tower, nullptr);
    }

    /// Builds offices up to `floors` floors with the given transport, then lets the rooms link.
    void Build(int floors, game::ElevatorType type) {
        // Set before the loop, so that each floor added by this call is placed with this transport
        // chosen.
        tower->CurrentElevator = type;
        // Counts from the present height: on a tower of 2 floors, Build(5, type) adds 3, and on
        // one of 5 or more it adds none.
        for (int f = tower->BuildingLevel(); f < floors; ++f) AddFloor();
        RunFrames(2, kFrame);
    }
    void AddFloor() {
        auto data = std::make_shared<game::OfficeRoomData>();
        // Floors count from 0, so the present level is also the index of the next free floor. At
        // level 2 the office goes on floor 2 and the level then becomes 3; raising it first would
        // leave a gap.
        tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, true);
        tower->SetBuildingLevel(tower->BuildingLevel() + 1);
    }

    game::OfficeRoomBehaviour* Office(int floor) const {
        // Gives null when the main room of the floor is not an office.
        return dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(floor));
    }
    /// A waypoint of the office on a floor by its name in the room template ("DeskAnchor2" ...).
    game::WaypointScript* OfficePoint(int floor, const std::string& name) const {
        auto* office = tower->MainRoomOnFloor(floor);
        if (!office || !office->WaypointRoom) return nullptr;
        for (auto* w : office->WaypointRoom->GetAllWaypoints())
            if (w->gameObject()->name() == name) return w;
        return nullptr;
    }
    game::WaypointScript* DeskPoint(int floor) const { return OfficePoint(floor, "DeskAnchor2"); }
    game::WaypointScript* ShaftPoint(int floor) const {
        // Takes the first waypoint of the first shaft room on this floor that has one. Empty
        // entries and rooms without waypoints are passed over.
        for (auto& room : tower->allElevators)
            if (room && room->Position().y == floor && room->WaypointRoom) {
                auto& points = room->WaypointRoom->GetAllWaypoints();
                if (!points.empty()) return points.front();
            }
        return nullptr;
    }
    game::BaseLiftController* Controller() const {
        return tower->ElevatorObject ? tower->ElevatorObject->GetComponent<game::BaseLiftController>() : nullptr;
    }

    /// A walker standing at a waypoint (its home point too), under the tower.
    Walker* Spawn(game::WaypointScript* at, const std::string& name = "Walker", bool investor = false) {
        auto* go = engine::GameObject::Create(name, tower->transform());
        auto* w = go->AddComponent<Walker>();
        // The waypoint is set together with the position below, so the search starts from where
        // the body stands.
        w->currentWaypoint = at;
        w->HomeWaypoint = at;
        go->transform()->set_position(at->transform()->position());
        walkers.push_back(w);
        // A walker is entered in exactly one list: investors in the one shared by the class,
        // others in that of this tower.
        if (investor)
            game::FactoryBehaviour::AllInvestors().emplace_back(w);
        else
            tower->AllEmployees.emplace_back(w);
        return w;
    }
    std::shared_ptr<game::Task_WalkTo> WalkTo(game::EmployeeBehaviour* e, game::WaypointScript* target) {
        auto walk = std::make_shared<game::Task_WalkTo>(e, target);
        // Appended at the end, so several calls queue walks in order. The returned pointer shares
        // ownership, which lets a test read the task even after the employee has dropped it.
        e->tasks.push_back(walk);
        return walk;
    }
    static bool Arrived(const game::EmployeeBehaviour* e, const game::Task_WalkTo& walk) {
        // Finished alone would also accept a walk that ended somewhere else.
        return walk.Finished && e->currentWaypoint == walk.TargetWaypoint;
    }
    static float DistanceXY(const game::EmployeeBehaviour* e, const game::WaypointScript* w) {
        // Depth is left out, so a walker drawn in front of or behind a waypoint can still be at
        // distance 0.
        auto a = e->transform()->position(), b = w->transform()->position();
        return std::hypot(a.x - b.x, a.y - b.y);
    }

    game::FactoryService* factory = nullptr;
    game::PathfindingService* pathfinding = nullptr;
    game::FactoryBehaviour* tower = nullptr;
    // Plain pointers in order of spawning, without ownership; destroying a walker does not remove
    // its entry.
    std::vector<Walker*> walkers;
};

}  // namespace paths_test
