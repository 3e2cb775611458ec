// Pillars below rooms, the side-slot pillar and its add-room button, the new-room panel.
#include <cmath>
#include <string>
#include <vector>

#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "progression/boss_point_service.h"
#include "siderooms_fixture.h"
#include "simulation/pillars/line_text.h"
#include "simulation/pillars/new_pillar_script.h"
#include "simulation/pillars/pillar_spawn.h"
#include "simulation/pillars/ui_add_room_pillar.h"
#include "simulation/tower/tower_templates.h"
#include "ui/menu/game_menu.h"
#include "ui/menu/new_room_panel.h"
#include "ui/rooms/ui_add_side_room.h"
#include "ui/rooms/ui_side_room_popups.h"

namespace siderooms_test {
namespace {

using game::RoomType;
using game::Vector2Int;

/// A bare main room, placed by hand.
class BareRoom : public game::RoomBehaviour {
  public:
    // The room has no data and its setup does nothing, so a test must write factory, position and
    // size itself before the pillar code runs.
    game::RoomDataPtr Data() const override { return nullptr; }
    void SetData(game::RoomDataPtr) override {}
    void SetupRoom(game::RoomDataPtr, game::FactoryBehaviour*) override {}
};

// Name and world position are copied, so the checks need not hold on to the child objects.
struct Pillar {
    std::string name;
    engine::Vector3 at;
};

class PillarTest : public SideRoomsTest {
  protected:
    /// A room at a cell with a picture 1.5 high and a PillarSpawn, after its start; its pillars.
    std::vector<Pillar> SpawnBelow(Vector2Int cell, Vector2Int size) {
        auto* go = engine::GameObject::Create("Room");
        // The pillar heights are compared with FloorY in world space, so the room has to stand at
        // the real height of its floor.
        go->transform()->set_position({0, game::FactoryBehaviour::FloorY(cell.y), 0});
        auto* room = go->AddComponent<BareRoom>();
        room->Factory = engine::Ref<game::FactoryBehaviour>(tower);
        room->SetPosition(cell);
        room->Size = size;
        auto* picture = engine::GameObject::Create("Picture", go->transform())->AddComponent<engine::SpriteRenderer>();
        // 150 pixels at 100 per unit give the height of 1.5, the same as the distance between two
        // pillars in the checks below.
        picture->sprite = engine::Sprite::Create(nullptr, engine::Rect{0, 0, 300, 150}, {0.5f, 0.5f}, 100);
        // Added last, so that room, size and picture are already there when the spawner starts in
        // the frames that follow.
        go->AddComponent<game::PillarSpawn>();
        RunFrames(2);
        EXPECT_EQ(go->GetComponent<game::PillarSpawn>(), nullptr) << "the spawner removes itself";
        std::vector<Pillar> out;
        // Pillars become children of the room, next to its picture. The rfind call with position 0
        // tests whether the name starts with "pillar", which leaves the picture out.
        for (auto* child : go->transform()->gameObject()->children())
            if (child->name().rfind("pillar", 0) == 0) out.push_back({child->name(), child->transform()->position()});
        return out;
    }
};

TEST_F(PillarTest, PillarsFillTheEmptyCellsBelowARoomDownToTheGroundOrTheNextRoom) {
    EXPECT_TRUE(SpawnBelow({1, 0}, {1, 1}).empty()) << "a ground-floor room stands on the ground";

    const float top = game::FactoryBehaviour::FloorY(3);
    // A room on floor 3 has the empty floors 2, 1 and 0 below it, hence three pillars, listed from
    // the top down.
    auto column = SpawnBelow({1, 3}, {1, 1});
    ASSERT_EQ(column.size(), 3u);
    for (size_t n = 0; n < column.size(); ++n) {
        EXPECT_NEAR(column[n].at.x, 1.85f, 1e-4f);
        // Pillar n stands n + 1 floors below the room: 1.5, 3.0 and 4.5 under its own height.
        EXPECT_NEAR(column[n].at.y, top - 1.5f * static_cast<float>(n + 1), 1e-4f);
        if (n > 0) {
            EXPECT_NE(column[n].name, column[n - 1].name) << "the looks alternate";
        }
    }

    // Two columns, one standing on a room of floor 1: floors 3 and 2 only there.
    auto* occupant = engine::GameObject::Create("Below")->AddComponent<BareRoom>();
    // The occupant is written straight into the tower's map, since a cell counts as taken through
    // its map entry. It gets no position or picture of its own.
    tower->RoomMap[{6, 1}] = engine::Ref<game::RoomBehaviour>(occupant);
    auto two = SpawnBelow({5, 4}, {2, 1});
    // The room spans columns 5 and 6 on floor 4. Column 5 is empty down to the ground and needs
    // floors 3, 2, 1 and 0; column 6 stops above floor 1 and needs only 3 and 2.
    EXPECT_EQ(two.size(), 4u + 2u);
}

TEST(PillarLook, TheSlotPillarsLookFollowsItsWorldHeight) {
    struct Case {
        float height;
        int look, parity;
    };
    // In these cases look 1 goes with parity 1, and look 2 with both 0 and -1. The negative height
    // matters because a C++ remainder keeps the sign, so code that tests for parity must not
    // expect only 0 and 1.
    for (Case c : {Case{2.6f, 1, 1}, Case{4.1f, 2, 0}, Case{-1.6f, 2, -1}, Case{0.f, 2, 0}}) {
        // No case expects 9, so a call that leaves the output unwritten fails the check.
        int parity = 9;
        EXPECT_EQ(game::NewPillarScript::PillarLook(c.height, &parity), c.look) << c.height;
        EXPECT_EQ(parity, c.parity) << c.height;
    }
}

// The slot object sits in a bare scene object, not inside the room, so a test can look at what the
// script creates under it without the room's other children.
class SideSlotTest : public SideRoomsTest {
  protected:
    // The fields are set after AddComponent but before a frame runs, so the script starts with its
    // room known. Each call overwrites slot_, and a test with two slots must save the first one
    // before making the second.
    game::NewPillarScript* Slot(game::NeedRoomBehaviour* room, bool preview = false) {
        auto* go = engine::GameObject::Create("Slot");
        // The height of 2.6 is one that PillarLook maps to look 1, which fits the "pillar1"
        // expected in the test below.
        go->transform()->set_position({1.9f, 2.6f, 0});
        auto* slot = go->AddComponent<game::NewPillarScript>();
        slot->ConnectedRoom = engine::Ref<game::NeedRoomBehaviour>(room);
        slot->Preview = preview;
        slot_ = go;
        return slot;
    }
    // A destroyed child can still be listed until its removal is carried out, so pending ones are
    // skipped. Null means the slot is empty.
    engine::GameObject* Made() const {
        for (auto* child : slot_->children())
            if (!child->IsPendingDestroy()) return child;
        return nullptr;
    }
    engine::GameObject* slot_ = nullptr;
};

// One slot is taken through its three states: a pillar while investors are locked, the button
// after the unlock, and nothing once the room's slot is filled.
TEST_F(SideSlotTest, APillarWhileInvestorsAreLockedThenTheAddRoomButton) {
    AddFloors({RoomType::Office, RoomType::Diner});
    auto* kitchen = dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(1));
    ASSERT_NE(kitchen, nullptr);
    auto* slot = Slot(kitchen);
    RunFrames(2);
    ASSERT_NE(Made(), nullptr);
    EXPECT_EQ(Made()->name(), "pillar1");
    // The slot object stands at x 1.9, but what it makes is placed at x 2.
    EXPECT_NEAR(Made()->transform()->position().x, 2, 1e-4f);
    EXPECT_TRUE(log().Contains("Added Event for Level: 1"));
    EXPECT_EQ(slot_->GetComponent<game::NewPillarScript>(), slot) << "it waits for the unlock";

    users->UnlockInvestors();
    RunFrames(2);
    // Looked up again, because the unlock replaces the pillar with another object and the earlier
    // one is gone.
    auto* made = Made();
    ASSERT_NE(made, nullptr);
    auto* button = made->GetComponent<game::UIAddRoomPillar>();
    ASSERT_NE(button, nullptr) << made->name();
    EXPECT_EQ(button->YPosition, 1);
    EXPECT_EQ(button->ConnectedRoom.get(), kitchen);
    // Once the button exists the script has removed itself; from here the button reacts to the
    // room alone.
    EXPECT_EQ(slot_->GetComponent<game::NewPillarScript>(), nullptr);
    // Its face is the round "+" picture, not the engine's plain white square.
    auto* face = made->GetComponentInChildren<engine::ui::Button>()->GetComponent<engine::ui::Image>();
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->sprite && !face->sprite->isPlaceholder);

    // Filling the slot takes the button away.
    kitchen->RoomSlotSet = true;
    // The button is not told about the change by a call, so frames must run before it has gone.
    RunFrames(2);
    EXPECT_EQ(Made(), nullptr);
}

// Two slots share one popup, so a purchase must reach the button clicked last and leave the other
// one standing.
TEST_F(SideSlotTest, AClickOpensTheSideRoomPopupForItsFloorAndABuyRemovesTheLastClickedButton) {
    AddFloors({RoomType::Office, RoomType::Toilet, RoomType::Funzone});
    users->UnlockInvestors();
    auto* toilet = dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(1));
    auto* funzone = dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(2));
    ASSERT_TRUE(toilet && funzone);
    Slot(toilet);
    auto* first = slot_;
    Slot(funzone);
    auto* second = slot_;
    RunFrames(2);
    // Does the same as Made, but for a slot passed in, since slot_ only remembers the latest one.
    auto buttonOf = [](engine::GameObject* s) -> game::UIAddRoomPillar* {
        for (auto* c : s->children())
            if (auto* b = c->GetComponent<game::UIAddRoomPillar>(); b && !c->IsPendingDestroy()) return b;
        return nullptr;
    };
    auto* b1 = buttonOf(first);
    auto* b2 = buttonOf(second);
    ASSERT_TRUE(b1 && b2);

    // The order matters: the other floor's button first, then the same button twice. Neither the
    // earlier button nor the repeated click may leave an extra listener on EventRoomBought.
    b2->OnClickButton();
    b1->OnClickButton();
    b1->OnClickButton();
    RunFrames(1);
    ASSERT_FALSE(OpenPopups().empty());
    // Several clicks may have left more than one popup open, so the last entry is the one to
    // check.
    EXPECT_EQ(OpenPopups().back(), "UIAddSideRoom");
    auto* add = dynamic_cast<game::UIAddSideRoom*>(popups->ActivePopups().back()->PopupComponent());
    ASSERT_NE(add, nullptr);
    // The toilet is on floor 1, which is the floor of the button clicked last.
    EXPECT_EQ(add->lastOpenedHeight, 1);
    EXPECT_EQ(add->EventRoomBought.size(), 1u) << "only the last clicked button listens";

    // The event is raised by hand in place of a real purchase, so no side room is built and only
    // the listening button reacts.
    add->EventRoomBought.Invoke();
    RunFrames(1);
    EXPECT_EQ(buttonOf(first), nullptr);
    EXPECT_NE(buttonOf(second), nullptr);
}

class PanelTest : public SideRoomsTest {
  protected:
    // The base setup comes first, because the panel and the boss point service depend on the
    // services and the player it prepares. The menu is assigned before the first frame, so the
    // panel already has it when it starts.
    void SetUp() override {
        SideRoomsTest::SetUp();
        boss = game::ServiceManager::GetService<game::BossPointService>();
        panel = game::BuildNewRoomPanel();
        // The menu's object stays inactive: only its preview state and event are used.
        engine::GameObject* holder = engine::GameObject::Create("GameMenu");
        holder->SetActive(false);
        menu = holder->AddComponent<game::GameMenu>();
        panel->Menu = engine::Ref<game::GameMenu>(menu);
        RunFrames(1);
    }
    // Hiding affects NewRoomPart and not the panel object, so the panel can still react to level
    // changes and menu events while nothing is shown.
    bool Shown() const { return panel->NewRoomPart->activeSelf(); }
    game::BossPointService* boss = nullptr;
    game::NewRoomPanel* panel = nullptr;
    /// Places or drops a stand-in for the menu's placement preview.
    void SetPreview(bool on) {
        // The reference is not cleared by hand. DestroyImmediate makes it read as empty at once,
        // which the tests need because they press a button in the same frame.
        if (on)
            menu->currentPreview = engine::Ref<engine::GameObject>(engine::GameObject::Create("Preview"));
        else if (menu->currentPreview)
            engine::Object::DestroyImmediate(menu->currentPreview.get());
    }
    game::GameMenu* menu = nullptr;
};

// The panel shows only while the floor count is below both the limit and MaxLevelMoon.
TEST_F(PanelTest, ThePanelFollowsTheTopFloorAndHidesAtTheLimitAndAboveTheMoon) {
    const int moon = game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    ASSERT_GT(moon, 3);
    struct Case {
        int floors, limit;
        bool shown;
    };
    // Cases with a limit of moon + 5 leave the moon as the only reason to hide: moon floors are
    // hidden and moon - 1 are shown. With 12 as the limit, 11 floors are shown and 12 are not.
    for (Case c : {Case{2, 12, true}, Case{12, 12, false}, Case{11, 12, true}, Case{moon, moon + 5, false},
                   Case{moon + 1, moon + 5, false}, Case{moon - 1, moon + 5, true}}) {
        SCOPED_TRACE(testing::Message() << c.floors << " of " << c.limit);
        factoryService->set_MaxLevels(c.limit);
        // No frame runs between the setters and the checks, so the panel has to follow each write
        // immediately.
        factoryService->set_CurrentLevels(c.floors);
        EXPECT_EQ(Shown(), c.shown);
        // The height is taken from the floor count even while the panel is hidden: 2 floors give 2
        // * 1.5 - 1.9 = 1.1.
        EXPECT_NEAR(panel->transform()->localPosition().y, c.floors * 1.5f - 1.9f, 1e-4f);
    }

    // The limit written again (a floor bought in the boss shop) shows the price of the next one.
    factoryService->set_CurrentLevels(12);
    factoryService->set_MaxLevels(13);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(panel->NextLevelBossPrice->text(), boss->GetpriceMoreLevel().ToString());
}

TEST_F(PanelTest, RemovingAPreviewShowsThePanelOnlyBelowTheLimitAndTheMoon) {
    const int moon = game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon;
    struct Case {
        int floors, limit;
        bool shown;
    };
    for (Case c : {Case{3, 12, true}, Case{12, 12, false}, Case{moon + 2, moon + 9, false}}) {
        SCOPED_TRACE(c.floors);
        factoryService->set_MaxLevels(c.limit);
        factoryService->set_CurrentLevels(c.floors);
        panel->NewRoomPart->SetActive(false);  // hidden while the preview was placed
        // The event must repeat the limit and moon tests and not simply show the panel again. With
        // moon + 2 floors the limit still has room, yet the panel stays hidden.
        menu->EventRemovePreview.Invoke();
        EXPECT_EQ(Shown(), c.shown);
    }
}

// A press goes through three outcomes: a locked room raises its type and leaves the panel up, a
// placed preview blocks the press, and an unlocked room raises its type and hides the panel.
TEST_F(PanelTest, RoomButtonsRaiseTheirTypeAndHideThePanelUnlessTheRoomIsLocked) {
    factoryService->set_CurrentLevels(2);
    std::vector<RoomType> raised;
    panel->EventRoomButtonClick.Add([&](RoomType t) { raised.push_back(t); });
    // The lookup uses at(), so a misspelt button name throws instead of adding an empty entry.
    auto press = [&](const char* name) { panel->ButtonByName.at(name)->Press(); };
    ASSERT_FALSE(boss->IsNeedRoomUnlocked(RoomType::Toilet)) << "a new player has the toilet locked";
    auto* toilet = panel->ButtonByName.at("Toilet").get();
    EXPECT_EQ(toilet->colors.normalColor, toilet->colors.disabledColor) << "a locked room looks disabled";

    press("Toilet");
    EXPECT_TRUE(Shown()) << "a locked room leaves the panel up";
    SetPreview(true);
    press("Office");
    // The list still holds just the toilet from the first press, so the office press during the
    // preview was dropped and not delayed.
    EXPECT_EQ(raised, std::vector<RoomType>{RoomType::Toilet}) << "nothing while a preview is placed";
    SetPreview(false);
    press("Office");
    EXPECT_FALSE(Shown());
    EXPECT_EQ(raised, (std::vector<RoomType>{RoomType::Toilet, RoomType::Office}));
}

/// Pillars and panel of a tower built from the templates.
class TowerPillarTest : public SideRoomsTest {
  protected:
    /// What stands in a room's side slot (x 2), or none.
    static engine::GameObject* SlotObject(game::RoomBehaviour* room) {
        // The slot is recognised by its world x of 2 within 0.001, whatever the object is, so it
        // finds a pillar as well as a button.
        for (auto* child : room->gameObject()->children())
            if (!child->IsPendingDestroy() && std::abs(child->transform()->position().x - 2) < 1e-3f) return child;
        return nullptr;
    }
    /// The floors the pillars under a room stand on, from the top down.
    static std::vector<int> PillarFloors(game::RoomBehaviour* room) {
        std::vector<int> floors;
        for (auto* child : room->gameObject()->children()) {
            // This reverses the floor height of 1.5 * floor - 1.9: a pillar at y 1.1 gives (1.1 +
            // 1.9) / 1.5 = 2. Rounding absorbs float error, and the x of 1.85 keeps out the slot's
            // own pillar, which stands at 2 and has a similar name.
            const engine::Vector3 p = child->transform()->position();
            if (child->name().rfind("pillar", 0) == 0 && std::abs(p.x - 1.85f) < 1e-3f)
                floors.push_back(static_cast<int>(std::lround((p.y + 1.9f) / 1.5f)));
        }
        return floors;
    }
};

TEST_F(TowerPillarTest, NeedRoomSlotsHoldAPillarThenTheAddRoomButtonAndSideRoomsStandOnPillars) {
    AddFloors({RoomType::Office, RoomType::Diner, RoomType::Toilet, RoomType::Funzone});
    EXPECT_EQ(SlotObject(tower->MainRoomOnFloor(0)), nullptr) << "side rooms stand only beside need rooms";
    // Floor 0 is the office; the three need rooms are on floors 1 to 3.
    for (int floor = 1; floor <= 3; ++floor) {
        engine::GameObject* slot = SlotObject(tower->MainRoomOnFloor(floor));
        ASSERT_NE(slot, nullptr) << floor;
        EXPECT_EQ(slot->name().rfind("pillar", 0), 0u) << "investors are locked";
        EXPECT_TRUE(PillarFloors(tower->MainRoomOnFloor(floor)).empty()) << "main rooms stand on the floor below";
    }

    users->UnlockInvestors();
    RunFrames(2);
    for (int floor = 1; floor <= 3; ++floor) {
        auto* room = dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(floor));
        engine::GameObject* slot = SlotObject(room);
        // A missing slot gives a null button, so the assertion reports the floor instead of the
        // test crashing.
        auto* button = slot ? slot->GetComponent<game::UIAddRoomPillar>() : nullptr;
        ASSERT_NE(button, nullptr) << floor;
        EXPECT_EQ(button->YPosition, floor);
        EXPECT_EQ(button->ConnectedRoom.get(), room);
    }

    // A side room built in a slot takes its button away and stands on pillars down to the ground.
    auto* machine = AddMachine(1, game::VendingMachineType::Energy);
    auto* playground = AddPlayground(3, game::InvestorType::Golf);
    ASSERT_TRUE(machine && playground);
    RunFrames(2);
    EXPECT_EQ(SlotObject(tower->MainRoomOnFloor(1)), nullptr);
    EXPECT_EQ(SlotObject(tower->MainRoomOnFloor(3)), nullptr);
    EXPECT_NE(SlotObject(tower->MainRoomOnFloor(2)), nullptr) << "the empty slot keeps its button";
    EXPECT_EQ(PillarFloors(machine), std::vector<int>{0});
    // The playground on floor 3 needs pillars on floors 2, 1 and 0, while the machine on floor 1
    // needs only the one on the ground.
    EXPECT_EQ(PillarFloors(playground), (std::vector<int>{2, 1, 0}));
}

TEST_F(TowerPillarTest, ThePanelStandsAboveTheTopFloorAndHidesAtTheFloorLimit) {
    auto* boss = game::ServiceManager::GetService<game::BossPointService>();
    factoryService->set_MaxLevels(3);
    // The template has to be registered before Instantiate can find it under its path.
    game::RegisterNewRoomPanelTemplate();
    engine::GameObject* go = engine::Templates::Instantiate(game::kNewRoomPanelPath, tower->transform());
    auto* panel = go ? go->GetComponent<game::NewRoomPanel>() : nullptr;
    ASSERT_NE(panel, nullptr);
    RunFrames(1);
    // The floor count is checked first, so a tower that did not grow is not mistaken for a panel
    // that did not follow.
    auto expect = [&](int floors, bool shown) {
        SCOPED_TRACE(floors);
        EXPECT_EQ(factoryService->CurrentLevels(), floors);
        EXPECT_NEAR(panel->transform()->position().y, game::FactoryBehaviour::FloorY(floors), 1e-4f);
        EXPECT_EQ(panel->NewRoomPart->activeSelf(), shown);
    };
    expect(0, true);
    AddFloors({RoomType::Office, RoomType::Diner});
    expect(2, true);
    AddFloors({RoomType::Office});
    expect(3, false);

    // One more floor bought in the boss shop: the panel comes back with the price of the next.
    factoryService->set_MaxLevels(4);
    expect(3, true);
    EXPECT_EQ(panel->NextLevelBossPrice->text(), boss->GetpriceMoreLevel().ToString());
    // Lowering the limit to the current count hides the panel again at once, without a frame in
    // between.
    factoryService->set_MaxLevels(3);
    expect(3, false);
    // Level 2 is the top one of floors 0 to 2. Selling it leaves two floors under a limit of
    // three, so the panel returns and moves down.
    tower->SellLevel(2);
    RunFrames(2);
    expect(2, true);
}

// Each target gets a different pure colour, so a mix-up between text, outline and line would show.
TEST_F(SideRoomsTest, LineTextColoursItsTextsOutlinesAndLine) {
    auto* go = engine::GameObject::Create("Line");
    auto* line = go->AddComponent<game::LineText>();
    auto* texts = engine::GameObject::Create("Texts", go->transform());
    line->InnerLineText = engine::Ref<engine::ui::Text>(texts->AddComponent<engine::ui::Text>());
    line->InnerTextOutline = engine::Ref<engine::ui::Outline>(texts->AddComponent<engine::ui::Outline>());
    line->LineRenderer = engine::Ref<engine::SpriteRenderer>(go->AddComponent<engine::SpriteRenderer>());
    line->TextColor = {1, 0, 0, 1};
    line->TextOutlineColor = {0, 1, 0, 1};
    line->LineColor = {0, 0, 1, 1};
    // The colour fields are only stored until this call copies them to the three components.
    line->UpdateColors();
    EXPECT_EQ(line->InnerLineText->color, line->TextColor);
    EXPECT_EQ(line->InnerTextOutline->effectColor, line->TextOutlineColor);
    EXPECT_EQ(line->LineRenderer->color, line->LineColor);
}

}  // namespace
}  // namespace siderooms_test
