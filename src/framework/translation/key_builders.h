#pragma once
// The key builders of TranslationKeys, on the numbers of the game's enumerations. TranslationKeys
// gives them typed names; these forms serve where only the number is at hand (sheet rows).
// A value without key yields a "no translation found" text, which the lookup reports as missing.
#include <string>

namespace game::key_builders {

/// The member name of an enumeration value, or its decimal number when it has no member.
std::string SettingAttributeName(int value);
std::string ElevatorTypeName(int value);
std::string EmployeeName(int value);
std::string EmployeeSubTypeName(int value);
std::string RoomTypeName(int value);
std::string PurchasableTypeName(int value);
std::string OfficeTypeName(int value);
std::string OfferTypeName(int value);

std::string EnviromentEffectKey(bool positive, int settingAttribute);
std::string EnviromentTownName(bool positive, int settingAttribute);
std::string ElevatorKey(int elevatorType);
std::string EmployeeKey(int employee);
std::string EmployeeSubKey(int employeeSubType);
std::string RoomKey(int roomType);
std::string PurchasableTypeKey(int purchasableType);
std::string OfficeTypeKey(int officeType);
std::string OfficeUpgradeKey(int officeType, int level);
/// Throws std::out_of_range naming the parameter "type" for a value outside the four attributes.
std::string OlympiaAttributeKey(int olympiaAttribute);
std::string TicketEffectKey(int employeeId, int ticketEffectId);
/// Empty for OtherOffer and any value without a currency.
std::string CurrencyKey(int offerType);

}  // namespace game::key_builders
