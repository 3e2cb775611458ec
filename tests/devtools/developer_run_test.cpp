// The developer tools through the booted game: none of them in a normal run; in a developer run
// the folded panel with its cheat, delete, speed and label switches, and the key D that thins out
// the lower offices through the tower's own firing, which a save and relaunch bring back whole.
#include <gtest/gtest.h>

#include <set>

#include "backend/backend_core_module.h"
#include "boot_fixture.h"
#include "devtools/debug_panels.h"
#include "devtools/developer_panel.h"
#include "devtools/developer_run.h"
#include "devtools/exception_window.h"
#include "devtools/inactive_factory_service.h"
#include "devtools/pathfinding_debug.h"
#include "engine/core/application.h"
#include "engine/gfx/debug_lines.h"
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/service_manager.h"
#include "progression/boss_point_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_data.h"
#include "simulation/time_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/dirt_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "support/loopback_server.h"
#include "tutorial/tutorial_service.h"

namespace dev_tools_test {
namespace {

using game::Employee;
using game::HexavigesimalNumber;

// Walks the rooms in tower order, passing over those that are not offices and empty desk slots.
// The raw pointers last only until a firing puts a new desk in place, so callers ask for a fresh
// list after such a change.
std::vector<game::DeskBehaviour*> AllDesks(game::FactoryBehaviour* tower) {
    std::vector<game::DeskBehaviour*> desks;
    for (const auto& room : tower->AllRooms)
        if (auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(room.get()))
            for (const auto& desk : office->Desks)
                if (desk) desks.push_back(desk.get());
    return desks;
}

// Shared steps for the tests below; each test chooses by itself whether to boot as a developer
// run.
class DeveloperRunTest : public BootTest {
  protected:
    game::DeveloperPanel* Panel() const { return engine::Object::FindObjectOfType<game::DeveloperPanel>(); }
    // Down for one frame and up for the next, so the game sees a full press and a second call
    // counts as a new one.
    void PressKeyD() const {
        engine::Input::InjectKey(engine::KeyCode::D, true);
        ui.Frames(1);
        engine::Input::InjectKey(engine::KeyCode::D, false);
        ui.Frames(1);
    }
    // Returns void because ASSERT_ macros can only be used in such functions.
    void OpenPanel() const { ASSERT_TRUE(ui.Press("DevToolsButton")); }
};

// Boots without the developer flag and looks for each tool in turn: objects, service, debug lines,
// button, key and error window.
TEST_F(DeveloperRunTest, ANormalRunHasNoDeveloperObjectServiceOrKey) {
    Boot(false);
    EXPECT_TRUE(engine::Object::FindObjectsOfType<game::ExceptionManager>(true).empty());
    EXPECT_TRUE(engine::Object::FindObjectsOfType<game::DeveloperPanel>(true).empty());
    EXPECT_TRUE(engine::Object::FindObjectsOfType<game::PATHFINDING_DEBUG>(true).empty());
    EXPECT_EQ(game::ServiceManager::TryGetService<game::InactiveFactoryService>(), nullptr);
    EXPECT_FALSE(engine::DebugLines::shown());
    EXPECT_FALSE(ui.Shows("DevToolsButton"));

    const std::size_t staff = tower->AllEmployees.size();
    // With no staff the comparison after the key press would hold even if the key worked.
    ASSERT_GT(staff, 0u);
    PressKeyD();
    EXPECT_EQ(tower->AllEmployees.size(), staff) << "no developer key is watched";

    engine::Log::Error("a fault after start-up");
    ui.Frames(2);
    // The same error opens a window in a developer run, as the next test shows, so two frames
    // without one are a real result.
    EXPECT_TRUE(engine::Object::FindObjectsOfType<game::UIExceptionWindow>(true).empty());
}

TEST_F(DeveloperRunTest, ADeveloperRunHasTheFoldedPanelNamingItsFolderAndTheErrorWindow) {
    Boot(true);
    ASSERT_NE(Panel(), nullptr);
    ASSERT_NE(game::ServiceManager::TryGetService<game::InactiveFactoryService>(), nullptr);
    EXPECT_TRUE(ui.Shows("DevToolsButton"));
    EXPECT_FALSE(ui.Shows("DevPanel")) << "folded until asked for";
    OpenPanel();
    EXPECT_TRUE(ui.Shows("DevPanel"));
    // The header must contain the path of the data folder, so that a developer can see which save
    // the tools act on.
    EXPECT_NE(ui.Text("DevHeadText").find(engine::Application::persistentDataPath().string()), std::string::npos);

    // The error window listens once the game is initialised.
    engine::Log::Error("a fault after start-up");
    ui.Frames(2);
    ASSERT_TRUE(ui.Shows("UIExceptionWindow"));
    // One entry is the kind, the message and a closing separator with a line break; a line logged
    // earlier in start-up would appear here as extra text.
    EXPECT_EQ(ui.Text("UIExceptionWindow/OutputText"), "Error - a fault after start-up || \n");
    ASSERT_TRUE(ui.Press("UIExceptionWindow/CloseButton"));
    // Closing takes some frames, so the window is checked only after 60 of them.
    ui.Frames(60);
    EXPECT_FALSE(ui.Shows("UIExceptionWindow"));
}

// A starting balance; the name ends up in the test name.
struct CashCase {
    const char* name;
    double money;
};

// Zero is a case of its own because doubling it gives 0 again: the button adds no fixed sum of
// money, unlike the other three currencies.
class CashTest : public DeveloperRunTest, public ::testing::WithParamInterface<CashCase> {};

TEST_P(CashTest, DoublesTheMoneyAndAddsTheFixedAmounts) {
    Boot(true);
    // The money is set to a known value since the check is a product: 1234 must become 2468.
    factoryService->SetMoney(HexavigesimalNumber(GetParam().money));
    game::UserData* user = users->User();
    // The other balances are whatever the new player starts with, so they are read before the
    // press and checked as differences.
    const HexavigesimalNumber boss = user->CurrentBossPoints();
    const int premium = user->CurrentPremium(), olympia = user->CurrentOlympiaCurrency;
    OpenPanel();
    ASSERT_TRUE(ui.Press("CashButton"));
    EXPECT_EQ(factoryService->GetCurrentMoney(), HexavigesimalNumber(GetParam().money * 2));
    EXPECT_EQ(user->CurrentBossPoints(), boss + HexavigesimalNumber(50000));
    EXPECT_EQ(user->CurrentPremium(), premium + 5000);
    EXPECT_EQ(user->CurrentOlympiaCurrency, olympia + 3000);
}

INSTANTIATE_TEST_SUITE_P(Balances, CashTest, ::testing::Values(CashCase{"Zero", 0}, CashCase{"Some", 1234}),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes through the question twice, first closing it and then confirming, against a save that is
// known to exist.
TEST_F(DeveloperRunTest, TheSaveIsDeletedOnlyOnConfirm) {
    Boot(true);
    users->SaveUser();
    // The regular save writes once its compression has ended.
    ASSERT_TRUE(testing_support::PumpUntil([] { return !game::BackendCoreModule::asyncTask; }));
    // Without a file on disk, the later check that it is gone would prove nothing.
    ASSERT_TRUE(engine::files::FileExists(game::BackendCoreModule::kLocalSaveFile));
    OpenPanel();

    ASSERT_TRUE(ui.Press("DeleteButton"));
    ASSERT_TRUE(ui.Shows("UIBasicPopup"));
    EXPECT_EQ(ui.Text("UIBasicPopup/TitleText"), game::DEBUG_Currencys::kDeleteHead);
    EXPECT_EQ(ui.Text("UIBasicPopup/BodyText"), game::DEBUG_Currencys::kDeleteBody);
    // Closes the question without an answer; the save must stay and no quit may be requested.
    popups->CloseCurrentPopup();
    ui.Frames(60);
    EXPECT_FALSE(ui.Shows("UIBasicPopup"));
    EXPECT_TRUE(engine::files::FileExists(game::BackendCoreModule::kLocalSaveFile)) << "closing keeps the save";
    EXPECT_FALSE(engine::Application::quitRequested());

    ASSERT_TRUE(ui.Press("DeleteButton"));
    ASSERT_TRUE(ui.Press("UIBasicPopup/ConfirmButton"));
    ui.Frames(60);
    EXPECT_FALSE(engine::files::FileExists(game::BackendCoreModule::kLocalSaveFile));
    // Deleting also requests the quit, because the running game still holds the old state in
    // memory.
    EXPECT_TRUE(engine::Application::quitRequested()) << "the game must be started again";
}

// The chosen speed and a freeze are two separate values: the panel changes the first, and the
// effective scale stays 0 as long as a freeze is held.
TEST_F(DeveloperRunTest, TheSpeedIsTheBaseUnderAFreezeThatStillHolds) {
    Boot(true);
    OpenPanel();
    ASSERT_TRUE(ui.Press("SpeedUpButton"));
    EXPECT_EQ(ui.Text("SpeedText"), "x2");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2);

    // A popup that pauses the game (the reset question) holds it at 0; the panel still chooses.
    const int owner = 0;
    // A freeze is identified by the address of its owner, so the value of the variable does not
    // matter, but the release must pass the same address.
    engine::Time::FreezeTimeScale(&owner);
    ASSERT_TRUE(ui.Press("SpeedUpButton"));
    EXPECT_EQ(ui.Text("SpeedText"), "x3");
    // The text already says x3 while the game stands still; after the release the scale is 3, not
    // the 2 that applied when the freeze began.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    engine::Time::ReleaseTimeScale(&owner);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 3) << "the chosen speed comes back";
}

// Covers both label switches: labels appear for the objects present, follow their state each
// frame, cover new desks and disappear when switched off.
TEST_F(DeveloperRunTest, DeskAndDirtLabelsFollowTheirObjectsWhileSwitchedOn) {
    Boot(true);
    OpenPanel();
    ASSERT_TRUE(ui.Press("DeskLabelsButton"));
    ui.Frames(1);
    const auto labels = engine::Object::FindObjectsOfType<game::DEBUG_DeskStatus>();
    EXPECT_EQ(labels.size(), AllDesks(tower).size());
    // The first line of the label is the state of the desk, the second its repairOnTheWay flag.
    for (auto* label : labels) EXPECT_EQ(label->StatusText->text(), "Ok\nFalse");

    game::DeskBehaviour* desk = tower->BreakableDesks.front().get();
    ASSERT_NE(desk, nullptr);
    desk->BreakDesk();
    // Set by hand so that both lines of the label change, from "Ok" and "False" to "Broken" and
    // "True".
    desk->repairOnTheWay = true;
    ui.Frames(1);
    auto* label = desk->GetComponentInChildren<game::DEBUG_DeskStatus>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->StatusText->text(), "Broken\nTrue");

    // A desk put in place by a firing gets its own label.
    game::DeskBehaviour* fired = AllDesks(tower).front();
    // The firing replaces the desk object, so the pointer is not used after this. Two frames leave
    // time for the old label to go and the new one to come, and the counts must match again.
    fired->SellEmployee();
    ui.Frames(2);
    EXPECT_EQ(engine::Object::FindObjectsOfType<game::DEBUG_DeskStatus>().size(), AllDesks(tower).size());

    ASSERT_TRUE(ui.Press("DeskLabelsButton"));
    ui.Frames(1);
    EXPECT_TRUE(engine::Object::FindObjectsOfType<game::DEBUG_DeskStatus>(true).empty());

    // Dirt.
    const bool spawnDirt = game::TutorialService::SpawnDirt;
    // A static switch that outlives the boot, so the old value is kept and put back once the dirt
    // has appeared.
    game::TutorialService::SpawnDirt = true;
    game::ServiceManager::GetService<game::TimeService>()->SpawnDirtNow(false);
    ASSERT_TRUE(ui.Until([&] { return !tower->AllDirt.empty(); }, 120));
    game::TutorialService::SpawnDirt = spawnDirt;
    ASSERT_TRUE(ui.Press("DirtLabelsButton"));
    ui.Frames(1);
    game::DirtBehaviour* dirt = tower->AllDirt.front().get();
    auto* dirtLabel = dirt->GetComponentInChildren<game::DEBUG_DirtStatus>();
    ASSERT_NE(dirtLabel, nullptr);
    // The start value is read, not assumed: the label must match it, then follow the flip,
    // whichever way round that is.
    const bool locked = dirt->locked;
    EXPECT_EQ(dirtLabel->ShowText->text(), locked ? "True" : "False");
    dirt->locked = !locked;
    ui.Frames(1);
    EXPECT_EQ(dirtLabel->ShowText->text(), !locked ? "True" : "False");
}

// The offices among the first ActiveLevels (10) rooms of the list lose their staff, except the
// leads, janitors, technicians and designers among the first SupportEmployeeThreshold (3) rooms.
TEST_F(DeveloperRunTest, KeyDDismissesTheLowerStaffAndARelaunchRestoresAConsistentTower) {
    Boot(true);
    // A lead in the first office and a janitor in the fourth: the first stays, the second goes.
    std::vector<game::OfficeRoomBehaviour*> offices;
    // Index of each office in the list of all rooms, which is what the key's limits count; other
    // rooms in between take up places too.
    std::vector<int> position;
    for (std::size_t i = 0; i < tower->AllRooms.size(); ++i)
        if (auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(tower->AllRooms[i].get())) {
            offices.push_back(office);
            position.push_back(static_cast<int>(i));
        }
    // The expectations below rest on this layout. With the first office below index 3 its lead is
    // spared, with the fourth at 3 or above its janitor is not, and with the last below 10 no
    // office escapes the key.
    ASSERT_GE(offices.size(), 4u);
    ASSERT_LT(position[0], 3);
    ASSERT_GE(position[3], 3);
    ASSERT_LT(position.back(), 10) << "every office of a new tower lies among the first ten rooms";
    // Puts a worker of the given role at the fourth desk. An occupied desk is emptied first, and
    // that swaps in a new desk object, which is why the hiring call reads Desks[3] again instead
    // of using the local pointer.
    auto hire = [&](game::OfficeRoomBehaviour* office, Employee role) {
        game::DeskBehaviour* desk = office->Desks[3].get();
        if (!desk->Free) desk->SellEmployee();
        // Relies on the numbering of the two enums: the sub-type used here has the number of its
        // role plus 10. It is unlocked first, so that the hiring is not turned down for that.
        const auto sub = static_cast<game::EmployeeSubType>(static_cast<int>(role) + 10);
        game::ServiceManager::GetService<game::BossPointService>()->ForceUnlockEmployee(sub);
        ASSERT_NE(tower->HireWorker(game::EmployeeData(role, sub), false, office->Desks[3].get(), false, true),
                  nullptr);
    };
    hire(offices[0], Employee::Lead);
    hire(offices[3], Employee::Janitor);
    ui.Frames(2);
    // More than the two hired here, so the key also has ordinary staff to dismiss.
    ASSERT_GT(tower->AllEmployees.size(), 2u);

    PressKeyD();
    EXPECT_EQ(tower->AllEmployees.size(), 1u) << "only the lead of the first office stays";
    EXPECT_EQ(factoryService->CurrentEmployees(), 1);
    for (game::OfficeRoomBehaviour* office : offices)
        for (const auto& desk : office->Desks) {
            ASSERT_TRUE(desk);
            // Exactly one desk is expected to stay taken. All others must be both free and marked
            // inactive, so the two states are checked together desk by desk.
            const bool kept = office == offices[0] && desk.get() == office->Desks[3].get();
            EXPECT_EQ(desk->Free, !kept);
            EXPECT_EQ(game::InactiveFactoryService::IsInactive(*desk), !kept);
        }
    // The notice names the folder because the dismissal ends up in the real save of that run.
    EXPECT_EQ(log().Count("the change goes into the save in " + engine::Application::persistentDataPath().string()), 1);
    PressKeyD();
    EXPECT_EQ(tower->AllEmployees.size(), 1u) << "a second press finds nothing more to do";

    // The staff walk out; hiring again uses the freed desks like any other.
    ui.Frames(120);
    // From here on the rooms and desks collected above no longer exist; only the number of offices
    // is still used.
    Relaunch(true);
    ASSERT_EQ(tower->AllEmployees.size(), 1u);
    EXPECT_EQ(factoryService->CurrentEmployees(), 1);
    int free = 0, taken = 0;
    for (game::DeskBehaviour* desk : AllDesks(tower)) {
        (desk->Free ? free : taken) += 1;
        // The inactive marks live in memory only, so after the relaunch the emptied desks count as
        // ordinary free desks.
        EXPECT_FALSE(game::InactiveFactoryService::IsInactive(*desk)) << "the tables are not saved";
    }
    EXPECT_EQ(taken, 1);
    // Four desks per office: no desk may be lost or doubled by dismissing, saving and loading.
    EXPECT_EQ(free + taken, static_cast<int>(offices.size()) * 4);
    EXPECT_EQ(tower->AllEmployees.front()->Desk->Type, Employee::Lead);
    EXPECT_EQ(log().Count("", engine::LogType::Error), 0);
    EXPECT_EQ(log().Count("", engine::LogType::Exception), 0);
}

}  // namespace
}  // namespace dev_tools_test
