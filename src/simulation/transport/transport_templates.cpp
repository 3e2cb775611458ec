#include "simulation/transport/transport_templates.h"

#include "engine/core/templates.h"
#include "engine/gfx/renderer.h"
#include "simulation/transport/hypertube_controller.h"
#include "simulation/transport/lift_controller.h"
#include "simulation/transport/new_paternoster_controller.h"
#include "simulation/transport/paternoster_graphical_behaviour.h"

namespace game {

namespace {

/// Riders stand at walking height of the floor a cabin passes (0.15 above its origin).
constexpr float kRiderHeight = 0.15f;

void RegisterOnce(const char* path, engine::Template::Builder builder) {
    if (!engine::Templates::Load(path)) engine::Templates::Register(path, std::move(builder));
}

engine::Transform* RiderPoint(engine::GameObject* cabin, float x) {
    engine::GameObject* point = engine::GameObject::Create("CabinWaypoint", cabin->transform());
    point->transform()->set_localPosition({x, kRiderHeight, 0});
    return point->transform();
}

engine::GameObject* BuildLiftCabin(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("LiftCabin", parent);
    auto* cabin = root->AddComponent<LiftCabinBehaviour>();
    cabin->CabinWaypoint = RiderPoint(root, 0);
    // A new cabin stands empty at floor 0.
    cabin->_state = LiftStates::Idle;
    cabin->LastCheckedLevel = 0;
    return root;
}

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
    controller->Left = engine::Templates::Load(NewPaternosterController::kUpCabinTemplatePath);
    controller->Right = engine::Templates::Load(NewPaternosterController::kDownCabinTemplatePath);
    engine::GameObject* strips = engine::GameObject::Create("Strips", root->transform());
    auto* picture = strips->AddComponent<PaternosterGraphicalBehaviour>();
    engine::GameObject* left = engine::GameObject::Create("LeftCabin", strips->transform());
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

void RegisterTransportTemplates() {
    RegisterOnce(LiftController::kCabinTemplatePath, BuildLiftCabin);
    RegisterOnce(NewPaternosterController::kUpCabinTemplatePath,
                 [](engine::Transform* parent) { return BuildPaternosterCabin(parent, "PaternosterLeft", -0.3f); });
    RegisterOnce(NewPaternosterController::kDownCabinTemplatePath,
                 [](engine::Transform* parent) { return BuildPaternosterCabin(parent, "PaternosterRight", 0.3f); });
    RegisterOnce(LiftController::kTemplatePath, BuildLift);
    RegisterOnce(NewPaternosterController::kTemplatePath, BuildPaternoster);
    RegisterOnce(HypertubeController::kTemplatePath, BuildHypertube);
}

}  // namespace game
