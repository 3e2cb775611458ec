// A staffed tower fills a daily project by its own work within a game day.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/popup/i_popup.h"
#include "framework/registry/service_manager.h"
#include "play_fixture.h"
#include "progression/buff_service.h"
#include "progression/quest_service.h"
#include "ui/popups/ui_quest_reward.h"

namespace play_test {
namespace {

using game::EmployeeSubType;
using game::HexavigesimalNumber;

// Runs a two-office tower with a diner until the first of today's quests, rewritten to a small
// fixed demand, leaves the running state, then claims its reward through the popup. The quest must
// be rewritten before it is selected, and the progress listener added before frames are stepped,
// so that no report is missed.
TEST_F(PlayTest, AStaffedTowerFillsAProjectByItsWork) {
    RecordBuilder record;
    record
        .Office({EmployeeSubType::Basis_Programmer, EmployeeSubType::Basis_Artist, EmployeeSubType::Basis_Lead,
                 EmployeeSubType::Basis_Designer})
        .Need(game::RoomType::Diner)
        .Office({EmployeeSubType::Basis_Programmer, EmployeeSubType::Basis_Support, EmployeeSubType::Basis_Janitor})
        .Transport(game::ElevatorType::Stairs, 0);
    const game::SaveData save = record.Build();
    Launch(&save);
    // Four from the first office and three from the second; a missing worker would make the later
    // wait meaningless.
    ASSERT_EQ(Staff(), 7);

    auto* quests = game::ServiceManager::GetService<game::QuestService>();
    quests->UnlockDailyQuests();
    auto quest = quests->TodaysQuests.at(0);
    // Twelve bubbles in all, from three of the roles hired above; the progress map below starts
    // the same keys at zero.
    quest->NeededBubbles = {{EmployeeSubType::Basis_Programmer, HexavigesimalNumber(6)},
                            {EmployeeSubType::Basis_Artist, HexavigesimalNumber(3)},
                            {EmployeeSubType::Basis_Lead, HexavigesimalNumber(3)}};
    quest->ProgressBubbles = {{EmployeeSubType::Basis_Programmer, {}},
                              {EmployeeSubType::Basis_Artist, {}},
                              {EmployeeSubType::Basis_Lead, {}}};
    quest->QuestRewardId = 3;  // a programmer energy drink in the shipped sheet
    ASSERT_TRUE(quests->QuestSelected(quest));
    // `lowest` keeps the smallest step between reports: 0.5 followed by 0.4 gives -0.1 and fails
    // the check below.
    float lastProgress = 0, lowest = 1;
    quests->QuestUpdateEvent.Add([&](float p) {
        lowest = std::min(lowest, p - lastProgress);
        lastProgress = p;
    });

    ASSERT_TRUE(RunGame(24, [&] { return quest->State != game::QuestState::Running; }))
        << "progress after a game day: " << quests->GetTotalQuestProgress();
    // The wait ends on any state other than Running, so completion is checked separately.
    EXPECT_EQ(quest->State, game::QuestState::Completed);
    EXPECT_EQ(lastProgress, 1.f);
    EXPECT_GE(lowest, 0.f) << "progress never goes back";
    // Exact equality also fails if bubbles beyond the need were counted.
    for (const auto& [type, needed] : quest->NeededBubbles) EXPECT_EQ(quest->ProgressBubbles.at(type), needed);
    EXPECT_EQ(users->User()->StreakProgress[0], game::QuestState::Completed);

    game::UIQuestReward* popup = nullptr;
    for (game::IPopup* p : popups->ActivePopups())
        if (auto* reward = dynamic_cast<game::UIQuestReward*>(p)) popup = reward;
    ASSERT_NE(popup, nullptr);
    auto* buffs = game::ServiceManager::GetService<game::BuffService>();
    // Inactive before the click, so the check after it shows that claiming started the buff.
    ASSERT_FALSE(buffs->IsBuffActiveShopId(3));
    popup->OnClaimClick();
    EXPECT_TRUE(buffs->IsBuffActiveShopId(3));
    EXPECT_TRUE(ErrorLines().empty()) << ::testing::PrintToString(ErrorLines());
}

}  // namespace
}  // namespace play_test
