#pragma once
// The boss shop's sprites and icon paths from the asset catalogue, kept apart from the service so
// that it does not include the catalogue next to the game-wide tables (both declare
// ArgumentOutOfRangeError).
#include <string>

#include "engine/gfx/texture.h"
#include "framework/types/employee.h"
#include "framework/types/room_type.h"

namespace game::boss_shop_assets {

/// The boss-shop icon under a key ("MoneyBoost", "Elevator_2" ...); none for an unknown key.
engine::SpritePtr ShopIcon(const std::string& key);
engine::SpritePtr SubTypeCircle(EmployeeSubType type);
engine::SpritePtr OfficeUpgradeSprite(OfficeType type);
engine::SpritePtr RoomCard(RoomType type);
/// The icon path of a transport; empty when the catalogue has none.
std::string ElevatorIconPath(ElevatorType type);
EmployeeSubType BasicSubType(Employee role);

}  // namespace game::boss_shop_assets
