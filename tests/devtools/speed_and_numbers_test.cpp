// The speed control's steps and the big-number self-test's lines.
#include <gtest/gtest.h>

#include "devtools/debug_panels.h"
#include "engine/ui/factory.h"
#include "framework/hexa/hexavigesimal_number.h"
#include "support/engine_fixture.h"

namespace dev_tools_test {
namespace {

using game::HexaMath;
using game::HexavigesimalNumber;

struct SpeedCase {
    // Becomes the test's name suffix, so it may hold only letters, digits and underscores, and
    // must differ from case to case.
    const char* name;
    const char* presses;  // '+' up, '-' down, from 1
    float scale;
    const char* label;
};

class SpeedTest : public testing_support::EngineTest, public ::testing::WithParamInterface<SpeedCase> {
  protected:
    void TearDown() override {
        // The time scale is shared by the whole process, so a case that ends at x100 would
        // otherwise speed up the tests after it.
        engine::Time::SetTimeScale(1);
        EngineTest::TearDown();
    }
};

TEST_P(SpeedTest, StepsGoThroughOneAndStopAtTheEnds) {
    auto* go = engine::ui::NewUiObject("Speed");
    auto* speed = go->AddComponent<game::DEBUG_SpeedUI>();
    speed->SpeedText = engine::Ref<engine::ui::Text>(engine::ui::NewText("SpeedText", go->transform(), ""));
    // The text is attached before this first frame, so the control has its label when it starts.
    // The assertion below then fixes the starting speed that the presses count from.
    RunFrames(1);
    ASSERT_FLOAT_EQ(speed->currentTime, 1);
    // Going up from 1, "+++" passes 2 and 3 to reach 4. Below 1 there is a single step, 0.1, and
    // going up from it lands on 1, not 1.1.
    for (const char* p = GetParam().presses; *p; ++p) *p == '+' ? speed->IncreaseSpeed() : speed->DecreaseSpeed();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), GetParam().scale);
    EXPECT_EQ(speed->SpeedText->text(), GetParam().label);
}

// Ninety-nine presses lead from 1 to 100, so the last case needs a string longer than that to show
// that the top holds.
INSTANTIATE_TEST_SUITE_P(
    Presses, SpeedTest,
    ::testing::Values(SpeedCase{"DownFromOneIsTheSlowest", "-", 0.1f, "x0.1"},
                      SpeedCase{"DownFromTheSlowestStays", "--", 0.1f, "x0.1"},
                      SpeedCase{"UpFromTheSlowestIsOne", "--+", 1, "x1"}, SpeedCase{"DownFromTwoIsOne", "+-", 1, "x1"},
                      SpeedCase{"UpCountsWholeSteps", "+++", 4, "x4"},
                      SpeedCase{"TheFastestHolds",
                                "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++"
                                "++++++++++++++++++++++++++++++++++++++++",
                                100, "x100"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NumberSelfTest, TheLinesAreTheProductsAndPowersOfTheBigNumbers) {
    const std::vector<std::string> lines = game::DEBUGNUMBERTEST::NumberTestLines();
    // Indexes 0 to 25 hold the products, 26 the two operands, 27 to 32 the powers and 33 the
    // single large number. The size is asserted first because the checks below index without
    // bounds checks.
    ASSERT_EQ(lines.size(), 26u + 7u + 1u);
    // The second argument is an exponent of 1000: a is 2 x 1000 and b is 2 x 1000^2.
    const HexavigesimalNumber a(2, 1), b(2, 2);
    for (int e = 0; e <= 25; ++e) {
        // 2 A times 7 x 1000^e is 14 x 1000^(e + 1).
        const HexavigesimalNumber product(14, e + 1);
        EXPECT_EQ(lines[static_cast<std::size_t>(e)],
                  a.ToString() + " * " + HexavigesimalNumber(7, e).ToString() + " = " + product.ToString() + " | 14")
            << e;
    }
    // Expected texts use the same ToString and Pow as the code under test, so these lines pin the
    // operands, their order and the layout, not the digits themselves.
    EXPECT_EQ(lines[26], "1: " + a.ToString() + " 2: " + b.ToString());
    EXPECT_EQ(lines[27], "1^E: " + HexaMath::Pow(a, 2.718281828459045).ToString());
    EXPECT_EQ(lines[28], "E^1: " + HexaMath::Pow(HexaMath::E, a, true).ToString());
    EXPECT_EQ(lines[29], "1^2: " + HexaMath::Pow(a, b, true).ToString());
    EXPECT_EQ(lines[30], "2^1: " + HexaMath::Pow(b, a, true).ToString());
    EXPECT_EQ(lines[31], "1^1: " + HexaMath::Pow(a, a, true).ToString());
    EXPECT_EQ(lines[32], "2^2: " + HexaMath::Pow(b, b, true).ToString());
    EXPECT_EQ(lines[33], HexavigesimalNumber(1, 1000).ToString());
}

}  // namespace
}  // namespace dev_tools_test
