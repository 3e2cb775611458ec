/*
 * Checks the tables behind the game's enums: the numbers that are stored, the names they print as
 * and parse from, and the short codes of offer types. The role check loops over EnumValues, so a
 * role added later must keep the same number and name relations to its basic sub-type and office
 * type. Parsing and code lookup report failure as an empty optional rather than a default value.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "backend/types/user_type.h"
#include "config/types/quest_types.h"
#include "framework/types/employee.h"
#include "framework/types/environment.h"
#include "framework/types/height_unlock_id.h"
#include "framework/types/investor_type.h"
#include "framework/types/offer_type.h"
#include "framework/types/olympia_types.h"
#include "framework/types/room_type.h"
#include "framework/types/ui_types.h"
#include "framework/types/vending_machine_type.h"
#include "progression/types/effect_type.h"
#include "simulation/types/desk_state.h"

namespace {

using namespace game;

// Numbers that saves and sheets store: a changed number would silently remap old data.
TEST(EnumTables, StoredNumbers) {
    EXPECT_EQ(static_cast<int>(EmployeeSubType::Default), 999);
    EXPECT_EQ(static_cast<int>(EmployeeState::Default), -1);
    EXPECT_EQ(static_cast<int>(EnvironmentType::Normal), 8);
    EXPECT_EQ(static_cast<int>(DeskState::Ok), 1);
    EXPECT_EQ(static_cast<int>(OfficeType::FunZone), 12);
    EXPECT_EQ(static_cast<int>(HeightUnlockId::unlock_automat02), 14);
    EXPECT_EQ(static_cast<int>(HeightUnlockId::unlock_olympia_row), 27);
    EXPECT_EQ(static_cast<int>(UserType::Nothing), -1);
    // A role's basic sub-type is the role's number plus 10; its office type has the role's number.
    for (Employee role : EnumValues<Employee>()) {
        // Default follows neither rule, so the loop leaves it out; the line after the loop checks
        // that it maps to the Default sub-type.
        if (role == Employee::Default) continue;
        EXPECT_EQ(static_cast<int>(BasicSubType(role)), static_cast<int>(role) + 10);
        EXPECT_EQ(EnumName(BasicSubType(role)), "Basis_" + std::string(EnumName(role)));
        EXPECT_EQ(EnumName(static_cast<OfficeType>(role)), EnumName(role));
    }
    EXPECT_EQ(BasicSubType(Employee::Default), EmployeeSubType::Default);
}

TEST(EnumTables, NamesPrintAndParse) {
    EXPECT_EQ(EnumToString(SettingAttribute::HappinessModifier), "HappinessModifier");
    // A number without a name prints as its digits instead of failing.
    EXPECT_EQ(EnumToString(static_cast<RoomType>(42)), "42");
    EXPECT_EQ(EnumName(AllEmployeeSkins::technician), "technician");
    // The second argument makes the match ignore case; without it the same text is refused.
    EXPECT_EQ(EnumParse<HeightUnlockId>("Unlock_Spy", true), HeightUnlockId::unlock_spy);
    EXPECT_EQ(EnumParse<HeightUnlockId>("Unlock_Spy"), std::nullopt);
    EXPECT_EQ(EnumParse<HeightUnlockId>("13"), std::nullopt);  // a gap in the numbers
    // A number is accepted as text too, even with spaces around it, but it must belong to a
    // defined value.
    EXPECT_EQ(EnumParse<VendingMachineType>(" 5 "), VendingMachineType::BubbleTea);
    EXPECT_EQ(EnumParse<MiniQuestTrigger>("Science"), MiniQuestTrigger::Science);
    EXPECT_EQ(EnumParse<QuestState>(""), std::nullopt);
    EXPECT_EQ(EnumParse<QuestState>("Running x"), std::nullopt);
    EXPECT_EQ(EnumValues<InvestorType>().size(), 3u);
}

TEST(EnumTables, OfferCodes) {
    const struct {
        const char* code;
        OfferType type;
    } cases[] = {{"BP", OfferType::BossPointOffer},    {"HC", OfferType::HardCurrencyOffer},
                 {"SC", OfferType::SoftCurrencyOffer}, {"OC", OfferType::OlympiaOffer},
                 {"SP", OfferType::ScienceOffer},      {"O", OfferType::OtherOffer}};
    for (const auto& c : cases) {
        EXPECT_EQ(OfferTypeFromCode(c.code), c.type) << c.code;
        EXPECT_EQ(OfferTypeCode(c.type), c.code);
    }
    // The whole code must match, case and spaces included: "SC " is refused although "SC" is
    // known.
    for (const char* bad : {"hc", "", "XP", "SC "}) EXPECT_EQ(OfferTypeFromCode(bad), std::nullopt) << bad;
}

}  // namespace
