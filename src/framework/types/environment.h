#pragma once
// The town kinds and the attributes of a town's environment setting.
#include <cstdint>
#include <optional>
#include <string_view>

#include "framework/enum_names.h"

namespace game {

/// The town of a run; random draws take 0 to 6, never Normal.
enum class EnvironmentType : std::int32_t {
    City = 0,
    ConservativePlace = 1,
    Dresden = 2,
    Dreamtown = 3,
    Gametown = 4,
    Grumptytown = 5,
    SiliconValley = 6,
    Normal = 8,
};

template <>
struct EnumInfo<EnvironmentType> {
    static constexpr EnumEntry<EnvironmentType> entries[] = {
        {EnvironmentType::City, "City"},
        {EnvironmentType::ConservativePlace, "ConservativePlace"},
        {EnvironmentType::Dresden, "Dresden"},
        {EnvironmentType::Dreamtown, "Dreamtown"},
        {EnvironmentType::Gametown, "Gametown"},
        {EnvironmentType::Grumptytown, "Grumptytown"},
        {EnvironmentType::SiliconValley, "SiliconValley"},
        {EnvironmentType::Normal, "Normal"},
    };
};

/// A positive or negative town modifier; the names form translation keys and key the modifier icons.
enum class SettingAttribute : std::int32_t {
    IdleTime = 0,
    KitchenTime = 1,
    ToiletTime = 2,
    FunZoneTime = 3,
    DirtChance = 4,
    BreakChance = 5,
    ResearchModifier = 6,
    HappinessModifier = 7,
};

template <>
struct EnumInfo<SettingAttribute> {
    static constexpr EnumEntry<SettingAttribute> entries[] = {
        {SettingAttribute::IdleTime, "IdleTime"},
        {SettingAttribute::KitchenTime, "KitchenTime"},
        {SettingAttribute::ToiletTime, "ToiletTime"},
        {SettingAttribute::FunZoneTime, "FunZoneTime"},
        {SettingAttribute::DirtChance, "DirtChance"},
        {SettingAttribute::BreakChance, "BreakChance"},
        {SettingAttribute::ResearchModifier, "ResearchModifier"},
        {SettingAttribute::HappinessModifier, "HappinessModifier"},
    };
};

}  // namespace game
