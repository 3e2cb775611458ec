/*
 * Moves a goody box from its start point towards its target and reports a tap once. The template
 * builder assembles a world-space canvas with a picture button and wires the button to the
 * behaviour. The spawner sets the ids and the listener, then calls SetTargetPosition, and Update
 * does the rest each frame.
 */
#include "progression/goody_box_behaviour.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "engine/ui/selectable.h"
#include "framework/feedback/sound_system.h"

namespace game {

void GoodyBoxBehaviour::Awake() {
    if (auto* canvas = Canvas.get()) canvas->worldCamera = engine::Ref<engine::Camera>(engine::Camera::main());
}

void GoodyBoxBehaviour::SetTargetPosition(engine::Vector3 position) {
    targetPosition = position;
    engine::Vector2 direction = engine::Random::insideUnitCircle().normalized();
    // The centre of the circle has no direction: straight from above.
    if (direction.sqrMagnitude() == 0) direction = {0, 1};
    // Taking the absolute y keeps the start at or above the target: a direction of (0.6, -0.8)
    // gives an offset of (6, 8).
    transform()->set_localPosition(
        position + engine::Vector3{direction.x * kFlightDistance, std::fabs(direction.y) * kFlightDistance, 0});
}

void GoodyBoxBehaviour::Update() {
    engine::Transform* t = transform();
    const engine::Vector3 now = t->localPosition();
    t->set_localPosition(engine::Vector3::MoveTowards(now, targetPosition, Speed * engine::Time::deltaTime()));
    // At the default speed of 0.5 the sound comes after about 19 seconds, when 9.5 of the 10 units
    // are covered. The flag limits only the sound; movement goes on, so a box shifted off its
    // target later floats back silently.
    if (!goalReached && (t->localPosition() - targetPosition).sqrMagnitude() < kArrivalDistance * kArrivalDistance) {
        goalReached = true;
        SoundSystem::PlaySound(BoxAppearClip, t->position(), 500, MixerGroups::Office, 1);
    }
}

void GoodyBoxBehaviour::OnGoodieBoxClick() {
    // The flag is set before the event is raised, so a second tap, even one arriving from within a
    // listener, cannot report the reward twice.
    if (clicked_) return;
    clicked_ = true;
    EventGoodieBoxClicked.Invoke(GoodyId, FirstBoxesId);
    engine::Object::Destroy(gameObject());
}

namespace {

engine::GameObject* BuildGoodieBox(engine::Transform* parent) {
    engine::ui::Canvas* canvas = engine::ui::NewCanvas("GoodieBox", engine::ui::RenderMode::WorldSpace);
    engine::GameObject* root = canvas->gameObject();
    if (parent) root->transform()->SetParent(parent, false);
    // 100 canvas units to the world unit: the box is 0.8 units wide.
    root->transform()->set_localScale({0.01f, 0.01f, 1});
    // In front of the new-room panel (5), which it may float past.
    canvas->sortingOrder = 6;
    engine::ui::Button* button = engine::ui::NewButton("BoxButton", root->transform(), "");
    auto* rect = static_cast<engine::RectTransform*>(button->transform());
    rect->set_sizeDelta({80, 80});
    if (auto* image = button->GetComponent<engine::ui::Image>()) {
        image->sprite = engine::Sprites::Load(GoodyBoxBehaviour::kSpritePath);
        image->preserveAspect = true;
    }
    if (auto* label = button->GetComponentInChildren<engine::ui::Text>(true)) label->gameObject()->SetActive(false);
    auto* box = root->AddComponent<GoodyBoxBehaviour>();
    box->Canvas = engine::Ref<engine::ui::Canvas>(canvas);
    box->BoxAppearClip = engine::AudioClips::Load(GoodyBoxBehaviour::kSoundPath);
    // The button keeps a reference that can turn empty instead of a raw pointer, so a click after
    // the behaviour is gone does nothing.
    engine::Ref<GoodyBoxBehaviour> self(box);
    button->onClick.Add([self] {
        if (auto* b = self.get()) b->OnGoodieBoxClick();
    });
    return root;
}

}  // namespace

engine::TemplateRef GoodyBoxBehaviour::LoadTemplate() {
    // A template already registered at the path takes precedence; the built one is registered only
    // when that load finds nothing.
    if (auto existing = engine::Templates::Load(kTemplatePath)) return existing;
    engine::Templates::Register(kTemplatePath, BuildGoodieBox);
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
