/*
 * Follows hiring from the desk to the staff list and checks a furnished tower in the rendered
 * picture. The hiring tests call HireWorker for a restore, a purchase or a preview, and compare
 * the object it returns with the office's desks, the tower's lists and any message shown. The
 * drawing test fills five floors, places the staff by hand, renders once and probes pixels against
 * the sky colour. A probe tells whether something covers the sky at that point, not whether it
 * looks right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/gfx/frame_renderer.h"
#include "engine/sdl/backends.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_data.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/rooms/investor_room_behaviour.h"
#include "simulation/rooms/vending_machine_room_behaviour.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/user_service.h"
#include "tower_fixture.h"
#include "tutorial/tutorial_service.h"

namespace tower_test {
namespace {

using game::RoomType;

// Compares red, green and blue one by one and ignores alpha. The default tolerance of 0.04 is
// about 10 steps of a 255-step channel.
bool Near(engine::Color a, engine::Color b, float tol = 0.04f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

class TowerScreenTest : public TowerTest {
  protected:
    /// Screen pixel of a world point.
    engine::Color PixelAt(engine::Vector3 world) const {
        // Reads from the last rendered picture, so a frame has to be rendered after the scene's
        // last change. Fractions of a pixel are cut off.
        engine::Vector3 s = camera->WorldToScreenPoint(world);
        return engine::gfx::FrameRenderer::ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

TEST_F(TowerScreenTest, HiringSeatsEmployeesAtTheDesksTheOfficesGive) {
    AddFloors({RoomType::Office, RoomType::Office});
    auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(0));
    std::vector<std::pair<game::Employee, game::EmployeeSubType>> hired;
    // Added before the hire, so that the event raised by it is counted.
    tower->EventEmployeeHired.Add([&](game::Employee e, game::EmployeeSubType s) { hired.emplace_back(e, s); });
    game::DeskBehaviour* oldDesk = office->Desks[1].get();
    engine::GameObject* deskGo =
        tower->HireWorker(game::EmployeeData(game::Employee::Programmer, game::EmployeeSubType::Basis_Programmer),
                          false, oldDesk, true, false);
    ASSERT_NE(deskGo, nullptr);
    RunFrames(1);
    // Looked up again after the hire: the slot has to hold the very object that HireWorker
    // returned, and oldDesk is not used from here on.
    game::DeskBehaviour* desk = office->Desks[1].get();
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->gameObject(), deskGo);
    EXPECT_FALSE(desk->Free);
    EXPECT_EQ(desk->PositionInRoom, 1);
    // The home waypoint comes from the office's list at the same index as the desk, so the two
    // lists must stay in step.
    EXPECT_EQ(desk->HomeWaypoint->transform(), office->WaypointDesks[1].get());
    ASSERT_TRUE(desk->Worker);
    EXPECT_EQ(desk->Worker->Desk.get(), desk);
    EXPECT_EQ(desk->Worker->Id, 0);
    EXPECT_EQ(tower->AllEmployees.size(), 1u);
    EXPECT_EQ(factoryService->CurrentEmployees(), 1);
    EXPECT_EQ(hired.size(), 1u);
    // Two offices with all their desks stand here, yet the one taken desk is the sole entry: free
    // desks are not listed as breakable.
    EXPECT_EQ(tower->BreakableDesks.size(), 1u);
    // The search starts at the first desk for null and behind the given desk otherwise. With desk
    // 1 taken, null gives desk 0 and desk 1 gives desk 2.
    EXPECT_EQ(tower->NextFreeDesk(nullptr), office->Desks[0].get());
    EXPECT_EQ(tower->NextFreeDesk(desk), office->Desks[2].get());
    // The office now has staff: its floor stays.
    EXPECT_FALSE(tower->CanSellLevel(0));
}

// Loaded marks the hire as a restore from a save, tutorialDone is the state at that moment, and
// hired is the expected outcome. The cases fill the fields by position.
struct LockCase {
    const char* name;
    bool loaded;
    bool tutorialDone;
    bool hired;
};

class LockedHireTest : public TowerTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockedHireTest, ALockedSubTypeIsHiredOnlyByARestoreBeforeTheTutorialEnds) {
    const LockCase c = GetParam();
    auto* users = game::ServiceManager::GetService<game::UserService>();
    // The user record is needed before the tutorial flag can be set on it, hence the check for
    // null right after.
    users->InitializedLoad();
    ASSERT_NE(users->User(), nullptr);
    // The tutorial state is kept both in the user record and in a static flag. They are set alike
    // so that the case does not depend on which one is read.
    users->User()->TutorialDone = c.tutorialDone;
    game::TutorialService::TutorialDone = c.tutorialDone;
    auto* bosses = game::ServiceManager::GetService<game::BossPointService>();
    // The precondition of the whole test: with an unlocked sub type every hire could succeed and
    // the cases would prove nothing.
    ASSERT_FALSE(bosses->IsEmployeeUnlocked(game::EmployeeSubType::Programmer_Backend));
    AddFloors({RoomType::Office});
    // No desk is named, so the tower has to find a free one in the single office by itself.
    engine::GameObject* desk =
        tower->HireWorker(game::EmployeeData(game::Employee::Programmer, game::EmployeeSubType::Programmer_Backend),
                          false, nullptr, c.loaded, false);
    RunFrames(2);
    EXPECT_EQ(desk != nullptr, c.hired);
    EXPECT_EQ(tower->AllEmployees.size(), c.hired ? 1u : 0u);
    auto open = OpenMessages();
    // A refusal shows exactly one message and a successful hire shows none. The ASSERT also
    // protects the access to open[0] below.
    ASSERT_EQ(open.size(), c.hired ? 0u : 1u);
    if (!c.hired) {
        EXPECT_EQ(open[0]->popupData()->HeadText, game::TranslationManager::GetTranslation("not_unlocked_yet"));
    }
}

// The refused cases each miss one condition: the purchase happens during the tutorial but is no
// restore, and the last one is a restore but comes after the tutorial. Both are needed.
INSTANTIATE_TEST_SUITE_P(Hires, LockedHireTest,
                         ::testing::Values(LockCase{"PurchaseRefused", false, false, false},
                                           LockCase{"RestoreDuringTutorial", true, false, true},
                                           LockCase{"RestoreAfterTutorial", true, true, false}),
                         [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

TEST_F(TowerScreenTest, AFiveFloorTowerWithEveryRoomKindIsDrawn) {
    // Replaces the screen installed by SetUp with a wider one, so the camera is placed and sized
    // again for it.
    engine::sdl::InstallHeadlessBackend(810, 1080);
    camera->transform()->set_position({-0.56f, 1.1f, -10});
    camera->orthographicSize = 4.6f;

    // Hired as a restore during the tutorial does, so that every role may come.
    game::TutorialService::TutorialDone = false;
    game::ServiceManager::GetService<game::UserService>()->InitializedLoad();
    AddFloors({RoomType::Office, RoomType::Diner, RoomType::Toilet, RoomType::Funzone, RoomType::Office});
    tower->UpgradeElevator(game::ElevatorType::Lift);
    tower->AddCabin();
    // Both side rooms stand in column 4, on floors 4 and 2. Floor 3 between them stays empty on
    // purpose, as the sky is probed through that gap later.
    ASSERT_NE(tower->PlaceVendingRoom({4, 4}, game::VendingMachineType::Coffee, true), nullptr);
    ASSERT_NE(tower->PlaceInvestorRoom({4, 2}, game::InvestorType::Golf, true), nullptr);
    auto* ground = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(0));
    auto* top = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(4));
    const std::pair<game::Employee, game::EmployeeSubType> staff[] = {
        {game::Employee::Programmer, game::EmployeeSubType::Basis_Programmer},
        {game::Employee::Artist, game::EmployeeSubType::Basis_Artist},
        {game::Employee::Technician, game::EmployeeSubType::Basis_Technician},
        {game::Employee::Marketing, game::EmployeeSubType::Basis_Marketing},
    };
    // Entry i of the list takes desk i of the ground office, so four roles sit side by side and no
    // two hires compete for a desk.
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(tower->HireWorker(game::EmployeeData(staff[i].first, staff[i].second), false, ground->Desks[i].get(),
                                    true, true),
                  nullptr);
    ASSERT_NE(tower->HireWorker(game::EmployeeData(game::Employee::Janitor, game::EmployeeSubType::Basis_Janitor),
                                false, top->Desks[1].get(), true, true),
              nullptr);
    RunFrames(2);
    // Everybody at work, as after loading a save.
    for (auto& e : tower->AllEmployees) {
        // The waypoint and the position are set together so that they agree. The behaviour is then
        // switched off, which keeps the employee from walking away in the frames before the
        // picture.
        e->currentWaypoint = e->Desk->HomeWaypoint;
        e->transform()->set_position(e->Desk->HomeWaypoint->transform()->position());
        e->set_enabled(false);
    }
    // A broken desk and some dirt bring these two states into the picture as well.
    ground->Desks[0]->BreakDesk();
    ASSERT_NE(tower->MainRoomOnFloor(1)->SpawnDirtAt(0.05f, 1), nullptr);
    RunFrames(70);

    // This one render serves all the probes below and the screenshot.
    engine::gfx::FrameRenderer::RenderNow();
    // The sky colour is sampled near a corner of the 810 by 1080 picture instead of being written
    // down, so the test does not depend on a particular shade.
    const engine::Color sky = engine::gfx::FrameRenderer::ReadPixel(2, 1077);
    // Every floor's room, the shaft beside them and both side rooms cover the sky; above the top
    // floor the sky shows.
    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE(f);
        // At x -1.2 the probe falls into the main room and at x -3 into the shaft. Heights are
        // taken from FloorY, so the same offsets fit all five floors.
        EXPECT_FALSE(Near(PixelAt({-1.2f, tower->FloorY(f) + 0.4f, 0}), sky));
        EXPECT_FALSE(Near(PixelAt({-3.f, tower->FloorY(f) + 0.6f, 0}), sky));
    }
    EXPECT_FALSE(Near(PixelAt({2.4f, tower->FloorY(4) + 0.6f, 0}), sky));
    EXPECT_FALSE(Near(PixelAt({2.4f, tower->FloorY(2) + 0.6f, 0}), sky));
    // No side room on floor 3: only the pillars under the machine above stand in its slot.
    EXPECT_TRUE(Near(PixelAt({2.4f, tower->FloorY(3) + 0.6f, 0}), sky));
    EXPECT_FALSE(Near(PixelAt({1.85f, tower->FloorY(3) + 0.6f, 0}), sky));
    // At 1.0 over the floor line the point is already above the top room, while the 0.4 used in
    // the loop lies inside it.
    EXPECT_TRUE(Near(PixelAt({-0.5f, tower->FloorY(4) + 1.0f, 0}), sky));

    const std::filesystem::path file = dataDir() / "tower-five-floors.png";
    std::string error;
    ASSERT_TRUE(engine::gfx::FrameRenderer::SaveScreenshot(file, &error)) << error;
    // The size rules out an empty or cut-off file; the content has been judged by the probes.
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

}  // namespace
}  // namespace tower_test

namespace tower_test {
namespace {

// Both calls ask for the same employee at the same desk while no slot is left. The preview
// succeeds and the real hire fails, so the limit applies to hires alone.
TEST_F(TowerTest, AHiringPreviewShowsADeskAndChangesNothing) {
    AddFloors({RoomType::Office});
    auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(0));
    factoryService->set_MaxEmployees(0);  // even with every slot taken
    engine::GameObject* preview =
        tower->HireWorker(game::EmployeeData(game::Employee::Programmer, game::EmployeeSubType::Basis_Programmer), true,
                          office->Desks[2].get(), false, false);
    ASSERT_NE(preview, nullptr);
    // The preview hangs under the desk's waypoint and has no DeskBehaviour, so it can be seen at
    // the seat without counting as a desk.
    EXPECT_EQ(preview->transform()->parent(), office->WaypointDesks[2].get());
    EXPECT_EQ(preview->GetComponent<game::DeskBehaviour>(), nullptr);
    // The desk that was there stays free and in its slot, so dropping the preview leaves nothing
    // to undo.
    EXPECT_TRUE(office->Desks[2]->Free);
    EXPECT_TRUE(tower->AllEmployees.empty());
    // Without a slot a real hire is refused with the message.
    EXPECT_EQ(tower->HireWorker(game::EmployeeData(game::Employee::Programmer, game::EmployeeSubType::Basis_Programmer),
                                false, office->Desks[2].get(), false, false),
              nullptr);
    RunFrames(2);
    game::UIBasicPopup* message = OnlyMessage();
    ASSERT_NE(message, nullptr);
    // Both sides go through the same lookup, so the check holds whether or not the shipped texts
    // are loaded.
    EXPECT_EQ(message->popupData()->HeadText, game::TranslationManager::GetTranslation("not_possible"));
}

}  // namespace
}  // namespace tower_test
