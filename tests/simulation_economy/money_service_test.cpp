// Per-cycle yields over a hand-built tower: programmer, marketing, artist, support, trainer and
// need-room happiness.
#include <cmath>
#include <string>

#include "economy_fixture.h"
#include "engine/io/culture.h"
#include "progression/ticket_service.h"
#include "simulation/cost_service.h"
#include "simulation/employees/artist_behaviour.h"
#include "simulation/employees/programmer_behaviour.h"

namespace economy_test {
namespace {

using game::Employee;
using game::EmployeeState;
using game::HexavigesimalNumber;

// Fixes the yield settings to round numbers, so that the expected results can be worked out by
// hand, and starts each test with one office.
class MoneyServiceTest : public EconomyTest {
  protected:
    // The base SetUp has to come first: it loads the services and config, and the values below
    // then replace the configured ones.
    void SetUp() override {
        EconomyTest::SetUp();
        auto& e = game::LoadPartsOfConfig::GeneralEmployee;
        e.ProgrammerMoney = 10;
        e.DesignerBuffMulti = 2;
        e.MarketingMulti = 0.5f;
        e.ArtistHappiness = 3;
        e.SupportMulti = 0.5f;
        e.TrainerPoints = 10;
        office = AddOffice();
    }

    // Each call adds a new desk and a new programmer to the tower, so the number of calls and
    // their states are the input to the yields.
    game::ProgrammerBehaviour* Programmer(EmployeeState state) {
        return Hire<game::ProgrammerBehaviour>(Employee::Programmer, AddDesk(office), state);
    }
    game::ArtistBehaviour* Artist(EmployeeState state) {
        return Hire<game::ArtistBehaviour>(Employee::Artist, AddDesk(office), state);
    }
    // Reads the effect from the config as the service's input, so the tests follow the shipped
    // room values and need no copy of them. The text is parsed with the engine's culture helper.
    static double Effect(game::OfficeType type, int level) {
        return engine::culture::ParseDouble(game::LoadPartsOfConfig::GetRoomEffectValue(type, level));
    }
    game::TicketService* Tickets() { return game::ServiceManager::GetService<game::TicketService>(); }

    game::OfficeRoomBehaviour* office = nullptr;
};

// The office effect is added to 1 and multiplies the base of 10; the designer buff then multiplies
// by 2. At level 0 the effect adds nothing, which leaves 10 and 20.
TEST_F(MoneyServiceTest, ProgrammerMoneyWithOfficeEffectAndDesignerBuff) {
    EXPECT_NEAR(moneyService->GetProgrammerMoney(0, false).GetDouble(), 10, 1e-9);
    EXPECT_NEAR(moneyService->GetProgrammerMoney(0, true).GetDouble(), 20, 1e-9);
    const double effect = Effect(game::OfficeType::Programmer, 2);
    EXPECT_NEAR(moneyService->GetProgrammerMoney(2, false).GetDouble(), 10 * (1 + effect), 1e-6);

    // A quarter more from tickets; the designer's own ticket bonus scales the buff.
    Tickets()->UpgradeTicket(2, static_cast<int>(Employee::Programmer), 0.25f);
    // The designer's ticket acts on the buff and not on the base, so the unbuffed yield stays at
    // 12.5. With the buff it is 10 * 1.25 * 2 * 1.5 = 37.5.
    Tickets()->UpgradeTicket(2, static_cast<int>(Employee::Designer), 0.5f);
    EXPECT_NEAR(moneyService->GetProgrammerMoney(0, false).GetDouble(), 12.5, 1e-6);
    EXPECT_NEAR(moneyService->GetProgrammerMoney(0, true).GetDouble(), 10 * 1.25 * 2 * 1.5, 1e-6);
}

TEST_F(MoneyServiceTest, ArtistHappinessAddsTheOfficeEffect) {
    EXPECT_FLOAT_EQ(moneyService->GetArtistHappiness(0), 3.f);
    // The effect is added in points here, not applied as a factor as it is for programmer money.
    EXPECT_NEAR(moneyService->GetArtistHappiness(1), 3 + Effect(game::OfficeType::Artist, 1), 1e-6);
}

TEST_F(MoneyServiceTest, MarketingWithoutProgrammersYieldsOneAndAShareOfZero) {
    // Starts at a value the service would not return, so the check for 0 proves that the out
    // parameter was written.
    float percentage = -1;
    const HexavigesimalNumber money = moneyService->GetMarketingMoney(0, percentage);
    EXPECT_EQ(money, HexavigesimalNumber(1));
    EXPECT_EQ(percentage, 0.f);  // not 0/0

    Programmer(EmployeeState::Idle);  // a programmer, but none at work
    EXPECT_EQ(moneyService->GetMarketingMoney(0, percentage), HexavigesimalNumber(1));
    EXPECT_EQ(percentage, 0.f);
}

// The share is taken over programmers whose state is Work, so the idle one and the one at home add
// nothing. Two of four at work also give the percentage 0.5.
TEST_F(MoneyServiceTest, MarketingSharesWhatTheProgrammersAtWorkEarn) {
    Programmer(EmployeeState::Work);
    Programmer(EmployeeState::Idle);
    Programmer(EmployeeState::Work);
    Programmer(EmployeeState::Home);
    float percentage = 0;
    // Two at work earning 10 each, times the marketing factor 0.5.
    EXPECT_NEAR(moneyService->GetMarketingMoney(0, percentage).GetDouble(), 10, 1e-6);
    EXPECT_FLOAT_EQ(percentage, 0.5f);
    const double effect = Effect(game::OfficeType::Marketing, 1);
    // The office effect is added to the marketing factor before the multiplication, so it raises
    // the share of the 20 earned.
    EXPECT_NEAR(moneyService->GetMarketingMoney(1, percentage).GetDouble(), 20 * (0.5 + effect), 1e-4);

    // A ticket bonus of 1 doubles the yield: 20 * 0.5 * 2 = 20.
    Tickets()->UpgradeTicket(2, static_cast<int>(Employee::Marketing), 1.f);
    EXPECT_NEAR(moneyService->GetMarketingMoney(0, percentage).GetDouble(), 20, 1e-6);
}

// One programmer earning 0.5 at a factor of 0.5 would yield 0.25, which the minimum lifts to 1.
TEST_F(MoneyServiceTest, ATinyMarketingYieldIsRaisedToOne) {
    game::LoadPartsOfConfig::GeneralEmployee.ProgrammerMoney = 0.5f;
    Programmer(EmployeeState::Work);
    EXPECT_EQ(moneyService->GetMarketingMoney(0), HexavigesimalNumber(1));
}

TEST_F(MoneyServiceTest, MarketingAtAGivenShareCountsEveryProgrammerAndHasNoMinimum) {
    Programmer(EmployeeState::Work);
    Programmer(EmployeeState::Idle);
    EXPECT_NEAR(moneyService->GetMarketingMoneyWithPercent(0, 0.5f).GetDouble(), 20 * 0.5 * 0.5, 1e-6);
    game::LoadPartsOfConfig::GeneralEmployee.ProgrammerMoney = 0.1f;
    EXPECT_NEAR(moneyService->GetMarketingMoneyWithPercent(0, 0.5f).GetDouble(), 0.05, 1e-6);
    // A share that is not a number must come out as 0, or it would spoil each sum it is added to.
    const HexavigesimalNumber broken = moneyService->GetMarketingMoneyWithPercent(0, NAN);
    EXPECT_FALSE(std::isnan(broken.Number));
    EXPECT_EQ(broken.GetDouble(), 0);
}

// Support yields half of what the artists at work give: 2 * 3 * 0.5 = 3, and 4.5 with the ticket
// bonus of one half. With no artist working the result is 0, with no minimum as marketing has.
TEST_F(MoneyServiceTest, SupportHappinessComesFromTheArtistsAtWork) {
    EXPECT_EQ(moneyService->GetSupportHappiness(0), 0.f);
    Artist(EmployeeState::Idle);
    EXPECT_EQ(moneyService->GetSupportHappiness(0), 0.f);
    Artist(EmployeeState::Work);
    Artist(EmployeeState::Work);
    EXPECT_FLOAT_EQ(moneyService->GetSupportHappiness(0), 2 * 3 * 0.5f);
    Tickets()->UpgradeTicket(2, static_cast<int>(Employee::Support), 0.5f);
    EXPECT_FLOAT_EQ(moneyService->GetSupportHappiness(0), 1.5f * 2 * 3 * 0.5f);
}

TEST_F(MoneyServiceTest, TrainerPointsFollowTheTownsResearchFactor) {
    EXPECT_NEAR(moneyService->GetTrainerPoints(0).GetDouble(), 10, 1e-6);
    auto& s = game::LoadPartsOfConfig::NewGameSettings;
    // Equal ends of the roll fix the research factor at 1.2. It scales the base of 10 to 12, and
    // the office effect is added afterwards without being scaled.
    s.MinRollScience = s.MaxRollScience = 0.2f;
    factoryService->Setting =
        game::EnviromentSetting(game::SettingAttribute::ResearchModifier, game::SettingAttribute::IdleTime, 0.5f);
    const double effect = Effect(game::OfficeType::Trainer, 1);
    EXPECT_NEAR(moneyService->GetTrainerPoints(1).GetDouble(), 12 + effect, 1e-4);
}

// A room level and the happiness it gives. Level 3 gives the same 2 as level 1, so the amount does
// not grow with the level.
struct NeedRoomCase {
    std::string name;
    int level;
    float expected;
};

class NeedRoomHappinessTest : public ::testing::TestWithParam<NeedRoomCase> {};

TEST_P(NeedRoomHappinessTest, OnlyAnUpgradedRoomPleases) {
    // A service made on the spot is enough, since this yield depends on the level alone and needs
    // no tower or start-up.
    EXPECT_EQ(game::MoneyService().GetNeedRoomHappiness(GetParam().level), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, NeedRoomHappinessTest,
                         ::testing::Values(NeedRoomCase{"Base", 0, 0}, NeedRoomCase{"Upgraded", 1, 2},
                                           NeedRoomCase{"Higher", 3, 2}),
                         [](const ::testing::TestParamInfo<NeedRoomCase>& info) { return info.param.name; });

TEST_F(MoneyServiceTest, CostCurvesCountTheTowersRoomsAndStaff) {
    // A separate cost service, which must be initialised by hand before it is asked for a price.
    game::CostService costs;
    costs.OnInitializedAll();
    // The second office, after the one from SetUp. The room price is e to the number of rooms of
    // that type: e^2, about 7.39, for offices, and e^0 = 1 for the diner, of which there is none.
    AddOffice();
    Programmer(EmployeeState::Work);
    Programmer(EmployeeState::Work);
    Hire(Employee::Lead);
    EXPECT_NEAR(costs.GetRoomCost(game::RoomType::Office).GetDouble(), std::exp(2.0), 1e-4);
    EXPECT_NEAR(costs.GetRoomCost(game::RoomType::Diner).GetDouble(), 1, 1e-9);
    // Two programmers give 50 + e^2, about 57.39. The lead is hired as well, so a count over all
    // the staff would give e^3 instead.
    EXPECT_NEAR(costs.GetEmployeeCost(Employee::Programmer).GetDouble(), 50 + std::exp(2.0), 1e-4);
    EXPECT_NEAR(costs.GetEmployeeCost(Employee::Lead).GetDouble(), 25, 1e-9);
}

}  // namespace
}  // namespace economy_test
