/*
 * Builds two rows of three tiles in Start and keeps them under the camera by moving the outermost
 * tile to the other end instead of making new ones. LateUpdate compares the camera with its last
 * position and with each row's middle tile to choose a shift. The row arrays are rotated with the
 * tiles, so index 1 stays the middle one, which the next comparison relies on. A shift of the
 * background row also prunes old clouds and spawns new ones, tracked in clouds_.
 */
#include "ui/ambience/infinite_background_scroll.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/renderer.h"

namespace game {

namespace {
float TileWidth(const engine::SpritePtr& sprite) {
    // Width in world units: 2048 pixels at 100 pixels per unit give 20.48. A missing sprite gives
    // 0.
    return sprite && sprite->pixelsPerUnit() > 0 ? sprite->rect().width / sprite->pixelsPerUnit() : 0.f;
}
float WorldX(const engine::Ref<engine::GameObject>& go) { return go ? go->transform()->position().x : 0.f; }
}  // namespace

void InfiniteBackgroundScroll::MakeRow(Row& row, const char* name, const engine::SpritePtr& sprite, float width,
                                       float y, float z, int order) {
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* tile = engine::GameObject::Create(name + std::to_string(i), transform());
        // The tiles stand side by side around the centre: a width of 20 puts them at -20, 0 and
        // 20.
        tile->transform()->set_localPosition({(i - 1) * width, y, z});
        auto* r = tile->AddComponent<engine::SpriteRenderer>();
        r->sprite = sprite;
        r->sortingOrder = order;
        row[static_cast<std::size_t>(i)] = engine::Ref<engine::GameObject>(tile);
    }
}

void InfiniteBackgroundScroll::Start() {
    if (!CameraPosition) {
        if (engine::Camera* camera = engine::Camera::main())
            CameraPosition = engine::Ref<engine::Transform>(camera->transform());
    }
    // Done once only: afterwards this object stays put and the camera pans past it, which is what
    // makes the shifts necessary.
    if (engine::Transform* camera = CameraPosition.get())
        transform()->set_position(camera->position() + engine::Vector3{0, 0, 10});
    // The widths must be known before MakeRow spaces the tiles; the shifts and CloudReach use them
    // later too.
    foregroundSize = TileWidth(Foreground);
    backgroundSize = TileWidth(Background);
    MakeRow(foregroundObjects, "foreground_", Foreground, foregroundSize, ForegroundYPosition, -0.5f, 50);
    MakeRow(backgroundObjects, "background_", Background, backgroundSize, BackgroundYPosition, 1.5f, -1);
    engine::GameObject* far = engine::GameObject::Create("farBackground", transform());
    auto* r = far->AddComponent<engine::SpriteRenderer>();
    r->sprite = FarBackground;
    r->sortingOrder = -2;
    farBackgroundObject = engine::Ref<engine::GameObject>(far);
    if (engine::GameObject* middle = backgroundObjects[1].get())
        SpawnClouds(middle->transform()->localPosition() + engine::Vector3{0, 8, 10});
}

void InfiniteBackgroundScroll::ShiftLeft(Row& row, float width) {
    if (engine::GameObject* right = row[2].get()) {
        engine::Vector3 p = right->transform()->localPosition();
        // Three widths carry the right tile past the other two: from -20, 0 and 20 it goes from 20
        // to -40.
        p.x -= 3 * width;
        right->transform()->set_localPosition(p);
    }
    // The moved tile becomes the first entry. The right side is built in full before it is
    // assigned, so no reference is lost.
    row = {row[2], row[0], row[1]};
}

void InfiniteBackgroundScroll::ShiftRight(Row& row, float width) {
    engine::GameObject* left = row[0].get();
    engine::GameObject* middle = row[1].get();
    if (left && middle) {
        engine::Vector3 p = middle->transform()->localPosition();
        // The place is reckoned from the middle tile: with -20, 0 and 20 the left one lands at 0 +
        // 40, one width beyond the right tile.
        p.x += 2 * width;
        left->transform()->set_localPosition(p);
    }
    row = {row[1], row[2], row[0]};
}

void InfiniteBackgroundScroll::LateUpdate() {
    engine::Transform* camera = CameraPosition.get();
    if (!camera) return;
    const engine::Vector3 now = camera->position();
    if (engine::GameObject* far = farBackgroundObject.get())
        far->transform()->set_localPosition({now.x, FarBackgroundYPosition, 5});

    // A far-row shift brings a new tile into place, and clouds with it.
    auto farShifted = [&](const engine::Ref<engine::GameObject>& moved) {
        // Pruning comes before spawning, so this pass looks at older clouds only.
        RemoveCloudsOutOfReach();
        if (engine::GameObject* tile = moved.get())
            SpawnClouds(tile->transform()->localPosition() + engine::Vector3{0, 8, 10});
    };
    // The direction is tested first, so a resting camera shifts nothing. A row moves by one tile
    // at most per frame.
    if (now.x < lastFramePosition.x) {
        if (WorldX(foregroundObjects[1]) > now.x) ShiftLeft(foregroundObjects, foregroundSize);
        if (WorldX(backgroundObjects[1]) > now.x) {
            ShiftLeft(backgroundObjects, backgroundSize);
            // Read after the rotation, so index 0 is the tile that has just moved; after a shift
            // to the right it is index 2.
            farShifted(backgroundObjects[0]);
        }
    } else if (now.x > lastFramePosition.x) {
        if (WorldX(foregroundObjects[1]) < now.x) ShiftRight(foregroundObjects, foregroundSize);
        if (WorldX(backgroundObjects[1]) < now.x) {
            ShiftRight(backgroundObjects, backgroundSize);
            farShifted(backgroundObjects[2]);
        }
    }
    lastFramePosition = now;
}

void InfiniteBackgroundScroll::SpawnClouds(engine::Vector3 p) {
    // The upper bound is exclusive for whole numbers, hence the + 1 to allow the full maximum.
    const int n = engine::Random::Range(0, kMaxCloudsPerSpawn + 1);
    for (int i = 0; i < n; ++i) {
        const engine::Vector2 spot = engine::Random::insideUnitCircle() * engine::Random::Range(0.1f, kCloudSpread);
        const float z = engine::Random::Range(0.f, 10.f);
        if (Clouds.empty()) continue;
        const engine::TemplateRef& cloud =
            Clouds[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(Clouds.size())))];
        engine::GameObject* go = cloud ? cloud->Instantiate(transform()) : nullptr;
        if (!go) continue;
        // The absolute value keeps clouds level with the spawn point or above it, and z puts them
        // up to 10 units deeper.
        go->transform()->set_localPosition(p + engine::Vector3{spot.x, std::fabs(spot.y), z});
        clouds_.emplace_back(go);
    }
}

void InfiniteBackgroundScroll::RemoveCloudsOutOfReach() {
    engine::Transform* camera = CameraPosition.get();
    if (!camera) return;
    // Just after a shift the new tile's centre is up to two widths from the camera, and its clouds
    // scatter up to kCloudSpread further. The reach is the sum of both: a width of 20 gives 40 +
    // 30 = 70.
    const float x = camera->position().x, reach = CloudReach();
    std::erase_if(clouds_, [&](const engine::Ref<engine::GameObject>& c) {
        engine::GameObject* go = c.get();
        // Clouds that were destroyed elsewhere are dropped from the list here as well.
        if (!go || go->IsPendingDestroy()) return true;
        if (std::fabs(go->transform()->position().x - x) <= reach) return false;
        engine::Object::Destroy(go);
        return true;
    });
}

std::vector<engine::GameObject*> InfiniteBackgroundScroll::LiveClouds() const {
    std::vector<engine::GameObject*> out;
    // The list is pruned only at background shifts, so entries that are gone must be filtered out
    // here.
    for (const auto& c : clouds_)
        if (engine::GameObject* go = c.get(); go && !go->IsPendingDestroy()) out.push_back(go);
    return out;
}

}  // namespace game
