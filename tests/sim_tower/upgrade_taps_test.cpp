#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "framework/translation/translation_manager.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tower/shaft_upgrade_canvas.h"
#include "simulation/tower/upgrade_need_room.h"
#include "tower_fixture.h"
#include "tutorial/tutorial_service.h"
#include "ui/touch_service.h"

namespace tower_test {
namespace {

using game::RoomType;

// Starts from the state in which taps count: tutorial finished and no touch time left over from an
// earlier test.
class UpgradeTapTest : public TowerTest {
  protected:
    void SetUp() override {
        TowerTest::SetUp();
        game::TutorialService::TutorialDone = true;
        game::TouchService::TouchTime = 0;
    }
    void TearDown() override {
        game::TutorialService::TutorialDone = false;
        game::TouchService::TouchTime = 0;
        TowerTest::TearDown();
    }
};

// One tap: the tutorial state, how long the touch lasted and whether the popup should open.
struct NeedTapCase {
    const char* name;
    bool tutorialDone;
    float touchSeconds;
    bool opens;
};

class NeedRoomTapTest : public UpgradeTapTest, public ::testing::WithParamInterface<NeedTapCase> {};

TEST_P(NeedRoomTapTest, ATapOpensTheNeedRoomPopupOnlyAfterTheTutorialAndNotAfterADrag) {
    const NeedTapCase c = GetParam();
    AddFloors({RoomType::Office, RoomType::Diner});
    // Floors count from zero, so the office is floor 0 and the diner floor 1.
    auto* kitchen = dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(1));
    ASSERT_NE(kitchen, nullptr);
    auto* tap = kitchen->GetComponent<game::UpgradeNeedRoom>();
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->Room.get(), kitchen);
    RegisterStandInPopup(game::UpgradeNeedRoom::kPopupPath);
    // Replaces the finished tutorial that SetUp left, and has to happen before the tap.
    game::TutorialService::TutorialDone = c.tutorialDone;
    engine::Vector3 p = kitchen->transform()->position();
    // The tap lands a little left of and above the room's own position. Its duration is what tells
    // a tap from a drag: 0 opens the popup, 0.2 does not.
    TapWorld({p.x - 0.5f, p.y + 0.3f, p.z}, c.touchSeconds);
    EXPECT_EQ(OpenStandIns(), c.opens ? std::vector<std::string>{game::UpgradeNeedRoom::kPopupPath}
                                       : std::vector<std::string>{});
    // The remembered room must agree with the popup: a refused tap leaves it null.
    EXPECT_EQ(tap->LastOpenedRoom(), c.opens ? kitchen : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Taps, NeedRoomTapTest,
                         ::testing::Values(NeedTapCase{"AfterTheTutorial", true, 0.f, true},
                                           NeedTapCase{"DuringTheTutorial", false, 0.f, false},
                                           NeedTapCase{"DragOfTwoTenths", true, 0.2f, false}),
                         [](const ::testing::TestParamInfo<NeedTapCase>& info) { return std::string(info.param.name); });

TEST_F(UpgradeTapTest, AClickOnTheShaftOpensThePopupOfTheCurrentTransport) {
    AddFloors({RoomType::Office, RoomType::Office, RoomType::Office});
    auto* shaft = tower->GetComponentInChildren<game::ShaftUpgradeCanvas>();
    ASSERT_NE(shaft, nullptr);
    shaft->UIUpgradePrefab = RegisterStandInPopup(game::ShaftUpgradeCanvas::kUpgradePopupPath);
    shaft->UIUpgradePrefabElevator = RegisterStandInPopup(game::ShaftUpgradeCanvas::kLiftPopupPath);
    const engine::Vector3 shaftPoint{-3.f, tower->FloorY(1), 0};

    // The hypertube is the last transport: the final-transport message.
    tower->UpgradeElevator(game::ElevatorType::Hypertube);
    // Lets the transport change take effect before the tap.
    RunFrames(2);
    TapWorld(shaftPoint);
    game::UIBasicPopup* message = OnlyMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->popupData()->BodyText, game::TranslationManager::GetTranslation("max_elevator_reached"));
    EXPECT_EQ(message->popupData()->HeadText, game::TranslationManager::GetTranslation("elevator_hypertube"));
    EXPECT_EQ(message->popupData()->ButtonText, game::TranslationManager::GetTranslation("confirm"));
    EXPECT_EQ(message->Layer(), std::optional<int>(2));
    // The message has to be gone before the loop, whose first case expects a single open popup;
    // the 30 frames give it time to close.
    message->OnClickClose();
    RunFrames(30);

    // The stairs and the paternoster: the upgrade popup; the lift: its own popup, which closes the
    // other popups of its layer.
    struct Case {
        game::ElevatorType type;
        std::vector<std::string> open;
    };
    const std::string upgrade = game::ShaftUpgradeCanvas::kUpgradePopupPath;
    const std::string lift = game::ShaftUpgradeCanvas::kLiftPopupPath;
    // Each case sets its transport outright, so the order need not follow the upgrade path and can
    // start again from the stairs after the hypertube.
    for (const Case& c : {Case{game::ElevatorType::Stairs, {upgrade}}, Case{game::ElevatorType::Paternoster, {upgrade}},
                          Case{game::ElevatorType::Lift, {lift}}}) {
        SCOPED_TRACE(game::EnumToString(c.type));
        // Puts another popup on layer 2 before the tap. Each expected list holds one path, so this
        // popup must be gone again by the time of the check.
        popups->OpenPopup(RegisterStandInPopup("Prefabs/Popups/OtherLayerTwo"), nullptr, 2, false, false);
        tower->UpgradeElevator(c.type);
        RunFrames(2);
        TapWorld(shaftPoint);
        RunFrames(30);
        EXPECT_EQ(OpenStandIns(), c.open);
        // Clears the case's popup so that it cannot show up in the next case's list.
        popups->CloseAllPopups();
        RunFrames(30);
    }
}

}  // namespace
}  // namespace tower_test
