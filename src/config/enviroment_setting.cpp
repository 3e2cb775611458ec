/*
 * Turns a pair of attributes and a strength into a table of factors, and saves and restores that
 * choice. The constructor fills the table once from LoadPartsOfConfig, so the settings row has to
 * be loaded before a town is built. Changing the public fields afterwards alters the name and the
 * saved data but not the factors. The codec stores only the inputs, so a restored town gets its
 * factors from the settings loaded at that moment.
 */
#include "config/enviroment_setting.h"

#include "config/load_parts_of_config.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"

namespace game {
namespace {

// Science and happiness grow with a good town; the times and chances shrink.
bool GrowsWhenPositive(SettingAttribute a) {
    return a == SettingAttribute::ResearchModifier || a == SettingAttribute::HappinessModifier;
}

}  // namespace

EnviromentSetting::EnviromentSetting(SettingAttribute positiveEffect, SettingAttribute negativeEffect, float value)
    : PositiveEffect(positiveEffect), NegativeEffect(negativeEffect), EffectValue(value) {
    for (SettingAttribute a : EnumValues<SettingAttribute>()) settingMods[a] = 1.f;
    settingMods[SettingAttribute::BreakChance] = LoadPartsOfConfig::NewGameSettings.BaseBreakChance;
    settingMods[SettingAttribute::DirtChance] = LoadPartsOfConfig::NewGameSettings.BaseDirtChance;
    // Equal attributes leave every factor neutral, apart from the two base chances set above.
    if (positiveEffect == negativeEffect) return;
    const float p = LoadPartsOfConfig::GetGameSettingModifierValue(positiveEffect, value);
    // Multiplying keeps the base chance in the result: with a base BreakChance of 0.1 and p = 0.2,
    // a positive effect gives 0.1 * 0.8 = 0.08. A positive ResearchModifier gives 1 * 1.2 = 1.2
    // instead.
    settingMods[positiveEffect] *= GrowsWhenPositive(positiveEffect) ? 1 + p : 1 - p;
    const float n = LoadPartsOfConfig::GetGameSettingModifierValue(negativeEffect, value);
    settingMods[negativeEffect] *= GrowsWhenPositive(negativeEffect) ? 1 - n : 1 + n;
}

float EnviromentSetting::GetSettingValue(SettingAttribute attribute) const {
    // An attribute without an entry counts as 1, which changes nothing when multiplied in.
    auto it = settingMods.find(attribute);
    return it == settingMods.end() ? 1.f : it->second;
}

std::string EnviromentSetting::GetName() const {
    if (!HasEffect()) return TranslationManager::GetTranslation(TranslationKeys::BoringTown);
    return TranslationManager::GetTranslation(TranslationKeys::GetEnviromentTownName(true, PositiveEffect)) + " " +
           TranslationManager::GetTranslation(TranslationKeys::GetEnviromentTownName(false, NegativeEffect)) + " " +
           TranslationManager::GetTranslation(TranslationKeys::Town);
}

}  // namespace game

engine::json::Json engine::json::Codec<game::EnviromentSetting>::Write(const game::EnviromentSetting& s) {
    Json j = Json::object();
    j["PositiveEffect"] = static_cast<int>(s.PositiveEffect);
    j["NegativeEffect"] = static_cast<int>(s.NegativeEffect);
    j["EffectValue"] = s.EffectValue;
    return j;
}

void engine::json::Codec<game::EnviromentSetting>::Read(const Json& j, game::EnviromentSetting& out, Match match) {
    // Work on copies that start from the current values: an absent key keeps its old value, and an
    // exception leaves out untouched.
    game::SettingAttribute positive = out.PositiveEffect, negative = out.NegativeEffect;
    float value = out.EffectValue;
    auto readAttribute = [&](const char* key, game::SettingAttribute& attribute) {
        const Json* v = Find(j, key, match);
        if (!v) return;
        engine::json::Read(*v, attribute, match);
        // The range is checked after the conversion, so a stored number outside the enum never
        // reaches the constructor.
        const int number = static_cast<int>(attribute);
        if (number < static_cast<int>(game::SettingAttribute::IdleTime) ||
            number > static_cast<int>(game::SettingAttribute::HappinessModifier))
            throw TypeError(std::string(key) + ": " + std::to_string(number) + " is not a town attribute (0 to 7)");
    };
    readAttribute("PositiveEffect", positive);
    readAttribute("NegativeEffect", negative);
    if (const Json* v = Find(j, "EffectValue", match)) engine::json::Read(*v, value, match);
    // Assigning the members alone would leave the old factors in place; constructing anew
    // recomputes them.
    out = game::EnviromentSetting(positive, negative, value);
}
