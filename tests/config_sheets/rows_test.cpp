// Every row type against the sheet schema: the keys it reads, the kind of each value and the
// defaults of absent keys.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "config/config_rows.h"
#include "config/serializer.h"

namespace {

using engine::json::Json;

// Kinds: i int, l long, f float, b bool, t text, n big-number text, I int list, L long list,
// o optional int.
struct KeySpec {
    // Spelling as it appears in Fields() of the row type. CheckRowType compares it with letter
    // case, even though the serializer used there for reading does not look at case.
    const char* key;
    // Picks the sample that ValueFor writes for this key. It does not choose the comparison:
    // Matches and IsDefault go by the C++ type of the member, so a kind that disagrees with that
    // type shows up as a failed match or a read error.
    char kind;
    // Value the member holds when the key is absent. It counts for arithmetic members, where 0
    // also stands for false. For text, lists, optional ints and big numbers IsDefault ignores it
    // and asks for an empty member instead, so 0 there is just a filler.
    double def;
};
struct SheetSpec {
    int id;
    // Goes into the failure trace and nothing else, so a wrong name here misleads the reader of a
    // failure but does not make a test fail.
    const char* name;
    // Order matters: the list is compared element by element with the order of Row::Fields(). Base
    // keys are left out unless the row type declares its own member of that name, as the Tickets
    // entry does with Id and the Investor entry with Name.
    std::vector<KeySpec> keys;
};

// Expected layout of the row types, one entry per type. An entry is paired with its type purely by
// position: entry 0 is checked against the first type of AllRows, entry 10 against the eleventh,
// Tickets. Inserting or moving an entry therefore needs the same change in AllRows.
const std::vector<SheetSpec>& Schema() {
    // Built on the first call and kept until the program ends, so references and KeySpec pointers
    // into it stay valid for as long as the tests run.
    static const std::vector<SheetSpec> schema = {
        {0,
         "NeedTime",
         {{"Home_Food", 'f', 0},
          {"Home_Play", 'f', 0},
          {"Home_Toilet", 'f', 0},
          {"Work_Food", 'f', 0},
          {"Work_Play", 'f', 0},
          {"Work_Toilet", 'f', 0}}},
        {1,
         "GeneralEmployee",
         {{"IdleTime", 'f', 0},
          {"TechnicianRepairTime", 'f', 0},
          {"MarketingMulti", 'f', 0},
          {"SupportMulti", 'f', 0},
          {"TrainerTime", 'f', 0},
          {"TrainerPoints", 'f', 0},
          {"ProgrammerTime", 'f', 0},
          {"ProgrammerMoney", 'f', 0},
          {"ArtistTime", 'f', 0},
          {"ArtistHappiness", 'f', 0},
          {"LeadWakeupTime", 'f', 0},
          {"JanitorCleanTime", 'f', 0},
          {"DesignerBuffTime", 'f', 0},
          {"DesignerBuffDuration", 'f', 0},
          {"DesignerBuffMulti", 'f', 0},
          {"BossPointArtistCost", 'n', 0},
          {"BossPointDesignerCost", 'n', 0},
          {"BossPointJanitorCost", 'n', 0},
          {"BossPointLeadCost", 'n', 0},
          {"BossPointMarketingCost", 'n', 0},
          {"BossPointProgrammerCost", 'n', 0},
          {"BossPointTechnicianCost", 'n', 0},
          {"BossPointTrainerCost", 'n', 0},
          {"Artist3DUnlockCost", 'n', 0},
          {"SoundArtistUnlockCost", 'n', 0},
          {"BackendProgrammerUnlockCost", 'n', 0},
          {"FrontendProgrammerUnlockCost", 'n', 0},
          {"LevelDesignerUnlockCost", 'n', 0},
          {"WriterDesignerUnlockCost", 'n', 0},
          {"OnlineMarketingUnlockCost", 'n', 0},
          {"SocialMarketingUnlockCost", 'n', 0},
          {"SupporterUnlockCost", 'n', 0},
          {"AdminSupportUnlockCost", 'n', 0},
          {"SupportQAUnlockCost", 'n', 0},
          {"BaseMovementSpeed", 'f', 0},
          {"GaspLevel", 'i', 0},
          {"GaspChance", 'f', 0},
          {"GaspTime", 'f', 0},
          {"HappinessTimer", 'f', 0}}},
        {2,
         "GeneralFactory",
         {{"GameDayInSeconds", 'i', 0},
          {"WorkStartHourMin", 'f', 0},
          {"WorkStartHourMax", 'f', 0},
          {"StartMoney", 'n', 0},
          {"StartMaxEmployees", 'i', 0},
          {"StairsUnlockCost", 'n', 0},
          {"LiftUnlockCost", 'n', 0},
          {"FirstLiftCabinUnlockCost", 'n', 0},
          {"PaternosterUnlockCost", 'n', 0},
          {"HypertubeUnlockCost", 'n', 0},
          {"KitchenUnlockCost", 'n', 0},
          {"ToiletUnlockCost", 'n', 0},
          {"FunzoneUnlockCost", 'n', 0},
          {"MaximumLevelsStart", 'i', 0},
          {"VideoAdBoostTime", 'f', 0},
          {"GoodyBoxMinTime", 'f', 0},
          {"GoodyBoxMaxTime", 'f', 0},
          {"MaxGoodyBoxes", 'i', 0},
          {"BaseCapacityKitchen", 'i', 0},
          {"BaseCapacityToilet", 'i', 0},
          {"BaseCapacityFunzone", 'i', 0},
          {"MinBosspointForCalculation", 'n', 0},
          {"MaxBosspointForCalculation", 'n', 0},
          {"MinResetPremium", 'i', 0},
          {"MaxResetPremium", 'i', 0},
          {"BuffRoomChance", 'f', 0},
          {"InvestorChance", 'f', 0},
          {"InvestorCooldown", 'f', 0},
          {"MaxLevelMoon", 'i', 0},
          {"RewardBoxCooldownInHours", 'f', -1}}},
        {3,
         "Happiness",
         {{"DecreaseWorkStart", 'f', 0},
          {"DecreaseNoNeedRoom", 'f', 0},
          {"DecreaseBrokenComputer", 'f', 0},
          {"DecreaseDirt", 'f', 0},
          {"IncreaseUpgradedNeedRoom", 'f', 0},
          {"DecreaseFired", 'f', 0},
          {"DecreaseWaitForRepair", 'f', 0}}},
        {4,
         "GameSettings",
         {{"SettingId", 'i', 0},
          {"DirtChance", 'f', 0},
          {"ComputerBreakChance", 'f', 0},
          {"HappyModifier", 'f', 0},
          {"IdleTimeModifier", 'f', 0},
          {"ToiletTimeModifier", 'f', 0},
          {"FunZoneTimeModifier", 'f', 0},
          {"KitchenTimeModifier", 'f', 0},
          {"ResearchModifier", 'f', 0},
          {"DescriptionLocaKey", 't', 0},
          {"GraphicsBackground", 'i', 0}}},
        {5, "Formulas", {{"Formula", 't', 0}}},
        {6, "RoomUpgradeCost", {{"OfficeType", 'i', 0}, {"UpgradeLevel", 'i', 0}, {"Price", 't', 0}}},
        {7,
         "AIBalanceValues",
         {{"ArtistPerEmployee", 'f', 0},
          {"JanitorPerEmployee", 'f', 0},
          {"TechnicianPerEmployee", 'f', 0},
          {"LeadPerEmployee", 'f', 0},
          {"TrainerPerEmployee", 'f', 0},
          {"DesignerPerProgrammer", 'f', 0},
          {"KitchenPerEmployee", 'f', 0},
          {"ToiletPerEmployee", 'f', 0},
          {"FunzonePerEmployee", 'f', 0}}},
        {8,
         "OfflineSimulationValues",
         {{"TrainerTicksPerDay", 'f', 0},
          {"ProgrammerTicksPerDay", 'f', 0},
          {"MarketingsTicksPerDay", 'f', 0},
          {"PercentProgrammerForMarketing", 'f', 0},
          {"BubbleTicksPerDayStationary", 'f', 0},
          {"BubbleTicksPerDayMoving", 'f', 0},
          {"OfflineMultiplier", 'f', 0}}},
        {9,
         "RoomUpgradeValues",
         {{"UpgradeLevel", 'i', 0},
          {"OfficeTypeId", 'i', 0},
          {"EffectValue", 't', 0},
          {"RoomUpgradePoints", 'f', 0},
          {"Price", 'n', 0},
          {"UnlockPrice", 'n', 0}}},
        {10,
         "Tickets",
         {{"Id", 'i', 0},
          {"TicketName", 't', 0},
          {"ImageId", 'i', 0},
          {"LevelOne", 't', 0},
          {"LevelTwo", 't', 0},
          {"LevelThree", 't', 0},
          {"LevelFour", 't', 0},
          {"LevelFive", 't', 0},
          {"PoolId", 't', 0},
          {"EventId", 'o', 0},
          {"Rarity", 'i', 0}}},
        {11, "EmployeeSlowdown", {{"EffectName", 't', 0}, {"StartLevel", 'i', 0}}},
        {12,
         "Olympia",
         {{"UnlockLevel", 'i', 0},
          {"BaseAttribute", 'i', 0},
          {"AttributeGainPerLevel", 'i', 0},
          {"BaseSkillLevel", 'i', 0},
          {"SKillBoostUpgradePercent", 'f', 0},
          {"NumberOfOlympiaGameTrysPerDay", 'i', 3},
          {"RowFactor", 'f', 1},
          {"RowEnergyDrinkSpeedboost", 'f', 1.25},
          {"RowEnergyDrinkDurationPerLevel", 'f', 0.25},
          {"RowFanDurationPerLevel", 'f', 0.25},
          {"ThrowWindPowerPerLevel", 'f', 0.25},
          {"ThrowFireSpeedPerLevel", 'f', 0.25}}},
        {13,
         "Events",
         {{"EventId", 'i', 0},
          {"EventName", 't', 0},
          {"ImageId", 'i', 0},
          {"StartDate", 't', 0},
          {"EndDate", 't', 0},
          {"RewardId", 'i', 0}}},
        {14, "EventRewards", {{"RewardId", 'i', 0}, {"ItemId", 'L', 0}, {"Amount", 'L', 0}, {"Threshold", 'f', 0}}},
        {15,
         "FactoryReset",
         {{"ResetEmployeeMultiplier", 'f', 0},
          {"ResetSoftCurrencyMultiplier", 'f', 0},
          {"PremiumResetStartValue", 'i', 0}}},
        {16, "GoodyBox", {{"RewardId", 'i', 0}, {"Chance", 'f', 0}, {"RewardType", 't', 0}, {"Amount", 't', 0}}},
        {17,
         "PremiumPrice",
         {{"SkipADay", 'i', 0},
          {"SkipAWeek", 'i', 0},
          {"BossVisit", 'i', 0},
          {"AAAProject", 'i', 0},
          {"EnergyDrinks", 'i', 0},
          {"PremiumToilet", 'i', 0},
          {"PremiumKitchen", 'i', 0},
          {"PremiumFunZone", 'i', 0},
          {"DailyOfferPremiumPrice", 'i', 0},
          {"FinishQuestPremium", 'i', 0},
          {"PremiumResetPrice", 'i', 0},
          {"DailyTicketPriceOlympia", 'i', 0},
          {"DailyTicketPriceBossPoints", 'i', 0},
          {"DailyTicketPricePremium", 'i', 0},
          {"SkipASpeedboost", 'f', 2},
          {"SkipADayDuration", 'f', 5},
          {"SkipAWeekDuration", 'f', 30},
          {"ABDarkMagicPrice", 'i', 35},
          {"ABDarkMagicFourPack", 'i', 140},
          {"ABDarkMagicBoost", 'f', 3},
          {"ABDarkMagicDuration", 'f', 5},
          {"ABUnicornPrice", 'i', 35},
          {"ABUnicornFourPack", 'i', 140},
          {"ABUnicornBoost", 'f', 3},
          {"ABUnicornDuration", 'f', 5},
          {"ABMasterclassPrice", 'i', 35},
          {"ABMasterclassFourPack", 'i', 140},
          {"ABMasterclassBoost", 'f', 3},
          {"ABMasterclassDuration", 'f', 5},
          {"TripleAPrice", 'i', 25},
          {"TripleAMultiplier", 'f', 1},
          {"BubbleTeaPrice", 'i', 15},
          {"BubbleTeaFourPack", 'i', 60},
          {"BubbleTeaBoost", 'f', 2},
          {"BubbleTeaDuration", 'f', 15}}},
        {18,
         "NewGameSettings",
         {{"BaseDirtChance", 'f', 0},
          {"BaseBreakChance", 'f', 0},
          {"MinRollDirt", 'f', 0},
          {"MaxRollDirt", 'f', 0},
          {"MinRollBreak", 'f', 0},
          {"MaxRollBreak", 'f', 0},
          {"MinRollHappiness", 'f', 0},
          {"MaxRollHappiness", 'f', 0},
          {"MinRollScience", 'f', 0},
          {"MaxRollScience", 'f', 0},
          {"MinRollToiletTime", 'f', 0},
          {"MaxRollToiletTime", 'f', 0},
          {"MinRollFunZoneTime", 'f', 0},
          {"MaxRollFunZoneTime", 'f', 0},
          {"MinRollKitchenTime", 'f', 0},
          {"MaxRollKitchenTime", 'f', 0},
          {"MinRollIdleTime", 'f', 0},
          {"MaxRollIdleTime", 'f', 0}}},
        {19,
         "HeightGoals",
         {{"Level", 'i', 0},
          {"RewardType", 't', 0},
          {"Amount", 'n', 0},
          {"OnlyOnce", 'b', 0},
          {"LockoutId", 'i', 0},
          {"OtherId", 't', 0},
          {"GreatReward", 'b', 0}}},
        {20,
         "Spy",
         {{"SpyDurationMin", 'f', 0},
          {"SpyDurationMax", 'f', 0},
          {"SpyMinPause", 'f', 0},
          {"SpyMaxPause", 'f', 0},
          {"SpyProductivityReduction", 'f', 0},
          {"SpyRewardType", 't', 0},
          {"SpyRewardAmount", 'n', 0},
          {"PercentReward", 'b', 0}}},
        {21,
         "QuestSystem",
         {{"QuestId", 'i', 0},
          {"Difficulty", 't', 0},
          {"MinEmployees", 'i', 0},
          {"MaxEmployees", 'i', 0},
          {"MinBubbleOverall", 'n', 0},
          {"MaxBubbleOverall", 'n', 0},
          {"RewardPool", 'I', 0},
          {"PremiumSkipCost", 'i', 0}}},
        {22,
         "QuestRewards",
         {{"QuestRewardId", 'i', 0}, {"RewardType", 't', 0}, {"RewardName", 't', 0}, {"Amount", 't', 0}}},
        {23, "GoodyBoxFirstRewards", {{"Number", 'i', 0}, {"GoodyBoxRewardId", 'i', 0}}},
        {24,
         "VendingMachines",
         {{"BuffId", 'i', 0},
          {"TranslationName", 't', 0},
          {"BuffDuration", 'f', 0},
          {"NumberOfTicks", 'f', 0},
          {"MaxCharges", 'i', 0},
          {"RechargePrice", 'n', 0},
          {"Currency", 't', 0},
          {"BuffEffect", 'f', 0},
          {"PurchasePrice", 'n', 0},
          {"PurchaseCurrency", 't', 0}}},
        {25,
         "Investor",
         {{"TypeId", 'i', 0},
          {"Name", 't', 0},
          {"PointSPerTick", 'n', 0},
          {"NumberOfTicks", 'i', 0},
          {"TimeForTicks", 'f', 0},
          {"PurchasePrice", 'n', 0},
          {"PurchaseCurrency", 't', 0},
          {"RefillPrice", 'n', 0},
          {"RefillCurrency", 't', 0}}},
        {26,
         "StreakSystem",
         {{"RewardId", 'i', 0},
          {"FirstReward", 'i', 0},
          {"SecondReward", 'i', 0},
          {"ThirdReward", 'i', 0},
          {"FourthReward", 'i', 0}}},
        {27, "TicketEffects", {{"EffectId", 'i', 0}, {"ShowPercentage", 'b', 0}}},
        {28, "ResetCooldown", {{"ResetTimer", 'f', 0}, {"ResetAmount", 'i', 0}}},
        {29,
         "ForcedMiniQuests",
         {{"Number", 'i', 0},
          {"GoalType", 't', 0},
          {"GoalAmount", 'n', 0},
          {"RewardType", 't', 0},
          {"RewardSpecific", 't', 0},
          {"RewardAmount", 'n', 0}}},
        {30,
         "RandomMiniQuests",
         {{"GoalType", 't', 0},
          {"GoalAmount", 'f', 0},
          {"RewardType", 't', 0},
          {"RewardSpecific", 't', 0},
          {"RewardAmount", 'n', 0}}},
        {31, "MiniQuestSystem", {{"MinWaitTime", 'f', 0}, {"MaxWaitTime", 'f', 0}}},
        {32,
         "FormulaExtras",
         {{"LevelLimit", 'i', 0},
          {"LevelDivider", 'f', 0},
          {"GoldBoostLimit", 'i', 0},
          {"GoldBoostDivider", 'f', 0},
          {"ScienceLimit", 'i', 0},
          {"ScienceDivider", 'f', 0},
          {"OfficeLimit", 'i', 0},
          {"OfficeDivider", 'f', 0},
          {"NeedRoomLimit", 'i', 0},
          {"NeedRoomDivider", 'f', 0}}},
        {33, "MiniQuestBuffOffers", {{"GoalType", 't', 0}, {"OfferedBuff", 't', 0}}},
        {34,
         "TimedOffer",
         {{"InitialPrice", 'i', 0},
          {"LastPrice", 'i', 0},
          {"RunTimeInHours", 'f', 0},
          {"CheapestPriceAtHour", 'f', 0},
          {"RewardId", 'i', 0}}},
        {35,
         "TimedOfferRewards",
         {{"RewardId", 'i', 0}, {"RewardType", 't', 0}, {"RewardSpecific", 'i', 0}, {"Amount", 't', 0}}},
        {36,
         "PreconstructedTimedRewards",
         {{"RewardTypeOne", 't', 0},
          {"RewardSpecificOne", 't', 0},
          {"AmountOne", 't', 0},
          {"RewardTypeTwo", 't', 0},
          {"RewardSpecificTwo", 't', 0},
          {"AmountTwo", 't', 0},
          {"RewardTypeThree", 't', 0},
          {"RewardSpecificThree", 't', 0},
          {"AmountThree", 't', 0},
          {"TranslationKey", 't', 0}}},
        {37,
         "RandomTimedRewards",
         {{"Type", 't', 0}, {"TypeSpecific", 't', 0}, {"Amount", 't', 0}, {"Chance", 'i', 0}, {"Slots", 'I', 0}}},
    };
    // Returned by reference. A copy would leave the pointers that FindKey hands out hanging once
    // the copy is gone.
    return schema;
}

using AllRows =
    std::tuple<Marlix::MarlixFactory::Config::NeedTime, Marlix::MarlixFactory::Config::GeneralEmployee,
               Marlix::MarlixFactory::Config::GeneralFactory, Marlix::MarlixFactory::Config::Happiness,
               Marlix::MarlixFactory::Config::GameSettings, ::Formulas, ::RoomUpgradeCost, ::AIBalanceValues,
               ::OfflineSimulationValues, ::RoomUpgradeValues, Marlix::MarlixFactory::Config::Tickets,
               ::EmployeeSlowdown, ::Olympia, ::Events, ::EventRewards, ::FactoryReset, ::GoodyBox, ::PremiumPrice,
               ::NewGameSettings, Marlix::MarlixFactory::Config::HeightGoals, ::Spy, ::QuestSystem, ::QuestRewards,
               ::GoodyBoxFirstRewards, ::VendingMachines, ::Investor, ::StreakSystem, ::TicketEffects, ::ResetCooldown,
               ::ForcedMiniQuests, ::RandomMiniQuests, ::MiniQuestSystem, ::FormulaExtras, ::MiniQuestBuffOffers,
               ::TimedOffer, ::TimedOfferRewards, ::PreconstructedTimedRewards, ::RandomTimedRewards>;

// A value for a key of the given kind, distinct per key index.
Json ValueFor(char kind, int i) {
    // The index i is the position of the key among the keys the row reads, base keys included.
    // Because it enters the number or text, two swapped keys of the same kind give a mismatch
    // instead of passing unnoticed. Bool is the exception, having a single value that differs from
    // its default.
    switch (kind) {
        case 'i':
            // Starting at 1000 keeps the sample away from the int defaults in the schema, the
            // largest of which is 140, so a key that is skipped cannot look as if it had been
            // read.
            return 1000 + i;
        case 'l':
            return static_cast<std::int64_t>(5000000000LL + i);
        case 'f':
            // Halves are exact in binary, so the number survives storage in a float and Matches
            // can compare with == instead of a tolerance. For index 2 the value is 2.5.
            return 0.5 + i;
        case 'b':
            // The bool defaults in the schema are false, so true is the value that shows the key
            // was really read.
            return true;
        case 't':
            return "text" + std::to_string(i);
        case 'n':
            // Index 7 gives "7.5 B": a fraction plus a unit suffix, so the conversion has to
            // handle both parts and not just a plain integer.
            return std::to_string(i) + ".5 B";
        case 'I':
            // Two different elements, so that a lost element or a changed order is noticed. Index
            // 4 gives [4, 5].
            return Json::array({i, i + 1});
        case 'L':
            // The first element is above 2147483647, the largest 32-bit int, and would not survive
            // a list of int. The second is small, so one list covers both sizes.
            return Json::array({static_cast<std::int64_t>(7000000000LL + i), i});
        case 'o':
            // Any number would do to tell a filled optional from an empty one; adding the index
            // also ties the value to its key.
            return 40 + i;
    }
    // Reached for a kind letter without a case above. The key is then written as JSON null.
    return nullptr;
}

// Compares a member with the JSON value it was read from. The branch is chosen at compile time
// from the member's type, because each branch uses operations that the other types do not offer,
// such as has_value() or a cast to double.
template <class M>
bool Matches(const M& member, const Json& expected) {
    // bool has to be picked out first because std::is_arithmetic_v is true for it as well; in the
    // next branch the JSON value true would be asked for as a double.
    if constexpr (std::is_same_v<M, bool>) {
        return member == expected.get<bool>();
    } else if constexpr (std::is_arithmetic_v<M>) {
        // One comparison in double serves ints and floats alike. The samples, such as 1003 or 3.5,
        // are exact in both types, so == is sufficient.
        return static_cast<double>(member) == expected.get<double>();
    } else if constexpr (std::is_same_v<M, std::string>) {
        return member == expected.get<std::string>();
    } else if constexpr (std::is_same_v<M, std::optional<int>>) {
        // has_value() is tested before the dereference, since reading an empty optional is
        // undefined behaviour. An optional that was not filled counts as a mismatch.
        return member.has_value() && *member == expected.get<int>();
    } else {
        // Lists and big numbers end up here. The expected side is converted from the same JSON to
        // the member's own type, so the check is that reading through the row gives the same
        // result as converting the value directly.
        return member == expected.get<M>();
    }
}

// Tells whether a member still has the value expected when its key is absent. As in Matches, the
// member's type selects the test; here bool needs no branch of its own, because false and a def of
// 0 both become 0.0.
template <class M>
bool IsDefault(const M& member, double def) {
    if constexpr (std::is_arithmetic_v<M>) {
        // The expected value passes through M first so that it is rounded the same way as the
        // member. A float default of 0.1, for example, is not equal to the double 0.1, but it is
        // equal to 0.1 converted to float and back.
        return static_cast<double>(member) == static_cast<double>(static_cast<M>(def));
    } else if constexpr (std::is_same_v<M, std::optional<int>>) {
        // Absent has to mean no value at all. An optional that holds 0 fails here, which keeps
        // "not given" apart from "given as zero".
        return !member.has_value();
    } else {
        // Strings, lists and big numbers share this test, so the type of a member that gets here
        // must have empty(). A new kind without it will not compile until it has a branch.
        return member.empty();
    }
}

// Looks a key up by exact spelling with a linear scan, which is enough for a few dozen keys. The
// result points into spec.keys and is valid as long as the spec is; null means the sheet does not
// list the key, which CheckRowType takes as a sign that a base member is meant.
const KeySpec* FindKey(const SheetSpec& spec, std::string_view key) {
    // The loop variable must be a reference: its address is returned, and the address of a copy
    // would be dead after the loop.
    for (const auto& k : spec.keys)
        if (key == k.key) return &k;
    return nullptr;
}

// Base members read from the row keys when the row type does not declare its own.
const KeySpec kBaseId{"Id", 'i', -1};
// The 0 is not used as a default, since a text member is checked for being empty.
const KeySpec kBaseName{"Name", 't', 0};

// Checks one row type in three passes that all walk Row::Fields(): the names and their order, then
// a row with every key set, then a row read from an empty object. Each entry of Fields() must
// offer a name and a pointer to member. The type is a template argument because Fields() and the
// member types are known only at compile time.
template <class Row>
void CheckRowType(const SheetSpec& spec) {
    // All row types run inside one test, so without the trace a failure would not say which sheet
    // it belongs to.
    SCOPED_TRACE(spec.name);
    // The keys the row reads: the schema's keys in order, after the base keys it does not shadow.
    std::vector<std::string> read;
    // The comma fold runs from left to right, so the names land in the order of the tuple returned
    // by Fields(). The comparison below depends on that order.
    std::apply([&](const auto&... f) { (read.emplace_back(f.name), ...); }, Row::Fields());
    std::vector<std::string> expected;
    // Each base key is expected up front unless the sheet lists it itself. Tickets has its own Id,
    // so its order is Name, Id, TicketName and so on; Investor has its own Name, so its order is
    // Id, TypeId, Name and so on.
    if (!FindKey(spec, "Id")) expected.push_back("Id");
    if (!FindKey(spec, "Name")) expected.push_back("Name");
    for (const auto& k : spec.keys) expected.push_back(k.key);
    // A mismatch does not stop the function, so the value checks below still run and report on the
    // same row type.
    EXPECT_EQ(read, expected);

    // Finds the spec for a name that was read, with the sheet's own key taking precedence over the
    // base key. A name found in neither place is treated like the base Name, as text. The
    // references point to the static schema or to the constants above, so they outlive the call.
    auto keyOf = [&](std::string_view name) -> const KeySpec& {
        if (const KeySpec* k = FindKey(spec, name)) return *k;
        return name == "Id" ? kBaseId : kBaseName;
    };

    // Every key set: every member holds its value.
    Json full = Json::object();
    // Counts over all keys read, base keys included. For NeedTime, Id gets 1000, Name gets "text1"
    // and Home_Food, at index 2, gets 2.5.
    int i = 0;
    for (const auto& name : read) full[name] = ValueFor(keyOf(name).kind, i++);
    // A sheet may contain columns that no row member takes. Reading must pass over them; an
    // exception here would fail the test.
    full["KeyThatNamesNoField"] = 12;
    Row row;
    // The matching rule is taken from the library serializer, so the rows are read here with the
    // same rule for key names as in its DeSerialize.
    engine::json::Read(full, row, game::JsonLibrarySerializer().match());
    // The member is reached through its pointer, which also works for members inherited from the
    // base. That matters where names are shadowed: the pointer stored in Fields() decides which of
    // the two members is meant, not the name.
    auto checkSet = [&](const auto& f) {
        EXPECT_TRUE(Matches(row.*(f.member), full[std::string(f.name)])) << "key " << f.name;
    };
    std::apply([&](const auto&... f) { (checkSet(f), ...); }, Row::Fields());

    // No key set: the defaults.
    Row empty;
    // The row is read from an empty object rather than just constructed, so the check also covers
    // a reader that overwrites members whose key is missing.
    engine::json::Read(Json::object(), empty, game::JsonLibrarySerializer().match());
    // The expected default comes from the same lookup as the samples. An Id that belongs to the
    // base must be -1, whereas the Id that Tickets declares itself must be 0.
    auto checkDefault = [&](const auto& f) {
        EXPECT_TRUE(IsDefault(empty.*(f.member), keyOf(f.name).def)) << "default of " << f.name;
    };
    std::apply([&](const auto&... f) { (checkDefault(f), ...); }, Row::Fields());
    // The cast reaches the base Id even where the row type hides it. For Tickets, empty.Id would
    // be its own member with the default 0, and the base value would go unchecked.
    EXPECT_EQ(static_cast<const ConfigItem&>(empty).Id, -1);
}

TEST(ConfigRows, EveryRowTypeReadsItsSchema) {
    // Must be an ASSERT: the indexing below has no bounds check, so a schema shorter than the type
    // list would be read past its end.
    ASSERT_EQ(Schema().size(), std::tuple_size_v<AllRows>);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (CheckRowType<std::tuple_element_t<I, AllRows>>(Schema()[I]), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<AllRows>>{});
}

// Covers rows that declare a member with the same name as one in ConfigItem. The JSON key must
// fill the member of the row type and leave the hidden one at its default, while the base name
// that is not hidden is still read. Tickets hides Id and Investor hides Name, so both directions
// are covered.
TEST(ConfigRows, OwnIdAndNameShadowTheBase) {
    Tickets ticket;
    // The explicit null for EventId is a different case from the missing key in CheckRowType; both
    // must leave the optional empty.
    engine::json::Read(engine::json::Parse(R"({"Id": 7, "Name": "n", "EventId": null})"), ticket);
    EXPECT_EQ(ticket.Id, 7);
    // Still -1 although the JSON says 7: the value went to the row's own Id alone.
    EXPECT_EQ(static_cast<const ConfigItem&>(ticket).Id, -1);
    EXPECT_EQ(static_cast<const ConfigItem&>(ticket).Name, "n");
    EXPECT_FALSE(ticket.EventId.has_value());

    Investor investor;
    // The reverse of the ticket case: Id has no counterpart in Investor and goes to the base,
    // while Name stays in the row.
    engine::json::Read(engine::json::Parse(R"({"Id": 3, "Name": "name_golf"})"), investor);
    EXPECT_EQ(investor.Name, "name_golf");
    EXPECT_EQ(static_cast<const ConfigItem&>(investor).Id, 3);
    EXPECT_TRUE(static_cast<const ConfigItem&>(investor).Name.empty());
}

// The same text goes through both serializers, so the matching of key names is what makes the
// difference. The keys differ from the members in both directions, one in lower case and one in
// upper case.
TEST(ConfigRows, LibrarySerializerIgnoresLetterCaseEngineSerializerDoesNot) {
    const char* text = R"({"home_food": 2.5, "WORK_TOILET": 1})";
    auto lenient = game::JsonLibrarySerializer().DeSerialize<NeedTime>(text);
    EXPECT_FLOAT_EQ(lenient.Home_Food, 2.5f);
    EXPECT_FLOAT_EQ(lenient.Work_Toilet, 1.f);
    auto exact = game::EngineJsonSerializer().DeSerialize<NeedTime>(text);
    // A key in the wrong case is handled like an unknown one: no exception, and the member keeps
    // its default of 0.
    EXPECT_FLOAT_EQ(exact.Home_Food, 0.f);
}

// Unlike a missing or unknown key, a value that cannot be converted must not fall back to the
// default; the read ends with an exception.
TEST(ConfigRows, ValueOfTheWrongKindIsAnError) {
    // An object where a number is expected.
    EXPECT_THROW(game::JsonLibrarySerializer().DeSerialize<NeedTime>(R"({"Home_Food": {"a": 1}})"),
                 engine::json::Error);
    // A lone string is not accepted as a list with one element.
    EXPECT_THROW(game::JsonLibrarySerializer().DeSerialize<RandomTimedRewards>(R"({"Slots": "0"})"),
                 engine::json::Error);
}

}  // namespace
