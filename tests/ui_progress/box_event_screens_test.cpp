// The goody box's popup (paid once, doubled only after a video's reward), the mini-quest popup's
// texts, and the event overview and reward collection opened by their template paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/event_data.h"
#include "engine/core/prefs.h"
#include "engine/io/datetime.h"
#include "framework/translation/translation_keys.h"
#include "progress_fixture.h"
#include "progression/mini_quest.h"
#include "progression/quest_reward.h"
#include "simulation/i_rewarded_videos.h"
#include "support/scripted_ads.h"
#include "ui/popups/ui_goody_box_popup.h"
#include "ui/popups/ui_mini_quests.h"
#include "ui/progress/event_screens.h"

namespace progress_test {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

// ---- The goody box --------------------------------------------------------------------------

// Shipped reward 8: 1000 money.
constexpr int kThousand = 8;

// Money is measured as a difference around each scenario, so the exact sums hold only while
// nothing else pays the player during the frames that run.
class GoodyScreenTest : public ProgressTest {
  protected:
    // Gives null when the popup on top is of another type, so each test asserts the pointer before
    // using it.
    game::UIGoodyBoxPopup* Tap() {
        goody->OnGoodyBoxClick(kThousand, -1);
        ui.Frames(2);
        return dynamic_cast<game::UIGoodyBoxPopup*>(popups->CurrentPopup());
    }
    /// Waits for the fly-ins to end and returns the money gained since before.
    double Gained(double before) {
        // An empty queue does not yet mean the money has landed, hence the further frames. They
        // also give a wrong second payment time to show up in the difference. The result of the
        // wait is ignored: after a timeout the caller's comparison of the sum has to fail.
        ui.Until([&] { return goody->rewardQueue.empty(); }, 600);
        ui.Frames(150);
        return Money() - before;
    }
};

TEST_F(GoodyScreenTest, TheBoxShowsItsAmountAndPaysOnceWhenCollected) {
    const double before = Money();
    game::UIGoodyBoxPopup* popup = Tap();
    ASSERT_NE(popup, nullptr);
    // The expected text goes through the game's own number type, so the check follows its
    // formatting of 1000 instead of fixing a spelling here.
    EXPECT_EQ(popup->AmountText->text(), "x" + game::HexavigesimalNumber(1000).ToString());
    EXPECT_FALSE(ui.Shows("UIGoodyBoxPopup/VideoButton")) << "no video is ever ready on the desktop";
    ASSERT_TRUE(ui.Press("UIGoodyBoxPopup/CollectButton"));
    EXPECT_DOUBLE_EQ(Gained(before), 1000);
}

TEST_F(GoodyScreenTest, ABoxClosedWithoutAnAnswerPaysItsPlainRewardOnce) {
    const double before = Money();
    game::UIGoodyBoxPopup* popup = Tap();
    ASSERT_NE(popup, nullptr);
    ui.Back();
    ui.Frames(2);
    // The popup is read after it has closed, so this relies on closing to switch the object off
    // and not to destroy it.
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_DOUBLE_EQ(Gained(before), 1000) << "the box is gone, so its reward is not";
}

TEST_F(GoodyScreenTest, OnlyAVideosRewardDoublesTheBox) {
    const double before = Money();
    game::UIGoodyBoxPopup* popup = Tap();
    ASSERT_NE(popup, nullptr);
    // The x2 press alone: the ad service has no video, nothing is pending.
    popup->OnVideoClick();
    // Losing and regaining the focus imitates the trip to a video and back. Without a reward in
    // between, the return must neither pay nor close the box.
    popup->OnApplicationFocus(false);
    popup->OnApplicationFocus(true);
    ui.Frames(2);
    EXPECT_FALSE(popup->collectVideoReward);
    ASSERT_TRUE(popup->gameObject()->activeSelf()) << "the plain collection stays open";
    EXPECT_DOUBLE_EQ(Money(), before);

    // The video's reward, then the focus back: paid twice, once.
    popup->CollectWithVideo();
    // The reward only sets the flag; the returning focus pays and clears it. The second return
    // must find nothing to pay: 2 x 1000 since the start is right, while 4000 would mean the
    // doubled reward was paid twice.
    popup->OnApplicationFocus(true);
    popup->OnApplicationFocus(true);
    EXPECT_FALSE(popup->collectVideoReward);
    EXPECT_DOUBLE_EQ(Gained(before), 2000);
}

class GoodyVideoScreenTest : public GoodyScreenTest {
  protected:
    // The scripted network is installed before the base set-up, so whatever that starts already
    // meets it.
    void SetUp() override {
        ads = testing_support::ScriptedAdNetwork::Install();
        GoodyScreenTest::SetUp();
    }
    std::shared_ptr<testing_support::ScriptedAdNetwork> ads;
};

TEST_F(GoodyVideoScreenTest, WithAVideoReadyTheX2ButtonShowsAndTheVideosRewardDoublesTheBox) {
    engine::PlayerPrefs::SetString(game::IRewardedVideos::kVideoAdsActivatedKey, "true");
    // Asserted, unlike the wait in Gained, because the next line dereferences the current ad. The
    // load is completed before the box is tapped, so the popup opens with a video ready.
    ASSERT_TRUE(ui.Until([&] { return ads->current() != nullptr; }, 200));
    ads->CompleteLoad();
    const double before = Money();
    game::UIGoodyBoxPopup* popup = Tap();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(ui.Press("UIGoodyBoxPopup/VideoButton"));
    ASSERT_EQ(ads->shownAd(), ads->current());
    ads->Watch(true);
    popup->OnApplicationFocus(true);
    EXPECT_DOUBLE_EQ(Gained(before), 2000);
}

// ---- The mini-quest popup's texts -----------------------------------------------------------

TEST_F(ProgressTest, MiniQuestDescriptionsFillTheGoalAndTheRoleWhenThereIsOne) {
    // The expected sentences are literal English, so the shipped texts must be loaded first.
    LoadShippedTexts();
    game::MiniQuest quest;
    quest.Trigger = game::MiniQuestTrigger::Hire;
    quest.GoalValue = game::HexavigesimalNumber(3);
    quest.EmployeeExtraTrigger = game::Employee::Programmer;
    EXPECT_EQ(game::UIMiniQuests::GoalDescription(quest), "Hire 3 Programmer.");
    // Default stands for no role: the word goes together with the space before it, giving "Hire
    // 3." and not "Hire 3 .".
    quest.EmployeeExtraTrigger = game::Employee::Default;
    EXPECT_EQ(game::UIMiniQuests::GoalDescription(quest), "Hire 3.");
    quest.Trigger = game::MiniQuestTrigger::Level;
    quest.GoalValue = game::HexavigesimalNumber(12);
    EXPECT_EQ(game::UIMiniQuests::GoalDescription(quest), "Build your tower up to floor 12.");
}

TEST_F(ProgressTest, MiniQuestRewardLinesHaveOneLeadingXExceptOtherRewards) {
    // With an empty table the loop below would pass without checking a single reward.
    ASSERT_FALSE(game::QuestService::QuestRewards.empty());
    for (const auto& [id, reward] : game::QuestService::QuestRewards) {
        const std::string text = reward->GetRewardText();
        const std::string line = game::UIMiniQuests::RewardLine(reward.get());
        SCOPED_TRACE("reward " + std::to_string(id) + ": " + text);
        if (text.empty()) {
            EXPECT_EQ(line, "");
        } else if (dynamic_cast<const game::QuestReward_Other*>(reward.get())) {
            EXPECT_EQ(line, text);
        } else {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. A text "5" and a text "x5" must both become "x5", never "xx5"; the last check
            // compares what follows the one x.
            EXPECT_EQ(line.rfind("x", 0), 0u);
            EXPECT_NE(line.rfind("xx", 0), 0u);
            EXPECT_EQ(line.substr(1), text.rfind("x", 0) == 0 ? text.substr(1) : text);
        }
    }
}

// ---- Events ---------------------------------------------------------------------------------

DateTime Utc(int y, int m, int d) { return DateTime(y, m, d, 0, 0, 0, 0, DateTimeKind::Utc); }

// Each event starts on 1 December 2026 and has an empty reward list, not a null one; tests vary
// only the id, the name and the end.
game::EventData Event(int id, const std::string& name, DateTime end) {
    game::EventData e;
    e.EventId = id;
    e.Name = name;
    e.EventStart = Utc(2026, 12, 1);
    e.EventEnd = end;
    e.Rewards = std::make_shared<std::vector<game::EventRewardData>>();
    return e;
}

class EventScreenTest : public ProgressTest {
  protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // A fatal assertion in the base set-up returns only from that function. Without this check
        // the loop would go on to use services that may not be there.
        if (HasFatalFailure()) return;
        for (const auto& [id, ticket] : tickets->AllTickets) {
            if (ids.size() == 3) break;
            ids.push_back(id);
        }
        // A fatal failure here keeps the test body from running, so tests may index ids 0 to 2
        // without asking.
        ASSERT_EQ(ids.size(), 3u);
    }
    void TwoEvents() {
        // On 10 December 2026 both events are running, since the earlier one ends on the 24th.
        events->Initialize({Event(4, "Winter", Utc(2026, 12, 24)), Event(9, "Spring", Utc(2027, 3, 1))},
                           Utc(2026, 12, 10));
    }
    // Items and amounts belong together by position; their lengths may differ, which one test uses
    // on purpose.
    game::EventRewardData Reward(int eventId, int level, std::vector<std::int64_t> items,
                                 std::vector<std::int64_t> amounts) {
        game::EventRewardData r;
        r.EventId = eventId;
        r.RewardLevel = level;
        r.ItemId = std::move(items);
        r.Amount = std::move(amounts);
        return r;
    }
    int Cards(int id) const { return tickets->AllTickets.at(id).CurrentAmount; }
    std::vector<int> ids;
};

TEST_F(EventScreenTest, TheOverviewPagesThroughTheRunningEventsAndIsBuiltAtEachOpening) {
    TwoEvents();
    auto* overview = OpenPath<game::UIEventOverview>(game::UIEventOverview::kTemplatePath, 2);
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->EventName->text(), "Winter");
    EXPECT_EQ(overview->EventDuration->text(), game::TranslationManager::GetTranslation("until") + " 12/24/2026");
    ASSERT_TRUE(ui.Press("UIEventOverview/NextButton"));
    EXPECT_EQ(overview->EventName->text(), "Spring");
    EXPECT_EQ(overview->eventButtons.at(1)->ButtonImage->sprite, overview->eventButtons.at(1)->ActiveSprite);
    EXPECT_EQ(overview->eventButtons.at(0)->ButtonImage->sprite, overview->eventButtons.at(0)->InactiveButton);
    ASSERT_TRUE(ui.Press("UIEventOverview/NextButton"));
    EXPECT_EQ(overview->currentlySelected, 1) << "no third event";
    ASSERT_TRUE(ui.Press("UIEventOverview/PreviousButton"));
    EXPECT_EQ(overview->EventName->text(), "Winter");
    popups->CloseCurrentPopup();
    ui.Frames(2);

    // The winter event has ended by the next opening: only spring is shown.
    events->Initialize({Event(4, "Winter", Utc(2026, 12, 24)), Event(9, "Spring", Utc(2027, 3, 1))}, Utc(2027, 1, 5));
    overview = OpenPath<game::UIEventOverview>(game::UIEventOverview::kTemplatePath, 2);
    EXPECT_EQ(overview->eventButtons.size(), 1u);
    EXPECT_EQ(overview->EventName->text(), "Spring");
    // This list is shared by all openings. Had the first opening's two buttons stayed in it, the
    // count would be 3.
    EXPECT_EQ(game::EventLayoutButton::AllLayoutButtons.size(), 1u);
}

TEST_F(EventScreenTest, AClaimTakesTheTicketShownAndTheWholeRewardLeaves) {
    TwoEvents();
    // The amounts 5, 6 and 7 all differ, so the text and the balance show which ticket was taken.
    events->RewardsToCollect = {Reward(4, 1, {ids[0], ids[1], ids[2]}, {5, 6, 7}), Reward(9, 2, {ids[0]}, {2})};
    const int first = Cards(ids[0]), second = Cards(ids[1]), third = Cards(ids[2]);
    auto* collect = OpenPath<game::UICollectRewards>(game::UICollectRewards::kTemplatePath, 2);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->RewardCounter->text(), "1 / 2");
    EXPECT_EQ(collect->TicketCounter->text(), "1 / 3");
    EXPECT_EQ(collect->EventName->text(), "Winter");
    EXPECT_FALSE(ui.Interactable("UICollectRewardNew/PrevTicket"));
    ASSERT_TRUE(ui.Press("UICollectRewardNew/NextTicket"));
    EXPECT_EQ(collect->TicketName->text(), "6x " + tickets->AllTickets.at(ids[1]).Name);
    ASSERT_TRUE(ui.Press("UICollectRewardNew/ClaimButton"));
    EXPECT_EQ(Cards(ids[1]), second + 6);
    // The tickets not chosen are forfeited: one claim removes the reward with all three, and the
    // spring reward moves up to "1 / 1".
    EXPECT_EQ(Cards(ids[0]), first);
    EXPECT_EQ(Cards(ids[2]), third);
    ASSERT_EQ(events->RewardsToCollect.size(), 1u);
    EXPECT_EQ(collect->RewardCounter->text(), "1 / 1");
    EXPECT_EQ(collect->EventName->text(), "Spring");

    // The last claim closes the popup.
    while (popups->CurrentPopup() != collect && popups->CurrentPopup()) popups->CloseCurrentPopup();
    // The loop above ends at the collection or when no popup is open, so anything the first claim
    // put on top is gone before the second.
    ui.Frames(2);
    collect->Claim();
    ui.Frames(2);
    EXPECT_TRUE(events->RewardsToCollect.empty());
    EXPECT_FALSE(collect->gameObject()->activeSelf());
}

TEST_F(EventScreenTest, ATicketTheTableLacksOrWithoutAnAmountIsLeftOutNotThrown) {
    TwoEvents();
    // The unknown id pairs with 1, ids[0] with 3, and ids[1] has no amount. The survivor must show
    // "3x": leaving out the first item may not shift the amounts.
    events->RewardsToCollect = {Reward(4, 1, {999999, ids[0], ids[1]}, {1, 3})};
    auto* collect = OpenPath<game::UICollectRewards>(game::UICollectRewards::kTemplatePath, 2);
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->TicketCounter->text(), "1 / 1") << "only the known ticket with an amount";
    EXPECT_EQ(collect->TicketName->text(), "3x " + tickets->AllTickets.at(ids[0]).Name);
}

TEST_F(EventScreenTest, WithNothingWaitingTheCollectionClosesAtOnce) {
    TwoEvents();
    auto* collect = OpenPath<game::UICollectRewards>(game::UICollectRewards::kTemplatePath, 2);
    // The component is expected even though the popup has closed itself, which tells "opened and
    // closed" from "never opened".
    ASSERT_NE(collect, nullptr);
    EXPECT_FALSE(collect->gameObject()->activeSelf());
}

}  // namespace
}  // namespace progress_test
