/*
 * Keeps a dirt spot in the tower's AllDirt list from Awake on and fades its skeleton in. Remove
 * takes the spot off the list, lowers the room's count and destroys the object; OnDestroy repeats
 * the list removal, which covers a spot that goes without Remove.
 */
#include "simulation/tower/dirt_behaviour.h"

#include <algorithm>

#include "engine/anim/skeleton.h"
#include "engine/core/world.h"
#include "framework/registry/service_manager.h"
#include "simulation/factory_service.h"
#include "simulation/pathfinding/waypoint_room.h"
#include "simulation/pathfinding/waypoint_script.h"
#include "simulation/tower/factory_behaviour.h"

namespace game {

namespace {
FactoryBehaviour* TowerOf(FactoryService* service) { return service ? service->CurrentFactory.get() : nullptr; }
}  // namespace

void DirtBehaviour::Awake() {
    factoryService = ServiceManager::TryGetService<FactoryService>();
    if (FactoryBehaviour* tower = TowerOf(factoryService)) tower->AllDirt.emplace_back(this);
    if (auto* skeleton = GetComponent<engine::spine::SkeletonAnimation>()) StartRoutine(Fade(skeleton, 1.f, true));
}

void DirtBehaviour::OnDestroy() {
    // Asked again: the registry may have let the service go before the spot (shut-down).
    factoryService = ServiceManager::TryGetService<FactoryService>();
    if (FactoryBehaviour* tower = TowerOf(factoryService))
        std::erase_if(tower->AllDirt, [this](const engine::Ref<DirtBehaviour>& d) { return !d || d.get() == this; });
}

void DirtBehaviour::Remove() {
    // A second call would lower the room's count again for the same spot.
    if (removedFromRoom_) return;
    removedFromRoom_ = true;
    if (FactoryBehaviour* tower = TowerOf(factoryService))
        std::erase_if(tower->AllDirt, [this](const engine::Ref<DirtBehaviour>& d) { return !d || d.get() == this; });
    if (DirtWaypoint && DirtWaypoint->ParentRoom && DirtWaypoint->ParentRoom->RoomBehaviour)
        --DirtWaypoint->ParentRoom->RoomBehaviour->NumberOfDirt;
    engine::Object::Destroy(gameObject());
}

engine::Routine DirtBehaviour::Fade(engine::spine::SkeletonAnimation* skeletonAnimation, float time, bool fadeIn) {
    // The skeleton can be destroyed while the routine waits, so it is held by a reference that is
    // tested before each use.
    engine::Ref<engine::spine::SkeletonAnimation> target(skeletonAnimation);
    double elapsed = 0;
    while (true) {
        // Unscaled time makes the fade last equally long at any game speed. With time 2 and 0.5
        // elapsed, alpha is 0.25 when fading in and 0.75 when fading out.
        elapsed += engine::World::Get().unscaledDeltaTime();
        float t = time > 0 ? static_cast<float>(elapsed / time) : 1.f;
        float alpha = fadeIn ? t : 1 - t;
        if (target) target->skeleton().SetColor({1, 1, 1, std::clamp(alpha, 0.f, 1.f)});
        co_await engine::WaitForEndOfFrame();
        if (elapsed >= time) break;
    }
    if (target) target->skeleton().SetColor({1, 1, 1, fadeIn ? 1.f : 0.f});
}

}  // namespace game
