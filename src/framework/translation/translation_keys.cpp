/*
 * Turns game enumerations into translation keys and lists the key constants for lookup by name.
 * The getters hold no key text themselves: they pass the enumerator's number to key_builders,
 * which works on plain integers. The constants and their list come from the same included key
 * list, expanded with a different macro in each place, so a key added there appears in both.
 */
#include "framework/translation/translation_keys.h"

#include "framework/translation/key_builders.h"

namespace game {
namespace {
// The number is what selects the key, so renumbering an enumerator changes the text it gets;
// Employee::Support, for example, arrives as 9.
template <class E>
int N(E value) {
    return static_cast<int>(value);
}
}  // namespace

std::string TranslationKeys::GetEnviromentEffectKey(bool positive, SettingAttribute effect) {
    return key_builders::EnviromentEffectKey(positive, N(effect));
}
std::string TranslationKeys::GetEnviromentTownName(bool positive, SettingAttribute effect) {
    return key_builders::EnviromentTownName(positive, N(effect));
}
std::string TranslationKeys::GetElevatorTranslation(ElevatorType type) { return key_builders::ElevatorKey(N(type)); }
std::string TranslationKeys::GetEmployeeTranslation(Employee type) { return key_builders::EmployeeKey(N(type)); }
std::string TranslationKeys::GetEmployeeSubTranslation(EmployeeSubType type) {
    return key_builders::EmployeeSubKey(N(type));
}
std::string TranslationKeys::GetRoomTranslation(RoomType type) { return key_builders::RoomKey(N(type)); }
std::string TranslationKeys::GetPurchasableTypeTranslation(PurchasableType type) {
    return key_builders::PurchasableTypeKey(N(type));
}
std::string TranslationKeys::GetOfficeTypeTranslation(OfficeType type) { return key_builders::OfficeTypeKey(N(type)); }
std::string TranslationKeys::GetOfficeUpgradeTranslation(OfficeType type, int level) {
    return key_builders::OfficeUpgradeKey(N(type), level);
}
std::string TranslationKeys::GetOlympiaAttribute(OlympiaAttribute type) {
    return key_builders::OlympiaAttributeKey(N(type));
}
std::string TranslationKeys::GetTicketEffectKey(int employeeId, int ticketEffectId) {
    return key_builders::TicketEffectKey(employeeId, ticketEffectId);
}
std::string TranslationKeys::GetCurrencyKey(OfferType type) { return key_builders::CurrencyKey(N(type)); }

const std::vector<std::pair<std::string_view, const std::string*>>& TranslationKeys::All() {
    // Built on the first call. The entries point at the static constants and view string literals,
    // so both stay valid until the constants are destroyed at program exit.
    static const std::vector<std::pair<std::string_view, const std::string*>> all = {
#define HM_TRANSLATION_KEY(name, key) {#name, &TranslationKeys::name},
#include "framework/translation/translation_key_list.h"
#undef HM_TRANSLATION_KEY
    };
    return all;
}

}  // namespace game
