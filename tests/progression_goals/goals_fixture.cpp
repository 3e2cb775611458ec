/*
 * Builds a running game with no display for the goal tests: the set-up puts a camera, the popup
 * module, a loaded player and an instantiated tower into the world, then runs one frame. The
 * helpers place floors, hire staff and pass time on that tower, so they need a set-up that got to
 * its end. The tutorial flag and the game mode are static state that outlives a test, which is why
 * the tear-down puts them back.
 */
#include "goals_fixture.h"

#include <cmath>

#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/camera.h"
#include "engine/sdl/backends.h"
#include "framework/registry/module_manager.h"
#include "progression/boss_point_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_data.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/room_data.h"
#include "simulation/tower/tower_templates.h"
#include "tutorial/tutorial_service.h"

namespace goals_test {

void GoalsTest::SetUp() {
    GameTest::SetUp();
    // A fatal assertion in the base set-up only returns from that function, so it has to be asked
    // for here before anything is built on top.
    if (HasFatalFailure()) return;
    engine::sdl::InstallHeadlessBackend(540, 960);
    // Fonts and images, but no display: nothing is drawn, the game runs alone.
    engine::gfx::Backends::SetDisplay(nullptr);
    game::GameModeManager::Reset();
    // Saved before it is overwritten. If the base set-up failed, this line is not reached and the
    // tear-down writes the member's default, true.
    tutorialDone_ = game::TutorialService::TutorialDone;
    game::TutorialService::TutorialDone = true;
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->transform()->set_position({0, 1, -10});
    camGo->AddComponent<engine::Camera>()->orthographicSize = 5;
    popups = game::PopupModule::CreateInScene();
    game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
    users = game::ServiceManager::GetService<game::UserService>();
    factoryService = game::ServiceManager::GetService<game::FactoryService>();
    users->InitializedLoad();
    factoryService->set_MaxLevels(40);
    game::RegisterTowerTemplates();
    engine::GameObject* go = engine::Templates::Instantiate(game::FactoryBehaviour::kTemplatePath);
    // A failed assertion here leaves the set-up, and the framework then skips the test body but
    // still runs the tear-down.
    ASSERT_NE(go, nullptr);
    tower = go->GetComponent<game::FactoryBehaviour>();
    ASSERT_NE(tower, nullptr);
    RunFrames(1);
}

void GoalsTest::TearDown() {
    game::TutorialService::TutorialDone = tutorialDone_;
    game::GameModeManager::Reset();
    GameTest::TearDown();
}

game::RoomBehaviour* GoalsTest::AddFloor(game::RoomType type) {
    game::RoomDataPtr data;
    if (type == game::RoomType::Office)
        data = std::make_shared<game::OfficeRoomData>(game::RoomType::Office);
    else
        data = std::make_shared<game::NeedRoomData>(type);
    // The row is the level count before it grows: with 4 floors the room goes to row 4 and the
    // count becomes 5. A refused placement returns null and leaves the count as it was.
    engine::GameObject* go =
        tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, true);
    if (!go) return nullptr;
    tower->SetBuildingLevel(tower->BuildingLevel() + 1);
    return go->GetComponent<game::RoomBehaviour>();
}

void GoalsTest::AddOffices(int count) {
    // The assertion returns from this helper only; the calling test goes on with fewer offices.
    for (int i = 0; i < count; ++i) ASSERT_NE(AddFloor(), nullptr);
    RunFrames(2);
}

game::EmployeeBehaviour* GoalsTest::Hire(game::OfficeRoomBehaviour* office, game::Employee role) {
    if (!office) return nullptr;
    game::ServiceManager::GetService<game::BossPointService>()->ForceUnlockEmployee(game::BasicSubType(role));
    // Only the first free desk is tried. The worker is read from the desk on the object that the
    // hire returns, and a null at any step, or an office without a free desk, gives null.
    for (auto& ref : office->Desks) {
        game::DeskBehaviour* desk = ref.get();
        if (!desk || !desk->Free) continue;
        engine::GameObject* go =
            tower->HireWorker(game::EmployeeData(role, game::BasicSubType(role)), false, desk, true, true);
        auto* hired = go ? go->GetComponent<game::DeskBehaviour>() : nullptr;
        return hired ? hired->Worker.get() : nullptr;
    }
    return nullptr;
}

std::vector<game::OfficeRoomBehaviour*> GoalsTest::Offices() const {
    std::vector<game::OfficeRoomBehaviour*> out;
    // The cast gives null for rooms of another kind and for empty references, so both drop out.
    for (auto& ref : tower->AllRooms)
        if (auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(ref.get())) out.push_back(office);
    return out;
}

game::OfficeRoomBehaviour* GoalsTest::Office(int floor) const {
    return dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(floor));
}

void GoalsTest::RunSeconds(double seconds, double frame) {
    // Frames longer than the engine's longest step run as quarter seconds at a higher time scale.
    engine::World& world = engine::World::Get();
    const float scale = world.timeScale();
    // With 10 seconds in frames of 2, the scale is 8 and five quarter-second steps run, each worth
    // 2 seconds of game time. The default frame gives a scale of 1.
    world.SetTimeScale(static_cast<float>(frame / 0.25));
    // Rounded up, so at least the time asked for passes: 1 second in frames of 0.3 runs 4 frames,
    // 1.2 seconds.
    RunFrames(static_cast<int>(std::ceil(seconds / frame)), 0.25);
    world.SetTimeScale(scale);
}

std::vector<std::string> GoalsTest::ErrorLines() {
    std::vector<std::string> out;
    for (const auto& line : log().lines())
        if (line.type == engine::LogType::Error || line.type == engine::LogType::Exception ||
            line.type == engine::LogType::Assert)
            out.push_back(line.text);
    return out;
}

}  // namespace goals_test
