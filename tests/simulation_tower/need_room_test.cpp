// Need rooms of a tower built from the templates: the capacity with the ticket upgrades, the fill
// bar and particles following the visitors, a visit filling the room while the next visitor goes
// home, the upgraded room's happiness and look, and the room previews.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/ui/graphic.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/resources/resources_helper.h"
#include "progression/buff_service.h"
#include "progression/ticket_service.h"
#include "simulation/employees/employee_behaviour.h"
#include "simulation/employees/employee_data.h"
#include "simulation/happiness_service.h"
#include "simulation/pillars/new_pillar_script.h"
#include "simulation/rooms/need_room_behaviour.h"
#include "simulation/tasks/task_hide.h"
#include "simulation/tasks/task_need_room.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/preview_behaviour.h"
#include "tower_fixture.h"

namespace tower_test {
namespace {

using game::RoomType;

class NeedRoomTest : public TowerTest {
  protected:
    void SetUp() override {
        TowerTest::SetUp();
        // The services are looked up after the base set-up and belong to the service manager; the
        // fixture only borrows them.
        tickets = game::ServiceManager::GetService<game::TicketService>();
        happiness = game::ServiceManager::GetService<game::HappinessService>();
    }
    game::NeedRoomBehaviour* NeedRoomOn(int floor) const {
        return dynamic_cast<game::NeedRoomBehaviour*>(tower->MainRoomOnFloor(floor));
    }
    /// A bare visitor (no task loop) standing at the room.
    game::EmployeeBehaviour* Visitor(game::NeedRoomBehaviour* room) {
        // The visitor has no desk and is not on the staff list, so only the room's own bookkeeping
        // is affected by it.
        auto* go = engine::GameObject::Create("Visitor");
        go->transform()->set_position(room->transform()->position());
        return go->AddComponent<game::EmployeeBehaviour>();
    }
    /// The particle rate of an empty room is 0; each visitor adds the template's rate.
    static float ParticleRate(game::NeedRoomBehaviour* room) { return room->Particles->emissionRate; }
    static std::vector<std::string> ShownTexts(game::FloatingTextPresets preset) {
        std::vector<std::string> out;
        // The list can hold dead references and hidden texts, and these are passed over. A visible
        // entry without a text part still counts, as an empty string, so it cannot go unnoticed.
        for (auto& ref : game::FloatingTextBehaviour::AllFloatingTexts)
            if (auto* t = ref.get(); t && t->Preset == preset && t->Container() && t->Container()->activeSelf())
                out.push_back(t->Text ? t->Text->text() : std::string());
        return out;
    }

    game::TicketService* tickets = nullptr;
    game::HappinessService* happiness = nullptr;
};

struct CapacityCase {
    const char* name;
    RoomType type;
    // The effect number handed to UpgradeTicket; each of the three room types has its own.
    int ticketEffect;
    // Capacity grows by exactly this much, one place per upgrade.
    int upgrades;
};

// gtest finds this through the parameter's namespace and prints the name; otherwise a failure
// would show the struct as raw bytes.
void PrintTo(const CapacityCase& c, std::ostream* os) { *os << c.name; }

class NeedRoomCapacityTest : public NeedRoomTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(NeedRoomCapacityTest, TheTicketUpgradesAddToTheBaseCapacityAndTheBarAndParticlesFollowTheVisitors) {
    const CapacityCase c = GetParam();
    AddFloors({RoomType::Office, c.type});
    auto* room = NeedRoomOn(1);
    ASSERT_NE(room, nullptr);
    // Both are followed without a check from here on, so the test has to stop if either is
    // missing.
    ASSERT_TRUE(room->FillBar && room->Particles) << "the template gives every need room both";
    const int base = game::LoadPartsOfConfig::GetNeedRoomCapacity(c.type);
    ASSERT_GT(base, 0);
    EXPECT_EQ(room->GetMaxCapacity(), base);
    EXPECT_FLOAT_EQ(room->FillBar->fillAmount, 0.f);
    EXPECT_FLOAT_EQ(ParticleRate(room), 0.f);

    // An upgrade bought while the room stands counts at once.
    ASSERT_TRUE(tickets->UpgradeTicket(c.ticketEffect, 0, static_cast<float>(c.upgrades)));
    // The new capacity is also the divisor of the fill bar, so every later fraction depends on the
    // upgrade having been counted.
    const int capacity = base + c.upgrades;
    ASSERT_EQ(room->GetMaxCapacity(), capacity);

    std::vector<game::EmployeeBehaviour*> visitors;
    // Visitors enter one by one, and after each the bar must show the share of places taken: with
    // 2 of 4 inside it would stand at 0.5.
    for (int i = 1; i <= capacity; ++i) {
        visitors.push_back(Visitor(room));
        ASSERT_TRUE(room->RegisterEmployee(visitors.back())) << i;
        EXPECT_EQ(room->currentlyInside(), i);
        EXPECT_FLOAT_EQ(room->FillBar->fillAmount, static_cast<float>(i) / static_cast<float>(capacity));
    }
    // The rate per visitor is worked out from the full room, so the test needs no number from the
    // template. The way back down then checks that it is the same for every visitor.
    const float perVisitor = ParticleRate(room) / static_cast<float>(capacity);
    EXPECT_GT(perVisitor, 0.f);
    auto* refused = Visitor(room);
    EXPECT_FALSE(room->RegisterEmployee(refused));
    EXPECT_FALSE(room->FreeSpace());
    EXPECT_FLOAT_EQ(room->FillBar->fillAmount, 1.f);
    EXPECT_EQ(static_cast<int>(room->CurrentInhabitants().size()), capacity);

    // Someone who was turned away may still sign off, and this must not take a place from those
    // inside.
    room->UnregisterEmployee(refused);
    EXPECT_EQ(room->currentlyInside(), capacity) << "a refused visitor never counted";
    // left is both the index of the visitor who goes and the number who remain. From 4 visitors,
    // index 3 leaves first and 3 stay, down to index 0 and an empty room.
    for (int left = capacity - 1; left >= 0; --left) {
        room->UnregisterEmployee(visitors[static_cast<std::size_t>(left)]);
        EXPECT_EQ(room->currentlyInside(), left);
        EXPECT_FLOAT_EQ(room->FillBar->fillAmount, static_cast<float>(left) / static_cast<float>(capacity));
        EXPECT_FLOAT_EQ(ParticleRate(room), perVisitor * static_cast<float>(left));
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, NeedRoomCapacityTest,
                         ::testing::Values(CapacityCase{"KitchenPlusOne", RoomType::Diner, 121, 1},
                                           CapacityCase{"ToiletPlusTwo", RoomType::Toilet, 122, 2},
                                           CapacityCase{"FunZonePlusThree", RoomType::Funzone, 123, 3}),
                         [](const ::testing::TestParamInfo<CapacityCase>& info) {
                             return std::string(info.param.name);
                         });

// Needs no tower, since the capacity is asked of the room data alone. An office record can be
// created; it is the question for its capacity that throws.
TEST(NeedRoomData, OnlyTheThreeNeedRoomTypesHaveACapacity) {
    game::NeedRoomData office(RoomType::Office);
    try {
        (void)office.Capacity();
        FAIL() << "an office has no need-room capacity";
    } catch (const std::out_of_range& e) {
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with "type".
        EXPECT_EQ(std::string(e.what()).rfind("type", 0), 0u) << e.what();
    }
}

// Sends one visitor more than the kitchen holds, all at once, and follows both outcomes until the
// kitchen is empty again.
TEST_F(NeedRoomTest, VisitorsFillTheKitchenTheNextSpendsTheVisitAtHomeAndTheKitchenEmptiesAgain) {
    AddFloors({RoomType::Office, RoomType::Diner});
    auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(0));
    auto* kitchen = NeedRoomOn(1);
    ASSERT_TRUE(office && kitchen);
    const int capacity = kitchen->GetMaxCapacity();
    // The loop below uses desks 0 to capacity, which is capacity + 1 desks, and an office has
    // four.
    ASSERT_LT(capacity, 4) << "one office seats a visitor more than the kitchen holds";
    for (int i = 0; i <= capacity; ++i)
        ASSERT_NE(
            tower->HireWorker(game::EmployeeData(game::Employee::Programmer, game::EmployeeSubType::Basis_Programmer),
                              false, office->Desks[static_cast<std::size_t>(i)].get(), true, true),
            nullptr);
    RunFrames(2);
    std::vector<game::EmployeeBehaviour*> staff;
    for (auto& e : tower->AllEmployees) staff.push_back(e.get());
    ASSERT_EQ(static_cast<int>(staff.size()), capacity + 1);
    happiness->SetHappiness(80);
    // All are sent before a frame runs, so they compete for the same places.
    for (auto* e : staff)
        e->ForceTask(std::make_shared<game::Task_NeedRoom>(e, e->GetTasks(), RoomType::Diner, nullptr, 0));
    RunFrames(1);

    // The one left over is found by its missing target rather than by its position in the list, so
    // the test does not depend on who is admitted first.
    int admitted = 0;
    game::EmployeeBehaviour* atHome = nullptr;
    for (auto* e : staff) {
        if (e->targetForNeed.get() == kitchen)
            ++admitted;
        else
            atHome = e;
    }
    EXPECT_EQ(admitted, capacity);
    ASSERT_NE(atHome, nullptr);
    EXPECT_EQ(atHome->targetForNeed.get(), nullptr);
    EXPECT_EQ(kitchen->currentlyInside(), capacity);
    EXPECT_FLOAT_EQ(kitchen->FillBar->fillAmount, 1.f);
    EXPECT_GT(kitchen->Particles->emissionRate, 0.f);
    EXPECT_NEAR(happiness->currentHappiness(), 80 - game::LoadPartsOfConfig::Happiness.DecreaseNoNeedRoom, 1e-3)
        << "only the visitor sent home costs happiness";
    bool hidesWithoutRoom = false;
    // The hiding task is looked for in the whole queue, because its place there is not fixed. One
    // without a room stands for the visit at home.
    for (const auto& task : atHome->GetTasks())
        if (auto* hide = dynamic_cast<game::Task_Hide*>(task.get())) hidesWithoutRoom = !hide->room;
    EXPECT_TRUE(hidesWithoutRoom) << "the visit at home belongs to no room";

    // The visits end and every visitor leaves the kitchen.
    ASSERT_TRUE(RunUntil([&] { return kitchen->currentlyInside() == 0; }, 20000, 0.05));
    // The wait above ended on the count alone. The list of visitors, the bar and the particles
    // have to have followed it to zero.
    EXPECT_TRUE(kitchen->CurrentInhabitants().empty());
    EXPECT_FLOAT_EQ(kitchen->FillBar->fillAmount, 0.f);
    EXPECT_FLOAT_EQ(kitchen->Particles->emissionRate, 0.f);
}

TEST_F(NeedRoomTest, AnUpgradedRoomAddsTwoHappinessAndShowsItOverTheVisitorThreeSecondsLater) {
    AddFloors({RoomType::Office, RoomType::Diner, RoomType::Toilet});
    auto* kitchen = NeedRoomOn(1);
    auto* toilet = NeedRoomOn(2);
    ASSERT_TRUE(kitchen && toilet);
    // The buff is the kitchen's own, so the toilet stays at level 0 and serves as the comparison.
    game::ServiceManager::GetService<game::BuffService>()->GetBuff(kitchen->UpgradeBuffId, false);
    ASSERT_EQ(kitchen->NeedRoomLevel(), 1);
    ASSERT_EQ(toilet->NeedRoomLevel(), 0);
    happiness->SetHappiness(50);

    toilet->RegisterEmployee(Visitor(toilet));
    EXPECT_FLOAT_EQ(happiness->currentHappiness(), 50.f) << "a room that is not upgraded adds nothing";
    // Starting from 50 and with nothing added by the toilet, the kitchen's visitor brings the
    // level to 52 at once; only the floating text is delayed.
    kitchen->RegisterEmployee(Visitor(kitchen));
    EXPECT_FLOAT_EQ(happiness->currentHappiness(), 52.f);
    RunFrames(170);  // under 3 s
    EXPECT_TRUE(ShownTexts(game::FloatingTextPresets::ArtistHappiness).empty());
    // 170 frames are about 2.83 s and 190 about 3.17 s, so the text must appear between the two.
    RunFrames(20);
    // Comparing the whole list also rules out a second text, such as one for the toilet's visitor.
    EXPECT_EQ(ShownTexts(game::FloatingTextPresets::ArtistHappiness), std::vector<std::string>{"2"});
}

TEST_F(NeedRoomTest, ARoomRestoredUpgradedShowsTheUpgradedPictureAfterItsBuffHasEnded) {
    AddFloors({RoomType::Office});
    auto* kitchen = dynamic_cast<game::NeedRoomBehaviour*>(AddFloor(RoomType::Diner));
    ASSERT_NE(kitchen, nullptr);
    kitchen->SetNeedRoomLevel(1);  // as the restore does before the room starts
    RunFrames(2);
    // No buff is granted in this test, so the picture can come only from the stored level. The
    // buff id is merely the key for looking up the expected name.
    const std::string upgraded = game::ResourcesHelper::NeedRoomUpgradeSprites().at(kitchen->UpgradeBuffId);
    EXPECT_EQ(kitchen->SpriteRenderer->sprite->name, upgraded);
}

TEST_F(NeedRoomTest, ANeedRoomPreviewShowsTheUpgradedLookWhileItsBuffRunsAndAPillarInItsSlot) {
    AddFloors({RoomType::Office});
    // Granted before any preview is placed, as the previews are expected to show it.
    game::ServiceManager::GetService<game::BuffService>()->GetBuff(13, false);  // the kitchen's upgrade
    struct Case {
        RoomType type;
        bool upgraded, pillar;
    };
    // The toilet has no running buff of its own and shows the plain look, which proves that the
    // kitchen's buff does not spill over. The office is no need room and gets no pillar either.
    for (Case c : {Case{RoomType::Diner, true, true}, Case{RoomType::Toilet, false, true},
                   Case{RoomType::Office, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        game::RoomDataPtr data = c.type == RoomType::Office
                                     ? game::RoomDataPtr(std::make_shared<game::OfficeRoomData>(RoomType::Office))
                                     : game::RoomDataPtr(std::make_shared<game::NeedRoomData>(c.type));
        // Row 1 is the slot directly above the one office that was built, and the first flag asks
        // for a preview instead of a real room.
        engine::GameObject* go = tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, 1}, true, false);
        ASSERT_NE(go, nullptr);
        RunFrames(2);
        auto* preview = go->GetComponent<game::PreviewBehaviour>();
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(preview->SpriteRenderer, nullptr);
        const auto& upgradedSprites = game::ResourcesHelper::NeedRoomUpgradeSprites();
        // An id of -1 means no buff. The id is looked up with count before at is called, because
        // at throws on a missing key.
        const bool showsUpgrade = preview->BuffId != -1 && upgradedSprites.count(preview->BuffId) &&
                                  preview->SpriteRenderer->sprite->name == upgradedSprites.at(preview->BuffId);
        EXPECT_EQ(showsUpgrade, c.upgraded);
        EXPECT_EQ(static_cast<bool>(preview->PillarObject), c.pillar);
        // A separate reference is kept so that the pillar's end can be checked without going
        // through the preview.
        const engine::Ref<engine::GameObject> pillar = preview->PillarObject;
        if (c.pillar) {
            EXPECT_NEAR(pillar->transform()->position().x, 2, 1e-4f);
            preview->DestroyPillar();
            RunFrames(1);
            EXPECT_FALSE(pillar);
        }
        const engine::Ref<engine::GameObject> previewObject(go);
        preview->DestroyPreview();
        // The preview has to be gone before the next round, which places its own in the same slot.
        RunFrames(1);
        EXPECT_FALSE(previewObject);
    }
    // The single level is the office from the start of the test.
    EXPECT_EQ(factoryService->CurrentLevels(), 1) << "previews build nothing";
}

}  // namespace
}  // namespace tower_test
