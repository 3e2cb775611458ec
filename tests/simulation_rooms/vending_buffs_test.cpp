// The vending buffs: the shared tick clock and what each of the six kinds does.
#include <memory>
#include <string>
#include <vector>

#include "framework/resources/resources_helper.h"
#include "progression/boss_point_service.h"
#include "progression/quest_service.h"
#include "siderooms_fixture.h"
#include "simulation/employees/vending_buffs.h"
#include "simulation/happiness_service.h"
#include "support/project_probe.h"

namespace siderooms_test {
namespace {

using game::VendingMachineType;

// Runs vending buffs frame by frame and reads what they did from the employee or the service they
// feed. A ten-second, five-tick record is built here, handed by pointer to a probe or to a real
// buff from MakeVendingBuff, and stepped by RunOut until Update answers false. Where a test steps
// a buff by hand, the buff is not in the employee's list, so each tick acts once. OnApply must
// come before the stepping for the real kinds, as they take their effect or starting amounts
// there.
game::VendingMachineData TenSecondsFiveTicks(VendingMachineType type, float effect) {
    game::VendingMachineData d;
    d.Type = type;
    d.BuffDuration = 10;
    d.TickTime = 10.f / 5;
    d.BuffEffect = effect;
    d.MaxCharges = 20;
    return d;
}

/// Records the age at each effect and the removals.
class ProbeBuff : public game::VendingBuffBase {
  public:
    using VendingBuffBase::VendingBuffBase;
    // Holds currentTick as it stood at each effect, so a test sees when effects fell as well as
    // how many there were.
    std::vector<float> effects;
    int removed = 0;
    void OnApply() override {}
    void OnRemove() override { ++removed; }
    void OnEffect() override { effects.push_back(currentTick); }
};

class VendingBuffTest : public SideRoomsTest {
  protected:
    /// Steps the buff one frame of dt at a time until it ends; the frames it lived.
    int RunOut(game::VendingBuffBase& buff, double dt, int maxFrames = 1000) {
        // Counting from 1 makes the answer include the frame in which Update ended the buff. The
        // world ticks first, so Update sees the new frame's time.
        for (int i = 1; i <= maxFrames; ++i) {
            Frame(dt);
            if (!buff.Update()) return i;
        }
        // No real frame count is -1, so a buff that outlives maxFrames fails a comparison instead
        // of looping for ever.
        return -1;
    }
};

TEST_F(VendingBuffTest, TenSecondsOfFiveTicksActAtTwoFourSixEightAndTen) {
    const auto data = TenSecondsFiveTicks(VendingMachineType::Energy, 1);
    struct Case {
        double frame;
        std::vector<float> effects;
        int frames;
    };
    // At most one effect a frame: frames longer than a tick skip effects.
    for (const Case& c : {Case{0.5, {2, 4, 6, 8, 10}, 21}, Case{3, {3, 6, 9, 12}, 4}}) {
        SCOPED_TRACE(c.frame);
        // A null owner works because the probe's three hooks touch no employee. The buff keeps a
        // pointer to data, which is declared outside the loop and outlives it.
        ProbeBuff buff(nullptr, &data);
        EXPECT_EQ(buff.TickRate, 2.f);
        EXPECT_EQ(buff.MaxDuration, 10.f);
        EXPECT_EQ(RunOut(buff, c.frame), c.frames) << "it ends in the first frame older than ten seconds";
        // Exact comparison holds because sums of 0.5 and of 3 have no rounding in a float. With
        // frames of 3 the ages are 3, 6, 9 and 12: four effects instead of five, the last in the
        // very frame that ends the buff.
        EXPECT_EQ(buff.effects, c.effects);
        EXPECT_EQ(buff.removed, 1);
        EXPECT_FALSE(buff.active);
    }
}

TEST_F(VendingBuffTest, TheOwnerDropsABuffOnceItHasEnded) {
    auto* e = SpawnEmployee(game::Employee::Programmer);
    ASSERT_NE(e, nullptr);
    const auto data = TenSecondsFiveTicks(VendingMachineType::Love, 1);
    // The shared pointer held here keeps the buff readable after the employee has dropped it from
    // BuffList.
    auto buff = std::make_shared<ProbeBuff>(e, &data);
    e->AddBuff(buff);
    // SpawnEmployee switches the employee's loop off; it has to run here, since that loop steps
    // the buffs and removes ended ones.
    e->set_enabled(true);
    // 22 frames of 0.5 make 11 seconds, one frame more than the 21 such a buff lives.
    RunFrames(22, 0.5);
    EXPECT_EQ(buff->effects.size(), 5u);
    EXPECT_EQ(buff->removed, 1);
    EXPECT_TRUE(e->BuffList.empty());
}

// What five ticks of each kind do, read from the service it feeds.
TEST_F(VendingBuffTest, EachKindActsOnItsTicks) {
    auto* happiness = game::ServiceManager::GetService<game::HappinessService>();
    auto* quests = game::ServiceManager::GetService<game::QuestService>();
    auto* boss = game::ServiceManager::GetService<game::BossPointService>();
    auto* e = SpawnEmployee(game::Employee::Programmer);
    ASSERT_NE(e, nullptr);

    {  // Coffee: a share of the money held at application, fixed then.
        users->AddCurrency(game::HexavigesimalNumber(1000.0), game::OfferType::SoftCurrencyOffer);
        // Read after the 1000 is added, so it is the sum the buff sees. With 1000 held, a tick
        // gives 100, and the end is 1000 + 5000 + 500 = 6500; the later 5000 must earn no share.
        const double money = users->GetCurrency(game::OfferType::SoftCurrencyOffer).GetDouble();
        const auto data = TenSecondsFiveTicks(VendingMachineType::Coffee, 0.1f);
        auto buff = game::MakeVendingBuff(VendingMachineType::Coffee, e, &data);
        buff->OnApply();
        users->AddCurrency(game::HexavigesimalNumber(5000.0), game::OfferType::SoftCurrencyOffer);
        RunOut(*buff, 0.5);
        EXPECT_NEAR(users->GetCurrency(game::OfferType::SoftCurrencyOffer).GetDouble(), money + 5000 + 5 * money * 0.1,
                    money * 1e-4);
    }
    {  // Chocolate: the effect as happiness every tick.
        happiness->SetHappiness(50);
        const auto data = TenSecondsFiveTicks(VendingMachineType::Chocolate, 2);
        auto buff = game::MakeVendingBuff(VendingMachineType::Chocolate, e, &data);
        buff->OnApply();
        RunOut(*buff, 0.5);
        EXPECT_NEAR(happiness->currentHappiness(), 60, 1e-3);
    }
    {  // Motivation: a share of one more floor's price in boss points.
        const double before = users->GetCurrency(game::OfferType::BossPointOffer).GetDouble();
        // The price is read before the buff runs, and five ticks of half of it make two and a half
        // prices. The fixed 1e-6 below leaves some tolerance even for a price of zero.
        const double tick = boss->GetpriceMoreLevel().GetDouble() * 0.5;
        const auto data = TenSecondsFiveTicks(VendingMachineType::Motivation, 0.5f);
        auto buff = game::MakeVendingBuff(VendingMachineType::Motivation, e, &data);
        buff->OnApply();
        RunOut(*buff, 0.5);
        EXPECT_NEAR(users->GetCurrency(game::OfferType::BossPointOffer).GetDouble(), before + 5 * tick,
                    1e-6 + tick * 1e-4);
    }
    {  // Bubble tea: the effect as bubbles of the sub-type; none for a janitor.
        const auto data = TenSecondsFiveTicks(VendingMachineType::BubbleTea, 1.5f);
        // The project must be running before the first reading, as the bubbles are counted on it.
        testing_support::StartProbeProject(*quests);
        const float before = testing_support::ProjectBubbles(*quests);
        auto buff = game::MakeVendingBuff(VendingMachineType::BubbleTea, e, &data);
        buff->OnApply();
        RunOut(*buff, 0.5);
        EXPECT_NEAR(testing_support::ProjectBubbles(*quests), before + 5 * 1.5f, 1e-4);

        auto* janitor = SpawnEmployee(game::Employee::Janitor);
        ASSERT_NE(janitor, nullptr);
        // Guards the check below: if a janitor's sub-type could make bubbles, an unchanged total
        // would prove nothing. The total stays at the programmer's 5 * 1.5 = 7.5.
        ASSERT_FALSE(game::ResourcesHelper::CanGenerateBubbles(janitor->SubType));
        auto idle = game::MakeVendingBuff(VendingMachineType::BubbleTea, janitor, &data);
        idle->OnApply();
        RunOut(*idle, 0.5);
        EXPECT_NEAR(testing_support::ProjectBubbles(*quests), before + 5 * 1.5f, 1e-4);
    }
}

TEST_F(VendingBuffTest, LoveAndEnergyLastTheirDurationAndTakeBackOnlyTheirOwnPart) {
    auto* e = SpawnEmployee(game::Employee::Designer);
    ASSERT_NE(e, nullptr);
    const auto love = TenSecondsFiveTicks(VendingMachineType::Love, 1);
    auto loved = game::MakeVendingBuff(VendingMachineType::Love, e, &love);
    loved->OnApply();
    EXPECT_TRUE(e->FeelsLoved);
    RunOut(*loved, 0.5);
    EXPECT_FALSE(e->FeelsLoved);

    // A base of 2 with effect 1.5 becomes 3, so the first buff's own part is 1.
    e->set_MovementSpeed(2);
    const auto energy = TenSecondsFiveTicks(VendingMachineType::Energy, 1.5f);
    auto first = game::MakeVendingBuff(VendingMachineType::Energy, e, &energy);
    first->OnApply();
    EXPECT_FLOAT_EQ(e->GetBaseMovementSpeed(), 3);
    // Ages the first buff by four seconds before the second exists, so the two overlap and the
    // first ends while the second still holds.
    Frame(4);
    first->Update();
    auto second = game::MakeVendingBuff(VendingMachineType::Energy, e, &energy);
    second->OnApply();
    // The second multiplies the speed already raised, 3 * 1.5 = 4.5, so its own part is 1.5.
    // Taking parts back by subtraction gives 4.5 - 1 = 3.5 and then 2; dividing by 1.5 would give
    // 3 at the first removal.
    EXPECT_FLOAT_EQ(e->GetBaseMovementSpeed(), 4.5f);
    RunOut(*first, 0.5);
    EXPECT_FLOAT_EQ(e->GetBaseMovementSpeed(), 3.5f) << "the first takes back the 1 it added";
    RunOut(*second, 0.5);
    EXPECT_FLOAT_EQ(e->GetBaseMovementSpeed(), 2) << "the base speed is back to its value before the first";
}

}  // namespace
}  // namespace siderooms_test
