/*
 * Fills the free cells under a raised room with pillars of alternating look. Start asks
 * FindEmptySpots for the cells, passes them to SpawnPillars and then removes the component,
 * whether or not pillars were made. The two pillar templates are registered on first need, and the
 * pillars become children of the room, so they go when it goes.
 */
#include "simulation/pillars/pillar_spawn.h"

#include <string>

#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/room_behaviour.h"

namespace game {

namespace {

engine::GameObject* BuildPillar(engine::Transform* parent, int look) {
    auto* go = engine::GameObject::Create("pillar" + std::to_string(look), parent);
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprites::Load("Graphics/Tower/pillar" + std::to_string(look));
    // Behind the rooms: a side room built later in front of a pillar hides it.
    sprite->sortingOrder = -1;
    return go;
}

/// Height in world units of the room's picture (its first sprite), one floor when it has none. A
/// sliced or tiled picture is drawn at its renderer's size, whatever the sprite's own size.
float PictureHeight(RoomBehaviour* room) {
    for (auto* renderer : room->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        if (!renderer->sprite) continue;
        // A drawn size of zero height falls through to the sprite's own size: 300 pixels at 200
        // pixels per unit give 1.5.
        if (renderer->drawMode != engine::SpriteDrawMode::Simple && renderer->size.y > 0) return renderer->size.y;
        if (renderer->sprite->pixelsPerUnit() > 0)
            return renderer->sprite->rect().height / renderer->sprite->pixelsPerUnit();
    }
    return FactoryBehaviour::kFloorHeight;
}

}  // namespace

void RegisterPillarTemplates() {
    for (int look : {1, 2}) {
        const std::string path = PillarSpawn::kPillarTemplatePath + std::to_string(look);
        // An existing template at the path is kept, so repeated calls are harmless. The lambda
        // copies look, since the loop variable is gone when the template is instantiated.
        if (!engine::Templates::Load(path))
            engine::Templates::Register(path, [look](engine::Transform* parent) { return BuildPillar(parent, look); });
    }
}

void PillarSpawn::Awake() { room = engine::Ref<RoomBehaviour>(GetComponent<RoomBehaviour>()); }

void PillarSpawn::Start() {
    auto* r = room.get();
    if (r && r->Position().y > 0) {
        auto keys = FindEmptySpots();
        if (!keys.empty()) SpawnPillars(keys);
    }
    engine::Object::Destroy(this);
}

std::vector<Vector2Int> PillarSpawn::FindEmptySpots() const {
    std::vector<Vector2Int> keys;
    auto* r = room.get();
    auto* tower = r ? r->Factory.get() : nullptr;
    if (!r || !tower || r->Position().y <= 0) return keys;
    const Vector2Int p = r->Position();
    // Each column is followed down on its own and stops at the first occupied cell; a map entry
    // holding no room counts as empty. For a two-wide room at (2,3) with (3,1) occupied, the
    // result is (2,2), (2,1), (2,0), (3,2).
    for (int i = 0; i < r->Size.x; ++i)
        for (int y = p.y - 1; y >= 0; --y) {
            Vector2Int cell{p.x + i, y};
            auto it = tower->RoomMap.find(cell);
            if (it != tower->RoomMap.end() && it->second) break;
            keys.push_back(cell);
        }
    return keys;
}

void PillarSpawn::SpawnPillars(const std::vector<Vector2Int>& keys) {
    auto* r = room.get();
    if (!r) return;
    RegisterPillarTemplates();
    const float h = PictureHeight(r);
    const engine::Vector3 at = r->transform()->position();
    int look = 1;
    int n = 0;
    int column = 0;
    bool first = true;
    for (const Vector2Int& cell : keys) {
        // A change of x starts a new column with a random look and n back at 1. This relies on the
        // keys of a column standing together, top cell first, as FindEmptySpots returns them.
        if (first || cell.x != column) {
            first = false;
            column = cell.x;
            look = engine::Random::value() >= 0.5f ? 1 : 2;
            n = 1;
        } else {
            ++n;
        }
        engine::GameObject* pillar =
            engine::Templates::Instantiate(std::string(kPillarTemplatePath) + std::to_string(look));
        if (pillar) {
            // The drop is n picture heights from the room: at height 4.5 with h 1.5, the first
            // pillar stands at 3 and the second at 1.5.
            pillar->transform()->set_position({1.85f, at.y - h * static_cast<float>(n), at.z});
            pillar->transform()->SetParent(r->transform(), true);
            pillars_.emplace_back(pillar);
        }
        // Flipped even when instantiation failed, so the looks keep alternating by cell.
        look = look == 1 ? 2 : 1;
    }
}

}  // namespace game
