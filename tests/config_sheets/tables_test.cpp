// Building the balancing tables from a small set of sheets, and the named failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/translation/translation_manager.h"
#include "sheet_fixture.h"

namespace {

using game::HexavigesimalNumber;
using game::LoadPartsOfConfig;
using game::OfferType;

// Adds nothing to the sheet fixture; it gives these tests a suite name of their own and serves as
// the base of the parameterised failure suite further down.
class TablesTest : public config_sheets::SheetFixture {};

// Parses the same text form the sheets use, so an expected price can be written as it stands in a
// cell, such as "2.5 A", and is compared as a number, not as a string.
HexavigesimalNumber Big(const char* text) { return HexavigesimalNumber(text); }

// The fixture gives each row a price worked out from its own key, so a price stored under a
// neighbouring key shows up as a mismatch, which a constant price would hide.
TEST_F(TablesTest, PriceMapsTakeEachPriceUnderItsOwnKey) {
    Build();
    using game::EmployeeSubType;
    // The size is asserted before the loop because a loop over an empty or half-filled map would
    // pass without checking the missing entries.
    ASSERT_EQ(LoadPartsOfConfig::EmployeeUnlockCost.size(), 19u);
    // The fixture prices each sub-type with its own number.
    for (const auto& [subType, price] : LoadPartsOfConfig::EmployeeUnlockCost)
        EXPECT_EQ(price, HexavigesimalNumber(static_cast<int>(subType), false)) << game::EnumToString(subType);
    // count() looks without inserting; operator[] on a map would create the entry it was asked
    // about and so change the table for later checks.
    EXPECT_FALSE(LoadPartsOfConfig::EmployeeUnlockCost.count(EmployeeSubType::Other));

    ASSERT_EQ(LoadPartsOfConfig::LiftUnlockCost.size(), 5u);
    // The expected price is 100 plus the key: transport 2 must cost 102. The offset keeps these
    // prices apart from the employee prices, which are the bare sub-type numbers.
    for (const auto& [transport, price] : LoadPartsOfConfig::LiftUnlockCost)
        EXPECT_EQ(price, HexavigesimalNumber(100 + transport, false)) << "transport " << transport;

    using game::RoomType;
    // at() throws when the key is absent, so a room missing from the table fails the test here
    // instead of comparing against a default value.
    EXPECT_EQ(LoadPartsOfConfig::NeedRoomUnlockCost.at(RoomType::Diner), Big("1 A"));
    EXPECT_EQ(LoadPartsOfConfig::NeedRoomUnlockCost.at(RoomType::Toilet), Big("2 A"));
    EXPECT_EQ(LoadPartsOfConfig::NeedRoomUnlockCost.at(RoomType::Funzone), Big("3 A"));

    // One sheet row fills two maps under the same compound key of level and office type. The level
    // 2 programmer row must therefore give "3 B" as its price and "40" as its unlock price, and a
    // swap of the two columns fails.
    const game::RoomUpgradeStruct key(2, game::OfficeType::Programmer);
    EXPECT_EQ(LoadPartsOfConfig::RoomUpgradePrices.at(key), Big("3 B"));
    EXPECT_EQ(LoadPartsOfConfig::RoomUpgradeUnlockPrices.at(key), Big("40"));
    EXPECT_EQ(LoadPartsOfConfig::RoomUpgradePrices.size(), 2u);
}

TEST_F(TablesTest, RewardAndOfferTables) {
    Build();
    // Event reward steps in sheet order, one list per set.
    ASSERT_EQ(LoadPartsOfConfig::EventRewards.size(), 2u);
    // The table holds a pointer to each list, hence the dereference. The size assertion that
    // follows guards the indexing below, because reading past the end of a vector is undefined.
    const auto& steps = *LoadPartsOfConfig::EventRewards.at(0);
    ASSERT_EQ(steps.size(), 2u);
    // Vector equality covers order as well as content: {4, 3} would fail. Items and amounts are
    // separate lists, so both have to keep the order of the sheet.
    EXPECT_EQ(steps[0].ItemId, (std::vector<std::int64_t>{3, 4}));
    EXPECT_EQ(steps[0].Amount, (std::vector<std::int64_t>{5, 1}));
    EXPECT_FLOAT_EQ(steps[1].Threshold, 20.f);

    // Goody boxes: "O" names a ticket pool called "O"; "5%" is a share of 5.
    const auto& pool = LoadPartsOfConfig::GoodyBoxDatas.at(1);
    // The same cell decides three fields: the offer type, the pool flag and the pool name. The
    // amount is still read as a plain big number beside them.
    EXPECT_EQ(pool.RewardType, OfferType::OtherOffer);
    EXPECT_TRUE(pool.TicketPool);
    EXPECT_EQ(pool.PoolName, "O");
    EXPECT_EQ(pool.Amount, Big("5"));
    const auto& share = LoadPartsOfConfig::GoodyBoxDatas.at(2);
    EXPECT_EQ(share.RewardType, OfferType::SoftCurrencyOffer);
    EXPECT_TRUE(share.Percentage);
    // The percent sign moves the value into its own float field, so "5%" is 5 and not 0.05; code
    // using it has to divide by 100 itself.
    EXPECT_FLOAT_EQ(share.PercentageAmount, 5.f);
    EXPECT_FALSE(share.TicketPool);
    const auto& points = LoadPartsOfConfig::GoodyBoxDatas.at(3);
    EXPECT_EQ(points.RewardType, OfferType::BossPointOffer);
    EXPECT_EQ(points.Amount, Big("2.5 A"));
    // A plain amount must leave the percentage flag unset, even when it has a fraction as in "2.5
    // A".
    EXPECT_FALSE(points.Percentage);

    // Vending machines: tick time, translated name, currencies (an unknown code means money).
    const auto& coffee = LoadPartsOfConfig::VendingMachineData.at(game::VendingMachineType::Coffee);
    EXPECT_FLOAT_EQ(coffee.TickTime, 15.f);
    // Compared with the lookup of the key, not with a fixed word, so the test holds whatever text
    // the active language supplies.
    EXPECT_EQ(coffee.Name, game::TranslationManager::GetTranslation("name_coffee"));
    EXPECT_EQ(coffee.RechargeCurrency, OfferType::HardCurrencyOffer);
    EXPECT_EQ(coffee.RechargePrice, Big("10"));
    EXPECT_EQ(coffee.PurchaseCurrency, OfferType::SoftCurrencyOffer);
    EXPECT_EQ(coffee.PurchasePrice, Big("1 A"));
    EXPECT_EQ(coffee.MaxCharges, 5);
    // The fallback to money must leave a trace. A count of exactly one fails both when the bad
    // code passes silently and when the same cell is reported twice.
    EXPECT_EQ(log().Count("RewardType does not exist. Please change in Config to HC, SC, BP, SP or OC : XX set to SC.",
                          engine::LogType::Error),
              1);

    // Currencies and prices use the same codes and number form as the vending machines; here the
    // purchase and refill currencies differ, so reading one column for both would fail.
    const auto& jump = LoadPartsOfConfig::InvestorData.at(game::InvestorType::Jump);
    EXPECT_EQ(jump.PointsPerTick, Big("3"));
    EXPECT_EQ(jump.NumberOfTicks, 4);
    EXPECT_FLOAT_EQ(jump.TimeForTicks, 8.f);
    EXPECT_EQ(jump.PurchaseCurrency, OfferType::BossPointOffer);
    EXPECT_EQ(jump.RefillCurrency, OfferType::OlympiaOffer);
    EXPECT_EQ(jump.RefillPrice, Big("2"));

    // Mini-quest buff offers: a name in the wrong letter case is logged and stored under Level;
    // a number names the trigger of that number.
    using game::MiniQuestTrigger;
    // Three ways into the table are covered: an exact name, an unmatched name and a number. The
    // text "spy" does not match Spy, so its row "Trainer" lands under Level, while the entry for
    // Spy comes from the row that gives the number.
    EXPECT_EQ(LoadPartsOfConfig::MiniQuestBuffOffers.at(MiniQuestTrigger::Box), "Skip");
    EXPECT_EQ(LoadPartsOfConfig::MiniQuestBuffOffers.at(MiniQuestTrigger::Level), "Trainer");
    EXPECT_EQ(LoadPartsOfConfig::MiniQuestBuffOffers.at(MiniQuestTrigger::Spy), "TripleA");
    EXPECT_EQ(log().Count("Error in Config. Cant parse: spy", engine::LogType::Error), 1);

    // Timed offers: buffs, then currencies, then tickets; sheet order within a kind.
    const auto& offer = LoadPartsOfConfig::TimedOfferRewards.at(0);
    // The four entries are indexed below, so a shorter list must end the test here.
    ASSERT_EQ(offer.size(), 4u);
    using K = game::TimedOfferRewardType;
    EXPECT_EQ(offer[0]->Type, K::TimedOfferBuffReward);
    EXPECT_EQ(offer[1]->Type, K::TimedOfferCurrencyReward);
    EXPECT_EQ(offer[2]->Type, K::TimedOfferCurrencyReward);
    EXPECT_EQ(offer[3]->Type, K::TimedOfferTicketReward);
    // The Type tag and the C++ class of a reward are set separately. The cast gives null when the
    // object is of another class than its tag claims, and the assertion after it protects the
    // field reads.
    auto* money = dynamic_cast<game::TimedOfferCurrencyReward*>(offer[1].get());
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->CurrencyType, OfferType::SoftCurrencyOffer);
    EXPECT_EQ(money->Amount, Big("1.5 B"));
    // The reward keeps the code as the sheet wrote it, next to the parsed currency type.
    EXPECT_EQ(offer[2]->RewardType, "HC");
    auto* ticket = dynamic_cast<game::TimedOfferTicketReward*>(offer[3].get());
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(ticket->Ticket, 3);
    EXPECT_EQ(ticket->Amount, 5);
    // The label is derived from the amount: 5 tickets read "x5".
    EXPECT_EQ(ticket->RewardAmountText, "x5");
    auto* buff = dynamic_cast<game::TimedOfferBuffReward*>(offer[0].get());
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->BuffItemId, 2);
    EXPECT_EQ(LoadPartsOfConfig::TimedOffers.size(), 2u);

    // Gift-box slots: a row takes part in the draw of every slot it names.
    EXPECT_EQ(LoadPartsOfConfig::RandomTimedRewards.at(0).size(), 2u);
    EXPECT_EQ(LoadPartsOfConfig::RandomTimedRewards.at(1).size(), 1u);
    // Asserted, not just expected, because the next line reads element 0.
    ASSERT_EQ(LoadPartsOfConfig::RandomTimedRewards.at(2).size(), 1u);
    EXPECT_EQ(LoadPartsOfConfig::RandomTimedRewards.at(2)[0].Type, "Currency");
    // A slot that no row names gets no entry at all, not an empty list, so a reader has to test
    // for the key before using at().
    EXPECT_FALSE(LoadPartsOfConfig::RandomTimedRewards.count(3));

    EXPECT_FLOAT_EQ(LoadPartsOfConfig::maxResetTime, 60.f);
    EXPECT_EQ(LoadPartsOfConfig::priceService, prices);
}

// The tables are static and outlive one build. If a second build added to them instead of starting
// afresh, a list of 2 would grow to 4, and a keyed table would meet its own old keys as
// duplicates.
TEST_F(TablesTest, SecondBuildGivesTheSameTables) {
    Build();
    Rebuild();
    EXPECT_EQ(LoadPartsOfConfig::AllSlowdownEffects.size(), 2u);
    EXPECT_EQ(LoadPartsOfConfig::RoomUpgradePrices.size(), 2u);
    EXPECT_EQ(LoadPartsOfConfig::EmployeeUnlockCost.size(), 19u);
    EXPECT_EQ(LoadPartsOfConfig::EventRewards.at(0)->size(), 2u);
}

// One bad sheet and the text its failure must carry. The reason is matched as a substring in both
// the exception and the log line, so it can be a whole phrase or just the name of the sheet.
// PrintTo is found by GoogleTest through the argument type and shows the case name in place of raw
// bytes.
struct FailureCase {
    const char* name;
    int sheet;
    const char* text;  // nullptr: the sheet is not loaded
    const char* reason;
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

// Takes the sheets from the fixture and the case from WithParamInterface; every case starts from
// the full good set with just one sheet changed.
class TablesFailureTest : public TablesTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TablesFailureTest, StopsWithOneErrorLineNamingTheSheetAndTheReason) {
    const FailureCase& c = GetParam();
    // The change has to come before Load(), which works from these texts. Erasing the entry
    // differs from giving "[]": the first is a sheet that was not loaded, the second a loaded
    // sheet with no rows.
    if (c.text)
        texts[c.sheet] = c.text;
    else
        texts.erase(c.sheet);
    Load();
    try {
        LoadPartsOfConfig::Initialize();
        // Reached only when no exception was thrown. FAIL() leaves the test at once, so the log
        // checks below do not add noise to that result.
        FAIL() << "Initialize went on";
    } catch (const game::ConfigTableError& e) {
        // An exception of another type is not caught here and GoogleTest reports it as a failure,
        // so the type is part of what is tested.
        EXPECT_EQ(e.sheetId(), c.sheet);
        EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    int lines = 0;
    for (const auto& line : log().lines()) {
        // Other errors, such as the one for an unknown trigger name, may be logged on the way;
        // only lines with the fixed opening words count as the report of the failure.
        if (line.type != engine::LogType::Error || line.text.find("The configuration sheet") == std::string::npos)
            continue;
        ++lines;
        // The id is matched with its brackets, so sheet 1 is not mistaken for sheet 11 or 21.
        EXPECT_NE(line.text.find("(id " + std::to_string(c.sheet) + ") cannot be used"), std::string::npos)
            << line.text;
        EXPECT_NE(line.text.find(c.reason), std::string::npos) << line.text;
    }
    // Without this count a build that logged nothing would pass, since the checks in the loop
    // would not have run.
    EXPECT_EQ(lines, 1);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. In TriggerTwice the two cells differ, yet they collide: "Nope" is no trigger
// and falls back to Level, the key the second row names outright. In TimedOfferIdsWithAGap the ids
// 0 and 2 are each valid, but ids must run without a gap, so 1 is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, TablesFailureTest,
    ::testing::Values(
        FailureCase{"SingleRowSheetWithoutRows", ConfigIDs::GeneralEmployee, "[]",
                    "GeneralEmployee (id 1) cannot be used: the sheet holds no row"},
        FailureCase{"LastSingleRowSheetWithoutRows", ConfigIDs::FormulaExtras, "[]", "FormulaExtras"},
        FailureCase{"SheetNotLoaded", ConfigIDs::Happiness, nullptr, "the sheet is not loaded"},
        FailureCase{"ListSheetNotLoaded", ConfigIDs::RandomTimedRewards, nullptr, "RandomTimedRewards"},
        FailureCase{"UpgradeLevelTwice", ConfigIDs::RoomUpgradeValues,
                    R"([{"UpgradeLevel": 1, "OfficeTypeId": 6, "Price": "1", "UnlockPrice": "1"},
                        {"UpgradeLevel": 1, "OfficeTypeId": 6, "Price": "2", "UnlockPrice": "2"}])",
                    "the key (level 1, office type 6) appears twice"},
        FailureCase{"PriceNotABigNumber", ConfigIDs::RoomUpgradeValues,
                    R"([{"UpgradeLevel": 1, "OfficeTypeId": 6, "Price": "cheap", "UnlockPrice": "1"}])",
                    "Price \"cheap\" is not a big number"},
        FailureCase{"BossPointPriceNotABigNumber", ConfigIDs::GeneralEmployee, R"([{"BossPointArtistCost": "lots"}])",
                    "Basis_Artist"},
        FailureCase{"GoodyBoxRewardTwice", ConfigIDs::GoodyBox,
                    R"([{"RewardId": 1, "RewardType": "SC", "Amount": "1"},
                        {"RewardId": 1, "RewardType": "HC", "Amount": "2"}])",
                    "the key 1 appears twice"},
        FailureCase{"QuestTwice", ConfigIDs::QuestSystem, R"([{"QuestId": 4}, {"QuestId": 4}])", "appears twice"},
        FailureCase{"MachineTwice", ConfigIDs::VendingMachines,
                    R"([{"BuffId": 2, "RechargePrice": "1", "PurchasePrice": "1", "NumberOfTicks": 1},
                        {"BuffId": 2, "RechargePrice": "1", "PurchasePrice": "1", "NumberOfTicks": 1}])",
                    "the key Chocolate appears twice"},
        FailureCase{"ResetCountTwice", ConfigIDs::ResetCooldown, R"([{"ResetAmount": 1}, {"ResetAmount": 1}])",
                    "appears twice"},
        FailureCase{"TriggerTwice", ConfigIDs::MiniQuestBuffOffers, R"([{"GoalType": "Nope"}, {"GoalType": "Level"}])",
                    "the key Level appears twice"},
        FailureCase{"UnknownTimedOfferReward", ConfigIDs::TimedOfferRewards,
                    R"([{"RewardId": 0, "RewardType": "Gems", "Amount": "1"}])", "Not implemented ID in Config: Gems"},
        FailureCase{"TimedOfferIdsWithAGap", ConfigIDs::TimedOfferRewards,
                    R"([{"RewardId": 0, "RewardType": "HC", "Amount": "1"},
                        {"RewardId": 2, "RewardType": "HC", "Amount": "1"}])",
                    "1 is missing"},
        FailureCase{"TicketCountNotWhole", ConfigIDs::TimedOfferRewards,
                    R"([{"RewardId": 0, "RewardType": "Ticket", "Amount": "2.5"}])", "not a whole number"},
        FailureCase{"FormulaThatDoesNotRegister", ConfigIDs::Formulas, R"([{"Formula": "Broken"}])",
                    "the formula \"Broken\" does not register"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
