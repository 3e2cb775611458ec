// Walking slowdown per floor and the town's environment factors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/enviroment_setting.h"
#include "config/load_parts_of_config.h"
#include "engine/io/json.h"
#include "framework/enum_names.h"
#include "framework/translation/translation_manager.h"
#include "simulation/slowdown_service.h"

namespace economy_test {
namespace {

using game::EnviromentSetting;
using game::LoadPartsOfConfig;
using game::SettingAttribute;

// Checks two calculations that depend on static tables in LoadPartsOfConfig: the walking speed
// left on a floor, and the factors a town derives from one favoured attribute, one disfavoured
// attribute and a strength. Each fixture copies its table in SetUp and puts it back in TearDown,
// so a test can overwrite the values freely in between. The parameterised tests feed rows of
// inputs and expected numbers through one body. The last tests cover the town's name and a JSON
// round trip, which must yield identical factors.
struct SlowdownCase {
    std::string name;
    std::vector<int> startLevels;
    int floor;
    float expected;
};

class SlowdownTest : public ::testing::TestWithParam<SlowdownCase> {
  protected:
    // The table is static and outlives the test, so it is copied here and written back in
    // TearDown. Without that, the rows of one case would still be in place for whatever runs next
    // in the same process.
    void SetUp() override { saved_ = LoadPartsOfConfig::AllSlowdownEffects; }
    void TearDown() override { LoadPartsOfConfig::AllSlowdownEffects = saved_; }

  private:
    std::vector<::EmployeeSlowdown> saved_;
};

TEST_P(SlowdownTest, FactorOfTheFloor) {
    const SlowdownCase& c = GetParam();
    // Emptied first so that only the case's own rows count; the NoRows case relies on this to get
    // an untouched speed of 1 on floor 50.
    LoadPartsOfConfig::AllSlowdownEffects.clear();
    for (int start : c.startLevels) {
        ::EmployeeSlowdown row;
        row.EffectName = "effect";
        row.StartLevel = start;
        LoadPartsOfConfig::AllSlowdownEffects.push_back(row);
    }
    // The service is created after the table is filled, so it can only see the case's rows. The
    // tolerance of 1e-5 fits expected values written with six decimals.
    EXPECT_NEAR(game::SlowdownService().GetSpeedMultiplier(c.floor), c.expected, 1e-5);
}

// A row slows only floors above its start level, so floor 30 with start 30 keeps 1. With starts 30
// and 60, floor 31 gives the same 0.914354 as one floor above a single row. The last case shows
// that losses add up: one row at ten floors loses 1 - 0.431091 = 0.568909, two lose more than 1,
// and the result stops at 0.1. Multiplying the two factors would give about 0.186 instead.
INSTANTIATE_TEST_SUITE_P(Floors, SlowdownTest,
                         ::testing::Values(SlowdownCase{"OneFloorAbove", {0}, 1, 0.914354f},
                                           SlowdownCase{"FiveFloorsAbove", {0}, 5, 0.645878f},
                                           SlowdownCase{"TenFloorsAbove", {0}, 10, 0.431091f},
                                           SlowdownCase{"NoRows", {}, 50, 1.f},
                                           SlowdownCase{"OnTheStartFloor", {30}, 30, 1.f},
                                           SlowdownCase{"BelowTheStartFloor", {30}, 12, 1.f},
                                           SlowdownCase{"OnlyTheRowsBelowCount", {30, 60}, 31, 0.914354f},
                                           SlowdownCase{"TwoRowsClampToATenth", {0, 0}, 10, 0.1f}),
                         [](const ::testing::TestParamInfo<SlowdownCase>& info) { return info.param.name; });

/// The town factors with controlled roll ranges.
class EnviromentSettingTest : public ::testing::Test {
  protected:
    // Known bases and ranges make the expected factors computable by hand. A strength of 0 picks a
    // range's minimum, 1 its maximum and 0.5 the middle, so dirt rolls 0.2, 0.4 or 0.3.
    void SetUp() override {
        saved_ = LoadPartsOfConfig::NewGameSettings;
        auto& s = LoadPartsOfConfig::NewGameSettings;
        s.BaseDirtChance = 0.35f;
        s.BaseBreakChance = 0.25f;
        s.MinRollDirt = 0.2f, s.MaxRollDirt = 0.4f;
        s.MinRollBreak = 0.1f, s.MaxRollBreak = 0.3f;
        s.MinRollHappiness = 0.25f, s.MaxRollHappiness = 0.45f;
        s.MinRollScience = 0.1f, s.MaxRollScience = 0.3f;
        s.MinRollIdleTime = s.MinRollKitchenTime = s.MinRollToiletTime = s.MinRollFunZoneTime = 0.1f;
        s.MaxRollIdleTime = s.MaxRollKitchenTime = s.MaxRollToiletTime = s.MaxRollFunZoneTime = 0.3f;
    }
    void TearDown() override { LoadPartsOfConfig::NewGameSettings = saved_; }

    /// The factor of every attribute, in attribute order.
    static std::vector<float> Factors(const EnviromentSetting& s) {
        // Walks the enum instead of naming attributes, so the position in the result is the
        // attribute's place in the enum. Tests that compare whole vectors depend on that order.
        std::vector<float> out;
        for (SettingAttribute a : game::EnumValues<SettingAttribute>()) out.push_back(s.GetSettingValue(a));
        return out;
    }

  private:
    ::NewGameSettings saved_;
};

TEST_F(EnviromentSettingTest, EqualAttributesMakeAnOrdinaryTown) {
    // The same attribute on both sides cancels out, even with a strength of 0.7.
    const EnviromentSetting town(SettingAttribute::IdleTime, SettingAttribute::IdleTime, 0.7f);
    EXPECT_FALSE(town.HasEffect());
    // Dirt and breakdown are chances, so their neutral values are the bases 0.35 and 0.25 at
    // positions 4 and 5; the other factors are multipliers with a neutral 1.
    EXPECT_EQ(Factors(town), (std::vector<float>{1, 1, 1, 1, 0.35f, 0.25f, 1, 1}));
    EXPECT_EQ(town.GetName(), game::TranslationManager::GetTranslation("boring_town"));
}

TEST_F(EnviromentSettingTest, PositiveDirtAndNegativeResearchAtStrengthZero) {
    const EnviromentSetting town(SettingAttribute::DirtChance, SettingAttribute::ResearchModifier, 0);
    EXPECT_TRUE(town.HasEffect());
    // A positive effect on a chance lowers it: the minimum roll 0.2 leaves 0.35 * 0.8 = 0.28.
    EXPECT_FLOAT_EQ(town.GetSettingValue(SettingAttribute::DirtChance), 0.35f * 0.8f);
    // A negative effect on research takes the roll away from 1, so 0.1 leaves 0.9.
    EXPECT_FLOAT_EQ(town.GetSettingValue(SettingAttribute::ResearchModifier), 0.9f);
    EXPECT_FLOAT_EQ(town.GetSettingValue(SettingAttribute::BreakChance), 0.25f);
    // The attributes not chosen must stay exactly 1, hence the comparison without tolerance.
    for (SettingAttribute a : {SettingAttribute::IdleTime, SettingAttribute::KitchenTime, SettingAttribute::ToiletTime,
                               SettingAttribute::FunZoneTime, SettingAttribute::HappinessModifier})
        EXPECT_EQ(town.GetSettingValue(a), 1.f) << game::EnumName(a);
}

struct FactorCase {
    std::string name;
    // The probe selects which factor is read back, so a case can look at the improved or the
    // worsened side of the same town.
    SettingAttribute positive, negative, probe;
    float strength, expected;
};

// The first base brings the controlled ranges and their restoring, the second only adds GetParam,
// so the rows can rely on the same numbers as the plain tests.
class TownFactorTest : public EnviromentSettingTest, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(TownFactorTest, ScalesTheAffectedFactor) {
    const FactorCase& c = GetParam();
    // "Positive" means good for the player, not larger: it raises happiness and research but
    // shortens times and lowers chances. A negative kitchen time at strength 1 therefore gives 1 +
    // 0.3 = 1.3.
    EXPECT_NEAR(EnviromentSetting(c.positive, c.negative, c.strength).GetSettingValue(c.probe), c.expected, 1e-6);
}

// Strength 0 rolls each range's minimum: happiness 0.25, science 0.1, times 0.1, break 0.1.
INSTANTIATE_TEST_SUITE_P(
    Effects, TownFactorTest,
    ::testing::Values(FactorCase{"HappierTown", SettingAttribute::HappinessModifier, SettingAttribute::IdleTime,
                                 SettingAttribute::HappinessModifier, 0, 1.25f},
                      FactorCase{"GrumpierTown", SettingAttribute::IdleTime, SettingAttribute::HappinessModifier,
                                 SettingAttribute::HappinessModifier, 0, 0.75f},
                      FactorCase{"ShorterToilet", SettingAttribute::ToiletTime, SettingAttribute::HappinessModifier,
                                 SettingAttribute::ToiletTime, 0, 0.9f},
                      FactorCase{"LongerKitchenAtFullStrength", SettingAttribute::HappinessModifier,
                                 SettingAttribute::KitchenTime, SettingAttribute::KitchenTime, 1, 1.3f},
                      FactorCase{"FewerBreakdownsHalfway", SettingAttribute::BreakChance, SettingAttribute::IdleTime,
                                 SettingAttribute::BreakChance, 0.5f, 0.25f * 0.8f},
                      FactorCase{"MoreResearch", SettingAttribute::ResearchModifier, SettingAttribute::IdleTime,
                                 SettingAttribute::ResearchModifier, 0, 1.1f}),
    [](const ::testing::TestParamInfo<FactorCase>& info) { return info.param.name; });

TEST_F(EnviromentSettingTest, NameJoinsTheTwoAttributeTextsAndTown) {
    const EnviromentSetting town(SettingAttribute::DirtChance, SettingAttribute::ToiletTime, 0.5f);
    using game::TranslationManager;
    // The order is fixed as positive text, negative text, then the word for town, with single
    // spaces between them.
    EXPECT_EQ(town.GetName(), TranslationManager::GetTranslation("town_name_DirtChance_positive") + " " +
                                  TranslationManager::GetTranslation("town_name_ToiletTime_negative") + " " +
                                  TranslationManager::GetTranslation("town"));
}

TEST_F(EnviromentSettingTest, SavedTownComesBackWithTheSameFactors) {
    const EnviromentSetting before(SettingAttribute::FunZoneTime, SettingAttribute::ResearchModifier, 0.8f);
    const engine::json::Json saved = engine::json::Write(before);
    // The attributes by number and the strength; the factors are not written.
    EXPECT_EQ(saved.size(), 3u);
    // The literal numbers pin the enum values used in saves. Reordering the attributes would make
    // an existing save load as a different town, and this check would fail first.
    EXPECT_EQ(saved.at("PositiveEffect"), 3);
    EXPECT_EQ(saved.at("NegativeEffect"), 6);
    EXPECT_FLOAT_EQ(saved.at("EffectValue").get<float>(), 0.8f);

    EnviromentSetting after;
    engine::json::Read(saved, after);
    EXPECT_EQ(after.PositiveEffect, SettingAttribute::FunZoneTime);
    EXPECT_EQ(after.NegativeEffect, SettingAttribute::ResearchModifier);
    EXPECT_FLOAT_EQ(after.EffectValue, 0.8f);
    // Compared exactly, float by float: the same attributes, strength and ranges must lead to the
    // same factors even though only the first two kinds of value travel through the save.
    EXPECT_EQ(Factors(after), Factors(before));
}

}  // namespace
}  // namespace economy_test
