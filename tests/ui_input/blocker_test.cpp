// Where a press belongs: a press begun on a popup never reaches the office behind it, and a tap
// beside a popup (on its layer's blocker) closes the current popup unless something says not to.
#include <memory>
#include <ostream>

#include "engine/ui/factory.h"
#include "framework/popup/ui_basic_popup.h"
#include "simulation/pillars/plain_popup_template.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_status_script.h"
#include "simulation/tower/room_upgrade.h"
#include "ui/hud/ui_main_bottom.h"
#include "ui/kit/widgets.h"
#include "ui/message_popups.h"
#include "ui/popups/system_popups.h"
#include "ui/rooms/ui_room_popup.h"
#include "ui/tower_tap_input.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using engine::Vector2;

class BlockerTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        taps = tower->GetComponent<game::TowerTapInput>();
        ASSERT_NE(taps, nullptr);
        // The street's view: the popups' buttons lie over the offices.
        controller->SnapTo(controller->LowerLimit);
        ui.Frames(1);
    }
    /// The popups open besides the given ones (an office popup that opened by mistake).
    int OfficePopupsOpen() const {
        int n = 0;
        for (game::IPopup* p : popups->OpenedPopups())
            if (dynamic_cast<game::UIRoomPopup*>(p->PopupComponent())) ++n;
        return n;
    }
    bool IsOpen(game::IPopup* p) const { return p->GetGameObject()->activeSelf(); }
    /// A screen point over an office of the tower, in the given screen row.
    Vector2 OverAnOffice(float y) const {
        for (float x = 100; x < 500; x += 10)
            if (engine::GameObject* hit = taps->HitAt({x, y}); hit && hit->GetComponent<game::OfficeRoomBehaviour>())
                return {x, y};
        ADD_FAILURE() << "no office at height " << y;
        return {};
    }
    game::TowerTapInput* taps = nullptr;
};

TEST_F(BlockerTest, ATapOnAnOfficeOpensItsPopup) {
    ui.Tap(OverAnOffice(150));
    EXPECT_EQ(OfficePopupsOpen(), 1);
}

TEST_F(BlockerTest, APressBegunOnAPopupNeverTapsTheOfficeBehindIt) {
    game::IPopup* notice = Open(game::NoConnectionPopup::LoadTemplate(), 13);
    const Vector2 button = ui.PointOf("NoConnectionPopup/ConfirmButton");
    engine::GameObject* behind = taps->HitAt(button);
    ASSERT_TRUE(behind && behind->GetComponent<game::OfficeRoomBehaviour>())
        << "the popup's button lies over an office";

    // The button's click closes the popup; the office under it stays shut.
    ASSERT_TRUE(ui.Press("NoConnectionPopup/ConfirmButton"));
    EXPECT_FALSE(IsOpen(notice));
    EXPECT_EQ(OfficePopupsOpen(), 0);

    // Pressed on the popup, released over an office beside it: no tap on anything.
    Open(game::NoConnectionPopup::LoadTemplate(), 13);
    const Vector2 office = OverAnOffice(150);  // below the popup
    ui.Drag(ui.PointOf("NoConnectionPopup/BodyText"), office, 6);
    EXPECT_TRUE(IsOpen(notice));
    EXPECT_EQ(OfficePopupsOpen(), 0);

    // A tap beside the popup, over an office: the blocker closes the popup, the office stays shut.
    ui.Tap(office);
    EXPECT_FALSE(IsOpen(notice));
    EXPECT_EQ(OfficePopupsOpen(), 0);
}

TEST_F(BlockerTest, ATapBesideClosesTheCurrentPopupUnlessItIsTaggedToStayOrOverOtherInterface) {
    game::IPopup* lower = Open(game::NoConnectionPopup::LoadTemplate(), 2);
    game::IPopup* upper = Open(game::UIConfirmPopup::LoadTemplate(), 4, std::make_shared<game::UIConfirmPopupData>());
    const Vector2 beside{270, 60};
    // The lower layer's blocker under the tap does not count as other interface.
    ui.Tap(beside);
    ui.Frames(12);
    EXPECT_FALSE(IsOpen(upper));
    EXPECT_TRUE(IsOpen(lower));

    lower->GetGameObject()->set_tag(game::PopupModule::kIgnoreEscCloseTag);
    ui.Tap(beside);
    ui.Back();
    EXPECT_TRUE(IsOpen(lower)) << "tagged to stay: neither a tap beside nor the back key closes it";
    lower->GetGameObject()->set_tag("Untagged");

    engine::ui::Image* bar = engine::ui::NewImage("BottomBar", HudCanvas());
    kit::Place(bar->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120});
    ui.Tap(beside);
    EXPECT_TRUE(IsOpen(lower)) << "a tap over the bottom bar leaves the popup";
    bar->gameObject()->set_tag("ignore");
    ui.Tap(beside);
    EXPECT_FALSE(IsOpen(lower)) << "an element tagged \"ignore\" does not count";
}

struct HireCase {
    const char* name;
    const char* underTheTap;  // what lies under the tap beside the hire popup
    bool closes;
    int menuClicks;
    friend void PrintTo(const HireCase& c, std::ostream* os) { *os << c.name; }
};

class HireBlockerTest : public BlockerTest, public ::testing::WithParamInterface<HireCase> {};

TEST_P(HireBlockerTest, DuringAHireATapBesideThePopup) {
    const HireCase c = GetParam();
    engine::ui::Image* under = engine::ui::NewImage("Under", HudCanvas());
    kit::Place(under->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120});
    auto* bar = HudCanvas()->gameObject()->AddComponent<game::UIMainBottom>();
    int menuClicks = 0;
    bar->EmployeesMenuClickEvent.Add([&] { ++menuClicks; });
    const std::string what = c.underTheTap;
    if (what == "employees menu") under->gameObject()->set_tag("EmployeeMenu");
    if (what == "room status") under->gameObject()->AddComponent<game::RoomStatusScript>();
    if (what == "nothing") under->gameObject()->SetActive(false);
    game::IPopup* hire = Open(game::NoConnectionPopup::LoadTemplate(), 3);
    hire->GetGameObject()->set_tag(game::PopupModule::kIgnoreEscCloseTag);
    game::GameModeManager::CurrentMode = game::GameMode::RepositionEmployee;
    ui.Tap({270, 60});
    EXPECT_EQ(!IsOpen(hire), c.closes);
    EXPECT_EQ(menuClicks, c.menuClicks);
    EXPECT_EQ(OfficePopupsOpen(), 0);
}

INSTANTIATE_TEST_SUITE_P(Blocker, HireBlockerTest,
                         ::testing::Values(HireCase{"OverTheEmployeesMenuTheMenuAnswers", "employees menu", false, 1},
                                           HireCase{"OverARoomStatusDisplayNothingHappens", "room status", false, 0},
                                           HireCase{"OverOtherInterfaceThePopupCloses", "bar", true, 0},
                                           HireCase{"OverTheTowerThePopupCloses", "nothing", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui_test
