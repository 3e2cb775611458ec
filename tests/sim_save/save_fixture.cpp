/*
 * Runs a save, quit and relaunch cycle for tests inside one process, on a headless backend. SetUp
 * builds the scene modules and fetches the services; Launch then loads the user, creates the tower
 * and restores it, and Relaunch tears the world down and goes through the same steps again with
 * fresh registries. Launch needs the users, backend and tower templates that the earlier steps
 * provide. A tower that comes up without rooms is refilled floor by floor from the save through
 * AddFloor and Hire, which the tests can also reach through AddOffice.
 */
#include "save_fixture.h"

#include "engine/gfx/camera.h"
#include "engine/sdl/backends.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_data.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/room_data.h"
#include "simulation/tower/tower_templates.h"
#include "ui/game_mode_manager.h"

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

// Runs from SetUp and again from Relaunch, since a world reset destroys the camera, popup and
// backend objects made here. The templates are registered here too, because Launch instantiates
// the tower from one.
void SaveTest::AddSceneModules() {
    game::GameModeManager::Reset();
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->transform()->set_position({0, 1, -10});
    camGo->AddComponent<engine::Camera>()->orthographicSize = 5;
    popups = game::PopupModule::CreateInScene();
    game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
    backend = engine::GameObject::Create("Backend")->AddComponent<game::BackendCoreModule>();
    game::ModuleManager::RegisterModule<game::BackendCoreModule>(backend);
    game::RegisterTowerTemplates();
}

// These are plain pointers into the service registry, so they must be fetched again after each
// registry reset; Relaunch does so before it calls Launch.
void SaveTest::TakeServices() {
    users = game::ServiceManager::GetService<game::UserService>();
    offline = game::ServiceManager::GetService<game::OfflineSimulation>();
    factoryService = game::ServiceManager::GetService<game::FactoryService>();
}

void SaveTest::Launch() {
    users->InitializedLoad();
    // Removing before adding keeps a single SaveUser subscription if Launch runs again on the same
    // backend.
    backend->OnQuitSaving.RemoveThenAdd(users, &game::UserService::SaveUser);
    // The tower's creation sequence: it registers itself, then asks for the two restore steps.
    engine::GameObject* go = engine::Templates::Instantiate(game::FactoryBehaviour::kTemplatePath);
    ASSERT_NE(go, nullptr);
    tower = go->GetComponent<game::FactoryBehaviour>();
    ASSERT_NE(tower, nullptr);
    users->LoadFactoryOnly();
    // The floors must stand before LoadFactory runs. The check for an empty tower keeps rooms that
    // are already there from being built twice.
    if (const game::SaveData* save = users->GetSaveData(); save && tower->AllRooms.empty()) RebuildTower(*save);
    users->LoadFactory();
    RunFrames(1);
}

// The quit signal goes out while the old world and services still exist, so that quit saving can
// run. The clock moves by awayOnRelaunch between the two sessions, which is the absence the new
// session finds. Services are then registered and the config loaded before OnInitializedAll.
void SaveTest::Relaunch() {
    engine::World::Get().SendApplicationQuit();
    engine::World::Reset();
    engine::DateTime::AdvanceClockForTests(awayOnRelaunch);
    game::ServiceManager::ResetForTests();
    game::ModuleManager::ResetForTests();
    testing_support::RegisterGameServices();
    config = testing_support::LoadShippedConfig();
    ASSERT_TRUE(config.failures.empty());
    game::ServiceManager::OnInitializedAll();
    AddSceneModules();
    TakeServices();
    Launch();
}

void SaveTest::RebuildTower(const game::SaveData& save) {
    std::size_t office = 0;
    for (const game::SaveRoomData& room : save.BuildLevels) {
        game::RoomBehaviour* placed = AddFloor(static_cast<game::RoomType>(room.RoomType));
        ASSERT_NE(placed, nullptr);
        if (auto* need = dynamic_cast<game::NeedRoomBehaviour*>(placed)) need->SetNeedRoomLevel(room.RoomLevel);
        auto* desks = dynamic_cast<game::OfficeRoomBehaviour*>(placed);
        if (!desks) continue;
        // Employees are stored four to an office, counting offices alone: the second office reads
        // indices 4 to 7 even if a diner lies between the two. A zero marks an empty place, and
        // SubEmployees is read at the same index.
        for (std::size_t i = 4 * office; i < 4 * office + 4 && i < save.Employees.size(); ++i)
            if (save.Employees[i] != 0)
                Hire(desks, static_cast<game::Employee>(save.Employees[i]),
                     static_cast<game::EmployeeSubType>(save.SubEmployees[i]));
        ++office;
    }
}

game::RoomBehaviour* SaveTest::AddFloor(game::RoomType type) {
    game::RoomDataPtr data;
    if (type == game::RoomType::Office)
        data = std::make_shared<game::OfficeRoomData>(game::RoomType::Office);
    else
        data = std::make_shared<game::NeedRoomData>(type);
    // BuildingLevel is the next free floor, so it is raised only after a successful placement; a
    // refused room leaves the level as it was and gives null.
    engine::GameObject* go =
        tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, true);
    if (!go) return nullptr;
    tower->SetBuildingLevel(tower->BuildingLevel() + 1);
    return go->GetComponent<game::RoomBehaviour>();
}

// Takes the first free desk in desk order and returns false when the office has none.
bool SaveTest::Hire(game::OfficeRoomBehaviour* office, game::Employee role, game::EmployeeSubType subType) {
    for (auto& desk : office->Desks)
        if (desk && desk->Free)
            return tower->HireWorker(game::EmployeeData(role, subType), false, desk.get(), true, true) != nullptr;
    return false;
}

// Null means that the floor or one of the hires failed. In the latter case the office and the
// staff hired so far stay in the tower.
game::OfficeRoomBehaviour* SaveTest::AddOffice(const std::vector<game::Employee>& roles) {
    auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(AddFloor(game::RoomType::Office));
    if (!office) return nullptr;
    for (game::Employee role : roles)
        if (!Hire(office, role, game::BasicSubType(role))) return nullptr;
    return office;
}

}  // namespace save_test
