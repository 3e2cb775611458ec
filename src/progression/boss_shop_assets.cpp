/*
 * Looks up the boss shop's sprites, icon paths and basic sub-types in the asset tables of
 * ResourcesHelper; the table lookups share one helper, while BasicSubType asks ResourcesHelper
 * directly.
 */
#include "progression/boss_shop_assets.h"

#include "framework/resources/resources_helper.h"

namespace game::boss_shop_assets {

namespace {
// A key the table lacks gives an empty sprite or path instead of an error, so callers have to
// check the result.
template <class Map, class Key>
auto Lookup(const Map& table, const Key& key) -> typename Map::mapped_type {
    auto it = table.find(key);
    return it == table.end() ? typename Map::mapped_type{} : it->second;
}
}  // namespace

engine::SpritePtr ShopIcon(const std::string& key) { return Lookup(ResourcesHelper::BossShopPaths(), key); }
engine::SpritePtr SubTypeCircle(EmployeeSubType type) { return Lookup(ResourcesHelper::SubTypeFullCircles(), type); }
engine::SpritePtr OfficeUpgradeSprite(OfficeType type) {
    return Lookup(ResourcesHelper::OfficeUpgradeSpritesNew(), type);
}
engine::SpritePtr RoomCard(RoomType type) { return Lookup(ResourcesHelper::RoomSpriteCards(), type); }
std::string ElevatorIconPath(ElevatorType type) { return Lookup(ResourcesHelper::ElevatorIcons(), type); }
EmployeeSubType BasicSubType(Employee role) { return ResourcesHelper::GetSubTypeByCode(role, 0); }

}  // namespace game::boss_shop_assets
