// The balancing getters on the fixture sheets: currency codes, prices, upgrade values, resets,
// unlock floors, lists built from the sheets and the new-town draws.
#include <gtest/gtest.h>

#include "framework/resources/event_images.h"

#include <stdexcept>
#include <string>

#include "engine/core/random.h"
#include "framework/translation/translation_manager.h"
#include "progression/ticket.h"
#include "sheet_fixture.h"

namespace {

using game::HexavigesimalNumber;
using game::LoadPartsOfConfig;
using game::OfferType;
using game::SettingAttribute;

// Calls the getters that turn balancing sheets into prices, limits, dates, tickets and town
// settings, and compares them with values worked out from the fixture's small sheets. SetUp builds
// everything from those sheets and then clears the log, so a test counts only the lines its own
// getters write. A test that needs other data replaces an entry of `texts` and calls Rebuild
// before asking. Some state outlives a single call: formula results are cached, and the random
// draws come from one shared generator, so the order of calls can matter.
class GettersTest : public config_sheets::SheetFixture {
  protected:
    void SetUp() override {
        SheetFixture::SetUp();
        Build();
        log().Clear();
    }
};

TEST_F(GettersTest, CurrencyCodesAreExactAndAnUnknownCodeMeansMoney) {
    struct Case {
        const char* code;
        OfferType type;
        bool error;
    };
    // Codes are compared as they stand, without trimming or changing case. "hc", an empty code and
    // "HC " with its trailing blank all fall back to soft currency and log one error, while a real
    // "SC" gives the same type silently.
    for (const Case& c :
         {Case{"HC", OfferType::HardCurrencyOffer, false}, Case{"SC", OfferType::SoftCurrencyOffer, false},
          Case{"BP", OfferType::BossPointOffer, false}, Case{"OC", OfferType::OlympiaOffer, false},
          Case{"SP", OfferType::ScienceOffer, false}, Case{"O", OfferType::OtherOffer, false},
          Case{"hc", OfferType::SoftCurrencyOffer, true}, Case{"", OfferType::SoftCurrencyOffer, true},
          Case{"HC ", OfferType::SoftCurrencyOffer, true}}) {
        SCOPED_TRACE(std::string("\"") + c.code + "\"");
        // Each case counts its own error, so lines of the case before must be gone.
        log().Clear();
        EXPECT_EQ(LoadPartsOfConfig::GetOfferTypeByCode(c.code), c.type);
        EXPECT_EQ(log().Count("RewardType does not exist. Please change in Config to HC, SC, BP, SP or OC : " +
                                  std::string(c.code) + " set to SC.",
                              engine::LogType::Error),
                  c.error ? 1 : 0);
    }
}

TEST_F(GettersTest, FormulaPricesUseTheCallTextAndRoundHalfToEven) {
    // 5 programmers: "ProgrammerPrice(5)" = 1001.25, above 1000 so two decimals stay.
    EXPECT_DOUBLE_EQ(LoadPartsOfConfig::GetEmployeePrice(game::Employee::Programmer, 5), 1001.25);
    EXPECT_TRUE(formulas->Results().Contains("ProgrammerPrice(5)"));
    // Asking the same price again must be answered from the cache, so the number of stored results
    // may not grow.
    const auto cached = formulas->Results().Count();
    EXPECT_DOUBLE_EQ(LoadPartsOfConfig::GetEmployeePrice(game::Employee::Programmer, 5), 1001.25);
    EXPECT_EQ(formulas->Results().Count(), cached);

    // 333.5 lies at or below 1000: a whole number, the half to the even neighbour.
    EXPECT_DOUBLE_EQ(LoadPartsOfConfig::GetElevatorPrice(game::ElevatorType::Lift, 1), 334);
    // 1000.5 is already above the limit of 1000, so its half is kept.
    EXPECT_DOUBLE_EQ(LoadPartsOfConfig::GetElevatorPrice(game::ElevatorType::Lift, 3), 1000.5);
    // Science costs skip the price rounding, which would have turned 0.75 into 1.
    EXPECT_DOUBLE_EQ(LoadPartsOfConfig::GetScienceCost(3), 0.75);

    struct Case {
        double in, out;
    };
    // The limit itself belongs to the whole-number side. Below it 999.5 goes to 1000 and 998.5 to
    // 998, both to the even neighbour. Above it the same rule works on hundredths: 1001.125, which
    // a double holds exactly, is a true tie and becomes 1001.12.
    for (const Case& c : {Case{999.5, 1000}, Case{998.5, 998}, Case{1000, 1000}, Case{1000.4, 1000.4},
                          Case{1001.125, 1001.12}, Case{10.5, 10}, Case{11.5, 12}})
        EXPECT_DOUBLE_EQ(LoadPartsOfConfig::RoundFormulaPrice(c.in), c.out) << c.in;

    // Call texts never carry an exponent, which the formula parser cannot read.
    EXPECT_EQ(LoadPartsOfConfig::FormulaCallText("OfficePrice", 5), "OfficePrice(5)");
    EXPECT_EQ(LoadPartsOfConfig::FormulaCallText("OfficePrice", -1), "OfficePrice(-1)");
    EXPECT_EQ(LoadPartsOfConfig::FormulaCallText("BossShopMoreLevel", 2147483647), "BossShopMoreLevel(2147483647)");
    // Default stream formatting would write this value as 1e+15.
    EXPECT_EQ(LoadPartsOfConfig::FormulaCallText("F", 1e15), "F(1000000000000000)");
}

TEST_F(GettersTest, ArgumentsOutOfRangeNameTheirParameter) {
    // Returns the exception text, or "no error" when the call succeeds. Only std::out_of_range is
    // caught, so an exception of another kind fails the test.
    auto message = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const std::out_of_range& e) {
            return e.what();
        }
        return "no error";
    };
    using game::Employee;
    using game::RoomType;
    // rfind with start position 0 can match only at the beginning, so comparing it with 0 asks
    // whether the message starts with the parameter's name.
    EXPECT_EQ(message([] { LoadPartsOfConfig::GetEmployeePrice(Employee::Default, 1); }).rfind("type", 0), 0u);
    // The casts make values that no enumerator supplies, as a bad number from stored data could;
    // the getters must reject them instead of using them as an index.
    EXPECT_EQ(message([] { LoadPartsOfConfig::GetEmployeePrice(static_cast<Employee>(10), 1); }).rfind("type", 0), 0u);
    EXPECT_EQ(
        message([] { LoadPartsOfConfig::GetElevatorPrice(static_cast<game::ElevatorType>(5), 1); }).rfind("type", 0),
        0u);
    EXPECT_EQ(message([] { LoadPartsOfConfig::GetRoomPrice(1, 1, RoomType::VendingMachine); }).rfind("room", 0), 0u);
    EXPECT_EQ(message([] { LoadPartsOfConfig::GetTicketPrice(OfferType::ScienceOffer); }).rfind("type", 0), 0u);
    EXPECT_EQ(message([] { LoadPartsOfConfig::GetNeedRoomCapacity(RoomType::Office); }).rfind("type", 0), 0u);
    EXPECT_EQ(message([] {
                  LoadPartsOfConfig::GetGameSettingModifierValue(static_cast<SettingAttribute>(8), 0.5f);
              }).rfind("attribute", 0),
              0u);
    // Of the two attributes it is the first that is out of range, and the message names it as
    // `positive`.
    EXPECT_EQ(message([] {
                  LoadPartsOfConfig::GetGameSettingBackgroundPath(static_cast<SettingAttribute>(8),
                                                                  SettingAttribute::IdleTime);
              }).rfind("positive", 0),
              0u);
    EXPECT_EQ(
        message([] { LoadPartsOfConfig::GetGameSettingSpecialRoomModifier(1, RoomType::Office); }).rfind("type", 0),
        0u);
}

TEST_F(GettersTest, RoomPricesComeFromTheLevelPrices) {
    using game::RoomType;
    // Offices: limit 3 and divider 2 over the formula prices 10, 20, 30, 40.
    const double office[] = {10, 20, 30, 40, 50, 65, 82.5};
    // Counting down asks for the highest level first, so the lower prices are checked after the
    // series has already used them.
    for (int n = 6; n >= 0; --n)
        EXPECT_DOUBLE_EQ(LoadPartsOfConfig::GetRoomPrice(99, n, RoomType::Office).GetDouble(), office[n]) << n;
    EXPECT_DOUBLE_EQ(LoadPartsOfConfig::GetRoomPrice(0, 3, RoomType::Diner).GetDouble(), 6);
    EXPECT_DOUBLE_EQ(LoadPartsOfConfig::GetRoomPrice(0, 3, RoomType::Toilet).GetDouble(), 9);
    EXPECT_DOUBLE_EQ(LoadPartsOfConfig::GetRoomPrice(0, 3, RoomType::Funzone).GetDouble(), 12);

    // An elevator is answered with a fixed 1000 and an error in the log, unlike a vending machine,
    // for which the same getter throws.
    EXPECT_EQ(LoadPartsOfConfig::GetRoomPrice(0, 3, RoomType::Elevator), HexavigesimalNumber(1000, false));
    EXPECT_EQ(log().Count("Use GetElevatorPrice for this! ", engine::LogType::Error), 1);
}

TEST_F(GettersTest, TicketAndDailyOfferPrices) {
    struct Case {
        OfferType type;
        int ticket;
    };
    // Soft currency has no ordinary ticket price: it gets the largest 32-bit int, which puts it
    // out of reach in practice.
    for (const Case& c : {Case{OfferType::BossPointOffer, 8}, Case{OfferType::HardCurrencyOffer, 9},
                          Case{OfferType::OlympiaOffer, 7}, Case{OfferType::SoftCurrencyOffer, 2147483647}}) {
        EXPECT_EQ(LoadPartsOfConfig::GetTicketPrice(c.type), c.ticket);
        EXPECT_DOUBLE_EQ(LoadPartsOfConfig::GetDailyOfferPrice(c.type).GetDouble(),
                         HexavigesimalNumber(c.ticket, false).GetDouble());
    }
    EXPECT_THROW(LoadPartsOfConfig::GetTicketPrice(OfferType::ScienceOffer), std::out_of_range);
    // The same type that throws for a ticket gets that largest value as a daily offer, so callers
    // of this getter need no exception handling for it.
    EXPECT_DOUBLE_EQ(LoadPartsOfConfig::GetDailyOfferPrice(OfferType::ScienceOffer).GetDouble(),
                     HexavigesimalNumber(2147483647.0, false).GetDouble());

    // Only levels 0 to 4 have a card cost. Outside them the answer is 0 and not an exception, so a
    // cost of 0 must not be read as a free upgrade.
    for (auto [level, cards] : {std::pair{0, 10}, {1, 20}, {2, 50}, {3, 100}, {4, 150}, {5, 0}, {-1, 0}})
        EXPECT_EQ(LoadPartsOfConfig::GetTicketUpgradeCost(level), cards) << level;
}

TEST_F(GettersTest, OfficeUpgradesNeedRoomsAndResets) {
    using game::OfficeType;
    EXPECT_EQ(LoadPartsOfConfig::GetRoomupgradePrice(OfficeType::Programmer, 1), HexavigesimalNumber("1.5 B"));
    // The price getter throws for a level it has no price for, whereas the points and effect
    // getters below answer with 0 or a text.
    EXPECT_THROW(LoadPartsOfConfig::GetRoomupgradePrice(OfficeType::Programmer, 3), std::out_of_range);
    EXPECT_FLOAT_EQ(LoadPartsOfConfig::GetRoomUpgradePoints(OfficeType::Programmer, 1), 3.f);
    EXPECT_FLOAT_EQ(LoadPartsOfConfig::GetRoomUpgradePoints(OfficeType::Artist, 1), 0.f);
    EXPECT_EQ(LoadPartsOfConfig::GetRoomEffectValue(OfficeType::Programmer, 1), "0.5");
    // Effects are returned as text, and a caller has to cope with both an empty one and "0".
    EXPECT_EQ(LoadPartsOfConfig::GetRoomEffectValue(OfficeType::Programmer, 2), "");
    EXPECT_EQ(LoadPartsOfConfig::GetRoomEffectValue(OfficeType::Lead, 1), "0");

    EXPECT_EQ(LoadPartsOfConfig::GetNeedRoomCapacity(game::RoomType::Diner), 2);
    EXPECT_EQ(LoadPartsOfConfig::GetNeedRoomCapacity(game::RoomType::Toilet), 3);
    EXPECT_EQ(LoadPartsOfConfig::GetNeedRoomCapacity(game::RoomType::Funzone), 4);

    EXPECT_FLOAT_EQ(LoadPartsOfConfig::GetResetSeconds(0), 30.f);
    EXPECT_FLOAT_EQ(LoadPartsOfConfig::GetResetSeconds(2), 45.f);
    EXPECT_FLOAT_EQ(LoadPartsOfConfig::GetResetSeconds(7), 60.f);
}

TEST_F(GettersTest, EmptyResetSheetWaitsNothing) {
    // The sheets were already built in SetUp, so the new text counts only after Rebuild.
    texts[ConfigIDs::ResetCooldown] = "[]";
    Rebuild();
    // No rows means no waiting time, not a failed lookup.
    EXPECT_FLOAT_EQ(LoadPartsOfConfig::GetResetSeconds(0), 0.f);
}

TEST_F(GettersTest, UnlockFloorsMatchTheExactId) {
    EXPECT_EQ(LoadPartsOfConfig::GetQuestUnlockLevel(), 5);
    // "Olympia_full" differs in letter case; the first exact match counts.
    EXPECT_EQ(LoadPartsOfConfig::GetOlympiaUnlockLevel(), 15);
    // -1 is the answer when no row matches; callers must test for it before comparing floors.
    EXPECT_EQ(LoadPartsOfConfig::GetVendingBubbleUnlockLevel(), -1);
    EXPECT_EQ(LoadPartsOfConfig::GetOlympiaRowUnlock(), -1);
    EXPECT_EQ(LoadPartsOfConfig::GenerateHeightGoals().size(), 5u);
    ASSERT_EQ(LoadPartsOfConfig::GetFirstGoodyBoxRewards().size(), 1u);
    EXPECT_EQ(LoadPartsOfConfig::GetFirstGoodyBoxRewards()[0].GoodyBoxRewardId, 3);
}

TEST_F(GettersTest, EventsTakeTheirDatesAndShareTheRewardSteps) {
    auto events = LoadPartsOfConfig::GetEvents();
    // The assertion stops the test before events[0] could read past an empty list.
    ASSERT_EQ(events.size(), 1u);
    const auto& spring = events[0];
    EXPECT_EQ(spring.EventId, 1);
    EXPECT_EQ(spring.Name, game::TranslationManager::GetTranslation("event_spring"));
    EXPECT_EQ(spring.ImageId, 2);
    // The picture is the asset catalogue's event image of that id.
    ASSERT_NE(spring.EventImage, nullptr);
    // Comparing with id 2 and then with id 3 shows that the picture depends on the id and is not
    // one shared default.
    EXPECT_EQ(spring.EventImage, game::EventImageOf(2));
    EXPECT_NE(spring.EventImage, game::EventImageOf(3));
    EXPECT_EQ(game::EventImageOf(99), nullptr);
    EXPECT_EQ(spring.EventStart, engine::DateTime(2019, 3, 1, engine::DateTimeKind::Utc));
    EXPECT_EQ(spring.EventStart.Kind(), engine::DateTimeKind::Utc);
    EXPECT_EQ(spring.EventEnd, engine::DateTime(2019, 3, 31));
    // A fresh event starts with -1 for its collected rewards, which keeps it apart from an index
    // of 0.
    EXPECT_EQ(spring.CollectedRewards, -1);
    EXPECT_FLOAT_EQ(spring.Investment, 0.f);
    // The same list object as the table's: the event service's marks are seen by both.
    EXPECT_EQ(spring.Rewards, LoadPartsOfConfig::EventRewards.at(0));

    struct Case {
        const char* text;
        engine::DateTime when;
    };
    // Two notations are read. One is day.month.year, so "1.3.2019" is 1 March. The other is a
    // whole number of days as spreadsheets store dates: 43466 days after 30 December 1899 is 1
    // January 2019.
    for (const Case& c :
         {Case{"1.3.2019", engine::DateTime(2019, 3, 1)}, Case{"31.12.2020", engine::DateTime(2020, 12, 31)},
          Case{"43466", engine::DateTime(2019, 1, 1)}})
        EXPECT_EQ(LoadPartsOfConfig::ParseEventDate(c.text), c.when) << c.text;
    // Bad dates throw instead of giving a default: a missing year, a day 32, letters in place of
    // numbers and a day count with a fraction are all refused.
    for (const char* bad : {"", "soon", "1.3", "32.1.2019", "a.b.c", "43466.5"})
        EXPECT_ANY_THROW(LoadPartsOfConfig::ParseEventDate(bad)) << bad;
}

TEST_F(GettersTest, EventNamingAMissingRewardSetFails) {
    // No reward set has the id 9. Rebuild still succeeds, and the gap shows only when GetEvents
    // looks the set up.
    texts[ConfigIDs::Events] = R"([{"EventId": 1, "StartDate": "1.1.2020", "EndDate": "2.1.2020", "RewardId": 9}])";
    Rebuild();
    EXPECT_THROW(LoadPartsOfConfig::GetEvents(), std::out_of_range);
}

TEST_F(GettersTest, TicketsWithTheirEffects) {
    auto tickets = game::LoadAllTickets();
    ASSERT_EQ(tickets.size(), 2u);
    const game::Ticket& a = tickets[0];
    EXPECT_EQ(a.ID, 3);
    EXPECT_EQ(a.IconId, 7);
    EXPECT_EQ(a.Name, game::TranslationManager::GetTranslation("ticket_a"));
    EXPECT_EQ(a.Rarity, 2);
    // -1 marks a ticket that belongs to no event; the second ticket belongs to event 1.
    EXPECT_EQ(a.EventId, -1);
    EXPECT_EQ(a.PoolId, "pool1");
    // Amount and level are the player's progress, so a ticket loaded from the sheets starts both
    // at 0.
    EXPECT_EQ(a.CurrentAmount, 0);
    EXPECT_EQ(a.Level, 0);
    // An effect text has three parts split by semicolons: effect id, employee id and amount.
    EXPECT_EQ(a.Effects[0].EffectId, 1);
    EXPECT_EQ(a.Effects[0].EmployeeId, 6);
    EXPECT_FLOAT_EQ(a.Effects[0].Amount, 0.5f);
    EXPECT_TRUE(a.Effects[0].Percentage);
    EXPECT_FLOAT_EQ(a.Effects[2].Amount, 3.5f);
    EXPECT_FALSE(a.Effects[2].Percentage);
    EXPECT_EQ(tickets[1].EventId, 1);

    // The first text lacks its amount, and the next two have a word where a number belongs.
    // "9;0;1" has the right shape and is refused for its values.
    for (const char* bad : {"1;6", "x;6;1", "1;6;many", "9;0;1"})
        EXPECT_THROW(game::TicketEffect{bad}, std::invalid_argument) << bad;
}

TEST_F(GettersTest, TownModifiersAndBackgrounds) {
    EXPECT_FLOAT_EQ(LoadPartsOfConfig::GetGameSettingModifierValue(SettingAttribute::DirtChance, 0.5f), 0.4f);
    EXPECT_FLOAT_EQ(LoadPartsOfConfig::GetGameSettingModifierValue(SettingAttribute::ResearchModifier, 1.f), 0.3f);

    // Dirt favoured, research hindered, strength 0: the lower bounds apply.
    game::EnviromentSetting town(SettingAttribute::DirtChance, SettingAttribute::ResearchModifier, 0);
    EXPECT_TRUE(town.HasEffect());
    // The favoured dirt chance is the base value times the modifier: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(town.GetSettingValue(SettingAttribute::DirtChance), 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(town.GetSettingValue(SettingAttribute::ResearchModifier), 0.9f);
    // Break chance is neither favoured nor hindered here, so it keeps its base value.
    EXPECT_FLOAT_EQ(town.GetSettingValue(SettingAttribute::BreakChance), 0.4f);
    EXPECT_FLOAT_EQ(town.GetSettingValue(SettingAttribute::IdleTime), 1.f);
    game::EnviromentSetting happy(SettingAttribute::HappinessModifier, SettingAttribute::IdleTime, 0.5f);
    EXPECT_FLOAT_EQ(happy.GetSettingValue(SettingAttribute::HappinessModifier), 1.25f);
    // Favouring and hindering the same attribute cancels out, whatever the strength: the town has
    // no effect and idle time stays at 1.
    game::EnviromentSetting ordinary(SettingAttribute::IdleTime, SettingAttribute::IdleTime, 0.9f);
    EXPECT_FALSE(ordinary.HasEffect());
    EXPECT_FLOAT_EQ(ordinary.GetSettingValue(SettingAttribute::IdleTime), 1.f);

    using SA = SettingAttribute;
    struct Case {
        SA positive, negative;
        const char* path;
    };
    // Equal attributes are decided first: dirt with dirt gives SmallCity, although a favoured dirt
    // chance otherwise gives Alps. In the other cases the favoured attribute picks the scenery,
    // two attributes to each.
    for (const Case& c : {Case{SA::DirtChance, SA::DirtChance, "Prefabs/Enviroments/SmallCity"},
                          Case{SA::IdleTime, SA::DirtChance, "Prefabs/Enviroments/Backyard"},
                          Case{SA::KitchenTime, SA::DirtChance, "Prefabs/Enviroments/Backyard"},
                          Case{SA::ToiletTime, SA::DirtChance, "Prefabs/Enviroments/Beach"},
                          Case{SA::FunZoneTime, SA::DirtChance, "Prefabs/Enviroments/Beach"},
                          Case{SA::DirtChance, SA::IdleTime, "Prefabs/Enviroments/Alps"},
                          Case{SA::BreakChance, SA::IdleTime, "Prefabs/Enviroments/Alps"},
                          Case{SA::ResearchModifier, SA::IdleTime, "Prefabs/Enviroments/City"},
                          Case{SA::HappinessModifier, SA::IdleTime, "Prefabs/Enviroments/City"}})
        EXPECT_EQ(LoadPartsOfConfig::GetGameSettingBackgroundPath(c.positive, c.negative), c.path);

    // Lookups by setting id take the first matching row, else fixed values.
    EXPECT_FLOAT_EQ(LoadPartsOfConfig::GetGameSettingDirtChance(1), 0.5f);
    // Id 7 has no row, so this and the next lookups return their fixed fallback: 0.25 for the two
    // chances and 1, which changes nothing, for the multipliers.
    EXPECT_FLOAT_EQ(LoadPartsOfConfig::GetGameSettingDirtChance(7), 0.25f);
    EXPECT_FLOAT_EQ(LoadPartsOfConfig::GetGameSettingResearchModifier(7), 0.25f);
    EXPECT_FLOAT_EQ(LoadPartsOfConfig::GetGameSettingHappinessMultiplier(7), 1.f);
    EXPECT_FLOAT_EQ(LoadPartsOfConfig::GetGameSettingSpecialRoomModifier(7, game::RoomType::Office), 1.f);
    EXPECT_EQ(LoadPartsOfConfig::GetGameSettingBackgroundPath(1), "Prefabs/Enviroments/Alps");
    EXPECT_EQ(LoadPartsOfConfig::GetGameSettingBackgroundPath(2), "Prefabs/Enviroments/SmallCity");
    EXPECT_EQ(LoadPartsOfConfig::GetGameSettingBackgroundPath(7), "Prefabs/Enviroments/SmallCity");
}

TEST_F(GettersTest, NewTownDrawsStrengthThenPositiveThenNegativeFromTheSharedGenerator) {
    // The test makes the draws itself, then sets the same seed again and lets the getters draw. A
    // shared generator hands out one sequence, so swapping, adding or dropping a draw in the
    // getters shifts the values after it and fails the comparison.
    engine::Random::InitState(77);
    const float strength = engine::Random::Range(0.f, 1.f);
    const int positive = engine::Random::Range(0, 8);
    const int negative = engine::Random::Range(0, 8);
    const int index = engine::Random::Range(0, 3);

    engine::Random::InitState(77);
    game::EnviromentSetting town = LoadPartsOfConfig::GetRandomEnviromentSetting();
    EXPECT_FLOAT_EQ(town.EffectValue, strength);
    EXPECT_EQ(static_cast<int>(town.PositiveEffect), positive);
    EXPECT_EQ(static_cast<int>(town.NegativeEffect), negative);
    // This is the fourth draw, so it also shows that the town setting took exactly three.
    EXPECT_EQ(LoadPartsOfConfig::GetRandomGameSettings(), index);
}

}  // namespace
