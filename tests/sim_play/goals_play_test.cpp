// A new player's tower built floor by floor on the shipped sheets: the height goals pay as the
// floors come, daily projects unlock at floor 10, spies at floor 12, and a spy lands in the top
// office at once.
#include <gtest/gtest.h>

#include <memory>

#include "framework/registry/service_manager.h"
#include "play_fixture.h"
#include "progression/height_goal_service.h"
#include "progression/spy_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_data.h"
#include "ui/popups/ui_blimp_unlock.h"

namespace play_test {
namespace {

class GoalsPlayTest : public PlayTest {
  protected:
    void BuildFloor() {
        auto data = std::make_shared<game::OfficeRoomData>(game::RoomType::Office);
        ASSERT_NE(tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, false),
                  nullptr);
        tower->SetBuildingLevel(tower->BuildingLevel() + 1);
        RunGame(0.2);
    }
    int UnlockPopups() const {
        int n = 0;
        for (game::IPopup* p : popups->ActivePopups()) n += dynamic_cast<game::UIBlimpUnlock*>(p) != nullptr;
        return n;
    }
};

TEST_F(GoalsPlayTest, ATowerBuiltToTwelveFloorsUnlocksProjectsAtTenAndSpiesAtTwelve) {
    Launch(nullptr);
    // As the scene Game starts: the first offices, then the height goals.
    tower->BuildTutorialOffice();
    game::ServiceManager::GetService<game::HeightGoalService>()->InitializeInScene();
    RunGame(0.2);
    const game::UserData& user = *users->User();
    EXPECT_EQ(user.ThisTimeHeighest, 5);

    while (Floors() < 10) BuildFloor();
    EXPECT_TRUE(user.QuestsUnlocked);
    EXPECT_FALSE(user.SpyUnlocked);
    EXPECT_EQ(UnlockPopups(), 1);
    BuildFloor();
    BuildFloor();
    EXPECT_EQ(Floors(), 12);
    EXPECT_TRUE(user.SpyUnlocked);
    EXPECT_EQ(UnlockPopups(), 2);

    auto* top = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(11));
    ASSERT_NE(top, nullptr);
    game::SpyBehaviour* spy = top->ActiveSpy.get();
    ASSERT_NE(spy, nullptr) << "a spy comes into the top office at once";
    EXPECT_TRUE(RunGame(1, [&] { return spy->landed; })) << "and lands there";
    EXPECT_FLOAT_EQ(top->RoomWorkSpeedMultiplier, 1 - spy->DistractionValue);
    EXPECT_EQ(user.LockedHeightGoals, (std::vector<std::int32_t>{1, 2, 4, 5, 6, 8}));
    EXPECT_TRUE(ErrorLines().empty()) << ::testing::PrintToString(ErrorLines());
}

}  // namespace
}  // namespace play_test
