// Purchase-investment events: which run, purchases counting toward reward steps, the waiting list,
// and the events' part of the save record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/io/datetime.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "progression/event_service.h"
#include "rewards_fixture.h"
#include "simulation/pillars/plain_popup_template.h"
#include "simulation/save/save_data.h"

namespace rewards_test {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using game::EventData;
using game::EventRewardData;
using game::EventRewardList;

// The kind is set to Utc so that ToLocalTime in the restore test shifts the value by the local
// offset.
DateTime Utc(int year, int month, int day, int hour = 0) {
    return DateTime(year, month, day, hour, 0, 0, 0, DateTimeKind::Utc);
}

/// One step per threshold, each offering ten cards of ticket 45.
EventRewardList Steps(std::initializer_list<float> thresholds) {
    // A shared pointer lets several events refer to one and the same reward set, which the test on
    // shared sets relies on.
    auto list = std::make_shared<std::vector<EventRewardData>>();
    for (float threshold : thresholds) {
        // EventId and RewardLevel keep their defaults: the service fills them in on the records it
        // puts on the waiting list.
        EventRewardData step;
        step.ItemId = {45};
        step.Amount = {10};
        step.Threshold = threshold;
        list->push_back(step);
    }
    return list;
}

// The id need not be unique. Two seasons of one event share it, and the name is then what tells
// them apart.
EventData Event(int id, DateTime start, DateTime end, EventRewardList steps, std::string name = "") {
    EventData e;
    e.EventId = id;
    e.Name = name.empty() ? "event " + std::to_string(id) : name;
    e.EventStart = start;
    e.EventEnd = end;
    e.Rewards = std::move(steps);
    return e;
}

class EventTest : public RewardsTest {
  protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // A failed ASSERT leaves only the base SetUp, not this one, so without the check the code
        // below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        events = game::ServiceManager::GetService<game::EventService>();
        events->EventCollectionReadyChanged.Add([this] { ++readyChanged; });
    }
    void TearDown() override {
        // The offset is global state. It is cleared for all tests here, including those that did
        // not set it, so that none passes it on to the next.
        DateTime::SetLocalOffsetForTests(std::nullopt);
        RewardsTest::TearDown();
    }

    /// Levels of the waiting steps as "id:level" texts, in list order.
    std::vector<std::string> Waiting() const {
        std::vector<std::string> out;
        for (const EventRewardData& r : events->RewardsToCollect)
            out.push_back(std::to_string(r.EventId) + ":" + std::to_string(r.RewardLevel));
        return out;
    }

    // Noon, so that the hour as well as the date decides whether an event runs. It is handed to
    // Initialize, which keeps the results independent of the real date.
    const DateTime now = Utc(2026, 12, 10, 12);
    game::EventService* events = nullptr;
    // Counts how often the event was raised, not the state it reports; that is asked with
    // CollectionReady().
    int readyChanged = 0;
};

struct RunningCase {
    const char* name;
    DateTime start;
    DateTime end;
    bool running;
};

class EventRunningTest : public EventTest, public ::testing::WithParamInterface<RunningCase> {};

TEST_P(EventRunningTest, AnEventRunsFromItsStartUntilJustBeforeItsEnd) {
    const RunningCase& c = GetParam();
    // A threshold of 5 is never reached, as no purchase is made; only the dates matter here.
    events->Initialize({Event(3, c.start, c.end, Steps({5}))}, Utc(2026, 12, 10, 12));
    EXPECT_EQ(events->IsEventRunning(3), c.running);
    EXPECT_EQ(events->IsAnyEventRunning(), c.running);
    // GetAllEvents lists the running events, not all that were passed in, so one that is not
    // running leaves it empty.
    EXPECT_EQ(events->GetAllEvents().size(), c.running ? 1u : 0u);
}

// Measured against noon on 10 December: an end at midnight that day has passed, one at the next
// midnight is still twelve hours away, and a start at 18:00 is yet to come although the date fits.
INSTANTIATE_TEST_SUITE_P(
    Dates, EventRunningTest,
    ::testing::Values(RunningCase{"StartedAtMidnightToday", Utc(2026, 12, 10), Utc(2026, 12, 20), true},
                      RunningCase{"EndsAtMidnightToday", Utc(2026, 12, 1), Utc(2026, 12, 10), false},
                      RunningCase{"EndsAtMidnightTomorrow", Utc(2026, 12, 1), Utc(2026, 12, 11), true},
                      RunningCase{"StartsTomorrow", Utc(2026, 12, 11), Utc(2026, 12, 20), false},
                      RunningCase{"StartsThisEvening", Utc(2026, 12, 10, 18), Utc(2026, 12, 20), false}),
    [](const ::testing::TestParamInfo<RunningCase>& info) { return std::string(info.param.name); });

TEST_F(EventTest, TheShippedWinterEventRunsInDecemberAndNoEventInMarch) {
    events->Initialize(game::LoadPartsOfConfig::GetEvents(), now);
    ASSERT_EQ(events->GetAllEvents().size(), 1u);
    EXPECT_TRUE(events->IsEventRunning(0));
    EXPECT_EQ(events->GetEvent(0)->EventStart, Utc(2026, 12, 1));
    // A second Initialize replaces the first: the winter event that was running a moment ago must
    // not linger.
    events->Initialize(game::LoadPartsOfConfig::GetEvents(), Utc(2026, 3, 10));
    EXPECT_FALSE(events->IsAnyEventRunning());
}

TEST_F(EventTest, APurchaseCountsForEveryRunningEvent) {
    events->Initialize({Event(1, Utc(2026, 12, 1), Utc(2027, 1, 1), Steps({50})),
                        Event(2, Utc(2026, 12, 5), Utc(2026, 12, 24), Steps({50})),
                        Event(3, Utc(2027, 1, 1), Utc(2027, 2, 1), Steps({50}))},
                       now);
    // The full price goes to both running events; it is not divided between them.
    events->OnPaymentSuccessful(4.99f);
    EXPECT_FLOAT_EQ(events->GetEvent(1)->Investment, 4.99f);
    EXPECT_FLOAT_EQ(events->GetEvent(2)->Investment, 4.99f);
    // GetEvent also finds an event that is not running, so its untouched investment can be read.
    EXPECT_FLOAT_EQ(events->GetEvent(3)->Investment, 0.f) << "not running yet";
}

TEST_F(EventTest, StepsUnlockInOrderAsTheInvestmentPassesTheirThresholds) {
    events->Initialize({Event(4, Utc(2026, 12, 1), Utc(2027, 1, 1), Steps({5, 10, 20}))}, now);
    // 12 passes the thresholds 5 and 10 but not 20, so one purchase unlocks two steps at once.
    events->OnPaymentSuccessful(12);
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"4:1", "4:2"}));
    // CollectedRewards is the zero-based index of the last unlocked step, not a number of steps
    // and not a count of claims. Levels start at 1, so after level 2 it stands at 1.
    EXPECT_EQ(events->GetEvent(4)->CollectedRewards, 1);
    EXPECT_TRUE(events->CollectionReady());
    // 12 + 8 is exactly 20: reaching a threshold is enough, it need not be passed.
    events->OnPaymentSuccessful(8);
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"4:1", "4:2", "4:3"}));
    // Checks again with no new money. CollectedRewards already covers all three steps, so none may
    // be added.
    events->CheckForCollection();
    EXPECT_EQ(events->RewardsToCollect.size(), 3u) << "a step is never unlocked twice";
    EXPECT_EQ(readyChanged, 3);
}

TEST_F(EventTest, EventsSharingARewardSetEachWaitWithTheirOwnStepRecords) {
    EventRewardList shared = Steps({5, 10});
    events->Initialize(
        {Event(7, Utc(2026, 12, 1), Utc(2027, 1, 1), shared), Event(8, Utc(2026, 12, 1), Utc(2027, 1, 1), shared)},
        now);
    // Both events point to the same vector. If the service wrote id and level into it instead of
    // into a copy per event, the entries of event 7 could end up carrying the id of event 8.
    events->OnPaymentSuccessful(12);
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"7:1", "7:2", "8:1", "8:2"}));
    EXPECT_EQ((*shared)[0].EventId, 0) << "the reward set itself stays as configured";
    EXPECT_EQ((*shared)[0].RewardLevel, 0);
}

TEST_F(EventTest, PricesThatAreNoPriceCountForNothing) {
    events->Initialize({Event(1, Utc(2026, 12, 1), Utc(2027, 1, 1), Steps({5}))}, now);
    // Each of these would upset a running sum. NaN stays NaN whatever is added and reaches no
    // threshold, infinity reaches all of them, and -3 would leave only 2 after the purchase of 5
    // below.
    for (float price : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3.f})
        events->OnPaymentSuccessful(price);
    EXPECT_EQ(events->GetEvent(1)->Investment, 0.f);
    events->OnPaymentSuccessful(5);
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"1:1"})) << "the investment still reaches its threshold";
}

TEST_F(EventTest, WithoutARunningEventAPurchaseChangesNothing) {
    events->Initialize({Event(1, Utc(2026, 1, 1), Utc(2026, 2, 1), Steps({1}))}, now);
    // 10 is well above the threshold of 1, so the step would unlock if the ended event still took
    // purchases.
    events->OnPaymentSuccessful(10);
    EXPECT_FALSE(events->CollectionReady());
    EXPECT_EQ(events->GetEvent(1)->Investment, 0.f);
}

TEST_F(EventTest, ClaimingAStepRemovesExactlyThatStep) {
    events->Initialize({Event(4, Utc(2026, 12, 1), Utc(2027, 1, 1), Steps({5, 10}))}, now);
    events->OnPaymentSuccessful(10);
    const int before = readyChanged;
    // The second entry goes first, so an implementation that simply dropped the front of the list
    // would fail.
    events->ConsumeReward(events->RewardsToCollect[1]);
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"4:1"}));
    // The copy lies outside the list, so the step has to be recognised by its contents and not by
    // its address.
    EventRewardData copy = events->RewardsToCollect[0];
    events->ConsumeReward(copy);
    EXPECT_FALSE(events->CollectionReady());
    // Each of the two claims raises the event once, also the first, after which a step is still
    // waiting.
    EXPECT_EQ(readyChanged, before + 2);
}

TEST_F(EventTest, AWaitingStepOfAnEndedEventStillFindsItsEvent) {
    // Both seasons carry id 0 and neither runs on 10 December: one ended in January and the next
    // starts ten days later. The lookup then takes the latest one already begun, so a step left
    // over from it can still be shown and claimed.
    events->Initialize({Event(0, Utc(2025, 12, 1), Utc(2026, 1, 8), Steps({5}), "winter 2025"),
                        Event(0, Utc(2026, 12, 20), Utc(2027, 1, 8), Steps({5}), "winter 2026")},
                       now);
    ASSERT_FALSE(events->IsEventRunning(0));
    ASSERT_NE(events->GetEvent(0), nullptr);
    EXPECT_EQ(events->GetEvent(0)->Name, "winter 2025") << "the season that began last";
    EXPECT_EQ(events->GetEvent(5), nullptr);
}

TEST_F(EventTest, RestoreTakesThisSeasonsEntryAndIgnoresLastSeasons) {
    events->Initialize({Event(0, Utc(2026, 12, 1), Utc(2027, 1, 8), Steps({5, 15, 40})),
                        Event(1, Utc(2026, 12, 1), Utc(2027, 1, 8), Steps({5, 15, 40}))},
                       now);
    game::SaveData save;
    save.UserData = std::make_shared<game::UserData>();
    // Saved on 5 December on a device one hour ahead of UTC.
    DateTime::SetLocalOffsetForTests(engine::TimeSpan(1, 0, 0));
    // The save holds local time: 10:00 UTC becomes 11:00 here, while the season dates are in UTC.
    save.UserData->LastTime = Utc(2026, 12, 5, 10).ToLocalTime();
    EventRewardData waiting = (*Steps({5}))[0];
    // Id and level are set by hand, as the service does when it unlocks a step.
    waiting.EventId = 0;
    waiting.RewardLevel = 1;
    save.UnlockedEventRewards = {waiting};
    // Each entry holds event id, investment and index of the last unlocked step. Event 0 has 20
    // invested but only step 1 unlocked, so step 2 at 15 is due on loading. Event 1 has all its
    // steps already. Event 9 is not configured.
    save.EventSave = {{0, 20.f, 0}, {1, 50.f, 2}, {9, 1.f, 0}};
    game::SaveData lastSeason = save;
    // Copying SaveData copies the pointer, so both saves would share one UserData. Without a new
    // one, the next line would change the date of `save` as well.
    lastSeason.UserData = std::make_shared<game::UserData>();
    lastSeason.UserData->LastTime = Utc(2026, 1, 5, 10).ToLocalTime();

    // Saved on 5 January 2026, before this season began on 1 December. Investment and step index
    // start afresh, while the waiting list is taken over regardless of the season.
    events->LoadSave(lastSeason);
    EXPECT_EQ(events->GetEvent(0)->Investment, 0.f);
    EXPECT_EQ(events->GetEvent(0)->CollectedRewards, -1);
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"0:1"})) << "a waiting step stays until it is claimed";

    // The second load replaces the waiting list of the first; otherwise 0:1 would appear twice.
    events->LoadSave(save);
    EXPECT_FLOAT_EQ(events->GetEvent(0)->Investment, 20.f);
    EXPECT_FLOAT_EQ(events->GetEvent(1)->Investment, 50.f);
    EXPECT_EQ(Waiting(), (std::vector<std::string>{"0:1", "0:2"})) << "the restored investment reaches step 2";

    game::SaveData out;
    events->SaveEvents(out);
    // The index of event 0 has moved from 0 to 1 with the step unlocked on loading, and the entry
    // of the unknown event 9 is not written back.
    EXPECT_EQ(out.EventSave, (std::vector<game::EventSaveData>{{0, 20.f, 1}, {1, 50.f, 2}}));
    EXPECT_EQ(out.UnlockedEventRewards.size(), 2u);
}

struct OverviewCase {
    const char* name;
    bool eventRuns;
    bool tutorialDone;
};

class EventOverviewTest : public EventTest, public ::testing::WithParamInterface<OverviewCase> {};

TEST_P(EventOverviewTest, TheOverviewOpensAfterTheLoadOnlyWhileAnEventRunsAfterTheTutorial) {
    const OverviewCase& c = GetParam();
    auto* popups = game::PopupModule::CreateInScene();
    game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
    // For the case without an event, the end on 2 December lies before `now`, so the event exists
    // but is over.
    const DateTime end = c.eventRuns ? Utc(2027, 1, 1) : Utc(2026, 12, 2);
    events->Initialize({Event(1, Utc(2026, 12, 1), end, Steps({5}))}, now);
    users->User()->TutorialDone = c.tutorialDone;
    // Tutorial state, events and popup module all have to be in place by now, because this call
    // decides whether to open the overview.
    events->OnUserLoad();
    int overviews = 0;
    // The popups are counted and not just searched for, so an overview opened twice would fail.
    // Its type is not specific enough, hence the comparison of the path.
    for (game::IPopup* p : popups->ActivePopups())
        if (auto* plain = dynamic_cast<game::PlainPopup*>(p);
            plain && plain->path == game::EventService::OverviewPopupPath)
            ++overviews;
    EXPECT_EQ(overviews, c.eventRuns && c.tutorialDone ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(States, EventOverviewTest,
                         ::testing::Values(OverviewCase{"EventAfterTutorial", true, true},
                                           OverviewCase{"EventDuringTutorial", true, false},
                                           OverviewCase{"NoEvent", false, true}),
                         [](const ::testing::TestParamInfo<OverviewCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace rewards_test
