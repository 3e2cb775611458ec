/*
 * Turns each field table into a plain struct with a static Fields() tuple that pairs JSON keys
 * with member pointers. HM_CONFIG_ROW expands a table twice, first with HM_ROW_MEMBER for the
 * members and then with HM_ROW_FIELD for the tuple, so editing one table line changes both
 * together. Rows derive from ConfigItem, and the BASE argument settles which of its fields join
 * the tuple. HM_LOADED_CONFIG_SHEETS then ties ids and sheet names to the row types, and its
 * expansion at the end needs those types declared already. The table macros stay defined for files
 * that include this header.
 */
#pragma once
// Row types of the configuration sheets, one field table per row type.
//
// Each table line gives the C++ type, the member (whose name is also its JSON key, spelled as the
// sheets spell it, odd spellings included: they are the wire format) and its default; absent
// keys keep the default and unknown keys are ignored. The tables are the only place where a
// row's members are declared.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "config/config_item.h"
#include "config/i_config_module.h"

namespace config_rows {
using Int = int;
using Long = std::int64_t;
using Float = float;
using Bool = bool;
using Text = std::string;
/// A big number written as text (a number, a blank and the exponent letters, or a plain number).
using BigText = std::string;
using IntList = std::vector<int>;
using LongList = std::vector<std::int64_t>;
using OptionalInt = std::optional<int>;
}  // namespace config_rows

// Makes one member from one table line: F(Int, MaxGoodyBoxes, {}) becomes ::config_rows::Int
// MaxGoodyBoxes = {}; and so starts at 0. With {} a Bool starts false, a Text or list starts empty
// and an OptionalInt starts without a value. The type is looked up in config_rows, so a table can
// use only the aliases declared there; a new kind of field needs an alias first. A default must
// not contain a bare comma, as in {1, 2}, because braces do not protect commas in macro arguments
// and the line would be split into too many of them.
#define HM_ROW_MEMBER(type, name, def) ::config_rows::type name = def;
// Makes one tuple element from the same table line: F(Int, Level, {}) becomes a comma followed by
// a one-element tuple holding Field("Level", &Self::Level). The comma leads because the elements
// follow BASE inside tuple_cat, so the last line of a table needs no special case. The key is the
// member name turned into a string, so renaming a member also renames the key it is read from. The
// default is not used here; it lives in the member initializer. Self stands for the row type,
// which this macro is not given.
#define HM_ROW_FIELD(type, name, def) , std::make_tuple(::engine::json::Field(#name, &Self::name))

/// Declares a row type from its field table. BASE is the tuple of base-class fields the row
/// reads (a row that declares its own `Id` or `Name` receives that key itself).
#define HM_CONFIG_ROW(Type, BASE, FIELDS)                                          \
    struct Type : ConfigItem {                                                     \
        using Self = Type;                                                         \
        FIELDS(HM_ROW_MEMBER)                                                      \
        static auto Fields() { return std::tuple_cat(BASE FIELDS(HM_ROW_FIELD)); } \
    };

// The BASE for a row whose table declares neither Id nor Name. It takes the tuple of the base
// class whole and puts it ahead of the row's own fields. The call must stay qualified with
// ConfigItem, because a bare Fields() inside the row would name the row's own function, which
// hides the inherited one and is the very function being defined. Being a macro, it is pasted into
// the body of Fields() and runs there, so a field added to ConfigItem::Fields() reaches the rows
// that use this BASE without changing their tables.
#define HM_BASE_ID_NAME ConfigItem::Fields()
// The BASE for a row whose table declares its own Id, as Tickets does. Only Name is taken from the
// base class, so the key "Id" is bound once, to the row's member. ConfigItem::Id still exists in
// such a row but is not part of its Fields() tuple: code that reads Id through a ConfigItem
// reference sees that base member and not the value in the row's own Id. The single field is
// wrapped in make_tuple because tuple_cat joins tuples, not bare fields.
#define HM_BASE_NAME_ONLY std::make_tuple(::engine::json::Field("Name", &ConfigItem::Name))
// The counterpart for a row whose table declares its own Name, as Investor does: "Id" goes to the
// base member and "Name" to the row's. The same hiding applies, so Name read through a ConfigItem
// reference is not the row's Name. There is no BASE for a row that declares both. Such a row would
// need an empty tuple here rather than an empty argument, because the elements made by
// HM_ROW_FIELD begin with a comma and something must stand before the first one.
#define HM_BASE_ID_ONLY std::make_tuple(::engine::json::Field("Id", &ConfigItem::Id))

namespace Marlix::MarlixFactory::Config {

// Sheet 0.
#define HM_ROW_NeedTime(F)    \
    F(Float, Home_Food, {})   \
    F(Float, Home_Play, {})   \
    F(Float, Home_Toilet, {}) \
    F(Float, Work_Food, {})   \
    F(Float, Work_Play, {})   \
    F(Float, Work_Toilet, {})
// Expands to struct NeedTime with six Float members starting at 0, and a Fields() that joins the
// base tuple with Field("Home_Food", &Self::Home_Food) and the five others. Table order sets both
// the order of the members and the order of the tuple elements. The table is passed by name,
// without parentheses, so that HM_CONFIG_ROW can call it once for members and once for fields. The
// expansion already ends in a semicolon, which is why these uses have none. The table macro must
// be defined above this line, since it is expanded here.
HM_CONFIG_ROW(NeedTime, HM_BASE_ID_NAME, HM_ROW_NeedTime)

// Sheet 1.
#define HM_ROW_GeneralEmployee(F)                \
    F(Float, IdleTime, {})                       \
    F(Float, TechnicianRepairTime, {})           \
    F(Float, MarketingMulti, {})                 \
    F(Float, SupportMulti, {})                   \
    F(Float, TrainerTime, {})                    \
    F(Float, TrainerPoints, {})                  \
    F(Float, ProgrammerTime, {})                 \
    F(Float, ProgrammerMoney, {})                \
    F(Float, ArtistTime, {})                     \
    F(Float, ArtistHappiness, {})                \
    F(Float, LeadWakeupTime, {})                 \
    F(Float, JanitorCleanTime, {})               \
    F(Float, DesignerBuffTime, {})               \
    F(Float, DesignerBuffDuration, {})           \
    F(Float, DesignerBuffMulti, {})              \
    F(BigText, BossPointArtistCost, {})          \
    F(BigText, BossPointDesignerCost, {})        \
    F(BigText, BossPointJanitorCost, {})         \
    F(BigText, BossPointLeadCost, {})            \
    F(BigText, BossPointMarketingCost, {})       \
    F(BigText, BossPointProgrammerCost, {})      \
    F(BigText, BossPointTechnicianCost, {})      \
    F(BigText, BossPointTrainerCost, {})         \
    F(BigText, Artist3DUnlockCost, {})           \
    F(BigText, SoundArtistUnlockCost, {})        \
    F(BigText, BackendProgrammerUnlockCost, {})  \
    F(BigText, FrontendProgrammerUnlockCost, {}) \
    F(BigText, LevelDesignerUnlockCost, {})      \
    F(BigText, WriterDesignerUnlockCost, {})     \
    F(BigText, OnlineMarketingUnlockCost, {})    \
    F(BigText, SocialMarketingUnlockCost, {})    \
    F(BigText, SupporterUnlockCost, {})          \
    F(BigText, AdminSupportUnlockCost, {})       \
    F(BigText, SupportQAUnlockCost, {})          \
    F(Float, BaseMovementSpeed, {})              \
    F(Int, GaspLevel, {})                        \
    F(Float, GaspChance, {})                     \
    F(Float, GaspTime, {})                       \
    F(Float, HappinessTimer, {})
HM_CONFIG_ROW(GeneralEmployee, HM_BASE_ID_NAME, HM_ROW_GeneralEmployee)

// Sheet 2.
#define HM_ROW_GeneralFactory(F)               \
    F(Int, GameDayInSeconds, {})               \
    F(Float, WorkStartHourMin, {})             \
    F(Float, WorkStartHourMax, {})             \
    F(BigText, StartMoney, {})                 \
    F(Int, StartMaxEmployees, {})              \
    F(BigText, StairsUnlockCost, {})           \
    F(BigText, LiftUnlockCost, {})             \
    F(BigText, FirstLiftCabinUnlockCost, {})   \
    F(BigText, PaternosterUnlockCost, {})      \
    F(BigText, HypertubeUnlockCost, {})        \
    F(BigText, KitchenUnlockCost, {})          \
    F(BigText, ToiletUnlockCost, {})           \
    F(BigText, FunzoneUnlockCost, {})          \
    F(Int, MaximumLevelsStart, {})             \
    F(Float, VideoAdBoostTime, {})             \
    F(Float, GoodyBoxMinTime, {})              \
    F(Float, GoodyBoxMaxTime, {})              \
    F(Int, MaxGoodyBoxes, {})                  \
    F(Int, BaseCapacityKitchen, {})            \
    F(Int, BaseCapacityToilet, {})             \
    F(Int, BaseCapacityFunzone, {})            \
    F(BigText, MinBosspointForCalculation, {}) \
    F(BigText, MaxBosspointForCalculation, {}) \
    F(Int, MinResetPremium, {})                \
    F(Int, MaxResetPremium, {})                \
    F(Float, BuffRoomChance, {})               \
    F(Float, InvestorChance, {})               \
    F(Float, InvestorCooldown, {})             \
    F(Int, MaxLevelMoon, {})                   \
    F(Float, RewardBoxCooldownInHours, -1.0f)
HM_CONFIG_ROW(GeneralFactory, HM_BASE_ID_NAME, HM_ROW_GeneralFactory)

// Sheet 3.
#define HM_ROW_Happiness(F)                \
    F(Float, DecreaseWorkStart, {})        \
    F(Float, DecreaseNoNeedRoom, {})       \
    F(Float, DecreaseBrokenComputer, {})   \
    F(Float, DecreaseDirt, {})             \
    F(Float, IncreaseUpgradedNeedRoom, {}) \
    F(Float, DecreaseFired, {})            \
    F(Float, DecreaseWaitForRepair, {})
HM_CONFIG_ROW(Happiness, HM_BASE_ID_NAME, HM_ROW_Happiness)

// Sheet 4.
#define HM_ROW_GameSettings(F)        \
    F(Int, SettingId, {})             \
    F(Float, DirtChance, {})          \
    F(Float, ComputerBreakChance, {}) \
    F(Float, HappyModifier, {})       \
    F(Float, IdleTimeModifier, {})    \
    F(Float, ToiletTimeModifier, {})  \
    F(Float, FunZoneTimeModifier, {}) \
    F(Float, KitchenTimeModifier, {}) \
    F(Float, ResearchModifier, {})    \
    F(Text, DescriptionLocaKey, {})   \
    F(Int, GraphicsBackground, {})
HM_CONFIG_ROW(GameSettings, HM_BASE_ID_NAME, HM_ROW_GameSettings)

}  // namespace Marlix::MarlixFactory::Config

// Sheet 5.
#define HM_ROW_Formulas(F) F(Text, Formula, {})
// This row sits in the global namespace, because the Marlix block is closed above, and the sheet
// list therefore names it ::Formulas. The place of a row and its name in that list must agree:
// moving it into or out of the namespace makes it a different type. The formula is kept as text
// and nothing here parses it, so a malformed one is not noticed while the row is declared or
// filled. A missing "Formula" key leaves an empty string, which cannot be told from a formula that
// the sheet gives as empty.
HM_CONFIG_ROW(Formulas, HM_BASE_ID_NAME, HM_ROW_Formulas)

// Sheet 6.
#define HM_ROW_RoomUpgradeCost(F) \
    F(Int, OfficeType, {})        \
    F(Int, UpgradeLevel, {})      \
    F(Text, Price, {})
HM_CONFIG_ROW(RoomUpgradeCost, HM_BASE_ID_NAME, HM_ROW_RoomUpgradeCost)

// Sheet 7.
#define HM_ROW_AIBalanceValues(F)       \
    F(Float, ArtistPerEmployee, {})     \
    F(Float, JanitorPerEmployee, {})    \
    F(Float, TechnicianPerEmployee, {}) \
    F(Float, LeadPerEmployee, {})       \
    F(Float, TrainerPerEmployee, {})    \
    F(Float, DesignerPerProgrammer, {}) \
    F(Float, KitchenPerEmployee, {})    \
    F(Float, ToiletPerEmployee, {})     \
    F(Float, FunzonePerEmployee, {})
HM_CONFIG_ROW(AIBalanceValues, HM_BASE_ID_NAME, HM_ROW_AIBalanceValues)

// Sheet 8.
#define HM_ROW_OfflineSimulationValues(F)       \
    F(Float, TrainerTicksPerDay, {})            \
    F(Float, ProgrammerTicksPerDay, {})         \
    F(Float, MarketingsTicksPerDay, {})         \
    F(Float, PercentProgrammerForMarketing, {}) \
    F(Float, BubbleTicksPerDayStationary, {})   \
    F(Float, BubbleTicksPerDayMoving, {})       \
    F(Float, OfflineMultiplier, {})
HM_CONFIG_ROW(OfflineSimulationValues, HM_BASE_ID_NAME, HM_ROW_OfflineSimulationValues)

// Sheet 9.
#define HM_ROW_RoomUpgradeValues(F) \
    F(Int, UpgradeLevel, {})        \
    F(Int, OfficeTypeId, {})        \
    F(Text, EffectValue, {})        \
    F(Float, RoomUpgradePoints, {}) \
    F(BigText, Price, {})           \
    F(BigText, UnlockPrice, {})
HM_CONFIG_ROW(RoomUpgradeValues, HM_BASE_ID_NAME, HM_ROW_RoomUpgradeValues)

namespace Marlix::MarlixFactory::Config {

// Sheet 10.
#define HM_ROW_Tickets(F)       \
    F(Int, Id, {})              \
    F(Text, TicketName, {})     \
    F(Int, ImageId, {})         \
    F(Text, LevelOne, {})       \
    F(Text, LevelTwo, {})       \
    F(Text, LevelThree, {})     \
    F(Text, LevelFour, {})      \
    F(Text, LevelFive, {})      \
    F(Text, PoolId, {})         \
    F(OptionalInt, EventId, {}) \
    F(Int, Rarity, {})
// Takes only Name from the base class because the table declares its own Id. The key "Name" fills
// ConfigItem::Name, while "TicketName" is a separate key with its own member, so a sheet can carry
// both. EventId is the one OptionalInt in these tables: without the key it holds no value, so a
// ticket without an event differs from one whose event is 0. ImageId and Rarity are plain Int and
// do not keep that difference; a missing key reads as 0. Code that uses EventId has to test for a
// value first.
HM_CONFIG_ROW(Tickets, HM_BASE_NAME_ONLY, HM_ROW_Tickets)

}  // namespace Marlix::MarlixFactory::Config

// Sheet 11.
#define HM_ROW_EmployeeSlowdown(F) \
    F(Text, EffectName, {})        \
    F(Int, StartLevel, {})
// EffectName does not clash with the base Name, so the full base tuple is right here. Only a
// member spelled exactly Id or Name calls for one of the narrower BASE macros; longer names such
// as EventId, RewardId or EffectName are keys of their own beside the inherited ones. StartLevel
// is 0 both when the key is missing and when the sheet says 0. If a reader must tell these apart,
// the field needs OptionalInt or a default that real rows do not use, in the way
// RewardBoxCooldownInHours starts at -1.
HM_CONFIG_ROW(EmployeeSlowdown, HM_BASE_ID_NAME, HM_ROW_EmployeeSlowdown)

// Sheet 12.
#define HM_ROW_Olympia(F)                           \
    F(Int, UnlockLevel, {})                         \
    F(Int, BaseAttribute, {})                       \
    F(Int, AttributeGainPerLevel, {})               \
    F(Int, BaseSkillLevel, {})                      \
    F(Float, SKillBoostUpgradePercent, {})          \
    F(Int, NumberOfOlympiaGameTrysPerDay, 3)        \
    F(Float, RowFactor, 1.0f)                       \
    F(Float, RowEnergyDrinkSpeedboost, 1.25f)       \
    F(Float, RowEnergyDrinkDurationPerLevel, 0.25f) \
    F(Float, RowFanDurationPerLevel, 0.25f)         \
    F(Float, ThrowWindPowerPerLevel, 0.25f)         \
    F(Float, ThrowFireSpeedPerLevel, 0.25f)
HM_CONFIG_ROW(Olympia, HM_BASE_ID_NAME, HM_ROW_Olympia)

// Sheet 13.
#define HM_ROW_Events(F)   \
    F(Int, EventId, {})    \
    F(Text, EventName, {}) \
    F(Int, ImageId, {})    \
    F(Text, StartDate, {}) \
    F(Text, EndDate, {})   \
    F(Int, RewardId, {})
HM_CONFIG_ROW(Events, HM_BASE_ID_NAME, HM_ROW_Events)

// Sheet 14.
#define HM_ROW_EventRewards(F) \
    F(Int, RewardId, {})       \
    F(LongList, ItemId, {})    \
    F(LongList, Amount, {})    \
    F(Float, Threshold, {})
HM_CONFIG_ROW(EventRewards, HM_BASE_ID_NAME, HM_ROW_EventRewards)

// Sheet 15.
#define HM_ROW_FactoryReset(F)                \
    F(Float, ResetEmployeeMultiplier, {})     \
    F(Float, ResetSoftCurrencyMultiplier, {}) \
    F(Int, PremiumResetStartValue, {})
HM_CONFIG_ROW(FactoryReset, HM_BASE_ID_NAME, HM_ROW_FactoryReset)

// Sheet 16.
#define HM_ROW_GoodyBox(F)  \
    F(Int, RewardId, {})    \
    F(Float, Chance, {})    \
    F(Text, RewardType, {}) \
    F(Text, Amount, {})
HM_CONFIG_ROW(GoodyBox, HM_BASE_ID_NAME, HM_ROW_GoodyBox)

// Sheet 17.
#define HM_ROW_PremiumPrice(F)             \
    F(Int, SkipADay, {})                   \
    F(Int, SkipAWeek, {})                  \
    F(Int, BossVisit, {})                  \
    F(Int, AAAProject, {})                 \
    F(Int, EnergyDrinks, {})               \
    F(Int, PremiumToilet, {})              \
    F(Int, PremiumKitchen, {})             \
    F(Int, PremiumFunZone, {})             \
    F(Int, DailyOfferPremiumPrice, {})     \
    F(Int, FinishQuestPremium, {})         \
    F(Int, PremiumResetPrice, {})          \
    F(Int, DailyTicketPriceOlympia, {})    \
    F(Int, DailyTicketPriceBossPoints, {}) \
    F(Int, DailyTicketPricePremium, {})    \
    F(Float, SkipASpeedboost, 2.0f)        \
    F(Float, SkipADayDuration, 5.0f)       \
    F(Float, SkipAWeekDuration, 30.0f)     \
    F(Int, ABDarkMagicPrice, 35)           \
    F(Int, ABDarkMagicFourPack, 140)       \
    F(Float, ABDarkMagicBoost, 3.0f)       \
    F(Float, ABDarkMagicDuration, 5.0f)    \
    F(Int, ABUnicornPrice, 35)             \
    F(Int, ABUnicornFourPack, 140)         \
    F(Float, ABUnicornBoost, 3.0f)         \
    F(Float, ABUnicornDuration, 5.0f)      \
    F(Int, ABMasterclassPrice, 35)         \
    F(Int, ABMasterclassFourPack, 140)     \
    F(Float, ABMasterclassBoost, 3.0f)     \
    F(Float, ABMasterclassDuration, 5.0f)  \
    F(Int, TripleAPrice, 25)               \
    F(Float, TripleAMultiplier, 1.0f)      \
    F(Int, BubbleTeaPrice, 15)             \
    F(Int, BubbleTeaFourPack, 60)          \
    F(Float, BubbleTeaBoost, 2.0f)         \
    F(Float, BubbleTeaDuration, 15.0f)
HM_CONFIG_ROW(PremiumPrice, HM_BASE_ID_NAME, HM_ROW_PremiumPrice)

// Sheet 18.
#define HM_ROW_NewGameSettings(F)    \
    F(Float, BaseDirtChance, {})     \
    F(Float, BaseBreakChance, {})    \
    F(Float, MinRollDirt, {})        \
    F(Float, MaxRollDirt, {})        \
    F(Float, MinRollBreak, {})       \
    F(Float, MaxRollBreak, {})       \
    F(Float, MinRollHappiness, {})   \
    F(Float, MaxRollHappiness, {})   \
    F(Float, MinRollScience, {})     \
    F(Float, MaxRollScience, {})     \
    F(Float, MinRollToiletTime, {})  \
    F(Float, MaxRollToiletTime, {})  \
    F(Float, MinRollFunZoneTime, {}) \
    F(Float, MaxRollFunZoneTime, {}) \
    F(Float, MinRollKitchenTime, {}) \
    F(Float, MaxRollKitchenTime, {}) \
    F(Float, MinRollIdleTime, {})    \
    F(Float, MaxRollIdleTime, {})
HM_CONFIG_ROW(NewGameSettings, HM_BASE_ID_NAME, HM_ROW_NewGameSettings)

namespace Marlix::MarlixFactory::Config {

// Sheet 19.
#define HM_ROW_HeightGoals(F) \
    F(Int, Level, {})         \
    F(Text, RewardType, {})   \
    F(BigText, Amount, {})    \
    F(Bool, OnlyOnce, {})     \
    F(Int, LockoutId, {})     \
    F(Text, OtherId, {})      \
    F(Bool, GreatReward, {})
// Reopening the namespace adds to the same one, so this row is a sibling of NeedTime and is
// brought into the global scope by a using-declaration further down. Amount is BigText, which is
// the same C++ type as Text: the alias tells the reader how to interpret the string, but the
// compiler does not stop the two being mixed, and nothing here checks the content. Keeping it as
// text avoids the limit of a Float, which ends near 3.4e38. LockoutId is a number and OtherId is
// text, so comparing them needs a conversion. OnlyOnce and GreatReward are false when absent.
HM_CONFIG_ROW(HeightGoals, HM_BASE_ID_NAME, HM_ROW_HeightGoals)

}  // namespace Marlix::MarlixFactory::Config

// Sheet 20.
#define HM_ROW_Spy(F)                      \
    F(Float, SpyDurationMin, {})           \
    F(Float, SpyDurationMax, {})           \
    F(Float, SpyMinPause, {})              \
    F(Float, SpyMaxPause, {})              \
    F(Float, SpyProductivityReduction, {}) \
    F(Text, SpyRewardType, {})             \
    F(BigText, SpyRewardAmount, {})        \
    F(Bool, PercentReward, {})
// The limits come in pairs whose names are built differently, SpyDurationMin beside SpyMinPause.
// They are JSON keys, so making them uniform would stop them matching the sheet, and the values
// would silently stay at 0. The pairs are independent fields, and nothing here makes the minimum
// the smaller one: with SpyMinPause at 10 and no SpyMaxPause the row holds 10 and 0. Code that
// picks a value from such a range has to allow for that. PercentReward is false when absent, and
// SpyRewardAmount is then an unconverted string like the other BigText fields.
HM_CONFIG_ROW(Spy, HM_BASE_ID_NAME, HM_ROW_Spy)

// Sheet 21.
#define HM_ROW_QuestSystem(F)        \
    F(Int, QuestId, {})              \
    F(Text, Difficulty, {})          \
    F(Int, MinEmployees, {})         \
    F(Int, MaxEmployees, {})         \
    F(BigText, MinBubbleOverall, {}) \
    F(BigText, MaxBubbleOverall, {}) \
    F(IntList, RewardPool, {})       \
    F(Int, PremiumSkipCost, {})
HM_CONFIG_ROW(QuestSystem, HM_BASE_ID_NAME, HM_ROW_QuestSystem)

// Sheet 22.
#define HM_ROW_QuestRewards(F) \
    F(Int, QuestRewardId, {})  \
    F(Text, RewardType, {})    \
    F(Text, RewardName, {})    \
    F(Text, Amount, {})
HM_CONFIG_ROW(QuestRewards, HM_BASE_ID_NAME, HM_ROW_QuestRewards)

// Sheet 23.
#define HM_ROW_GoodyBoxFirstRewards(F) \
    F(Int, Number, {})                 \
    F(Int, GoodyBoxRewardId, {})
HM_CONFIG_ROW(GoodyBoxFirstRewards, HM_BASE_ID_NAME, HM_ROW_GoodyBoxFirstRewards)

// Sheet 24.
#define HM_ROW_VendingMachines(F) \
    F(Int, BuffId, {})            \
    F(Text, TranslationName, {})  \
    F(Float, BuffDuration, {})    \
    F(Float, NumberOfTicks, {})   \
    F(Int, MaxCharges, {})        \
    F(BigText, RechargePrice, {}) \
    F(Text, Currency, {})         \
    F(Float, BuffEffect, {})      \
    F(BigText, PurchasePrice, {}) \
    F(Text, PurchaseCurrency, {})
HM_CONFIG_ROW(VendingMachines, HM_BASE_ID_NAME, HM_ROW_VendingMachines)

// Sheet 25.
#define HM_ROW_Investor(F)        \
    F(Int, TypeId, {})            \
    F(Text, Name, {})             \
    F(BigText, PointSPerTick, {}) \
    F(Int, NumberOfTicks, {})     \
    F(Float, TimeForTicks, {})    \
    F(BigText, PurchasePrice, {}) \
    F(Text, PurchaseCurrency, {}) \
    F(BigText, RefillPrice, {})   \
    F(Text, RefillCurrency, {})
HM_CONFIG_ROW(Investor, HM_BASE_ID_ONLY, HM_ROW_Investor)

// Sheet 26.
#define HM_ROW_StreakSystem(F) \
    F(Int, RewardId, {})       \
    F(Int, FirstReward, {})    \
    F(Int, SecondReward, {})   \
    F(Int, ThirdReward, {})    \
    F(Int, FourthReward, {})
HM_CONFIG_ROW(StreakSystem, HM_BASE_ID_NAME, HM_ROW_StreakSystem)

// Sheet 27.
#define HM_ROW_TicketEffects(F) \
    F(Int, EffectId, {})        \
    F(Bool, ShowPercentage, {})
HM_CONFIG_ROW(TicketEffects, HM_BASE_ID_NAME, HM_ROW_TicketEffects)

// Sheet 28.
#define HM_ROW_ResetCooldown(F) \
    F(Float, ResetTimer, {})    \
    F(Int, ResetAmount, {})
HM_CONFIG_ROW(ResetCooldown, HM_BASE_ID_NAME, HM_ROW_ResetCooldown)

// Sheet 29.
#define HM_ROW_ForcedMiniQuests(F) \
    F(Int, Number, {})             \
    F(Text, GoalType, {})          \
    F(BigText, GoalAmount, {})     \
    F(Text, RewardType, {})        \
    F(Text, RewardSpecific, {})    \
    F(BigText, RewardAmount, {})
HM_CONFIG_ROW(ForcedMiniQuests, HM_BASE_ID_NAME, HM_ROW_ForcedMiniQuests)

// Sheet 30.
#define HM_ROW_RandomMiniQuests(F) \
    F(Text, GoalType, {})          \
    F(Float, GoalAmount, {})       \
    F(Text, RewardType, {})        \
    F(Text, RewardSpecific, {})    \
    F(BigText, RewardAmount, {})
HM_CONFIG_ROW(RandomMiniQuests, HM_BASE_ID_NAME, HM_ROW_RandomMiniQuests)

// Sheet 31.
#define HM_ROW_MiniQuestSystem(F) \
    F(Float, MinWaitTime, {})     \
    F(Float, MaxWaitTime, {})
HM_CONFIG_ROW(MiniQuestSystem, HM_BASE_ID_NAME, HM_ROW_MiniQuestSystem)

// Sheet 32.
#define HM_ROW_FormulaExtras(F)    \
    F(Int, LevelLimit, {})         \
    F(Float, LevelDivider, {})     \
    F(Int, GoldBoostLimit, {})     \
    F(Float, GoldBoostDivider, {}) \
    F(Int, ScienceLimit, {})       \
    F(Float, ScienceDivider, {})   \
    F(Int, OfficeLimit, {})        \
    F(Float, OfficeDivider, {})    \
    F(Int, NeedRoomLimit, {})      \
    F(Float, NeedRoomDivider, {})
HM_CONFIG_ROW(FormulaExtras, HM_BASE_ID_NAME, HM_ROW_FormulaExtras)

// Sheet 33.
#define HM_ROW_MiniQuestBuffOffers(F) \
    F(Text, GoalType, {})             \
    F(Text, OfferedBuff, {})
HM_CONFIG_ROW(MiniQuestBuffOffers, HM_BASE_ID_NAME, HM_ROW_MiniQuestBuffOffers)

// Sheet 34.
#define HM_ROW_TimedOffer(F)          \
    F(Int, InitialPrice, {})          \
    F(Int, LastPrice, {})             \
    F(Float, RunTimeInHours, {})      \
    F(Float, CheapestPriceAtHour, {}) \
    F(Int, RewardId, {})
HM_CONFIG_ROW(TimedOffer, HM_BASE_ID_NAME, HM_ROW_TimedOffer)

// Sheet 35.
#define HM_ROW_TimedOfferRewards(F) \
    F(Int, RewardId, {})            \
    F(Text, RewardType, {})         \
    F(Int, RewardSpecific, {})      \
    F(Text, Amount, {})
HM_CONFIG_ROW(TimedOfferRewards, HM_BASE_ID_NAME, HM_ROW_TimedOfferRewards)

// Sheet 36.
#define HM_ROW_PreconstructedTimedRewards(F) \
    F(Text, RewardTypeOne, {})               \
    F(Text, RewardSpecificOne, {})           \
    F(Text, AmountOne, {})                   \
    F(Text, RewardTypeTwo, {})               \
    F(Text, RewardSpecificTwo, {})           \
    F(Text, AmountTwo, {})                   \
    F(Text, RewardTypeThree, {})             \
    F(Text, RewardSpecificThree, {})         \
    F(Text, AmountThree, {})                 \
    F(Text, TranslationKey, {})
HM_CONFIG_ROW(PreconstructedTimedRewards, HM_BASE_ID_NAME, HM_ROW_PreconstructedTimedRewards)

// Sheet 37.
#define HM_ROW_RandomTimedRewards(F) \
    F(Text, Type, {})                \
    F(Text, TypeSpecific, {})        \
    F(Text, Amount, {})              \
    F(Int, Chance, {})               \
    F(IntList, Slots, {})
HM_CONFIG_ROW(RandomTimedRewards, HM_BASE_ID_NAME, HM_ROW_RandomTimedRewards)

using Marlix::MarlixFactory::Config::GameSettings;
using Marlix::MarlixFactory::Config::GeneralEmployee;
using Marlix::MarlixFactory::Config::GeneralFactory;
using Marlix::MarlixFactory::Config::Happiness;
using Marlix::MarlixFactory::Config::HeightGoals;
using Marlix::MarlixFactory::Config::NeedTime;
using Marlix::MarlixFactory::Config::Tickets;

/// The sheets the game loads, in load order: S(id, sheet name, row type). Id 6 is left out.
#define HM_LOADED_CONFIG_SHEETS(S)                                          \
    S(0, "NeedTime", Marlix::MarlixFactory::Config::NeedTime)               \
    S(1, "GeneralEmployee", Marlix::MarlixFactory::Config::GeneralEmployee) \
    S(2, "GeneralFactory", Marlix::MarlixFactory::Config::GeneralFactory)   \
    S(3, "Happiness", Marlix::MarlixFactory::Config::Happiness)             \
    S(4, "GameSettings", Marlix::MarlixFactory::Config::GameSettings)       \
    S(5, "Formulas", ::Formulas)                                            \
    S(7, "AIBalanceValues", ::AIBalanceValues)                              \
    S(8, "OfflineSimulationValues", ::OfflineSimulationValues)              \
    S(9, "RoomUpgradeValues", ::RoomUpgradeValues)                          \
    S(10, "Tickets", Marlix::MarlixFactory::Config::Tickets)                \
    S(11, "EmployeeSlowdown", ::EmployeeSlowdown)                           \
    S(12, "Olympia", ::Olympia)                                             \
    S(13, "Events", ::Events)                                               \
    S(14, "EventRewards", ::EventRewards)                                   \
    S(15, "FactoryReset", ::FactoryReset)                                   \
    S(16, "GoodyBox", ::GoodyBox)                                           \
    S(17, "PremiumPrice", ::PremiumPrice)                                   \
    S(18, "NewGameSettings", ::NewGameSettings)                             \
    S(19, "HeightGoals", Marlix::MarlixFactory::Config::HeightGoals)        \
    S(20, "Spy", ::Spy)                                                     \
    S(21, "QuestSystem", ::QuestSystem)                                     \
    S(22, "QuestRewards", ::QuestRewards)                                   \
    S(23, "GoodyBoxFirstRewards", ::GoodyBoxFirstRewards)                   \
    S(24, "VendingMachines", ::VendingMachines)                             \
    S(25, "Investor", ::Investor)                                           \
    S(26, "StreakSystem", ::StreakSystem)                                   \
    S(27, "TicketEffects", ::TicketEffects)                                 \
    S(28, "ResetCooldown", ::ResetCooldown)                                 \
    S(29, "ForcedMiniQuests", ::ForcedMiniQuests)                           \
    S(30, "RandomMiniQuests", ::RandomMiniQuests)                           \
    S(31, "MiniQuestSystem", ::MiniQuestSystem)                             \
    S(32, "FormulaExtras", ::FormulaExtras)                                 \
    S(33, "MiniQuestBuffOffers", ::MiniQuestBuffOffers)                     \
    S(34, "TimedOffer", ::TimedOffer)                                       \
    S(35, "TimedOfferRewards", ::TimedOfferRewards)                         \
    S(36, "PreconstructedTimedRewards", ::PreconstructedTimedRewards)       \
    S(37, "RandomTimedRewards", ::RandomTimedRewards)

// The sheets' row readers are compiled once (config_sheet_instances.cpp): every file that loads
// or reads these sheets would otherwise compile the JSON reading of all of them again.
#define HM_EXTERN_SHEET(id, name, Row)      \
    extern template class ConfigSheet<Row>; \
    extern template game::SheetReader game::MakeSheetReader<ConfigSheet<Row>, Row>();
// Writes two declarations per listed sheet, one for ConfigSheet<Row> and one for its
// MakeSheetReader; the id and the name are not used in this expansion. They tell the compiler that
// the instantiations exist elsewhere, so exactly one source file must define them for the same
// list, or linking fails with undefined symbols. A new sheet therefore needs its table, its
// HM_CONFIG_ROW line and an entry in the list, after which these declarations follow by
// themselves. RoomUpgradeCost is not listed, so its templates would be instantiated wherever they
// are used. This line must stay below the row types, because it names them.
HM_LOADED_CONFIG_SHEETS(HM_EXTERN_SHEET)
#undef HM_EXTERN_SHEET
