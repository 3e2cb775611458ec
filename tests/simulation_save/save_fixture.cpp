/*
 * Plays the life of a game process inside one test: start-up, launch, quit and a new start on the
 * same save file. SetUp prepares the scene modules and services, and Launch then loads the player
 * before it creates the tower. Quit saves and drops the world, and StartServices rebuilds
 * registries, configuration and modules, after which Launch can run again. The member pointers are
 * borrowed from the current world and registry, so they are taken anew at each start. The building
 * helpers work on the tower that Launch stored and need it to have run.
 */
#include "save_fixture.h"

#include "engine/gfx/camera.h"
#include "engine/sdl/backends.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "progression/boss_point_service.h"
#include "simulation/employees/employee_data.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/room_data.h"
#include "simulation/tower/tower_templates.h"

namespace save_test {

void SaveTest::SetUp() {
    GameTest::SetUp();
    engine::sdl::InstallHeadlessBackend(540, 960);
    AddSceneModules();
    TakeServices();
}

void SaveTest::TearDown() {
    game::GameModeManager::Reset();
    // The tower lets go of the tower service when it is destroyed: the world goes first.
    engine::World::Reset();
    GameTest::TearDown();
}

void SaveTest::AddSceneModules() {
    auto scene = AddTowerScene();
    popups = scene.popups;
    backend = scene.backend;
}

// Must run after each reset of the registry, since these pointers would otherwise still refer to
// the previous run's services.
void SaveTest::TakeServices() {
    users = game::ServiceManager::GetService<game::UserService>();
    offline = game::ServiceManager::GetService<game::OfflineSimulation>();
    factoryService = game::ServiceManager::GetService<game::FactoryService>();
}

// The load comes first because the tower restores itself from the loaded player while it is
// created. RemoveThenAdd keeps a single save handler even if Launch runs twice on one backend.
void SaveTest::Launch() {
    users->InitializedLoad();
    backend->OnQuitSaving.RemoveThenAdd(users, &game::UserService::SaveUser);
    // The tower asks for the two restore steps while it is created.
    engine::GameObject* go = engine::Templates::Instantiate(game::FactoryBehaviour::kTemplatePath);
    // A failed ASSERT leaves this method but not the test that called it, so the tower member may
    // still be null there.
    ASSERT_NE(go, nullptr);
    tower = go->GetComponent<game::FactoryBehaviour>();
    ASSERT_NE(tower, nullptr);
    RunFrames(1);
}

void SaveTest::Relaunch() {
    Quit();
    StartAgain();
}

void SaveTest::Quit() {
    // The quit is announced while the world still exists, because the save reads the living tower.
    // After the reset, tower, popups and backend must not be used until they are set again.
    engine::World::Get().SendApplicationQuit();
    engine::World::Reset();
}

void SaveTest::StartServices() {
    // The clock moves before any new service exists, so all of them start at the later time. The
    // whileClosed hook then sees the folder as the quit left it.
    engine::DateTime::AdvanceClockForTests(awayOnRelaunch);
    if (whileClosed) whileClosed();
    game::ServiceManager::ResetForTests();
    game::ModuleManager::ResetForTests();
    testing_support::RegisterGameServices();
    config = testing_support::LoadShippedConfig();
    ASSERT_TRUE(config.failures.empty());
    game::ServiceManager::OnInitializedAll();
    AddSceneModules();
    TakeServices();
}

void SaveTest::StartAgain() {
    StartServices();
    Launch();
}

game::RoomBehaviour* SaveTest::AddFloor(game::RoomType type) {
    game::RoomDataPtr data;
    if (type == game::RoomType::Office)
        data = std::make_shared<game::OfficeRoomData>(game::RoomType::Office);
    else
        data = std::make_shared<game::NeedRoomData>(type);
    // A need room may still be locked in the boss shop, so it is unlocked before it is placed.
    // Offices skip this.
    if (auto* shop = game::ServiceManager::TryGetService<game::BossPointService>();
        shop && type != game::RoomType::Office)
        shop->ForceUnlockNeedRoom(type);
    // BuildingLevel is also the index of the next free floor: with 5 floors built, the room goes
    // to floor 5 and the level becomes 6. A refused placement returns null and leaves the level as
    // it was.
    engine::GameObject* go =
        tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, true);
    if (!go) return nullptr;
    tower->SetBuildingLevel(tower->BuildingLevel() + 1);
    return go->GetComponent<game::RoomBehaviour>();
}

bool SaveTest::Hire(game::OfficeRoomBehaviour* office, game::Employee role, game::EmployeeSubType subType) {
    // The boss shop's unlock is not what these tests are about.
    if (auto* shop = game::ServiceManager::TryGetService<game::BossPointService>()) shop->ForceUnlockEmployee(subType);
    // Takes the first free desk in list order. False means either that no desk was free or that
    // the tower refused the worker.
    for (auto& desk : office->Desks)
        if (desk && desk->Free)
            return tower->HireWorker(game::EmployeeData(role, subType), false, desk.get(), true, true) != nullptr;
    return false;
}

game::OfficeRoomBehaviour* SaveTest::AddOffice(const std::vector<game::Employee>& roles) {
    auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(AddFloor(game::RoomType::Office));
    if (!office) return nullptr;
    // Stops at the first failed hire and returns null, though the office and the workers hired so
    // far stay in the tower.
    for (game::Employee role : roles)
        if (!Hire(office, role, game::BasicSubType(role))) return nullptr;
    return office;
}

}  // namespace save_test
