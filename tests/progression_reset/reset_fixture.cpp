#include "reset_fixture.h"

#include "config/load_parts_of_config.h"
#include "engine/gfx/camera.h"
#include "engine/ui/factory.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_data.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/room_data.h"
#include "simulation/tower/tower_templates.h"
#include "tutorial/tutorial_service.h"

namespace reset_test {

void ResetScreenTest::SetUp() {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    AddSceneModules();
    Launch();
}

void ResetScreenTest::TearDown() {
    game::TutorialService::TutorialDone = false;
    // The mode manager keeps static state, which would otherwise reach the next test.
    game::GameModeManager::Reset();
    // The tower lets go of the tower service when it is destroyed: the world goes first.
    engine::World::Reset();
    GameTest::TearDown();
}

void ResetScreenTest::AddSceneModules() {
    auto scene = AddTowerScene();
    popups = scene.popups;
    backend = scene.backend;

    // The top bar's buttons that the reset locks.
    auto* hud = engine::ui::NewUiObject("UIMainTopNew", popups->transform());
    topBar = hud->AddComponent<game::UIMainTopNew>();
    for (const char* name : {"BossBar", "VideoButton"})
        topBar->ButtonByName[name] = engine::ui::NewButton(name, hud->transform(), name);

    users = game::ServiceManager::GetService<game::UserService>();
    boss = game::ServiceManager::GetService<game::BossPointService>();
    tickets = game::ServiceManager::GetService<game::TicketService>();
    factoryService = game::ServiceManager::GetService<game::FactoryService>();
    animations = game::ServiceManager::GetService<game::ScreenAnimationService>();
    // Start-up has the popup module and its canvas before the services are initialised.
    users->OnInitializedAll();
    animations->OnRegister();
    resets = 0;
    users->EventReset.Add([this] { ++resets; });
}

void ResetScreenTest::Launch() {
    users->InitializedLoad();
    // Removing before adding keeps a single subscription, so quitting saves the user once.
    backend->OnQuitSaving.RemoveThenAdd(users, &game::UserService::SaveUser);
    engine::GameObject* go = engine::Templates::Instantiate(game::FactoryBehaviour::kTemplatePath);
    ASSERT_NE(go, nullptr);
    tower = go->GetComponent<game::FactoryBehaviour>();
    ASSERT_NE(tower, nullptr);
    RunFrames(1);
}

void ResetScreenTest::Relaunch() {
    // The quit must come first: it triggers the save that the next launch loads, and it needs the
    // backend and services that the following lines discard.
    engine::World::Get().SendApplicationQuit();
    engine::World::Reset();
    game::ServiceManager::ResetForTests();
    game::ModuleManager::ResetForTests();
    testing_support::RegisterGameServices();
    config = testing_support::LoadShippedConfig();
    ASSERT_TRUE(config.failures.empty());
    game::ServiceManager::OnInitializedAll();
    AddSceneModules();
    Launch();
}

game::OfficeRoomBehaviour* ResetScreenTest::AddOffice(int programmers) {
    auto data = std::make_shared<game::OfficeRoomData>(game::RoomType::Office);
    engine::GameObject* go =
        tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, true);
    if (!go) return nullptr;
    tower->SetBuildingLevel(tower->BuildingLevel() + 1);
    auto* office = go->GetComponent<game::OfficeRoomBehaviour>();
    boss->ForceUnlockEmployee(game::EmployeeSubType::Basis_Programmer);
    int hired = 0;
    for (auto& desk : office->Desks) {
        if (hired == programmers) break;
        // Missing and occupied desks are passed over and do not count as hires.
        if (!desk || !desk->Free) continue;
        game::EmployeeData employee(game::Employee::Programmer, game::EmployeeSubType::Basis_Programmer);
        if (!tower->HireWorker(employee, false, desk.get(), true, true)) return nullptr;
        ++hired;
    }
    // An office with too few free desks gives null, so a test does not go on with fewer
    // programmers than it asked for.
    return hired == programmers ? office : nullptr;
}

void ResetScreenTest::SetMoneyAboveStart(double extra) {
    game::HexavigesimalNumber start(game::LoadPartsOfConfig::GeneralFactory.StartMoney);
    // Relative to the configured start money, so tests do not depend on its actual value.
    factoryService->SetMoney(start + game::HexavigesimalNumber(extra));
}

game::ScreenAnimationReset* ResetScreenTest::StartReset() {
    // The payout decides whether a reset may happen. If it refuses, no animation starts and the
    // caller gets null.
    if (!boss->PayOutReset()) return nullptr;
    animations->PlayResetAnimation();
    screen = engine::Object::FindObjectOfType<game::ScreenAnimationReset>();
    return screen.get();
}

bool ResetScreenTest::RunUntilPhase(int phase, int maxFrames) {
    // A destroyed screen also ends the wait, so the screen and its phase are checked again
    // afterwards: only a living screen at the phase gives true.
    return RunUntil([&] { return !screen || screen.get()->animationPhase >= phase; }, maxFrames) && screen &&
           screen.get()->animationPhase >= phase;
}

}  // namespace reset_test
