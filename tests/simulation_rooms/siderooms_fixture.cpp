/*
 * Sets up a headless game world with one tower and gives side-room tests the helpers to furnish
 * it. SetUp fills the pointers to the popup module, the services and the tower, and the helpers
 * use them unchecked, so it has to succeed first. Main rooms stack up in one column, while
 * machines and playgrounds go into the side column at a floor the caller names. Helpers that run
 * frames let the new objects start before the test looks at them.
 */
#include "siderooms_fixture.h"

#include "engine/sdl/backends.h"
#include "simulation/employees/employee_templates.h"
#include "simulation/pillars/plain_popup_template.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/tower_templates.h"

namespace siderooms_test {

void SideRoomsTest::SetUp() {
    GameTest::SetUp();
    engine::sdl::InstallHeadlessBackend(540, 960);
    game::GameModeManager::Reset();
    // Frames of whole seconds step buffs exactly as long as asked.
    engine::World::Get().SetMaximumDeltaTime(5);
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->transform()->set_position({-0.5f, 1.1f, -10});
    camGo->AddComponent<engine::Camera>()->orthographicSize = 5;
    popups = game::PopupModule::CreateInScene();
    game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
    factoryService = game::ServiceManager::GetService<game::FactoryService>();
    tickets = game::ServiceManager::GetService<game::TicketService>();
    users = game::ServiceManager::GetService<game::UserService>();
    // Currencies are granted only once a player is loaded: a new player.
    if (!users->User()) users->InitializedLoad();
    factoryService->set_MaxLevels(12);
    tower = testing_support::NewTowerInAnOrdinaryTown();
    // A fatal failure here makes GoogleTest skip the test body, so no helper meets a null tower;
    // TearDown still runs.
    ASSERT_NE(tower, nullptr);
    RunFrames(1);
}

void SideRoomsTest::TearDown() {
    game::GameModeManager::Reset();
    // Static, so a value set by one test would carry over into the next.
    game::UserService::InvestorUnlocked = false;
    GameTest::TearDown();
}

game::RoomBehaviour* SideRoomsTest::AddFloor(game::RoomType type) {
    game::RoomDataPtr data;
    if (type == game::RoomType::Office)
        data = std::make_shared<game::OfficeRoomData>(game::RoomType::Office);
    else
        data = std::make_shared<game::NeedRoomData>(type);
    // Floors count from zero: with BuildingLevel at 3 the room goes to row 3, and the level then
    // becomes 4. A failed placement returns before the level is raised, so the next call tries the
    // same row.
    engine::GameObject* go =
        tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, true);
    if (!go) return nullptr;
    tower->SetBuildingLevel(tower->BuildingLevel() + 1);
    return go->GetComponent<game::RoomBehaviour>();
}

void SideRoomsTest::AddFloors(const std::vector<game::RoomType>& types) {
    // A failed assertion leaves only this function: the remaining floors are not added, no frames
    // run, and the caller carries on.
    for (game::RoomType t : types) ASSERT_NE(AddFloor(t), nullptr);
    RunFrames(2);
}

game::VendingMachineRoomBehaviour* SideRoomsTest::AddMachine(int floor, game::VendingMachineType type) {
    auto* machine = tower->PlaceVendingRoom({game::FactoryBehaviour::kSideColumn, floor}, type, true);
    if (machine) RunFrames(3);
    return machine;
}

game::InvestorRoomBehaviour* SideRoomsTest::AddPlayground(int floor, game::InvestorType type, bool hireFirstInvestor) {
    // Has to be set before the room is placed. It stays set on the user, so a later call asking
    // for the hire does not clear it.
    if (!hireFirstInvestor) users->User()->FirstInvestor = true;
    auto* playground = tower->PlaceInvestorRoom({game::FactoryBehaviour::kSideColumn, floor}, type, true);
    // Goes through every investor, including those of earlier playgrounds, and comes before the
    // frames below so that none of them acts during those.
    for (auto& investor : game::FactoryBehaviour::AllInvestors())
        if (investor) investor->set_enabled(false);
    if (playground) RunFrames(3);
    return playground;
}

game::EmployeeBehaviour* SideRoomsTest::SpawnEmployee(game::Employee role, game::EmployeeSubType subType) {
    // Other, the default argument, stands for the role's basic subtype.
    if (subType == game::EmployeeSubType::Other) subType = game::BasicSubType(role);
    auto* go = engine::Templates::Instantiate(game::EmployeeTemplatePath(role, subType));
    if (!go) {
        ADD_FAILURE() << "no template for " << game::EmployeeTemplatePath(role, subType);
        return nullptr;
    }
    auto* e = go->GetComponent<game::EmployeeBehaviour>();
    e->SubType = subType;
    e->set_enabled(false);
    return e;
}

std::vector<std::string> SideRoomsTest::OpenPopups() const {
    std::vector<std::string> out;
    for (game::IPopup* p : popups->ActivePopups()) out.push_back(p->GetGameObject()->name());
    return out;
}

void SideRoomsTest::AddTicketBonus(int effectId, float amount) {
    ASSERT_TRUE(tickets->UpgradeTicket(effectId, 0, amount)) << "no ticket effect " << effectId;
}

}  // namespace siderooms_test
