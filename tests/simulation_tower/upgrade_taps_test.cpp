#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "framework/translation/translation_manager.h"
#include "progression/spy_behaviour.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_upgrade.h"
#include "simulation/tower/shaft_upgrade_canvas.h"
#include "simulation/tower/upgrade_need_room.h"
#include "tower_fixture.h"
#include "tutorial/tutorial_service.h"
#include "ui/touch_service.h"

namespace tower_test {
namespace {

using game::RoomType;

// The tutorial flag and the touch timer are static and outlive a test. They are set before and
// after each one, so a case that turns the tutorial off or holds the button long cannot affect the
// next.
class UpgradeTapTest : public TowerTest {
  protected:
    void SetUp() override {
        // The world is built first and the flags are set afterwards, so that they have the last
        // word.
        TowerTest::SetUp();
        game::TutorialService::TutorialDone = true;
        game::TouchService::TouchTime = 0;
    }
    void TearDown() override {
        game::TutorialService::TutorialDone = true;
        game::TouchService::TouchTime = 0;
        TowerTest::TearDown();
    }
};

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
    auto* kitchen = dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(1));
    ASSERT_NE(kitchen, nullptr);
    auto* tap = kitchen->GetComponent<game::UpgradeNeedRoom>();
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->Room.get(), kitchen);
    // Registered before the tap, because the popup is looked for under this path when the tap
    // arrives.
    RegisterStandInPopup(game::UpgradeNeedRoom::kPopupPath);
    game::TutorialService::TutorialDone = c.tutorialDone;
    engine::Vector3 p = kitchen->transform()->position();
    TapWorld({p.x - 0.5f, p.y + 0.3f, p.z}, c.touchSeconds);
    // The whole list is compared, so a second popup fails the test just as a missing one does.
    EXPECT_EQ(OpenStandIns(),
              c.opens ? std::vector<std::string>{game::UpgradeNeedRoom::kPopupPath} : std::vector<std::string>{});
}

// A hold of 0.2 seconds keeps the button down for 13 frames and already counts as a drag here. The
// office cases further down still open their popup after the same hold, so the two limits differ.
INSTANTIATE_TEST_SUITE_P(Taps, NeedRoomTapTest,
                         ::testing::Values(NeedTapCase{"AfterTheTutorial", true, 0.f, true},
                                           NeedTapCase{"DuringTheTutorial", false, 0.f, false},
                                           NeedTapCase{"DragOfTwoTenths", true, 0.2f, false}),
                         [](const ::testing::TestParamInfo<NeedTapCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(UpgradeTapTest, AClickOnTheShaftOpensThePopupOfTheCurrentTransport) {
    AddFloors({RoomType::Office, RoomType::Office, RoomType::Office});
    // The canvas belongs to the tower and not to a floor, so it is searched for among the tower's
    // children.
    auto* shaft = tower->GetComponentInChildren<game::ShaftUpgradeCanvas>();
    ASSERT_NE(shaft, nullptr);
    shaft->UIUpgradePrefab = RegisterStandInPopup(game::ShaftUpgradeCanvas::kUpgradePopupPath);
    shaft->UIUpgradePrefabElevator = RegisterStandInPopup(game::ShaftUpgradeCanvas::kLiftPopupPath);
    // Floor 1 is the middle of three, and x -3 lies in the shaft column beside the main rooms.
    const engine::Vector3 shaftPoint{-3.f, tower->FloorY(1), 0};

    // The hypertube is the last transport: the final-transport message.
    tower->UpgradeElevator(game::ElevatorType::Hypertube);
    RunFrames(2);
    TapWorld(shaftPoint);
    game::UIBasicPopup* message = OnlyMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->popupData()->BodyText, game::TranslationManager::GetTranslation("max_elevator_reached"));
    EXPECT_EQ(message->popupData()->HeadText, game::TranslationManager::GetTranslation("elevator_hypertube"));
    EXPECT_EQ(message->popupData()->ButtonText, game::TranslationManager::GetTranslation("confirm"));
    EXPECT_EQ(message->Layer(), std::optional<int>(2));
    // Closed and given time to disappear, so that the rounds below start without this message.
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
    // The rounds run from the hypertube back to the stairs and up again, which works because
    // UpgradeElevator takes any of these kinds, not just the next better one.
    for (const Case& c : {Case{game::ElevatorType::Stairs, {upgrade}}, Case{game::ElevatorType::Paternoster, {upgrade}},
                          Case{game::ElevatorType::Lift, {lift}}}) {
        SCOPED_TRACE(game::EnumToString(c.type));
        // Opened without a blocker, so the tap can still reach the shaft behind it. Its path is in
        // none of the expected lists: in each round the popup opened by the tap has to take its
        // place.
        popups->OpenPopup(RegisterStandInPopup("Prefabs/Popups/OtherLayerTwo"), nullptr, game::popup_layer::kScreen,
                          game::kKeepOthers, game::kNoBlocker);
        tower->UpgradeElevator(c.type);
        RunFrames(2);
        TapWorld(shaftPoint);
        // A closing popup needs some frames to leave the active list; read too early, the list
        // could still contain it.
        RunFrames(30);
        EXPECT_EQ(OpenStandIns(), c.open);
        popups->CloseAllPopups();
        RunFrames(30);
    }
}

/// A spy that only counts how often it was caught.
class CountingSpy : public game::SpyBehaviour {
  public:
    int found = 0;
    // The base version is not called, so being caught has no effect here other than the count.
    void FoundSpy() override { ++found; }
};

// The defaults describe a plain short tap on an unspecialised office, and a case names just what
// differs. Designated initialisers must follow the order of these fields. A null in opens or
// warning means that none is expected.
struct OfficeTapCase {
    const char* name;
    game::OfficeType type = game::OfficeType::Default;
    int level = 0;
    bool tutorialDone = true;
    float holdSeconds = 0;
    game::GameMode mode = game::GameMode::Default;
    bool spy = false;
    const char* opens = nullptr;    // the popup opened, or none
    const char* warning = nullptr;  // the warning logged, or none
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case instead
// of its raw bytes.
void PrintTo(const OfficeTapCase& c, std::ostream* os) { *os << c.name; }

class OfficeTapTest : public UpgradeTapTest, public ::testing::WithParamInterface<OfficeTapCase> {
  protected:
    void SetUp() override {
        UpgradeTapTest::SetUp();
        // All three popups exist in every case, so opening the wrong one shows up as a wrong path
        // in the list.
        for (const char* path : {game::RoomUpgrade::kRoomUIPath, game::RoomUpgrade::kRoomUIAdvancedPath,
                                 game::RoomUpgrade::kRoomUIMaxPath})
            RegisterStandInPopup(path);
    }
    /// A point of the office away from its desks.
    engine::Vector3 TapPoint(game::OfficeRoomBehaviour* office) const {
        engine::Vector3 p = office->transform()->position();
        return {p.x - 0.5f, p.y + 0.5f, p.z};
    }
};

TEST_P(OfficeTapTest, ATapOpensThePopupOfTheOfficesStateUnlessItIsADragASpyOrAnotherMode) {
    const OfficeTapCase c = GetParam();
    AddFloors({RoomType::Office, RoomType::Office});
    auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(0));
    ASSERT_NE(office, nullptr);
    auto* tap = office->GetComponent<game::RoomUpgrade>();
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->Office.get(), office);
    EXPECT_TRUE(tap->ButtonGroup && tap->ButtonGroup->activeSelf()) << "the office shows its buttons once set up";
    // Type and level are set directly on the finished office, so no purchase, price or waiting
    // time plays a part.
    office->OfficeType = c.type;
    office->SetOfficeLevel(c.level);
    CountingSpy* spy = nullptr;
    if (c.spy) {
        // The spy is a separate object tied to the office by ActiveSpy alone; it has no place on
        // screen that the tap would have to hit.
        spy = engine::GameObject::Create("Spy")->AddComponent<CountingSpy>();
        office->ActiveSpy = engine::Ref<game::SpyBehaviour>(spy);
    }
    // Tutorial and mode are changed last, so that the floors are built under normal conditions and
    // the tap alone meets the special ones.
    game::TutorialService::TutorialDone = c.tutorialDone;
    game::GameModeManager::CurrentMode = c.mode;

    TapWorld(TapPoint(office), c.holdSeconds);

    EXPECT_EQ(OpenStandIns(), c.opens ? std::vector<std::string>{c.opens} : std::vector<std::string>{});
    // A spy takes the tap for itself. In the case that is also repositioning employees it is still
    // caught once and no warning is logged, so the spy comes before the check of the mode.
    if (spy) {
        EXPECT_EQ(spy->found, 1);
    }
    // Each known warning is counted: 1 for the expected text and 0 for the others. The null test
    // comes first because a std::string must not be built from a null pointer.
    for (const char* w : {"TOUCH: Break Touchtime", "TOUCH: Break Moved", "TOUCH: Repositioning Employee"})
        EXPECT_EQ(log().Count(w, engine::LogType::Warning), c.warning && std::string(c.warning) == w ? 1 : 0) << w;
}

// The level matters once an office is specialised: 1 and 2 open the advanced popup and 3 the final
// one, while an unspecialised office at level 2 gets the basic one. A hold of 0.2 (13 frames) is
// still a tap and 0.3 (19 frames) is too long. The tutorial and the selling mode refuse without a
// warning.
INSTANTIATE_TEST_SUITE_P(
    Taps, OfficeTapTest,
    ::testing::Values(
        OfficeTapCase{.name = "NotSpecialisedAtLevelTwo", .level = 2, .opens = game::RoomUpgrade::kRoomUIPath},
        OfficeTapCase{.name = "SpecialisedAtLevelOne",
                      .type = game::OfficeType::Programmer,
                      .level = 1,
                      .opens = game::RoomUpgrade::kRoomUIAdvancedPath},
        OfficeTapCase{.name = "SpecialisedAtLevelTwo",
                      .type = game::OfficeType::Artist,
                      .level = 2,
                      .opens = game::RoomUpgrade::kRoomUIAdvancedPath},
        OfficeTapCase{.name = "SpecialisedAtLevelThree",
                      .type = game::OfficeType::Programmer,
                      .level = 3,
                      .opens = game::RoomUpgrade::kRoomUIMaxPath},
        OfficeTapCase{.name = "DuringTheTutorial", .tutorialDone = false},
        OfficeTapCase{.name = "TapOfTwoTenths", .holdSeconds = 0.2f, .opens = game::RoomUpgrade::kRoomUIPath},
        OfficeTapCase{.name = "TouchOfThreeTenths", .holdSeconds = 0.3f, .warning = "TOUCH: Break Touchtime"},
        OfficeTapCase{.name = "RepositioningEmployees",
                      .mode = game::GameMode::RepositionEmployee,
                      .warning = "TOUCH: Repositioning Employee"},
        OfficeTapCase{.name = "SpyInTheOffice", .spy = true},
        OfficeTapCase{.name = "SpyWhileRepositioning", .mode = game::GameMode::RepositionEmployee, .spy = true},
        OfficeTapCase{.name = "SellingRooms", .mode = game::GameMode::SellRooms}),
    [](const ::testing::TestParamInfo<OfficeTapCase>& info) { return std::string(info.param.name); });

// Uses the fixture of the parameterised cases for its registered popups and tap point, but has no
// parameter of its own, so GetParam must not be called here.
TEST_F(OfficeTapTest, AMovingTouchOpensNothing) {
    AddFloors({RoomType::Office});
    auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(0));
    ASSERT_NE(office, nullptr);
    auto* tap = office->GetComponent<game::RoomUpgrade>();
    ASSERT_NE(tap, nullptr);
    const engine::Vector3 screen = camera->WorldToScreenPoint(TapPoint(office));
    // The finger went down on the office and is moving when the office's button reports the tap.
    engine::Input::InjectTouch(0, engine::TouchPhase::Began, {screen.x, screen.y});
    // The touch needs a frame in its first phase before it can move. The shift of 2 pixels that
    // follows is small, yet the Moved phase is enough to refuse the tap.
    RunFrames(1);
    engine::Input::InjectTouch(0, engine::TouchPhase::Moved, {screen.x, screen.y + 2});
    RunFrames(1);
    // Makes sure that the phase is still Moved when the handler runs; otherwise the refusal could
    // have another cause.
    ASSERT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Moved);
    tap->OnShowRoomUIClick();
    RunFrames(2);
    EXPECT_TRUE(OpenStandIns().empty());
    EXPECT_EQ(log().Count("TOUCH: Break Moved", engine::LogType::Warning), 1);
    // Lifts the finger, so that no touch is left down when the test ends.
    engine::Input::InjectTouch(0, engine::TouchPhase::Ended, {screen.x, screen.y + 2});
    RunFrames(2);
}

}  // namespace
}  // namespace tower_test
