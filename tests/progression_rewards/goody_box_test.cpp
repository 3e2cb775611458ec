// Goody boxes: the spawn waits in game time, the three boxes out at a time, the start-box
// script, the weighted draw, the popup's single and doubled payment, the container that follows
// the tower's top and the prestige reset.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/core/random.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "progression/goody_box_behaviour.h"
#include "progression/goody_box_service.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"
#include "support/game_fixture.h"
#include "ui/popups/ui_goody_box_popup.h"

namespace {

using game::GoodyBoxBehaviour;
using game::HexavigesimalNumber;
using game::LoadPartsOfConfig;
using game::OfferType;

// Shipped rewards used below: 1 a tenth of the money, 5 olympia currency, 6 three cards of the
// basic pool, 8 1000 money (start box 1), 9 five premium (start box 3).
constexpr int kMoneyShare = 1, kOlympia = 5, kBasicCards = 6, kThousand = 8;

// Fixture for the goody box tests: it creates the popup module, registers it and fetches the
// services the tests drive. The profile is deliberately not loaded here, so that a test can change
// waits, tickets or config first and then call Load, which starts the spawn routine.
class GoodyBoxTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // lines below would run on a half-built game.
        if (HasFatalFailure()) return;
        // Registered under its interface; the popups opened by a tap are read back from this same
        // object.
        popups = game::PopupModule::CreateInScene();
        game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
        users = game::ServiceManager::GetService<game::UserService>();
        goody = game::ServiceManager::GetService<game::GoodyBoxService>();
        tickets = game::ServiceManager::GetService<game::TicketService>();
        factory = game::ServiceManager::GetService<game::FactoryService>();
    }
    /// The player's load, which starts the spawn routine.
    void Load() { users->InitializedLoad(); }
    /// Quarter-second frames of game time.
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(std::ceil(seconds * 4)), 0.25); }
    int Boxes() const { return static_cast<int>(goody->ActiveBoxes().size()); }
    /// Taps a box with the reward (as the box itself does) and returns the popup it opened.
    game::UIGoodyBoxPopup* Tap(int rewardId, int firstBoxId = -1) {
        // Goes straight to the service, so no box has to float first. The cast gives null when no
        // popup is open or the current one is of another type, so callers must check the result. A
        // firstBoxId of -1 stands for a box outside the start-box script.
        goody->OnGoodyBoxClick(rewardId, firstBoxId);
        return dynamic_cast<game::UIGoodyBoxPopup*>(popups->CurrentPopup());
    }
    // Converted to double for the comparisons, which therefore use a tolerance.
    double Money() const { return factory->GetCurrentMoney().GetDouble(); }

    // Borrowed pointers, null until SetUp has filled them; the fixture never deletes them.
    game::PopupModule* popups = nullptr;
    game::UserService* users = nullptr;
    game::GoodyBoxService* goody = nullptr;
    game::TicketService* tickets = nullptr;
    game::FactoryService* factory = nullptr;
};

// ---- Spawning -------------------------------------------------------------------------------

struct WaitCase {
    // Becomes the suffix of the test's name, so gtest allows only letters and digits here.
    const char* name;
    // Found by gtest when it prints a parameter; without it a failure would show the raw bytes of
    // the struct.
    friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
    // In percent: 30 turns a wait of 100 seconds into 70. With 0 no ticket is upgraded at all.
    float reduction;  // ticket effect 201
    double wait;
};

class FirstWaitTest : public GoodyBoxTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(FirstWaitTest, TheFirstBoxComesOneFullWaitAfterTheLoad) {
    // Equal bounds take the chance out of the wait, so the moment of the first box is exact. They
    // are set before Load because that is when the routine starts.
    goody->minTime = goody->maxTime = 100;
    if (GetParam().reduction > 0) {
        ASSERT_TRUE(tickets->UpgradeTicket(201, 0, GetParam().reduction));
    }
    // Three full waits long, so a routine already running before the load would show a box.
    RunSeconds(300);
    EXPECT_EQ(Boxes(), 0) << "no wait runs before the profile is loaded";
    Load();
    // Stops one second short of the wait and then steps one second past it: 69 and 71 seconds with
    // the ticket, 99 and 101 without.
    RunSeconds(GetParam().wait - 1);
    EXPECT_EQ(Boxes(), 0);
    RunSeconds(2);
    EXPECT_EQ(Boxes(), 1);
    // The counter is kept apart from the list of active boxes, so both are checked.
    EXPECT_EQ(goody->totalBoxes, 1);
}

INSTANTIATE_TEST_SUITE_P(Waits, FirstWaitTest,
                         ::testing::Values(WaitCase{"Drawn", 0, 100}, WaitCase{"ShortenedByTicket201", 30, 70}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SlotCase {
    const char* name;
    friend void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.name; }
    int configured;
    // Expected size of the position list. It follows the configured number upwards, 5 giving 5,
    // but a configured 1 still gives 3.
    std::size_t slots;
};

class SlotTest : public GoodyBoxTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotTest, AtMostThreeBoxesFloatEachInItsOwnSlotAndAllGoAtTheReset) {
    // The config has to change before OnInitializedAll runs, as the slot count checked below must
    // reflect the new value.
    LoadPartsOfConfig::GeneralFactory.MaxGoodyBoxes = GetParam().configured;
    goody->OnInitializedAll();
    goody->minTime = goody->maxTime = 10;
    Load();
    // Enough time for about ten waits of 10 seconds, so stopping at three boxes shows the cap and
    // not a lack of time.
    RunSeconds(100);
    ASSERT_EQ(Boxes(), 3);
    EXPECT_EQ(goody->totalBoxes, 3);
    EXPECT_EQ(goody->positions.size(), GetParam().slots);
    // A set drops duplicates: two boxes sharing a slot would leave fewer than three depths and
    // fail the comparison. The target is read instead of the current position because a box glides
    // to its place.
    std::set<float> depths;
    for (GoodyBoxBehaviour* box : goody->ActiveBoxes()) depths.insert(box->targetPosition.z);
    EXPECT_EQ(depths, (std::set<float>{0, 1, 2}));

    // A tap frees a slot; the next wait fills it again.
    GoodyBoxBehaviour* first = goody->ActiveBoxes().front();
    // The count falls within the click itself, before another frame runs. The pointer is not used
    // again after this.
    first->OnGoodieBoxClick();
    EXPECT_EQ(goody->totalBoxes, 2);
    // One wait of 10 seconds and a second to spare.
    RunSeconds(11);
    EXPECT_EQ(Boxes(), 3);

    // The event is raised alone, without a full factory reset, and one frame passes before the
    // boxes are counted.
    users->EventReset.Invoke();
    RunFrames(1);
    EXPECT_EQ(Boxes(), 0);
    EXPECT_EQ(goody->totalBoxes, 0);
    // A box tapped after it was counted gone leaves the count at 0.
    goody->OnGoodyBoxClick(kThousand, -1);
    EXPECT_EQ(goody->totalBoxes, 0);
}

INSTANTIATE_TEST_SUITE_P(Slots, SlotTest,
                         ::testing::Values(SlotCase{"FiveConfigured", 5, 5}, SlotCase{"OneConfigured", 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Start boxes ----------------------------------------------------------------------------

TEST_F(GoodyBoxTest, APlayerWhoOpenedStartBoxesOneAndTwoGetsStartBoxThreeThenDrawnBoxes) {
    Load();
    // Changed after the load, so PrepareFirstBoxes must run again to rebuild the list of start
    // boxes still due; with 1 and 2 opened only 3 is left.
    users->User()->OpenedStartGoodyBoxes = {1, 2};
    goody->PrepareFirstBoxes();
    GoodyBoxBehaviour* third = goody->SpawnBox(false);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->FirstBoxesId, 3);
    EXPECT_EQ(third->GoodyId, 9);
    // Box 3 has been spawned but not opened, and still the next box is a drawn one: a start box is
    // handed out once per preparation.
    GoodyBoxBehaviour* drawn = goody->SpawnBox(false);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->FirstBoxesId, -1);
}

TEST_F(GoodyBoxTest, AStartBoxCountsAsOpenedOnceItsPopupIsAnsweredOrClosed) {
    Load();
    GoodyBoxBehaviour* box = goody->SpawnBox(false);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->FirstBoxesId, 1);
    int collected = 0;
    // Counts collections, so that closing the popup and pressing collect can be shown to have the
    // same result.
    goody->EventBoxUICollected.Add([&] { ++collected; });
    // Clicked through the box and not through Tap, so the box passes on its own start-box id.
    box->OnGoodieBoxClick();
    auto* popup = dynamic_cast<game::UIGoodyBoxPopup*>(popups->CurrentPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(users->User()->OpenedStartGoodyBoxes.empty()) << "a quit now keeps the start box";
    // Closed without an answer: the plain reward is collected, so the box is not lost.
    popup->OnClickClose();
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(users->User()->OpenedStartGoodyBoxes, (std::vector<std::int32_t>{1}));

    // No PrepareFirstBoxes in between: the remaining start boxes come in order from the list made
    // at the load.
    box = goody->SpawnBox(false);
    ASSERT_EQ(box->FirstBoxesId, 2);
    box->OnGoodieBoxClick();
    popup = dynamic_cast<game::UIGoodyBoxPopup*>(popups->CurrentPopup());
    ASSERT_NE(popup, nullptr);
    popup->OnCollectClick();
    EXPECT_EQ(collected, 2);
    EXPECT_EQ(users->User()->OpenedStartGoodyBoxes, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(goody->SpawnBox(false)->FirstBoxesId, 3);
}

TEST_F(GoodyBoxTest, AStartBoxWhosePopupCannotOpenComesAgain) {
    Load();
    GoodyBoxBehaviour* box = goody->SpawnBox(false);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->FirstBoxesId, 1);
    // No popups to open it in: the interface leaves the request unanswered.
    engine::Object::DestroyImmediate(popups->gameObject());
    box->OnGoodieBoxClick();
    EXPECT_EQ(log().Count("The goody-box popup could not be opened; the box pays nothing", engine::LogType::Error), 1);
    EXPECT_TRUE(users->User()->OpenedStartGoodyBoxes.empty());
    RunFrames(1);
    GoodyBoxBehaviour* again = goody->SpawnBox(false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FirstBoxesId, 1) << "the start box is not lost";
}

// ---- The draw -------------------------------------------------------------------------------

TEST_F(GoodyBoxTest, OlympiaCurrencyIsNeverDrawnWhileTheMinigamesAreLocked) {
    Load();
    std::set<int> drawn;
    // Calling value() on an empty result throws, so a draw that finds nothing also fails the test.
    for (int i = 0; i < 500; ++i) drawn.insert(goody->GetRandomGoody().value());
    EXPECT_FALSE(drawn.count(kOlympia));
    // This check rests on chance. A reward with a 5 percent share would be missed by all 500 draws
    // with a probability far below one in a billion.
    EXPECT_TRUE(drawn.count(kBasicCards));
    // Takes effect on the next draw, with no reload or new preparation.
    users->User()->OlympiaUnlocked = true;
    drawn.clear();
    for (int i = 0; i < 500; ++i) drawn.insert(goody->GetRandomGoody().value());
    EXPECT_TRUE(drawn.count(kOlympia));
}

TEST_F(GoodyBoxTest, WithNoRewardThePlayerMayGetNoBoxIsSpawned) {
    Load();
    // All three start boxes must count as opened, or SpawnBox would hand one out without needing a
    // draw.
    users->User()->OpenedStartGoodyBoxes = {1, 2, 3};
    goody->PrepareFirstBoxes();
    // The binding is a reference, so the config rows themselves change. All the weight sits on a
    // reward that is still locked, which leaves nothing to draw from.
    for (auto& [id, row] : LoadPartsOfConfig::GoodyBoxDatas) row.Chance = id == kOlympia ? 8.f : 0.f;
    EXPECT_FALSE(goody->GetRandomGoody().has_value()) << "only olympia currency has weight";
    EXPECT_EQ(goody->SpawnBox(false), nullptr);
    EXPECT_EQ(goody->totalBoxes, 0);
    EXPECT_TRUE(log().Contains("no goody box is spawned"));
    users->User()->OlympiaUnlocked = true;
    // An optional equals a plain number only if it holds a value, so this checks both that there
    // is a draw and which reward it gives.
    EXPECT_EQ(goody->GetRandomGoody(), kOlympia);
    // An empty table must also end in an empty result, even with the minigames unlocked.
    LoadPartsOfConfig::GoodyBoxDatas.clear();
    EXPECT_FALSE(goody->GetRandomGoody().has_value());
}

// ---- Paying ---------------------------------------------------------------------------------

struct PayCase {
    const char* name;
    friend void PrintTo(const PayCase& c, std::ostream* os) { *os << c.name; }
    int rewardId;
    bool video;
    // The bonus is added flat to each payment of the fixed reward: 1000 + 1005 = 2005, and 2005 +
    // 1005 = 3010 when doubled. The share gets no bonus, as 1000 + 100 = 1100 shows.
    double money;  // with 1000 before and a ticket bonus of 5 on money boxes
    // Zero marks a reward without cards and skips the card checks.
    int cards;
};

class PayTest : public GoodyBoxTest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(PayTest, TheBoxPaysOnceOrTwiceThroughTheVideo) {
    Load();
    factory->SetMoney(HexavigesimalNumber(1000));
    ASSERT_TRUE(tickets->UpgradeTicket(203, 0, 5.f));
    game::UIGoodyBoxPopup* popup = Tap(GetParam().rewardId);
    ASSERT_NE(popup, nullptr);
    // The button is hidden here, so the video cases call the popup's method directly instead of
    // pressing it.
    EXPECT_FALSE(popup->VideoButton->activeSelf()) << "no video is ready on the desktop";
    // Copied before the config row is changed below, so it stays the card the popup shows.
    const int card = popup->Data()->GoodyBoxData.TicketId;
    int before = 0;
    if (GetParam().cards) {
        ASSERT_TRUE(tickets->AllTickets.count(card));
        before = tickets->AllTickets.at(card).CurrentAmount;
        // A later box of the same reward draws again; this box still pays the card it shows.
        LoadPartsOfConfig::GoodyBoxDatas.at(kBasicCards).TicketId = card == 0 ? 1 : 0;
    }
    bool doubled = false;
    // Starts as false and is set from the event, which reports whether the box was collected
    // through the video.
    popup->EventBoxCollected.Add([&](bool video, const game::UIGoodyBoxPopupData&) { doubled = video; });
    if (GetParam().video) {
        popup->CollectWithVideo();        // the video's reward ...
        popup->OnApplicationFocus(true);  // ... paid once the game has the focus back
        popup->OnApplicationFocus(true);
    } else {
        // The second click must pay nothing: a fixed reward paid again would give 3010 where 2005
        // is expected.
        popup->OnCollectClick();
        popup->OnCollectClick();
    }
    // Payments pass through a queue, so time has to run before the sums are checked and the queue
    // is found empty.
    RunSeconds(5);
    EXPECT_EQ(doubled, GetParam().video);
    EXPECT_NEAR(Money(), GetParam().money, 0.01);
    if (GetParam().cards) {
        EXPECT_EQ(tickets->AllTickets.at(card).CurrentAmount - before, GetParam().cards);
    }
    EXPECT_TRUE(goody->rewardQueue.empty());
}

// The doubled share is worked out anew for the second payment: 1000 + 100 = 1100, then 1100 + 110
// = 1210, not 1200. Cards double from 3 to 6 and leave the money at 1000.
INSTANTIATE_TEST_SUITE_P(Rewards, PayTest,
                         ::testing::Values(PayCase{"MoneyPlusBonus", kThousand, false, 2005, 0},
                                           PayCase{"MoneyPlusBonusTwice", kThousand, true, 3010, 0},
                                           PayCase{"ShareOfTheMoney", kMoneyShare, false, 1100, 0},
                                           PayCase{"ShareTwiceOfTheGrowingMoney", kMoneyShare, true, 1210, 0},
                                           PayCase{"CardsOfTheShownTicket", kBasicCards, false, 1000, 3},
                                           PayCase{"TwiceTheCardsAtOnce", kBasicCards, true, 1000, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The container --------------------------------------------------------------------------

TEST_F(GoodyBoxTest, BoxesFollowAnAddedFloorAndGoAtAPrestigeReset) {
    Load();
    factory->set_CurrentLevels(5);
    GoodyBoxBehaviour* box = goody->SpawnBox(true);
    ASSERT_NE(box, nullptr);
    // Gives the box time to finish its glide; the position checks below mean something only once
    // the goal is reached.
    RunSeconds(3);
    ASSERT_TRUE(box->goalReached);
    EXPECT_NEAR(box->transform()->position().y, game::GoodyBoxService::ContainerHeight(5), 0.01f);
    // Only the distance from the middle is compared, so the box may be on either side.
    EXPECT_NEAR(std::fabs(box->transform()->position().x), std::fabs(box->targetPosition.x), 0.01f);

    factory->set_CurrentLevels(6);
    // The container rises a floor; the box stays where it was and glides up after it.
    EXPECT_NEAR(box->transform()->position().y, game::GoodyBoxService::ContainerHeight(5), 0.01f);
    // One second is enough for the box to catch up with the container.
    RunSeconds(1);
    EXPECT_NEAR(box->transform()->position().y, game::GoodyBoxService::ContainerHeight(6), 0.01f);

    users->EventReset.Invoke();
    RunFrames(1);
    EXPECT_EQ(Boxes(), 0);
    // The reset clears the boxes but must not block later spawns, and the count starts again from
    // 0.
    EXPECT_EQ(goody->SpawnBox(false) != nullptr, true);
    EXPECT_EQ(goody->totalBoxes, 1) << "only the box spawned after the reset";
}

}  // namespace
