// Keys built from the game's enumerations, by number.
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/translation/key_builders.h"
#include "framework/translation/translation_keys.h"

namespace {

namespace kb = game::key_builders;

// One row of the table below. The got string is computed while the array is being built, so every
// builder call has finished before the first comparison. A builder that throws would therefore end
// the test before any row is checked.
struct Case {
    std::string got;
    const char* expected;
};

// The rows pair known numbers with numbers that have no key, because callers get a fallback string
// back instead of an error. The same number means different things to different builders: 10 is a
// support admin for EmployeeSubKey but has no key in EmployeeKey. For OfficeUpgradeKey the level
// matters too: office 9 has a text at level 2, the general text at level 0 and a fallback at level
// 4.
TEST(KeyBuildersTest, KeysAndTheirFallbacks) {
    const Case cases[] = {
        {kb::EmployeeSubKey(16), "employee_programmer"},  // Basis_Programmer
        {kb::EmployeeSubKey(5), "employee_artist_3d"},
        {kb::EmployeeSubKey(10), "employee_support_admin"},
        {kb::EmployeeSubKey(999), "no translation found for: Default"},
        {kb::EmployeeSubKey(0), "no translation found for: Other"},
        {kb::EmployeeSubKey(42), "no translation found for: 42"},
        {kb::EmployeeKey(0), "employees"},
        {kb::EmployeeKey(5), "employee_marketing"},
        {kb::EmployeeKey(10), "no translation found for: 10"},
        {kb::OfficeUpgradeKey(9, 2), "office_support_description_2"},
        {kb::OfficeUpgradeKey(9, 4), "no translation found for OfficeUpgrade Support 4"},
        {kb::OfficeUpgradeKey(9, 0), "office_general_description_level0"},
        {kb::OfficeUpgradeKey(10, 1), "no translation found for OfficeUpgrade Kitchen 1"},
        {kb::OfficeUpgradeKey(1, 2), "office_artist_description_2"},
        {kb::OfficeUpgradeKey(7, 3), "office_technician_description_3"},
        {kb::OfficeUpgradeKey(2, 3), "office_designer_description_level3"},
        {kb::OfficeUpgradeKey(8, 4), "no translation found for OfficeUpgrade Trainer 4"},
        {kb::OfficeTypeKey(0), "office_0"},
        {kb::OfficeTypeKey(9), "office_support"},
        {kb::OfficeTypeKey(12), "no translation found for: FunZone"},
        {kb::RoomKey(1), "kitchen_0"},
        {kb::RoomKey(4), "elevator_name"},
        {kb::RoomKey(5), "no translation found for: VendingMachine"},
        {kb::PurchasableTypeKey(2), "employee_base"},
        {kb::PurchasableTypeKey(3), "no translation found for: 3"},
        {kb::ElevatorKey(4), "elevator_lift_cabin"},
        {kb::ElevatorKey(7), "no trnalsation found for: 7"},
        {kb::TicketEffectKey(6, 3), "ticket_effect_critical_Programmer"},
        {kb::TicketEffectKey(1, 2), "ticket_effect_work_Artist"},
        {kb::TicketEffectKey(0, 8), "error_key_missing"},
        {kb::TicketEffectKey(3, 504), "ticket_effect_investor_cooldown"},
        {kb::CurrencyKey(1), "notes"},
        {kb::CurrencyKey(4), "sciencepoints"},
        {kb::CurrencyKey(5), ""},
        {kb::EnviromentEffectKey(true, 0), "IdleTime_positive"},
        {kb::EnviromentEffectKey(false, 7), "HappinessModifier_negative"},
        {kb::EnviromentTownName(false, 4), "town_name_DirtChance_negative"},
        {kb::OlympiaAttributeKey(3), "olympia_coolness"},
    };
    // A failure prints both strings, and the expected one is enough to find the row.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
    // This builder throws for 4 where the others above return a fallback, so the case cannot be a
    // row of the table: it would throw while the array is being built.
    EXPECT_THROW(kb::OlympiaAttributeKey(4), std::out_of_range);
}

// The typed builders and the enumerations' own name tables give the same keys.
TEST(KeyBuildersTest, TypedBuildersMatchTheEnumerations) {
    using game::TranslationKeys;
    // The same answer as EmployeeSubKey(16) in the table above, reached through the enumeration
    // value instead of its number.
    EXPECT_EQ(TranslationKeys::GetEmployeeSubTranslation(game::EmployeeSubType::Basis_Programmer),
              "employee_programmer");
    // A named value can still lack a key; the fallback then carries the value's name, just as
    // EmployeeSubKey(999) does.
    EXPECT_EQ(TranslationKeys::GetEmployeeSubTranslation(game::EmployeeSubType::Default),
              "no translation found for: Default");
    // Counterpart of OfficeUpgradeKey(9, 2).
    EXPECT_EQ(TranslationKeys::GetOfficeUpgradeTranslation(game::OfficeType::Support, 2),
              "office_support_description_2");
    // An offer type without a currency text gives an empty key, not a fallback sentence.
    EXPECT_EQ(TranslationKeys::GetCurrencyKey(game::OfferType::OtherOffer), "");
    // A purchasable elevator shares its key with the elevator room, RoomKey(4).
    EXPECT_EQ(TranslationKeys::GetPurchasableTypeTranslation(game::PurchasableType::Elevator), "elevator_name");
    EXPECT_EQ(TranslationKeys::GetOlympiaAttribute(game::OlympiaAttribute::Stamina), "olympia_stamina");
    // The key is the entry's name plus a suffix, for example IdleTime_positive, so renaming an
    // entry also changes the key that the shipped texts must hold.
    for (const auto& e : game::EnumInfo<game::SettingAttribute>::entries)
        EXPECT_EQ(TranslationKeys::GetEnviromentEffectKey(true, e.value), std::string(e.name) + "_positive");
    // This loop and those below walk the enumeration's own entries, so a value that is added or
    // renamed there fails here until the name function in key_builders agrees.
    for (const auto& e : game::EnumInfo<game::Employee>::entries)
        EXPECT_EQ(game::key_builders::EmployeeName(static_cast<int>(e.value)), e.name);
    for (const auto& e : game::EnumInfo<game::EmployeeSubType>::entries)
        EXPECT_EQ(game::key_builders::EmployeeSubTypeName(static_cast<int>(e.value)), e.name);
    for (const auto& e : game::EnumInfo<game::OfficeType>::entries)
        EXPECT_EQ(game::key_builders::OfficeTypeName(static_cast<int>(e.value)), e.name);
    for (const auto& e : game::EnumInfo<game::RoomType>::entries)
        EXPECT_EQ(game::key_builders::RoomTypeName(static_cast<int>(e.value)), e.name);
    for (const auto& e : game::EnumInfo<game::ElevatorType>::entries)
        EXPECT_EQ(game::key_builders::ElevatorTypeName(static_cast<int>(e.value)), e.name);
}

}  // namespace
