/*
 * Fills an office with desks, applies its upgrades and tells whether people still work in it.
 * Setup binds the tower and the office record first, because the number of desks built afterwards
 * is read from that record. The staff check later walks those desks and compares their workers
 * with the tower's employee list. Shaft rooms are set up here as well, by merely storing their
 * record and tower.
 */
#include "simulation/tower/office_room_behaviour.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "framework/resources/resources_helper.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/tower_templates.h"

namespace game {

void OfficeRoomBehaviour::SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) {
    Factory = factory;
    SetData(std::move(roomData));
    if (!data) {
        // An office always carries an office record: one of another kind gets a fresh one.
        data = std::make_shared<OfficeRoomData>(RoomType::Office);
    }
    if (engine::Transform* button = transform()->Find("UpgradeButtonGroup")) {
        upgradeButton = engine::Ref<engine::GameObject>(button->gameObject());
        button->gameObject()->SetActive(true);
    }
    // An empty staff list gets one slot per desk, while a list that already has entries keeps its
    // size. The clamp keeps a negative count from turning into a huge unsigned size.
    if (data->Employees.empty()) data->Employees.resize(static_cast<std::size_t>(std::max(0, data->AmountDesks)));

    RegisterTowerTemplates();
    // Each position starts as an empty reference, so a desk that cannot be built leaves a gap and
    // the others keep their index. With four desks and no anchor 2, Desks still has four entries
    // and entry 2 is empty.
    Desks.assign(static_cast<std::size_t>(std::max(0, data->AmountDesks)), {});
    for (int i = 0; i < data->AmountDesks; ++i) {
        if (static_cast<std::size_t>(i) >= WaypointDesks.size() || !WaypointDesks[i]) {
            engine::Log::Error("The office has no desk anchor " + std::to_string(i));
            continue;
        }
        engine::Transform* anchor = WaypointDesks[i].get();
        engine::GameObject* go = engine::Templates::Instantiate(kDefaultDeskPath, anchor);
        auto* desk = go ? go->GetComponent<DeskBehaviour>() : nullptr;
        if (!desk) continue;
        desk->HomeRoom = engine::Ref<RoomBehaviour>(this);
        desk->PositionInRoom = i;
        desk->HomeWaypoint = engine::Ref<WaypointScript>(anchor->GetComponent<WaypointScript>());
        go->transform()->set_localPosition({kDeskX, kDeskY, kDeskZ});
        Desks[static_cast<std::size_t>(i)] = engine::Ref<DeskBehaviour>(desk);
    }
}

void OfficeRoomBehaviour::SetOfficeLevel(int level) {
    _officeLevel = level;
    OfficeLevelChanged.Invoke();
}

// Type and level are stored and the events raised before the picture is looked up, so an upgrade
// without a sprite entry still counts, and listeners run before the picture is replaced.
void OfficeRoomBehaviour::UpgradeRoom(game::OfficeType targetType, int level) {
    OfficeType = targetType;
    SetOfficeLevel(level);
    OnUpgradeRoom.Invoke();
    const auto& sprites = ResourcesHelper::UpgradedOfficeSprites();
    auto it = sprites.find(RoomUpgradeStruct(level, targetType));
    if (it == sprites.end() || !CurrentOfficeSprite) return;
    engine::SpritePtr source = engine::Sprites::Load(it->second);
    // Keep the office's drawn size: the new picture is scaled to the room.
    float height = CurrentOfficeSprite->size.y > 0 ? CurrentOfficeSprite->size.y : FactoryBehaviour::kFloorHeight;
    // The last argument is the picture's height divided by the room's: 300 pixels on a height of
    // 1.5 give 200 pixels per unit.
    auto sprite =
        engine::Sprite::Create(source->texture(), source->rect(), {0.5f, 0.5f}, source->rect().height / height);
    sprite->name = it->second;
    sprite->isPlaceholder = source->isPlaceholder;
    CurrentOfficeSprite->sprite = sprite;
}

bool OfficeRoomBehaviour::HasStaff() const {
    for (const auto& d : Desks) {
        if (!d || d->Free || !d->Worker) continue;
        // A desk counts as taken while its employee is still on the tower's staff list; the
        // prestige reset dismisses everybody before it sells the floors.
        if (!Factory) return true;
        for (const auto& e : Factory->AllEmployees)
            if (e.get() == d->Worker.get()) return true;
    }
    return false;
}

void StairsBehaviour::SetupRoom(RoomDataPtr roomData, FactoryBehaviour* factory) {
    RoomRecord = std::move(roomData);
    Factory = factory;
}

}  // namespace game
