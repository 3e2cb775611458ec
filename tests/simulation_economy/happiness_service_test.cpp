// Tower-wide happiness: bounds, the tutorial's floor, the town's scaling of gains and the loss text.
#include <string>
#include <vector>

#include "economy_fixture.h"
#include "framework/feedback/floating_text_service.h"

namespace economy_test {
namespace {

// The way a case changes happiness: each value stands for a different call on the service, with
// its own treatment of the amount.
enum class Change { Add, Consume, Set };

// One change from a starting value. The expected value is on the raw scale from 0 to 100.
struct HappinessCase {
    std::string name;
    bool tutorialDone;
    bool happierTown;  // a town whose happiness factor is 1.2
    float start;
    Change change;
    float amount;
    float expected;
};

class HappinessBoundsTest : public EconomyTest, public ::testing::WithParamInterface<HappinessCase> {};

TEST_P(HappinessBoundsTest, ValueAfterTheChange) {
    const HappinessCase& c = GetParam();
    if (c.happierTown) {
        // Setting both ends of the roll to 0.2 pins the town's factor at 1.2, so a gain of 10
        // becomes 12 and 50 rises to 62.
        auto& s = game::LoadPartsOfConfig::NewGameSettings;
        s.MinRollHappiness = 0.2f;
        s.MaxRollHappiness = 0.2f;
        factoryService->Setting =
            game::EnviromentSetting(game::SettingAttribute::HappinessModifier, game::SettingAttribute::IdleTime, 0.5f);
    }
    // The start is set before the case's tutorial flag, so that flag applies to the change under
    // test. The tutorial rows start at 50, above the floor of 25.
    happinessService->SetHappiness(c.start);
    game::TutorialService::TutorialDone = c.tutorialDone;
    switch (c.change) {
        case Change::Add:
            happinessService->AddHappiness(c.amount);
            break;
        case Change::Consume:
            happinessService->ConsumeHappiness(nullptr, c.amount);
            break;
        case Change::Set:
            happinessService->SetHappiness(c.amount);
            break;
    }
    EXPECT_NEAR(happinessService->GetRawHappiness(), c.expected, 1e-4);
    // The raw multiplier is the same value as a fraction: 62 reads as 0.62.
    EXPECT_NEAR(happinessService->GetRawMultiplier(), c.expected / 100, 1e-6);
}

// The bounds apply after the change. A loss of 40 from 50 gives 10 once the tutorial is done, but
// 25 during it, and setting 12 directly is lifted to 25 as well. A value that is not a number ends
// as 0, so it cannot spread into later sums.
INSTANTIATE_TEST_SUITE_P(
    Changes, HappinessBoundsTest,
    ::testing::Values(HappinessCase{"GainStopsAtAHundred", true, false, 95, Change::Add, 10, 100},
                      HappinessCase{"GainScaledByTheTown", true, true, 50, Change::Add, 10, 62},
                      HappinessCase{"LossNotScaledByTheTown", true, true, 50, Change::Consume, 10, 40},
                      HappinessCase{"LossAfterTheTutorial", true, false, 50, Change::Consume, 40, 10},
                      HappinessCase{"LossStopsAtZero", true, false, 10, Change::Consume, 40, 0},
                      HappinessCase{"LossDuringTheTutorialStopsAt25", false, false, 50, Change::Consume, 40, 25},
                      HappinessCase{"SetAboveAHundred", true, false, 50, Change::Set, 150, 100},
                      HappinessCase{"SetBelowZero", true, false, 50, Change::Set, -3, 0},
                      HappinessCase{"NotANumberCountsAsZero", true, false, 50, Change::Set, NAN, 0},
                      HappinessCase{"SavedValueDuringTheTutorial", false, false, 50, Change::Set, 12, 25}),
    [](const ::testing::TestParamInfo<HappinessCase>& info) { return info.param.name; });

class HappinessServiceTest : public EconomyTest {};

// The work multiplier is 2 minus the raw fraction, so happier staff get a smaller factor: 50 gives
// 1.5 and 0 gives 2. Setting 150 is first cut to 100, which gives 1.
TEST_F(HappinessServiceTest, StartsAtFiftyAndStretchesWorkBetweenOneAndTwo) {
    EXPECT_EQ(happinessService->GetRawHappiness(), 50.f);
    EXPECT_FLOAT_EQ(happinessService->GetHappinessMultiplier(), 1.5f);
    happinessService->SetHappiness(150);
    EXPECT_FLOAT_EQ(happinessService->GetRawMultiplier(), 1.f);
    EXPECT_FLOAT_EQ(happinessService->GetHappinessMultiplier(), 1.f);
    happinessService->SetHappiness(0);
    EXPECT_FLOAT_EQ(happinessService->GetHappinessMultiplier(), 2.f);
}

TEST_F(HappinessServiceTest, EveryChangeRaisesTheMultiplierAndOnlyALossShowsAText) {
    std::vector<float> raised;
    happinessService->EventHappinessChanged.Add(engine::NewEventToken(), [&](float m) { raised.push_back(m); });
    engine::GameObject* actor = engine::GameObject::Create("Employee");
    // Counts the loss texts whose container is active. Null entries and texts with another preset
    // are skipped.
    auto visibleTexts = [] {
        int n = 0;
        for (const auto& t : game::FloatingTextBehaviour::AllFloatingTexts)
            n += t && t->Preset == game::FloatingTextPresets::DecreaseHappiness && t->Container()->activeSelf();
        return n;
    };

    // A loss of 0 shows no text but still raises the event, which is why the first recorded value
    // is an unchanged 0.5. The loss of 5 and the gain of 20 then give 0.45 and 0.65.
    happinessService->ConsumeHappiness(actor, 0);
    EXPECT_EQ(visibleTexts(), 0);
    happinessService->ConsumeHappiness(actor, 5);
    EXPECT_EQ(visibleTexts(), 1);
    happinessService->AddHappiness(20);
    EXPECT_EQ(visibleTexts(), 1);

    EXPECT_EQ(raised, (std::vector<float>{0.5f, 0.45f, 0.65f}));
}

}  // namespace
}  // namespace economy_test
