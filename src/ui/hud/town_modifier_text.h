#pragma once
// Texts of a town's modifiers, shared by the reset popup and the reset screen's town shield.
#include <string>

#include "framework/types/environment.h"

namespace game::town_modifiers {

/// Science and happiness modifiers are better when they rise; times and chances when they fall.
bool RisesWhenBetter(SettingAttribute a);
/// The strength of a modifier as "15%": the rolled share rounded to two decimals, times 100.
std::string PercentText(SettingAttribute attribute, float effectValue);
/// The translation of key with its first placeholder filled.
std::string FormatTranslation(const std::string& key, const std::string& argument);

}  // namespace game::town_modifiers
