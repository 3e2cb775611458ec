/*
 * Gives a need room's preview its upgraded picture once, on Awake, if its shop buff is active, and
 * removes the preview and its pillar through separate calls.
 */
#include "simulation/tower/preview_behaviour.h"

#include "engine/gfx/renderer.h"
#include "framework/registry/service_manager.h"
#include "simulation/progress_effects.h"
#include "simulation/rooms/need_room_behaviour.h"

namespace game {

void PreviewBehaviour::Awake() {
    if (BuffId == -1) return;
    auto* buffs = ServiceManager::TryGetService<StaffBuffs>();
    if (!buffs || !buffs->IsBuffActiveShopId(BuffId)) return;
    auto* renderer = SpriteRenderer.get();
    // The present sprite height goes into the lookup; when no sprite comes back, the preview keeps
    // its picture.
    if (!renderer) return;
    // The same picture the built room shows once upgraded.
    if (engine::SpritePtr sprite = UpgradedNeedRoomSprite(BuffId, renderer->size.y)) renderer->sprite = sprite;
}

void PreviewBehaviour::DestroyPreview() { engine::Object::Destroy(gameObject()); }

void PreviewBehaviour::DestroyPillar() {
    if (auto* pillar = PillarObject.get()) engine::Object::Destroy(pillar);
}

}  // namespace game
