// The free gift box: the scripted boxes and then the three wheels, the cooldown on the local
// clock (also when the clock is set back), the countdown text and the ready event.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/load_parts_of_config.h"
#include "engine/io/datetime.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/translation/translation_manager.h"
#include "progression/timed_reward_service.h"
#include "rewards_fixture.h"
#include "ui/popups/ui_timed_gift.h"

namespace rewards_test {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
using game::HexavigesimalNumber;
using game::LoadPartsOfConfig;
using game::TimedRewardService;

::RandomTimedRewards WheelRow(const char* type, const char* specific, const char* amount, int chance) {
    ::RandomTimedRewards row;
    row.Type = type;
    row.TypeSpecific = specific;
    row.Amount = amount;
    // The chance is relative to the other rows of the wheel and not a percentage: a lone row with
    // chance 1 is the one drawn.
    row.Chance = chance;
    return row;
}

class GiftBoxTest : public RewardsTest {
  protected:
    void SetUp() override {
        RewardsTest::SetUp();
        if (HasFatalFailure()) return;
        // With the offset fixed, 09:00 UTC is 10:00 local time, whatever the time zone of the
        // machine.
        DateTime::SetLocalOffsetForTests(TimeSpan(1, 0, 0));
        DateTime::SetUtcNowForTests(DateTime(2026, 4, 2, 9, 0, 0, 0, DateTimeKind::Utc));
        popups = game::PopupModule::CreateInScene();
        game::ModuleManager::RegisterModule<game::IPopupModule>(popups);
        gift = game::ServiceManager::GetService<TimedRewardService>();
    }
    void TearDown() override {
        // Both overrides are global and would otherwise carry over into the next test.
        DateTime::SetUtcNowForTests(std::nullopt);
        DateTime::SetLocalOffsetForTests(std::nullopt);
        RewardsTest::TearDown();
    }
    // Read from the config on each call, so it follows a value changed by a test.
    TimeSpan Cooldown() const {
        return TimeSpan::FromHours(LoadPartsOfConfig::GeneralFactory.RewardBoxCooldownInHours);
    }
    /// Taps the box; the gift popup it opened, or null.
    game::UITimedGift* Open() {
        gift->OnBoxClick();
        // While the cooldown runs a different popup comes up, and the cast then gives null.
        return dynamic_cast<game::UITimedGift*>(popups->CurrentPopup());
    }
    /// Opens the box, collects it and lets the cooldown pass; what the popup showed.
    game::TimedGiftData OpenCollectAndWait() {
        game::UITimedGift* popup = Open();
        EXPECT_NE(popup, nullptr);
        if (!popup) return {};
        // Copied before the click, so the result does not depend on what collecting does to the
        // popup.
        game::TimedGiftData shown = *popup->Data();
        popup->OnCollectClick();
        // One second more than the cooldown keeps clear of the exact boundary.
        DateTime::AdvanceClockForTests(Cooldown() + TimeSpan(0, 0, 1));
        return shown;
    }
    /// Rows out of the draw: the scripted boxes are all opened.
    void SkipScriptedBoxes() {
        // The counter is the index of the next scripted box; once it equals the number of rows,
        // the wheels take over.
        users->User()->PreconstructedRewardBoxCounter =
            static_cast<int>(LoadPartsOfConfig::PreconstructedTimedRewards.size());
    }
    double Money() const { return factory->GetCurrentMoney().GetDouble(); }

    game::PopupModule* popups = nullptr;
    TimedRewardService* gift = nullptr;
};

TEST_F(GiftBoxTest, ThreeScriptedBoxesComeFirstThenDrawnOnesWithoutDescription) {
    const auto& rows = LoadPartsOfConfig::PreconstructedTimedRewards;
    ASSERT_EQ(rows.size(), 3u);
    // A new player's box is ready at once.
    ASSERT_TRUE(gift->RewardReady());
    // Closed without collecting, the first box comes again and is not counted.
    ASSERT_NE(Open(), nullptr);
    popups->CloseCurrentPopup();
    // The counter moves on collection and not on opening, so closing the popup costs the player
    // nothing.
    EXPECT_EQ(users->User()->PreconstructedRewardBoxCounter, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        game::TimedGiftData shown = OpenCollectAndWait();
        // Matching the text of row i proves the order, and for i = 0 also that the box closed
        // above came back.
        EXPECT_EQ(shown.DescriptionText, game::TranslationManager::GetTranslation(rows[i].TranslationKey));
        EXPECT_FALSE(shown.DescriptionText.empty());
        EXPECT_EQ(shown.Amounts.size(), 3u);
        EXPECT_EQ(users->User()->PreconstructedRewardBoxCounter, static_cast<int>(i + 1));
        if (i == 0) {
            EXPECT_EQ(shown.Amounts.back(), "x5") << "five cards of ticket 1";
        }
    }
    game::UITimedGift* drawn = Open();
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(drawn->Data()->DescriptionText.empty());
    EXPECT_EQ(drawn->gameObject()->name(), "UITimedGift") << "the popup without description";
    // One reward from each of the three wheels.
    EXPECT_EQ(drawn->Data()->Amounts.size(), 3u);
}

TEST_F(GiftBoxTest, ABoxNeverHoldsOneCurrencyTwiceAndSkipsRowsThatBuildNothing) {
    SkipScriptedBoxes();
    // The second and third wheel can build nothing but SC, so SC must turn up. Yet all three
    // wheels offer it, so without the check for repeats a box could hold it up to three times. The
    // Gem type and the missing ticket pool build no reward.
    LoadPartsOfConfig::RandomTimedRewards = {
        {0, {WheelRow("Currency", "SC", "0.1", 10), WheelRow("Currency", "HC", "3", 10)}},
        {1, {WheelRow("Currency", "SC", "100", 10), WheelRow("Gem", "SC", "1", 50)}},
        {2, {WheelRow("Currency", "SC", "5", 10), WheelRow("Ticket", "pool:NoSuchPool", "3", 10)}},
    };
    // Nothing is collected, so no cooldown starts and each tap draws a new box.
    for (int box = 0; box < 10; ++box) {
        SCOPED_TRACE(box);
        gift->OnBoxClick();
        std::multiset<game::OfferType> currencies;
        for (const auto& reward : gift->currentRewards)
            if (auto* currency = dynamic_cast<game::TimedCurrencyReward*>(reward.get()))
                currencies.insert(currency->CurrencyType);
        EXPECT_EQ(currencies.count(game::OfferType::SoftCurrencyOffer), 1u);
        // The multiset keeps repeats and the set drops them, so equal sizes mean that no currency
        // came twice.
        EXPECT_EQ(std::set<game::OfferType>(currencies.begin(), currencies.end()).size(), currencies.size());
        popups->CloseCurrentPopup();
    }
    EXPECT_TRUE(log().Contains("\"Gem\" is unknown"));
}

TEST_F(GiftBoxTest, ATenthOfTheMoneyIsTakenWhenTheBoxOpensAndPaidAtCollection) {
    SkipScriptedBoxes();
    // One row per wheel makes the draw certain. The 0.1 of SC is a share of the money held, while
    // the other two amounts are paid as they stand.
    LoadPartsOfConfig::RandomTimedRewards = {{0, {WheelRow("Currency", "SC", "0.1", 1)}},
                                             {1, {WheelRow("Currency", "BP", "4", 1)}},
                                             {2, {WheelRow("Currency", "HC", "3", 1)}}};
    factory->SetMoney(HexavigesimalNumber(5000));
    game::UITimedGift* popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->Data()->Amounts.size(), 3u);
    EXPECT_EQ(popup->Data()->Amounts[0], HexavigesimalNumber(500).ToString());
    // The money changes between opening and collecting to tell the two moments apart: a tenth of
    // 5000 is 500, and one worked out at collection would be 900.
    factory->SetMoney(HexavigesimalNumber(9000));
    const int premium = users->User()->CurrentPremium();
    popup->OnCollectClick();
    // A second tap on the button must not pay again: the result is 9000 + 500 = 9500, not 10000.
    popup->OnCollectClick();
    EXPECT_NEAR(Money(), 9500, 0.01);
    EXPECT_NEAR(BossPointsValue(), 4, 0.001);
    EXPECT_EQ(users->User()->CurrentPremium(), premium + 3);
    EXPECT_FALSE(gift->RewardReady());
    // Collecting starts the cooldown, so all four hours of it are still to go.
    EXPECT_EQ(gift->GetTimeProgress(), "04:00:00");
}

TEST_F(GiftBoxTest, TheReadyEventComesOnceWhenTheCooldownEnds) {
    int ready = 0, notReady = 0;
    // One event reports both changes through its argument, so the two directions are counted
    // apart.
    gift->EventRewardReady.Add([&](bool r) { ++(r ? ready : notReady); });
    // Puts the last box back in time so that ten seconds of the cooldown are left.
    users->User()->LastRewardBoxOpened = DateTime::Now() - Cooldown() + TimeSpan(0, 0, 10);
    RunFrames(5);
    EXPECT_EQ(ready, 0);
    DateTime::AdvanceClockForTests(TimeSpan(0, 0, 11));
    // Several frames pass while the box is ready, but the event marks the change and must not
    // repeat in each of them.
    RunFrames(5);
    EXPECT_EQ(ready, 1);
    gift->OnBoxClick();
    auto* popup = dynamic_cast<game::UITimedGift*>(popups->CurrentPopup());
    ASSERT_NE(popup, nullptr);
    popup->OnCollectClick();
    RunFrames(5);
    EXPECT_EQ(ready, 1);
    // The only change to "not ready" is the one caused by collecting.
    EXPECT_EQ(notReady, 1);
    DateTime::AdvanceClockForTests(Cooldown() + TimeSpan(0, 0, 1));
    RunFrames(5);
    EXPECT_EQ(ready, 2);
}

TEST_F(GiftBoxTest, WhileTheCooldownRunsTheBoxOpensTheCooldownPopupWhichTurnsIntoTheGift) {
    users->User()->LastRewardBoxOpened = DateTime::Now() - TimeSpan(1, 0, 0);
    gift->OnBoxClick();
    auto* cooldown = dynamic_cast<game::UIGiftBoxCooldown*>(popups->CurrentPopup());
    ASSERT_NE(cooldown, nullptr);
    RunFrames(2);
    EXPECT_EQ(cooldown->ProgressText->text(), "03:00:00");
    DateTime::AdvanceClockForTests(TimeSpan(3, 0, 1));
    RunFrames(2);
    // The switch happens within the frames, with no further tap: the cooldown popup hides and the
    // gift takes its place.
    EXPECT_FALSE(cooldown->gameObject()->activeSelf());
    EXPECT_NE(dynamic_cast<game::UITimedGift*>(popups->CurrentPopup()), nullptr);
}

struct CountdownCase {
    const char* name;
    float cooldownHours;
    TimeSpan sinceCollection;  // negative: the clock was set back
    const char* timer;
    float progress;
    // GoogleTest finds this by argument lookup and prints the case name; without it a struct like
    // this would be shown as raw bytes.
    friend void PrintTo(const CountdownCase& c, std::ostream* os) { *os << c.name; }
};

class CountdownTest : public GiftBoxTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(CountdownTest, TheTimerCountsWholeHoursAndNeverMoreThanOneCooldown) {
    LoadPartsOfConfig::GeneralFactory.RewardBoxCooldownInHours = GetParam().cooldownHours;
    // Subtracting a negative span puts the last collection into the future, which is how things
    // look after the clock was set back.
    users->User()->LastRewardBoxOpened = DateTime::Now() - GetParam().sinceCollection;
    EXPECT_EQ(gift->GetTimeProgress(), GetParam().timer);
    EXPECT_NEAR(gift->GetProgress(), GetParam().progress, 0.001f);
    if (GetParam().sinceCollection < TimeSpan::Zero()) {
        // The recorded collection is ten hours ahead and only four hours pass, so the box must
        // become ready without waiting for the clock to catch up.
        DateTime::AdvanceClockForTests(TimeSpan::FromHours(GetParam().cooldownHours) + TimeSpan(0, 0, 1));
        EXPECT_TRUE(gift->RewardReady()) << "one cooldown after the clock went back";
    }
}

// 30 - 4 leaves 26 hours, shown as 26 and not as a day and two hours. 3:58:30 is 3.975 hours and
// leaves 1:30 of four. With the clock ten hours back the plain remainder would be 14 hours; it is
// capped at 4, and the progress stays at 0 instead of going negative.
INSTANTIATE_TEST_SUITE_P(
    Clock, CountdownTest,
    ::testing::Values(CountdownCase{"MoreThanADayLeft", 30, TimeSpan(4, 0, 0), "26:00:00", 4.f / 30},
                      CountdownCase{"MinutesLeft", 4, TimeSpan(3, 58, 30), "00:01:30", 3.975f / 4},
                      CountdownCase{"ClockSetBackTenHours", 4, -TimeSpan(10, 0, 0), "04:00:00", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rewards_test
