#pragma once
// The templates of the popups of the tower's rooms and shaft, registered at their resource paths
// (each only where nothing is registered yet, so a test's own stand-in stays).
#include <string>

#include "engine/core/templates.h"

namespace game {

namespace tower_popups {
inline constexpr const char* kRoomBasic = "Prefabs/Popups/UIRoomPopupBasic";
inline constexpr const char* kRoomAdvanced = "Prefabs/Popups/UIRoomPopupAdvanced";
inline constexpr const char* kRoomMax = "Prefabs/Popups/UIRoomPopupMax";
inline constexpr const char* kSpecialiseSlot = "Prefabs/Popups/SpecialiseSlot";
inline constexpr const char* kNeedRoom = "Prefabs/Popups/UISpecialRoomPopup";
inline constexpr const char* kRefill = "Prefabs/Popups/UIRefillMachine";
inline constexpr const char* kRepair = "Prefabs/Popups/UIRepairRoom";
inline constexpr const char* kAddSideRoom = "Prefabs/Popups/UIAddSideRoom";
inline constexpr const char* kAddonHolder = "Prefabs/Popups/AddonHolder";
inline constexpr const char* kRoomCard = "Prefabs/Popups/AdditionalRoomCard";
inline constexpr const char* kStairsUpgrade = "Prefabs/Popups/UIUpgradeElevator";
inline constexpr const char* kLiftUpgrade = "Prefabs/Popups/UIUpgradeElevatorLift";
}  // namespace tower_popups

/// Registers every template of the tower's popups that is not registered yet (the next-floor
/// panel's among them).
void RegisterTowerPopupTemplates();
/// The template at the path, after RegisterTowerPopupTemplates.
engine::TemplateRef LoadTowerPopupTemplate(const std::string& path);

}  // namespace game
