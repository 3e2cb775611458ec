#pragma once
// The town of a run: a positive and a negative attribute scaled by one rolled strength, turned
// into the eight factors the simulation multiplies into its times and chances. Equal attributes
// make an ordinary town.
#include <map>
#include <string>

#include "engine/io/json.h"
#include "framework/types/environment.h"

namespace game {

class EnviromentSetting {
  public:
    /// An ordinary town of strength 0.
    EnviromentSetting()
        : EnviromentSetting(SettingAttribute::HappinessModifier, SettingAttribute::HappinessModifier, 0) {}
    /// Reads the base chances and roll ranges of the loaded NewGameSettings row.
    EnviromentSetting(SettingAttribute positiveEffect, SettingAttribute negativeEffect, float value);

    SettingAttribute PositiveEffect = SettingAttribute::HappinessModifier;
    SettingAttribute NegativeEffect = SettingAttribute::HappinessModifier;
    float EffectValue = 0;

    float GetSettingValue(SettingAttribute attribute) const;
    bool HasEffect() const { return PositiveEffect != NegativeEffect; }
    /// The town's display name.
    std::string GetName() const;

  private:
    std::map<SettingAttribute, float> settingMods;
};

}  // namespace game

/// Saved as its two attributes (by number) and the strength; reading rebuilds the factors.
template <>
struct engine::json::Codec<game::EnviromentSetting> {
    static Json Write(const game::EnviromentSetting& s);
    static void Read(const Json& j, game::EnviromentSetting& out, Match match);
};
