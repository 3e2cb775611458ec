/*
 * Turns the numeric values of the game's types into names and translation keys. The name functions
 * look a value up in a table by position and fall back to its digits; the key functions pick a
 * TranslationKeys entry or assemble a key from such names. Table positions are therefore part of
 * the contract: moving an entry changes the meaning of a number. Unknown values usually give a
 * readable text in place of a key, but OlympiaAttributeKey throws, TicketEffectKey returns a fixed
 * error key and CurrencyKey returns an empty string.
 */
#include "framework/translation/key_builders.h"

#include <stdexcept>

#include "framework/translation/translation_keys.h"

namespace game::key_builders {
namespace {

// The table size is deduced from the array, so appending a name widens the accepted range by
// itself. Negative values, values past the end and blank entries all come back as digits: with
// kElevatorTypes, 4 gives "LiftCabin", 5 gives "5" and -1 gives "-1".
template <std::size_t N>
std::string NameOf(const char* const (&names)[N], int value) {
    if (value >= 0 && static_cast<std::size_t>(value) < N && names[value][0] != '\0') return names[value];
    return std::to_string(value);
}

// These names become parts of the environment keys below, so changing the spelling of one changes
// the keys that are looked up.
const char* const kSettingAttributes[] = {"IdleTime",   "KitchenTime", "ToiletTime",       "FunZoneTime",
                                          "DirtChance", "BreakChance", "ResearchModifier", "HappinessModifier"};
const char* const kElevatorTypes[] = {"Stairs", "Paternoster", "Lift", "Hypertube", "LiftCabin"};
// The names also end the work and critical keys in TicketEffectKey, so they have to match the
// spelling used in the translations.
const char* const kEmployees[] = {"Default",   "Artist",     "Designer",   "Janitor", "Lead",
                                  "Marketing", "Programmer", "Technician", "Trainer", "Support"};
// Entries 11 to 19 follow the same role order as entries 1 to 9 of kEmployees. EmployeeSubKey
// relies on this when it subtracts 10, so the two tables have to be changed together.
const char* const kEmployeeSubTypes[] = {
    "Other",           "Marketing_Online", "Marketing_Social",    "Designer_Writer",    "Designer_Level",
    "Artist_3D",       "Artist_Sound",     "Programmer_Frontend", "Programmer_Backend", "Support_QA",
    "Support_Admin",   "Basis_Artist",     "Basis_Designer",      "Basis_Janitor",      "Basis_Lead",
    "Basis_Marketing", "Basis_Programmer", "Basis_Technician",    "Basis_Trainer",      "Basis_Support"};
const char* const kRoomTypes[] = {"Office", "Diner", "Toilet", "Funzone", "Elevator", "VendingMachine", "Investor"};
const char* const kPurchasableTypes[] = {"Room", "Elevator", "Employee"};
// The first ten entries line up with kEmployees. The last three have a name here but no entry in
// OfficeTypeKey.
const char* const kOfficeTypes[] = {"Default",    "Artist",  "Designer", "Janitor", "Lead",   "Marketing", "Programmer",
                                    "Technician", "Trainer", "Support",  "Kitchen", "Toilet", "FunZone"};
const char* const kOfferTypes[] = {"BossPointOffer", "HardCurrencyOffer", "SoftCurrencyOffer",
                                   "OlympiaOffer",   "ScienceOffer",      "OtherOffer"};

// Lies far outside the sub-type table, so EmployeeSubTypeName tests for it before the lookup;
// otherwise it would be shown as "999".
constexpr int kEmployeeSubTypeDefault = 999;

// The result goes back through the same return value as a real key, so callers get no separate
// sign of failure. The name in it tells which value had no entry.
std::string NoTranslation(const std::string& name) { return "no translation found for: " + name; }

}  // namespace

std::string SettingAttributeName(int v) { return NameOf(kSettingAttributes, v); }
std::string ElevatorTypeName(int v) { return NameOf(kElevatorTypes, v); }
std::string EmployeeName(int v) { return NameOf(kEmployees, v); }
std::string EmployeeSubTypeName(int v) {
    return v == kEmployeeSubTypeDefault ? std::string("Default") : NameOf(kEmployeeSubTypes, v);
}
std::string RoomTypeName(int v) { return NameOf(kRoomTypes, v); }
std::string PurchasableTypeName(int v) { return NameOf(kPurchasableTypes, v); }
std::string OfficeTypeName(int v) { return NameOf(kOfficeTypes, v); }
std::string OfferTypeName(int v) { return NameOf(kOfferTypes, v); }

// Joins the attribute name and the sign: false with 5 gives "BreakChance_negative". An unknown
// effect still yields a key, such as "8_positive" for 8, and no error text.
std::string EnviromentEffectKey(bool positive, int effect) {
    return SettingAttributeName(effect) + "_" + (positive ? "positive" : "negative");
}

// The same composition as EnviromentEffectKey behind a prefix: true with 4 gives
// "town_name_DirtChance_positive".
std::string EnviromentTownName(bool positive, int effect) {
    return "town_name_" + SettingAttributeName(effect) + "_" + (positive ? "positive" : "negative");
}

std::string ElevatorKey(int type) {
    switch (type) {
        case 0:
            return TranslationKeys::ElevatorStairs;
        case 1:
            return TranslationKeys::ElevatorPaternoster;
        case 2:
            return TranslationKeys::ElevatorLift;
        case 3:
            return TranslationKeys::ElevatorHypertube;
        case 4:
            return TranslationKeys::ElevatorLiftCabin;
        default:
            return "no trnalsation found for: " + ElevatorTypeName(type);
    }
}

// The table holds addresses and copies the string only on return, so each call reads the current
// TranslationKeys entry. Value 0 gives the general Employees key and not a role.
std::string EmployeeKey(int type) {
    static const std::string* const keys[] = {
        &TranslationKeys::Employees,          &TranslationKeys::EmployeeArtist,     &TranslationKeys::EmployeeDesigner,
        &TranslationKeys::EmployeeJanitor,    &TranslationKeys::EmployeeLead,       &TranslationKeys::EmployeeMarketing,
        &TranslationKeys::EmployeeProgrammer, &TranslationKeys::EmployeeTechnician, &TranslationKeys::EmployeeTrainer,
        &TranslationKeys::EmployeeSupport};
    // The bound is the number of entries in the table above; a new role needs both changed, along
    // with kEmployees.
    if (type >= 0 && type < 10) return *keys[type];
    return NoTranslation(EmployeeName(type));
}

// Covers three ranges: specialised sub-types from 1 to 10, basic ones from 11 to 19, and the rest
// without a key. Both 0 and 999 fall in the last group, so 999 gives "no translation found for:
// Default".
std::string EmployeeSubKey(int type) {
    static const std::string* const specialised[] = {
        &TranslationKeys::EmployeeMarketingOnline,    &TranslationKeys::EmployeeMarketingSocial,
        &TranslationKeys::EmployeeDesignerWriter,     &TranslationKeys::EmployeeDesignerLevel,
        &TranslationKeys::EmployeeArtist3D,           &TranslationKeys::EmployeeArtistSound,
        &TranslationKeys::EmployeeProgrammerFrontend, &TranslationKeys::EmployeeProgrammerBackend,
        &TranslationKeys::EmployeeSupportQA,          &TranslationKeys::EmployeeSupportAdmin};
    // The table leaves out sub-type 0, hence the shift by one: 1 reads the first entry, Marketing
    // online, and 10 the last, Support admin.
    if (type >= 1 && type <= 10) return *specialised[type - 1];
    // For example, 14 ("Basis_Lead") becomes role 4 and gives the EmployeeLead key. The range maps
    // onto roles 1 to 9, so EmployeeKey finds an entry for each of them.
    if (type >= 11 && type <= 19) return EmployeeKey(type - 10);  // a role's basic sub-type
    return NoTranslation(EmployeeSubTypeName(type));
}

// The keys use other words than the type names: 1 is "Diner" in kRoomTypes but takes the kitchen
// key, and "Toilet" takes the restroom key. Values 5 and 6 have names but no key, so 5 gives "no
// translation found for: VendingMachine".
std::string RoomKey(int type) {
    switch (type) {
        case 0:
            return TranslationKeys::BaseOffice;
        case 1:
            return TranslationKeys::BaseKitchen;
        case 2:
            return TranslationKeys::BaseRestroom;
        case 3:
            return TranslationKeys::BaseFunzone;
        case 4:
            return TranslationKeys::BaseElevator;
        default:
            return NoTranslation(RoomTypeName(type));
    }
}

// The elevator uses the same BaseElevator key as RoomKey does for type 4, so a change to that
// translation shows in both places.
std::string PurchasableTypeKey(int type) {
    switch (type) {
        case 0:
            return TranslationKeys::Room;
        case 1:
            return TranslationKeys::BaseElevator;
        case 2:
            return TranslationKeys::BaseEmployee;
        default:
            return NoTranslation(PurchasableTypeName(type));
    }
}

// Accepts 0 to 9 only, although the name table goes on to 12: type 10 gives "no translation found
// for: Kitchen".
std::string OfficeTypeKey(int type) {
    static const std::string* const keys[] = {&TranslationKeys::BaseOffice,       &TranslationKeys::OfficeArtist,
                                              &TranslationKeys::OfficeDesigner,   &TranslationKeys::OfficeJanitor,
                                              &TranslationKeys::OfficeLead,       &TranslationKeys::OfficeMarketing,
                                              &TranslationKeys::OfficeProgrammer, &TranslationKeys::OfficeTechnician,
                                              &TranslationKeys::OfficeTrainer,    &TranslationKeys::OfficeSupport};
    if (type >= 0 && type < 10) return *keys[type];
    return NoTranslation(OfficeTypeName(type));
}

std::string OfficeUpgradeKey(int type, int level) {
    // Tested before the type is looked at, so level 0 gives the shared text for every office, even
    // for an unknown type.
    if (level == 0) return TranslationKeys::OfficeUpgradeLevel0;
    // Levels 1 to 3 of the offices Artist (1) to Support (9).
    static const std::string* const keys[9][3] = {
        {&TranslationKeys::OfficeArtistDescriptionLevel1, &TranslationKeys::OfficeArtistDescriptionLevel2,
         &TranslationKeys::OfficeArtistDescriptionLevel3},
        {&TranslationKeys::OfficeDesignerDescriptionLevel1, &TranslationKeys::OfficeDesignerDescriptionLevel2,
         &TranslationKeys::OfficeDesignerDescriptionLevel3},
        {&TranslationKeys::OfficeJanitorDescriptionLevel1, &TranslationKeys::OfficeJanitorDescriptionLevel2,
         &TranslationKeys::OfficeJanitorDescriptionLevel3},
        {&TranslationKeys::OfficeLeadDescriptionLevel1, &TranslationKeys::OfficeLeadDescriptionLevel2,
         &TranslationKeys::OfficeLeadDescriptionLevel3},
        {&TranslationKeys::OfficeMarketingDescriptionLevel1, &TranslationKeys::OfficeMarketingDescriptionLevel2,
         &TranslationKeys::OfficeMarketingDescriptionLevel3},
        {&TranslationKeys::OfficeProgrammerDescriptionLevel1, &TranslationKeys::OfficeProgrammerDescriptionLevel2,
         &TranslationKeys::OfficeProgrammerDescriptionLevel3},
        {&TranslationKeys::OfficeTechnicianDescriptionLevel1, &TranslationKeys::OfficeTechnicianDescriptionLevel2,
         &TranslationKeys::OfficeTechnicianDescriptionLevel3},
        {&TranslationKeys::OfficeTrainerDescriptionLevel1, &TranslationKeys::OfficeTrainerDescriptionLevel2,
         &TranslationKeys::OfficeTrainerDescriptionLevel3},
        {&TranslationKeys::OfficeSupportDescriptionLevel1, &TranslationKeys::OfficeSupportDescriptionLevel2,
         &TranslationKeys::OfficeSupportDescriptionLevel3},
    };
    // Types and levels both start at 1 here and the table at 0: type 4 with level 2 reads row 3,
    // column 1, the second description of the Lead office. Both ranges are checked before
    // indexing. The default office, type 0, has a text only for level 0.
    if (type >= 1 && type <= 9 && level >= 1 && level <= 3) return *keys[type - 1][level - 1];
    return "no translation found for OfficeUpgrade " + OfficeTypeName(type) + " " + std::to_string(level);
}

// Unlike the other key functions, an unknown type raises an exception here, so callers must pass 0
// to 3 or be ready to catch it.
std::string OlympiaAttributeKey(int type) {
    switch (type) {
        case 0:
            return TranslationKeys::OlympiaAttributeStrength;
        case 1:
            return TranslationKeys::OlympiaAttributeStamina;
        case 2:
            return TranslationKeys::OlympiaAttributePrecision;
        case 3:
            return TranslationKeys::OlympiaAttributeCoolness;
        default:
            throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'type')");
    }
}

// The employee matters only for effects 2 and 3, where its name ends the key: employee 6 with
// effect 2 gives "ticket_effect_work_Programmer", and employee 12, which has no name, gives
// "ticket_effect_work_12". The other effects ignore it. The effect numbers have wide gaps, which a
// switch handles without a mostly empty table.
std::string TicketEffectKey(int employeeId, int effectId) {
    switch (effectId) {
        case 1:
            return "ticket_effect_movementspeed";
        case 2:
            return "ticket_effect_work_" + EmployeeName(employeeId);
        case 3:
            return "ticket_effect_critical_" + EmployeeName(employeeId);
        case 4:
            return "ticket_effect_toilet_time";
        case 5:
            return "ticket_effect_fun_time";
        case 6:
            return "ticket_effect_kitchen_time";
        case 7:
            return "ticket_effect_work_time";
        case 101:
            return "ticket_effect_offline_cash";
        case 102:
            return "ticket_effect_offline_science";
        case 103:
            return "ticket_effect_bosspoints_reset";
        case 104:
            return "ticket_effect_reset_fs";
        case 121:
            return "ticket_effect_capacity_kitchen";
        case 122:
            return "ticket_effect_capacity_restroom";
        case 123:
            return "ticket_effect_capacity_funzone";
        case 201:
            return "ticket_effect_goodybox_cooldown";
        case 202:
            return "ticket_effect_goodybox_bp";
        case 203:
            return "ticket_effect_goodybox_sc";
        case 204:
            return "ticket_effect_goodybox_fp";
        case 301:
            return "ticket_effect_spy_time";
        case 302:
            return "ticket_effect_spy_cooldown";
        case 303:
            return "ticket_effect_spy_sc";
        case 304:
            return "ticket_effect_spy_bp";
        case 401:
            return "ticket_effect_vendingmachine_durability";
        case 402:
            return "ticket_effect_vendingmachine_costs";
        case 501:
            return "ticket_effect_investor_chance";
        case 502:
            return "ticket_effect_investor_bp";
        case 503:
            return "ticket_effect_investor_ticks";
        case 504:
            return "ticket_effect_investor_cooldown";
        default:
            // A fixed key that does not carry the unknown effect number, so a caller that wants to
            // report the number has to do so itself.
            return "error_key_missing";
    }
}

std::string CurrencyKey(int type) {
    switch (type) {
        case 0:
            return TranslationKeys::BossPoints;
        case 1:
            return TranslationKeys::Notes;
        case 2:
            return TranslationKeys::SoftCurrency;
        case 3:
            return TranslationKeys::OlympiaCurrency;
        case 4:
            return TranslationKeys::ScienceCurrency;
        default:
            // An unknown currency gives an empty string and no error text, so a caller can tell it
            // apart by testing for emptiness.
            return "";
    }
}

}  // namespace game::key_builders
