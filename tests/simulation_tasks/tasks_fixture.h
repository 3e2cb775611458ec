#pragma once
// A world with every game service and a bare tower, employees from their templates, and the
// tower pieces a task needs (desks, waypoints, dirt, need rooms) without building floors.
// Tasks are stepped by hand: the employees' own per-frame loop is switched off unless a test
// lets it run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/registry/service_manager.h"
#include "progression/quest_service.h"
#include "progression/ticket_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_templates.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tasks/task.h"
#include "simulation/tasks/task_idle.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/user_service.h"
#include "support/game_fixture.h"
#include "support/project_probe.h"

namespace tasks_test {

class TasksTest : public testing_support::GameTest {
  public:
    void SetUp() override {
        GameTest::SetUp();
        factoryService = game::ServiceManager::TryGetService<game::FactoryService>();
        happiness = game::ServiceManager::TryGetService<game::HappinessService>();
        tickets = game::ServiceManager::TryGetService<game::TicketService>();
        quests = game::ServiceManager::TryGetService<game::QuestService>();
        ASSERT_NE(factoryService, nullptr);
        ASSERT_NE(happiness, nullptr);
        ASSERT_NE(tickets, nullptr);
        ASSERT_NE(quests, nullptr);
        // Currencies are granted only once a player is loaded: a new player.
        auto* users = game::ServiceManager::TryGetService<game::UserService>();
        ASSERT_NE(users, nullptr);
        if (!users->User()) users->InitializedLoad();
        testing_support::StartProbeProject(*quests);
        // Happiness 100 keeps every work-time multiplier at 1.
        happiness->SetHappiness(100);
        tower = engine::GameObject::Create("Factory")->AddComponent<game::FactoryBehaviour>();
        factoryService->CurrentFactory = engine::Ref<game::FactoryBehaviour>(tower);
        testing_support::UseAnOrdinaryTown(tower);
        street = MakeWaypoint({-6, -1.9f, 0}, "Street");
        tower->LeftHome = engine::Ref<game::WaypointScript>(street);
        tower->RightHome = engine::Ref<game::WaypointScript>(street);
        for (auto role : kRoles) SetCrit(role, false);
    }

    void TearDown() override {
        // The tower unsubscribes from the tower service when it goes; it must go while the
        // services still exist (the base tear-down clears the registries before the world).
        if (tower) engine::Object::DestroyImmediate(tower->gameObject());
        tower = nullptr;
        GameTest::TearDown();
    }

    static constexpr game::Employee kRoles[] = {
        game::Employee::Artist,     game::Employee::Designer,  game::Employee::Janitor,
        game::Employee::Lead,       game::Employee::Marketing, game::Employee::Programmer,
        game::Employee::Technician, game::Employee::Trainer,   game::Employee::Support};

    /// Every critical roll of the role succeeds, or none does.
    void SetCrit(game::Employee role, bool always) {
        const float now = critChance_[role];
        const float wanted = always ? 2.f : -2.f;
        tickets->UpgradeTicket(3, static_cast<int>(role), wanted - now);
        critChance_[role] = wanted;
    }

    /// An employee of the role's template at a position, with its own per-frame loop off.
    template <class R = game::EmployeeBehaviour>
    R* Spawn(game::Employee role, engine::Vector3 at = {},
             game::EmployeeSubType subType = game::EmployeeSubType::Other) {
        if (subType == game::EmployeeSubType::Other) subType = game::BasicSubType(role);
        auto* go = engine::Templates::Instantiate(game::EmployeeTemplatePath(role, subType));
        if (!go) {
            ADD_FAILURE() << "no template for " << game::EmployeeTemplatePath(role, subType);
            return nullptr;
        }
        go->transform()->set_position(at);
        auto* e = go->GetComponent<R>();
        if (!e) {
            ADD_FAILURE() << "template without the role component";
            return nullptr;
        }
        e->SubType = subType;
        e->HomeWaypoint = engine::Ref<game::WaypointScript>(street);
        e->set_enabled(false);
        tower->AllEmployees.emplace_back(e);
        return e;
    }

    game::WaypointScript* MakeWaypoint(engine::Vector3 at, const std::string& name = "Waypoint",
                                       game::WaypointRoom* room = nullptr) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->set_position(at);
        auto* w = go->AddComponent<game::WaypointScript>();
        w->ParentRoom = room;
        return w;
    }

    /// A desk with its own waypoint; seats the employee when one is given.
    game::DeskBehaviour* MakeDesk(engine::Vector3 at, game::EmployeeBehaviour* worker = nullptr) {
        auto* go = engine::GameObject::Create("Desk");
        go->transform()->set_position(at);
        auto* desk = go->AddComponent<game::DeskBehaviour>();
        desk->HomeWaypoint = engine::Ref<game::WaypointScript>(MakeWaypoint(at, "DeskWaypoint"));
        tower->BreakableDesks.emplace_back(desk);
        if (worker) Seat(worker, desk);
        return desk;
    }

    void Seat(game::EmployeeBehaviour* e, game::DeskBehaviour* desk) {
        e->Desk = engine::Ref<game::DeskBehaviour>(desk);
        e->currentWaypoint = desk->HomeWaypoint;
        desk->Worker = engine::Ref<game::EmployeeBehaviour>(e);
        desk->Free = false;
        e->transform()->set_position(desk->transform()->position());
    }

    /// An employee of the role seated at a new desk of its own.
    template <class R = game::EmployeeBehaviour>
    R* SpawnSeated(game::Employee role, engine::Vector3 at = {},
                   game::EmployeeSubType subType = game::EmployeeSubType::Other) {
        R* e = Spawn<R>(role, at, subType);
        if (e) MakeDesk(at, e);
        return e;
    }

    /// A broken computer, with no technician called.
    void Break(game::DeskBehaviour* desk) { desk->State = game::DeskState::Broken; }

    /// A dirt spot at a waypoint of its own, listed in the tower.
    game::DirtBehaviour* MakeDirt(engine::Vector3 at) {
        auto* waypoint = MakeWaypoint(at, "DirtWaypoint");
        auto* go = engine::GameObject::Create("Dirt", waypoint->transform());
        go->transform()->set_position(at);
        auto* dirt = go->AddComponent<game::DirtBehaviour>();
        dirt->DirtWaypoint = engine::Ref<game::WaypointScript>(waypoint);
        if (std::find(tower->AllDirt.begin(), tower->AllDirt.end(), engine::Ref<game::DirtBehaviour>(dirt)) ==
            tower->AllDirt.end())
            tower->AllDirt.emplace_back(dirt);
        return dirt;
    }

    /// A need room of a type with its inner waypoint, listed in the tower.
    game::NeedRoomBehaviour* MakeNeedRoom(game::RoomType type, engine::Vector3 at, int capacity) {
        auto* go = engine::GameObject::Create("NeedRoom");
        go->transform()->set_position(at);
        auto* room = go->AddComponent<game::NeedRoomBehaviour>();
        room->Type = type;
        room->SetupRoom(std::make_shared<game::NeedRoomData>(type), tower);
        // A room's capacity is the configured base of its type plus the ticket upgrades.
        const int base = capacity - tickets->GetNeedRoomUpgrades(type);
        auto& general = game::LoadPartsOfConfig::GeneralFactory;
        (type == game::RoomType::Diner    ? general.BaseCapacityKitchen
         : type == game::RoomType::Toilet ? general.BaseCapacityToilet
                                          : general.BaseCapacityFunzone) = base;
        auto* set = go->AddComponent<game::WaypointRoom>();
        set->RoomBehaviour = engine::Ref<game::RoomBehaviour>(room);
        room->WaypointRoom = engine::Ref<game::WaypointRoom>(set);
        room->NeedWaypoint = engine::Ref<game::WaypointScript>(MakeWaypoint(at, "NeedWaypoint", set));
        tower->AllRooms.emplace_back(room);
        return room;
    }

    /// Picks the task up as its owner would and steps it once in the same frame.
    void Start(game::Task& task) {
        task.PickUp();
        task.DoTask();
    }
    /// Runs frames of dt game seconds, stepping the task after each, until it has finished;
    /// the number of frames it took, or -1.
    int StepUntilFinished(game::Task& task, int maxFrames = 2000, double dt = 0.05) {
        for (int i = 1; i <= maxFrames; ++i) {
            engine::World::Get().Tick(dt);
            task.DoTask();
            if (task.Finished) return i;
        }
        return -1;
    }
    /// Picks the task up and steps it until it has finished.
    int Run(game::Task& task, int maxFrames = 2000, double dt = 0.05) {
        engine::World::Get().Tick(dt);
        Start(task);
        if (task.Finished) return 1;
        int more = StepUntilFinished(task, maxFrames, dt);
        return more < 0 ? -1 : more + 1;
    }

    /// The kinds of the queued tasks, front first.
    template <class... Kinds>
    static std::vector<bool> Matches(const game::TaskQueue& queue) {
        std::vector<bool> out;
        auto it = queue.begin();
        ((out.push_back(it != queue.end() && dynamic_cast<Kinds*>(it->get()) != nullptr),
          it = it == queue.end() ? it : std::next(it)),
         ...);
        return out;
    }
    template <class... Kinds>
    static bool QueueIs(const game::TaskQueue& queue) {
        if (queue.size() != sizeof...(Kinds)) return false;
        auto m = Matches<Kinds...>(queue);
        return std::all_of(m.begin(), m.end(), [](bool b) { return b; });
    }
    template <class Kind>
    static Kind* At(const game::TaskQueue& queue, std::size_t i) {
        return i < queue.size() ? dynamic_cast<Kind*>(queue[i].get()) : nullptr;
    }

    /// Presets and texts of the floating texts on show, oldest first.
    static std::vector<std::pair<game::FloatingTextPresets, std::string>> ShownTexts();

    /// Bubbles the running project counted.
    float Bubbles() const { return testing_support::ProjectBubbles(*quests); }

    game::FactoryService* factoryService = nullptr;
    game::HappinessService* happiness = nullptr;
    game::TicketService* tickets = nullptr;
    game::QuestService* quests = nullptr;
    game::FactoryBehaviour* tower = nullptr;
    game::WaypointScript* street = nullptr;

  private:
    std::map<game::Employee, float> critChance_;
};

}  // namespace tasks_test
