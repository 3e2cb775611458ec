#pragma once
// Every translation key the game looks up by name (listed once, in translation_key_list.h), plus
// the builders that make keys from the game's enumerations. Lookups lower-case the key, so the
// letter case there does not matter.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/types/employee.h"
#include "framework/types/environment.h"
#include "framework/types/offer_type.h"
#include "framework/types/olympia_types.h"
#include "framework/types/room_type.h"
#include "framework/types/ui_types.h"

namespace game {

class TranslationKeys {
  public:
#define HM_TRANSLATION_KEY(name, key) static inline const std::string name = key;
#include "framework/translation/translation_key_list.h"
#undef HM_TRANSLATION_KEY

    // Key builders. A value without key gives a "no translation found" text (passed to the lookup,
    // it comes back as "translation not found for " and that text in lower case).

    /// The attribute's name, "_" and "positive" or "negative" (a text with {0} for the strength).
    static std::string GetEnviromentEffectKey(bool positive, SettingAttribute effect);
    /// "town_name_", the attribute's name, "_" and "positive" or "negative".
    static std::string GetEnviromentTownName(bool positive, SettingAttribute effect);
    static std::string GetElevatorTranslation(ElevatorType type);
    /// Default gives "employees", the nine roles their "employee_" keys.
    static std::string GetEmployeeTranslation(Employee type);
    /// Specialisations their own keys; a basic sub-type the key of its role.
    static std::string GetEmployeeSubTranslation(EmployeeSubType type);
    static std::string GetRoomTranslation(RoomType type);
    static std::string GetPurchasableTypeTranslation(PurchasableType type);
    static std::string GetOfficeTypeTranslation(OfficeType type);
    /// Level 0 of any office; levels 1 to 3 of the nine role offices.
    static std::string GetOfficeUpgradeTranslation(OfficeType type, int level);
    /// Throws std::out_of_range for a value outside the four attributes.
    static std::string GetOlympiaAttribute(OlympiaAttribute type);
    /// A card effect's text key; "error_key_missing" for an unknown effect id.
    static std::string GetTicketEffectKey(int employeeId, int ticketEffectId);
    /// Empty for OtherOffer.
    static std::string GetCurrencyKey(OfferType type);

    /// Every constant above as (name, key), in declaration order.
    static const std::vector<std::pair<std::string_view, const std::string*>>& All();
};

}  // namespace game
