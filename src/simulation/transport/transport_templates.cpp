/*
 * Fills the engine's template registry with builders that assemble the lift, paternoster and
 * hypertube controllers and their cabins in code. RegisterTransportTemplates passes each builder
 * to RegisterOnce; a builder creates a root object under the given parent, attaches the behaviour,
 * wires its fields and returns the root. Controllers find their cabins by resource path and not by
 * a direct call. AddCabinPicture can also be called from outside and shares its resized sprites
 * between calls.
 */
#include "simulation/transport/transport_templates.h"

#include <map>
#include <utility>

#include "engine/core/templates.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "simulation/transport/hypertube_controller.h"
#include "simulation/transport/lift_controller.h"
#include "simulation/transport/new_paternoster_controller.h"
#include "simulation/transport/paternoster_graphical_behaviour.h"

namespace game {

namespace {

/// Riders stand at walking height of the floor a cabin passes (0.15 above its origin).
constexpr float kRiderHeight = 0.15f;

// Load doubles as the test for an existing entry: a path that already loads keeps its template and
// the builder is dropped.
void RegisterOnce(const char* path, engine::Template::Builder builder) {
    if (!engine::Templates::Load(path)) engine::Templates::Register(path, std::move(builder));
}

// The point is a child of the cabin, so it travels with it and the behaviour can keep the returned
// transform.
engine::Transform* RiderPoint(engine::GameObject* cabin, float x) {
    engine::GameObject* point = engine::GameObject::Create("CabinWaypoint", cabin->transform());
    point->transform()->set_localPosition({x, kRiderHeight, 0});
    return point->transform();
}

// The picture gets the same spot as the rider point, x 0 and height 0.15, so the two must be
// changed together.
engine::GameObject* BuildLiftCabin(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("LiftCabin", parent);
    auto* cabin = root->AddComponent<LiftCabinBehaviour>();
    cabin->CabinWaypoint = RiderPoint(root, 0);
    // Without it the riders stand in the air of the shaft.
    AddCabinPicture(root, "Graphics/Elevators/lift_cabin", 1.3f, {0, kRiderHeight, 0});
    // A new cabin stands empty at floor 0.
    cabin->_state = LiftStates::Idle;
    cabin->LastCheckedLevel = 0;
    return root;
}

// No picture is added here, since BuildPaternoster draws the cabins as two strips. riderX moves
// the waypoint and leaves the root at its parent's origin.
engine::GameObject* BuildPaternosterCabin(engine::Transform* parent, const char* name, float riderX) {
    engine::GameObject* root = engine::GameObject::Create(name, parent);
    auto* cabin = root->AddComponent<PaternosterCabinBehaviour>();
    cabin->cabinWaypoint = RiderPoint(root, riderX);
    return root;
}

engine::GameObject* BuildLift(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("Lift", parent);
    auto* lift = root->AddComponent<LiftController>();
    lift->CabinTemplate = engine::Templates::Load(LiftController::kCabinTemplatePath);
    return root;
}

engine::GameObject* BuildPaternoster(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("Paternoster", parent);
    auto* controller = root->AddComponent<NewPaternosterController>();
    // Up cabins belong to Left and down cabins to Right. Their templates carry rider offsets of
    // -0.3 and 0.3, so swapping the paths would put the riders on the wrong side.
    controller->Left = engine::Templates::Load(NewPaternosterController::kUpCabinTemplatePath);
    controller->Right = engine::Templates::Load(NewPaternosterController::kDownCabinTemplatePath);
    engine::GameObject* strips = engine::GameObject::Create("Strips", root->transform());
    auto* picture = strips->AddComponent<PaternosterGraphicalBehaviour>();
    engine::GameObject* left = engine::GameObject::Create("LeftCabin", strips->transform());
    // The strips lie 0.3 to each side of kStripX, 0.6 apart, matching the riders' offsets.
    left->transform()->set_localPosition({NewPaternosterController::kStripX - 0.3f, 0, 0.01f});
    engine::GameObject* right = engine::GameObject::Create("RightCabin", strips->transform());
    right->transform()->set_localPosition({NewPaternosterController::kStripX + 0.3f, 0, 0.01f});
    picture->LeftCabin = left->AddComponent<engine::SpriteRenderer>();
    picture->RightCabin = right->AddComponent<engine::SpriteRenderer>();
    picture->LeftCabin->drawMode = engine::SpriteDrawMode::Tiled;
    picture->RightCabin->drawMode = engine::SpriteDrawMode::Tiled;
    return root;
}

engine::GameObject* BuildHypertube(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("HypertubeController", parent);
    root->AddComponent<HypertubeController>();
    return root;
}

}  // namespace

// feet already contains kRiderHeight, so subtracting it gives the floor, and half the height leads
// to the sprite's centre. For the lift, 0.15 - 0.15 + 1.3 * 0.5 = 0.65, so the picture reaches
// from 0 to 1.3.
void AddCabinPicture(engine::GameObject* cabin, const std::string& path, float height, engine::Vector3 feet) {
    engine::GameObject* go = engine::GameObject::Create("CabinPicture", cabin->transform());
    // Its floor the riders' walking height under their feet, a little farther than the riders.
    go->transform()->set_localPosition({feet.x, feet.y - kRiderHeight + height * 0.5f, feet.z + 0.02f});
    auto* picture = go->AddComponent<engine::SpriteRenderer>();
    // One sprite per picture and height: a capsule is made for every trip.
    static std::map<std::pair<std::string, float>, engine::SpritePtr> sized;
    // A new key gets an empty entry, which the reference lets the block below fill in place. If
    // the picture does not load, the entry stays empty and the next call tries again.
    engine::SpritePtr& sprite = sized[{path, height}];
    if (!sprite)
        if (engine::SpritePtr source = engine::Sprites::Load(path)) {
            // The last argument is pixels per world unit: a picture 260 pixels high at height 1.3
            // gets 200. The width uses the same scale, so the proportions hold; height must not be
            // 0.
            sprite =
                engine::Sprite::Create(source->texture(), source->rect(), {0.5f, 0.5f}, source->rect().height / height);
            sprite->name = source->name;
            sprite->isPlaceholder = source->isPlaceholder;
        }
    picture->sprite = sprite;
    // In front of the shaft's pictures (0) and the stairs (1), behind the staff (4 and 5).
    picture->sortingOrder = 2;
}

// Cabins come before the controllers, because BuildLift and BuildPaternoster load the cabin
// templates while they run.
void RegisterTransportTemplates() {
    RegisterOnce(LiftController::kCabinTemplatePath, BuildLiftCabin);
    // A builder receives just the parent, so the lambda fixes the name and the rider offset.
    RegisterOnce(NewPaternosterController::kUpCabinTemplatePath,
                 [](engine::Transform* parent) { return BuildPaternosterCabin(parent, "PaternosterLeft", -0.3f); });
    RegisterOnce(NewPaternosterController::kDownCabinTemplatePath,
                 [](engine::Transform* parent) { return BuildPaternosterCabin(parent, "PaternosterRight", 0.3f); });
    RegisterOnce(LiftController::kTemplatePath, BuildLift);
    RegisterOnce(NewPaternosterController::kTemplatePath, BuildPaternoster);
    RegisterOnce(HypertubeController::kTemplatePath, BuildHypertube);
}

}  // namespace game
