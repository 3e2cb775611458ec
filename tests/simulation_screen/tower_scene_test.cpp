// The scene "Game" as the player sees it: the tower built from the record or the first offices,
// the camera over it, frames that are drawn only when something changed, and the screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/core/engine.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "engine/sdl/backends.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_data.h"
#include "simulation/employees/employee_skeleton_controller.h"
#include "simulation/employees/employee_templates.h"
#include "simulation/factory_service.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/time_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_data.h"
#include "simulation/user_service.h"
#include "support/game_fixture.h"
#include "tutorial/tutorial_service.h"
#include "ui/camera_controller.h"
#include "ui/tower_view.h"

namespace {

using engine::gfx::FrameRenderer;

// Common ground for the scene tests: a headless screen of 540 by 960, a tagged main camera, the
// popup module and a freshly loaded new player. Each test builds the tower itself, so it can
// choose between the first offices and floors of its own.
class SceneTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::sdl::InstallHeadlessBackend(540, 960);
        // The game mode is static and would carry over from an earlier test, so it is reset both
        // here and in TearDown.
        game::GameModeManager::Reset();
        auto* camGo = engine::GameObject::Create("Main Camera");
        camGo->set_tag("MainCamera");
        camera = camGo->AddComponent<engine::Camera>();
        game::ModuleManager::RegisterModule<game::IPopupModule>(game::PopupModule::CreateInScene());
        // A new player, as start-up leaves one before the scene loads.
        game::ServiceManager::GetService<game::UserService>()->InitializedLoad();
        // The level limit is raised so that the towers of 20 and 22 floors built below fit under
        // it.
        game::ServiceManager::GetService<game::FactoryService>()->set_MaxLevels(40);
    }
    void TearDown() override {
        game::GameModeManager::Reset();
        // Injected input lives outside the world, so a scroll or a held button left by one test
        // must not reach the next.
        engine::Input::ResetInputAxes();
        GameTest::TearDown();
    }
    /// The scene "Game" for a new player: the tower, then the tutorial's first offices.
    game::FactoryBehaviour* NewPlayersTower() {
        game::FactoryBehaviour* tower = game::BuildTowerScene();
        if (!tower) return nullptr;
        // The tower gets one frame to start up before the offices are added to it.
        RunFrames(1);
        game::ServiceManager::GetService<game::TutorialService>()->BuildFirstOffices();
        return tower;
    }
    /// Every employee seated at its desk and working there.
    void SeatEveryone(game::FactoryBehaviour* tower) {
        for (auto& e : tower->AllEmployees) {
            // An employee without a desk has no place to be seated and stays where it is. For the
            // others both the waypoint and the position are set, because the logic follows the one
            // and the picture shows the other.
            if (!e->Desk) continue;
            e->currentWaypoint = e->Desk->HomeWaypoint;
            e->transform()->set_position(e->Desk->HomeWaypoint->transform()->position());
        }
    }
    /// Main rooms of the kinds on the next floors, the way the purchase flow places them.
    void AddFloors(game::FactoryBehaviour* tower, const std::vector<game::RoomType>& types) {
        for (game::RoomType t : types) {
            game::RoomDataPtr data;
            if (t == game::RoomType::Office)
                data = std::make_shared<game::OfficeRoomData>(t);
            else
                data = std::make_shared<game::NeedRoomData>(t);
            // The ASSERT returns from this helper alone. After a refused room the remaining floors
            // are missing, and the calling test notices it by its own checks, such as the expected
            // building level.
            ASSERT_NE(
                tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, true),
                nullptr);
            // Placing a room does not raise the level here, so it is done by hand. Without it, the
            // next room would be aimed at the same floor.
            tower->SetBuildingLevel(tower->BuildingLevel() + 1);
        }
    }
    void Screenshot(const char* name) {
        const std::filesystem::path file = dataDir() / name;
        std::string error;
        // The error text is filled in by the failed call and printed with the assertion.
        ASSERT_TRUE(FrameRenderer::SaveScreenshot(file, &error)) << error;
        // The size check catches an empty or broken-off file. It does not judge what the picture
        // shows.
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
    }
    engine::Camera* camera = nullptr;
};

TEST_F(SceneTest, ANewPlayerGetsTheFirstOfficesFramedByTheCamera) {
    game::FactoryBehaviour* tower = NewPlayersTower();
    ASSERT_NE(tower, nullptr);
    RunFrames(2);
    EXPECT_EQ(tower->BuildingLevel(), 5);
    EXPECT_EQ(tower->AllEmployees.size(), 12u);
    // The test did not add this controller to the camera, so finding it shows that building the
    // scene did.
    auto* controller = camera->GetComponent<game::CameraController>();
    ASSERT_NE(controller, nullptr);
    // The whole width of the tower is in view and the camera stays within its range.
    EXPECT_NEAR(camera->orthographicSize * camera->aspect() * 2, game::TowerView::kViewWidth, 0.01f);
    // The limits are widened by 0.01 to allow for float rounding.
    float y = camera->transform()->position().y;
    EXPECT_GE(y, controller->LowerLimit - 0.01f);
    EXPECT_LE(y, controller->TopLimit() + 0.01f);
    // The scene's tower is the one the tower service knows.
    EXPECT_EQ(game::ServiceManager::GetService<game::FactoryService>()->CurrentFactory.get(), tower);
}

TEST_F(SceneTest, TheScrollRangeGrowsWithTheTowerAndTheWheelAndDragStayInIt) {
    float minLow = 0, maxLow = 0, minHigh = 0, maxHigh = 0;
    // The range is computed without a scene first. One floor leaves nothing to scroll, so the
    // lower and upper ends are equal.
    game::TowerView::ScrollRange(1, 6.f, minLow, maxLow);
    EXPECT_FLOAT_EQ(minLow, maxLow);  // a low tower does not scroll
    game::TowerView::ScrollRange(10, 6.f, minLow, maxLow);
    game::TowerView::ScrollRange(30, 6.f, minHigh, maxHigh);
    EXPECT_FLOAT_EQ(minLow, minHigh);
    EXPECT_LT(minLow, maxLow);
    // Both towers share the lower end, so the upper ends differ by the added floors alone: 30
    // minus 10 gives 20 floor heights.
    EXPECT_NEAR(maxHigh - maxLow, 20 * game::FactoryBehaviour::kFloorHeight, 0.01f);

    game::FactoryBehaviour* tower = game::BuildTowerScene();
    ASSERT_NE(tower, nullptr);
    // All 20 floors are added before the frames run, so the camera has to catch up with a limit
    // that rose far at once.
    AddFloors(tower, std::vector<game::RoomType>(20, game::RoomType::Office));
    RunFrames(2);
    auto* controller = camera->GetComponent<game::CameraController>();
    // A camera at the top follows the growing tower.
    EXPECT_NEAR(camera->transform()->position().y, controller->TopLimit(), 0.01f);
    // The limit is kept as the reference point for the wheel and drag steps that follow.
    const float top = controller->TopLimit();
    // A negative scroll moves the camera down, one WheelStep per notch, so three notches lower it
    // by three steps from the top.
    engine::Input::InjectScroll({0, -3});
    RunFrames(1);
    EXPECT_NEAR(camera->transform()->position().y, top - 3 * controller->WheelStep, 0.01f);
    // Dragging the pointer up shows lower floors, never below the street.
    engine::Input::InjectMouseMove({270, 100});
    // Press, move and release each get a frame of their own, so the controller sees a drag and not
    // just a final position.
    engine::Input::InjectMouseButton(0, true, {270, 100});
    RunFrames(1);
    // A press over the interface would not count as a drag of the tower, so this is made certain
    // before the pointer moves.
    ASSERT_FALSE(game::CameraController::NewOverUi());
    engine::Input::InjectMouseMove({270, 900});
    RunFrames(1);
    engine::Input::InjectMouseButton(0, false, {270, 900});
    RunFrames(1);
    const float afterDrag = camera->transform()->position().y;
    // The margin of one unit makes sure that the drag itself moved the camera, beyond the three
    // wheel steps already taken and any rounding.
    EXPECT_LT(afterDrag, top - 3 * controller->WheelStep - 1.f);
    EXPECT_GE(afterDrag, controller->LowerLimit - 0.01f);
    // A thousand notches would go far below the street, so the camera must come to rest exactly at
    // the lower limit.
    engine::Input::InjectScroll({0, -1000});
    RunFrames(1);
    EXPECT_NEAR(camera->transform()->position().y, controller->LowerLimit, 0.01f);
}

TEST_F(SceneTest, AnUnchangedFrameIsNotDrawnAgainAndAnyChangeIsDrawn) {
    camera->transform()->set_position({0, 0, -10});
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    auto sprite = engine::Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f}, 4);
    auto* go = engine::GameObject::Create("Square");
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    // The first render draws the new scene, and the counter is read after it. The second render
    // finds nothing changed and must leave the counter alone.
    FrameRenderer::RenderNow();
    const uint64_t drawn = FrameRenderer::framesDrawn();
    FrameRenderer::RenderNow();
    EXPECT_EQ(FrameRenderer::framesDrawn(), drawn);
    // The middle of the square is turned into screen coordinates now, for the pixel check at the
    // end.
    const engine::Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes build on one another and their order matters. Hiding comes last because a change
    // to a hidden square would not alter the picture, and because the pixel check needs the square
    // gone.
    const Change changes[] = {
        {"moved",
         [&] {
             go->transform()->set_position({0.5f, 0, 0});
         }},
        {"tinted",
         [&] {
             sr->color = engine::Color{1, 0, 0, 1};
         }},
        {"pixels",
         [&] {
             texture->SetPixel(1, 1, engine::Color{0, 1, 0, 1});
         }},
        {"camera",
         [&] {
             camera->backgroundColor = engine::Color{0.9f, 0.9f, 0.2f, 1};
         }},
        {"hidden", [&] { go->SetActive(false); }},
    };
    for (const Change& c : changes) {
        c.apply();
        // The counter is read anew for each change, and exactly one more frame is expected: zero
        // would mean that the change was missed.
        const uint64_t before = FrameRenderer::framesDrawn();
        FrameRenderer::RenderNow();
        EXPECT_EQ(FrameRenderer::framesDrawn(), before + 1) << c.what;
    }
    // The last picture is the one on screen: sky where the hidden square was.
    EXPECT_EQ(FrameRenderer::ReadPixel(static_cast<int>(centre.x), static_cast<int>(centre.y)),
              FrameRenderer::ReadPixel(2, 2));
}

TEST_F(SceneTest, ScreenshotOfANewPlayersTowerAtMidDay) {
    game::FactoryBehaviour* tower = NewPlayersTower();
    ASSERT_NE(tower, nullptr);
    RunFrames(2);
    SeatEveryone(tower);
    // The morning runs on until noon, so that the staff get to work.
    auto* clock = game::ServiceManager::GetService<game::TimeService>();
    // The clock starts at nine and runs until twelve. The limit of 3000 frames keeps the test from
    // hanging if the time does not advance.
    clock->set_CurrentTime(game::TimeService::GetTimeAtHour(9));
    RunUntil([&] { return clock->CurrentHour() >= 12; }, 3000);
    // With the clock stopped, the hour stays as reached while the frame is drawn and the staff are
    // counted.
    clock->set_enabled(false);
    FrameRenderer::RenderNow();
    int working = 0;
    // Searching with rfind from position 0 tests for a prefix, so an animation such as
    // "work_janitor" counts and "walk" does not. Employees without a skeleton are left out.
    for (auto& e : tower->AllEmployees)
        if (e->SkeletonController && e->SkeletonController->CurrentAnimation().rfind("work", 0) == 0) ++working;
    EXPECT_GT(working, 0);
    Screenshot("tower-new-player.png");
}

TEST_F(SceneTest, ScreenshotOfATallTowerWithEveryRoomKindAndStaffOnTheMove) {
    game::FactoryBehaviour* tower = game::BuildTowerScene();
    ASSERT_NE(tower, nullptr);
    // The employee limit is raised well above the number of desks, so it cannot stop the hiring
    // below.
    game::ServiceManager::GetService<game::FactoryService>()->set_MaxEmployees(500);
    using game::RoomType;
    const RoomType pattern[] = {RoomType::Office, RoomType::Office, RoomType::Diner,   RoomType::Office,
                                RoomType::Toilet, RoomType::Office, RoomType::Funzone, RoomType::Office};
    std::vector<RoomType> floors;
    // The pattern of eight floors holds five offices and repeats. Twenty-two floors are two full
    // rounds and six more, which gives 10 plus 4, so 14 offices.
    for (int i = 0; floors.size() < 22; ++i) floors.push_back(pattern[i % 8]);
    AddFloors(tower, floors);
    ASSERT_EQ(tower->BuildingLevel(), 22);
    tower->UpgradeElevator(game::ElevatorType::Lift);
    tower->AddCabin();
    tower->AddCabin();
    // Side rooms: every vending machine and every playground.
    const game::VendingMachineType machines[] = {
        game::VendingMachineType::Energy, game::VendingMachineType::Coffee,     game::VendingMachineType::Chocolate,
        game::VendingMachineType::Love,   game::VendingMachineType::Motivation, game::VendingMachineType::BubbleTea};
    // The six machines go to floors 2, 5, 8, 11, 14 and 17 of the side column.
    int floor = 2;
    for (auto m : machines) {
        EXPECT_NE(tower->PlaceVendingRoom({game::FactoryBehaviour::kSideColumn, floor}, m, true), nullptr);
        floor += 3;
    }
    const game::InvestorType playgrounds[] = {game::InvestorType::Golf, game::InvestorType::Bow,
                                              game::InvestorType::Jump};
    // The three playgrounds go to floors 4, 10 and 16, none of which is a machine's floor in the
    // same column.
    floor = 4;
    for (auto t : playgrounds) {
        EXPECT_NE(tower->PlaceInvestorRoom({game::FactoryBehaviour::kSideColumn, floor}, t, true), nullptr);
        floor += 6;
    }
    // Every role and sub-type at the desks, hired as a restore during the tutorial does.
    game::TutorialService::TutorialDone = false;
    const auto& keys = game::EmployeeTemplateKeys();
    std::size_t k = 0;
    for (int f = 0; f < tower->BuildingLevel(); ++f) {
        // The cast gives null for a floor that is not an office, and the loop then moves on.
        auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(f));
        if (!office) continue;
        for (auto& desk : office->Desks) {
            if (!desk || !desk->Free) continue;
            // The counter runs on across offices and advances just for free desks, so each desk
            // gets the next role. The remainder starts the list again when there are more desks
            // than entries.
            const auto& [role, subType] = keys[k++ % keys.size()];
            // The result of a single hire is not checked. The count of more than 50 employees
            // below shows that the hiring worked on the whole.
            tower->HireWorker(game::EmployeeData(role, subType), false, desk.get(), true, false);
        }
    }
    game::TutorialService::TutorialDone = true;
    RunFrames(2);
    SeatEveryone(tower);
    ASSERT_GT(tower->AllEmployees.size(), 50u);
    // A working morning: the clock runs, so that the staff go about their errands.
    auto* clock = game::ServiceManager::GetService<game::TimeService>();
    // The hour is set after everyone is seated, so the staff start from their desks and those seen
    // walking have left them during the run.
    clock->set_CurrentTime(game::TimeService::GetTimeAtHour(11));
    // The whole tower in one tall picture.
    engine::sdl::InstallHeadlessBackend(480, 2400);
    // The staff need time to finish work and set out on errands, hence 900 frames and not the few
    // used elsewhere.
    RunFrames(900);
    clock->set_enabled(false);
    int walking = 0;
    // The name must match in full here, since "walk" is the one animation that shows an employee
    // on the move.
    for (auto& e : tower->AllEmployees)
        if (e->SkeletonController && e->SkeletonController->CurrentAnimation() == "walk") ++walking;
    EXPECT_GT(walking, 0);
    FrameRenderer::RenderNow();
    // The picture is saved after the walkers are counted, so it shows the state that the check has
    // just confirmed.
    Screenshot("tower-tall.png");
}

}  // namespace
