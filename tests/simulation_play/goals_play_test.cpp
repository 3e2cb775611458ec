// A new player's tower built floor by floor on the shipped sheets: the height goals pay as the
// floors come, daily projects unlock at floor 10, spies at floor 12, and a spy lands in the top
// office at once. A mini quest's reward is paid once across relaunches.
#include <gtest/gtest.h>

#include <memory>

#include "framework/registry/service_manager.h"
#include "play_fixture.h"
#include "progression/height_goal_service.h"
#include "progression/mini_quest_service.h"
#include "progression/spy_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_data.h"
#include "ui/popups/ui_blimp_unlock.h"
#include "ui/popups/ui_quest_reward.h"

namespace play_test {
namespace {

// The helpers work on the fixture's live tower and popup module, so both need a successful Launch
// first.
class GoalsPlayTest : public PlayTest {
  protected:
    // Floors count from zero, so the current level is also the index of the first free one: at
    // level 5 the office goes to floor 5 and the level becomes 6. The level must be read before it
    // is raised, or the room would leave a gap below it.
    void BuildFloor() {
        auto data = std::make_shared<game::OfficeRoomData>(game::RoomType::Office);
        ASSERT_NE(tower->PlaceRoom(data, {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, false),
                  nullptr);
        tower->SetBuildingLevel(tower->BuildingLevel() + 1);
        // A fifth of a game hour, 6 game seconds, gives the goals and popups frames in which to
        // react to the new height.
        RunGame(0.2);
    }
    // The pointers are borrowed from the popup module. A relaunch replaces that module, so the
    // list has to be taken again afterwards.
    std::vector<game::UIQuestReward*> RewardPopups() const {
        std::vector<game::UIQuestReward*> out;
        for (game::IPopup* p : popups->ActivePopups())
            if (auto* popup = dynamic_cast<game::UIQuestReward*>(p)) out.push_back(popup);
        return out;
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
    // Held by reference, so the later checks read the user's current state and not a copy from the
    // start.
    const game::UserData& user = *users->User();
    EXPECT_EQ(user.ThisTimeHeighest, 5);

    while (Floors() < 10) BuildFloor();
    EXPECT_TRUE(user.QuestsUnlocked);
    // The unlocks are checked apart: at ten floors one popup has come and spies are still locked,
    // at twelve the count is two.
    EXPECT_FALSE(user.SpyUnlocked);
    EXPECT_EQ(UnlockPopups(), 1);
    BuildFloor();
    BuildFloor();
    EXPECT_EQ(Floors(), 12);
    EXPECT_TRUE(user.SpyUnlocked);
    EXPECT_EQ(UnlockPopups(), 2);

    // Floor index 11 is the top of twelve floors.
    auto* top = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(11));
    ASSERT_NE(top, nullptr);
    auto* spy = dynamic_cast<game::SpyBehaviour*>(top->ActiveSpy.get());
    ASSERT_NE(spy, nullptr) << "a spy comes into the top office at once";
    // RunGame returns true on the frame the spy lands, and false if a whole game hour passes
    // first.
    EXPECT_TRUE(RunGame(1, [&] { return spy->landed; })) << "and lands there";
    EXPECT_FLOAT_EQ(top->RoomWorkSpeedMultiplier, 1 - spy->DistractionValue);
    // Whole vectors are compared, so the order and any duplicate count as well as the members.
    EXPECT_EQ(user.LockedHeightGoals, (std::vector<std::int32_t>{1, 2, 4, 5, 6, 8}));
    EXPECT_TRUE(ErrorLines().empty()) << ::testing::PrintToString(ErrorLines());
}

TEST_F(GoalsPlayTest, ADoneQuestWhoseRewardIsNotClaimedIsPaidOnceAfterARelaunch) {
    Launch(nullptr);
    auto* quests = game::ServiceManager::GetService<game::MiniQuestService>();
    // Scripted quest 5: earn 4000, paid with 20 premium.
    quests->ForceQuest(5);
    // The quest is forced before the money comes, so that the 4000 is earned while it runs.
    users->AddCurrency(game::HexavigesimalNumber(4000), game::OfferType::SoftCurrencyOffer);
    ASSERT_NE(quests->Running(), nullptr);
    ASSERT_TRUE(quests->Running()->QuestDone);
    ASSERT_EQ(RewardPopups().size(), 1u);
    // Read once the quest is done but before the claim, so any later rise is the reward alone.
    const int premium = users->User()->CurrentPremium();

    Relaunch();  // quit before the claim
    // The relaunch rebuilt the service registry, so the pointer from before it must not be used.
    // The fixture renews its own members.
    quests = game::ServiceManager::GetService<game::MiniQuestService>();
    ASSERT_NE(quests->Running(), nullptr);
    EXPECT_TRUE(quests->Running()->QuestDone);
    auto open = RewardPopups();
    ASSERT_EQ(open.size(), 1u) << "the reward is offered again";
    open[0]->OnClaimClick();
    // The payment may take some frames. The wait ends on any change of the balance, and the next
    // line checks the amount.
    EXPECT_TRUE(RunGame(1, [&] { return users->User()->CurrentPremium() != premium; }));
    EXPECT_EQ(users->User()->CurrentPremium(), premium + 20);

    Relaunch();
    EXPECT_TRUE(RewardPopups().empty()) << "paid once";
    EXPECT_EQ(game::ServiceManager::GetService<game::MiniQuestService>()->Running(), nullptr);
    // Half a game hour leaves time for a second payment to show before the balance is read again.
    RunGame(0.5);
    EXPECT_EQ(users->User()->CurrentPremium(), premium + 20);
    EXPECT_TRUE(ErrorLines().empty()) << ::testing::PrintToString(ErrorLines());
}

}  // namespace
}  // namespace play_test
