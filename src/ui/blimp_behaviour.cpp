#include "ui/blimp_behaviour.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "framework/popup/popup_style.h"
#include "framework/registry/service_manager.h"
#include "simulation/factory_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "ui/camera_controller.h"
#include "ui/menu/new_room_panel.h"
#include "ui/rooms/ui_add_side_room.h"

namespace game {

namespace ui = engine::ui;

void BlimpBehaviour::Awake() {
    if (engine::GameObject* display = Display.get())
        if (auto* canvas = display->GetComponent<ui::Canvas>())
            canvas->worldCamera = engine::Ref<engine::Camera>(engine::Camera::main());
}

engine::Vector3 BlimpBehaviour::LaneOffset(engine::Vector3 blimp, float swayCentreX, float ceiling, float floor,
                                           int lane) {
    // The first lane at the goal's height, under the ceiling and over the floor; the others above
    // the ceiling, so that over a low tower, where the goal shows in the sky, they stay above the
    // screen too.
    // (Where the view leaves no room between the two, under the ceiling.)
    const float held = std::min(std::max(std::min(blimp.y, ceiling), floor), ceiling);
    const float base = lane > 0 ? ceiling : held;
    return {swayCentreX - blimp.x, base - blimp.y + kLaneSpacing * static_cast<float>(std::max(lane, 0)), 0};
}

void BlimpBehaviour::LateUpdate() {
    engine::Transform* lane = LaneTransform.get();
    const engine::Camera* camera = engine::Camera::main();
    const CameraController* controller = camera ? camera->GetComponent<CameraController>() : nullptr;
    if (!lane || !controller) return;
    // Measured at the view's top, where the player rests it: scrolled lower, the sky passes
    // under the top bar with the tower.
    const float size = camera->orthographicSize;
    const float ceiling = controller->TopLimit() + size - 2 * size * kTopBarShare - ReachAbove;
    // Above the next floor's panel: a goal just reached lies where the panel now stands, and the
    // blimp leaving it would fly through the panel's labels.
    float floor = -std::numeric_limits<float>::infinity();
    if (const auto* tower = ServiceManager::TryGetService<FactoryService>())
        floor = FactoryBehaviour::FloorY(tower->CurrentLevels()) + kPanelReach + ReachAbove - 0.05f;
    lane->set_localPosition(LaneOffset(transform()->position(), controller->HomeX + SwayCentre, ceiling, floor, Lane));
    // A sign passing behind a panel folds away and opens again beyond it, writing and all: its
    // writing would read through the panel's labels.
    const float target = SignOnAPanel() ? 0.f : 1.f;
    const float step = engine::Time::deltaTime() / kAsideSeconds;
    const float aside = target < aside_ ? std::max(target, aside_ - step) : std::min(target, aside_ + step);
    if (aside != aside_) {
        aside_ = aside;
        ApplyFold();
    }
}

bool BlimpBehaviour::SignMeets(engine::Vector3 sign, engine::Vector2 halfSize, engine::Vector2 boxMin,
                               engine::Vector2 boxMax) {
    return sign.x + halfSize.x > boxMin.x && sign.x - halfSize.x < boxMax.x && sign.y + halfSize.y > boxMin.y &&
           sign.y - halfSize.y < boxMax.y;
}

namespace {

/// The world box of what a panel draws: its shown pictures and texts.
void GrowByDrawn(const engine::Transform* t, engine::Vector2& lo, engine::Vector2& hi) {
    if (!t->gameObject()->activeInHierarchy()) return;
    if (const auto* rect = dynamic_cast<const engine::RectTransform*>(t)) {
        const auto* graphic = t->gameObject()->GetComponent<ui::Graphic>();
        if (graphic && graphic->enabled()) {
            engine::Vector3 corners[4];
            rect->GetWorldCorners(corners);
            for (const engine::Vector3& c : corners) {
                lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
                hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
            }
        }
    }
    for (int i = 0; i < t->childCount(); ++i) GrowByDrawn(t->GetChild(i), lo, hi);
}

bool MeetsDrawn(const engine::Component* panel, engine::Vector3 sign, engine::Vector2 halfSize) {
    if (!panel || !panel->gameObject()->activeInHierarchy()) return false;
    constexpr float inf = std::numeric_limits<float>::infinity();
    engine::Vector2 lo{inf, inf}, hi{-inf, -inf};
    GrowByDrawn(panel->transform(), lo, hi);
    return lo.x <= hi.x && BlimpBehaviour::SignMeets(sign, halfSize, lo, hi);
}

}  // namespace

bool BlimpBehaviour::SignOnAPanel() {
    const engine::Transform* body = BlimpTransform.get();
    if (!body) return false;
    // (Looked for while the menu has not yet put them up; both stay for the scene.)
    if (!newRoomPanel_)
        newRoomPanel_ = engine::Ref<engine::Component>(engine::Object::FindObjectOfType<NewRoomPanel>());
    if (!limitPanel_)
        limitPanel_ = engine::Ref<engine::Component>(engine::Object::FindObjectOfType<BuyNextLevelPanel>());
    const engine::Vector3 at = body->position();
    return MeetsDrawn(newRoomPanel_.get(), at, SignHalfSize) || MeetsDrawn(limitPanel_.get(), at, SignHalfSize);
}

void BlimpBehaviour::OnEnable() {
    // A deactivation stops the sign's routine wherever it was.
    Fold(1);
    if (engine::GameObject* display = Display.get()) display->SetActive(displayOn_);
}

void BlimpBehaviour::PlayIdle(float normalizedTime) {
    if (engine::Animator* animator = Animator.get()) animator->Play(kIdleState, 0, normalizedTime);
}

void BlimpBehaviour::ShowRecord(const BlimpDataBlock& record) {
    currentData = record;
    if (ui::Text* level = LevelText.get()) level->set_text("- " + std::to_string(record.Level) + " -");
    if (ui::Text* amount = AmountText.get()) amount->set_text(record.Amount);
    if (ui::Image* icon = Icon.get()) {
        icon->sprite = record.Sprite;
        icon->set_enabled(record.Sprite != nullptr);
    }
}

// ---------------------------------------------------------------- position

void BlimpBehaviour::SetNewPosition(engine::Vector3 position, bool force) {
    if (fly_) StopRoutine(fly_);
    fly_ = {};
    if (force) {
        transform()->set_position(position);
        return;
    }
    if (gameObject()->activeInHierarchy()) fly_ = StartRoutine(FlyRoutine(position));
}

engine::Routine BlimpBehaviour::FlyRoutine(engine::Vector3 target) {
    while (engine::Vector3::Distance(transform()->position(), target) > 1e-3f) {
        transform()->set_position(
            engine::Vector3::MoveTowards(transform()->position(), target, kFlySpeed * engine::Time::deltaTime()));
        co_await engine::NextFrame();
    }
}

// ---------------------------------------------------------------- the sign

void BlimpBehaviour::StartDisplayRoutine(engine::Routine routine) {
    if (display_) StopRoutine(display_);
    display_ = {};
    if (gameObject()->activeInHierarchy()) display_ = StartRoutine(std::move(routine));
}

void BlimpBehaviour::SignOff() {
    if (engine::GameObject* display = Display.get()) display->SetActive(false);
    const engine::Transform* body = BlimpTransform.get();
    const engine::Vector3 at = body ? body->position() : transform()->position();
    const BlimpDataBlock shown = currentData;
    EventTriggerAnimation.Invoke(at, shown, {});
    EventTriggerAnimation.Clear();
}

void BlimpBehaviour::Fold(float open) {
    open_ = open;
    ApplyFold();
}

void BlimpBehaviour::ApplyFold() {
    const float open = open_ * aside_;
    if (engine::Transform* sign = Board.get()) sign->set_localScale({1, open, 1});
    // A folding board shows no writing: its lines would slide onto each other.
    const bool whole = open >= 1;
    if (ui::Text* level = LevelText.get()) level->set_enabled(whole);
    if (ui::Text* amount = AmountText.get()) amount->set_enabled(whole);
    if (ui::Image* icon = Icon.get()) icon->set_enabled(whole && icon->sprite != nullptr);
}

engine::Routine BlimpBehaviour::OffRoutine() {
    float elapsed = 0;
    while (elapsed < kDisplayOffSeconds) {
        // Whole until shortly before the end, then it folds away.
        Fold(std::clamp((kDisplayOffSeconds - elapsed) / 0.3f, 0.f, 1.f));
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    SignOff();
    Fold(1);
}

engine::Routine BlimpBehaviour::OnRoutine() {
    engine::GameObject* display = Display.get();
    if (!display) co_return;
    Fold(0);
    display->SetActive(true);
    float elapsed = 0;
    while (elapsed < kDisplayOnSeconds) {
        Fold(std::clamp(elapsed / kDisplayOnSeconds, 0.f, 1.f));
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    Fold(1);
}

engine::Routine BlimpBehaviour::ChangeRoutine(BlimpDataBlock record) {
    co_await OffRoutine();
    ShowRecord(record);
    co_await OnRoutine();
}

void BlimpBehaviour::SetNewText(const BlimpDataBlock& record, bool force) {
    // A hidden sign has nothing to turn off: it only takes the record.
    if (force || !displayOn_ || !gameObject()->activeInHierarchy()) {
        if (display_) StopRoutine(display_);
        display_ = {};
        Fold(1);
        if (engine::GameObject* display = Display.get()) display->SetActive(displayOn_);
        ShowRecord(record);
        return;
    }
    StartDisplayRoutine(ChangeRoutine(record));
}

void BlimpBehaviour::HideBlimp() {
    if (!displayOn_) return;
    displayOn_ = false;
    if (!gameObject()->activeInHierarchy()) {
        if (engine::GameObject* display = Display.get()) display->SetActive(false);
        return;
    }
    StartDisplayRoutine(OffRoutine());
}

void BlimpBehaviour::ShowBlimp() {
    if (displayOn_) return;
    displayOn_ = true;
    if (!gameObject()->activeInHierarchy()) return;
    StartDisplayRoutine(OnRoutine());
}

// ---------------------------------------------------------------- templates

engine::AnimatorControllerPtr BlimpBehaviour::IdleController(float halfWidth) {
    auto controller = std::make_shared<engine::AnimatorController>("Blimp");
    engine::AnimationCurve sway;
    sway.AddKey(0, -halfWidth);
    sway.AddKey(kIdleSeconds / 2, halfWidth);
    sway.AddKey(kIdleSeconds, -halfWidth);
    engine::AnimationCurve bob;
    bob.AddKey(0, 0);
    bob.AddKey(kIdleSeconds / 4, 0.15f);
    bob.AddKey(kIdleSeconds / 2, 0);
    bob.AddKey(3 * kIdleSeconds / 4, -0.15f);
    bob.AddKey(kIdleSeconds, 0);
    controller->AddState(kIdleState, kIdleSeconds, true)
        .Curve(engine::AnimatedProperty::PositionX, sway, "Lane/Body")
        .Curve(engine::AnimatedProperty::PositionY, bob, "Lane/Body");
    return controller;
}

namespace {

struct BlimpLook {
    const char* name;
    const char* sprite;
    engine::Vector2 size;
    float halfWidth;
    float swayCentre;
    int fontSize;
};

template <class B>
engine::GameObject* BuildBlimp(engine::Transform* parent, const BlimpLook& look) {
    engine::GameObject* root = engine::GameObject::Create(look.name, parent);
    engine::GameObject* laneObject = engine::GameObject::Create("Lane", root->transform());
    engine::GameObject* body = engine::GameObject::Create("Body", laneObject->transform());
    auto* hull = body->AddComponent<engine::SpriteRenderer>();
    engine::SpritePtr source = engine::Sprites::Load(look.sprite);
    // Scaled so that the picture is as high as the look asks.
    const float ppu = source ? source->rect().height / look.size.y : 100.f;
    hull->sprite = source ? engine::Sprite::Create(source->texture(), source->rect(), {0.5f, 0.5f}, ppu) : nullptr;

    // The sign is a banner on the hull's side, so the blimp is no higher than its hull and fits
    // the strip of sky under the top bar: 100 canvas units to the world unit.
    ui::Canvas* canvas = ui::NewCanvas("Display", ui::RenderMode::WorldSpace);
    engine::GameObject* sign = canvas->gameObject();
    sign->transform()->SetParent(body->transform(), false);
    sign->transform()->set_localPosition({0, 0, -0.01f});
    sign->transform()->set_localScale({0.01f, 0.01f, 1});
    canvas->sortingOrder = 4;
    auto* panelRect = ui::NewRect("Panel", sign->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1});
    ui::Image* panel = ui::NewImage("Board", panelRect, engine::Color{0.98f, 0.96f, 0.9f, 0.92f});
    panel->rectTransform()->set_sizeDelta({look.size.x * 100 * 0.7f, 60});
    panel->raycastTarget = false;
    auto label = [&](const char* name, engine::Vector2 at, engine::Vector2 size) {
        ui::Text* text = StyleLabel(ui::NewText(name, panelRect, ""), look.fontSize, engine::FontStyle::Bold,
                                    engine::Color{0.17f, 0.18f, 0.26f, 1});
        text->rectTransform()->set_sizeDelta(size);
        text->rectTransform()->set_anchoredPosition(at);
        return text;
    };
    ui::Text* level = label("LevelText", {0, 16}, {look.size.x * 70, 26});
    ui::Text* amount = label("AmountText", {18, -12}, {look.size.x * 50, 28});
    // A goal's name ("Skip a Day") shrinks to the sign.
    amount->resizeTextForBestFit = true;
    amount->resizeTextMinSize = 8;
    amount->resizeTextMaxSize = look.fontSize;
    ui::Image* icon = ui::NewImage("Icon", panelRect);
    icon->rectTransform()->set_sizeDelta({30, 30});
    icon->rectTransform()->set_anchoredPosition({-look.size.x * 22, -12});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    // Shown with the picture of the goal it shows (ShowRecord); until then it would be a flat square.
    icon->set_enabled(false);

    auto* animator = root->AddComponent<engine::Animator>();
    animator->set_runtimeAnimatorController(BlimpBehaviour::IdleController(look.halfWidth));
    auto* blimp = root->AddComponent<B>();
    blimp->BlimpTransform = engine::Ref<engine::Transform>(body->transform());
    blimp->LaneTransform = engine::Ref<engine::Transform>(laneObject->transform());
    // The hull's top at the highest of its bob.
    blimp->ReachAbove = look.size.y * 0.5f + 0.2f;
    blimp->SwayCentre = look.swayCentre;
    blimp->SignHalfSize = {look.size.x * 0.35f, 0.3f};
    blimp->Animator = engine::Ref<engine::Animator>(animator);
    blimp->Display = engine::Ref<engine::GameObject>(sign);
    blimp->Board = engine::Ref<engine::Transform>(panelRect);
    blimp->LevelText = engine::Ref<ui::Text>(level);
    blimp->AmountText = engine::Ref<ui::Text>(amount);
    blimp->Icon = engine::Ref<ui::Image>(icon);
    return root;
}

engine::TemplateRef LoadOrRegister(const char* path, engine::Template::Builder builder) {
    if (auto existing = engine::Templates::Load(path)) return existing;
    engine::Templates::Register(path, std::move(builder));
    return engine::Templates::Load(path);
}

}  // namespace

engine::TemplateRef BlimpBehaviour::LoadTemplate() {
    return LoadOrRegister(kTemplatePath, [](engine::Transform* parent) {
        return BuildBlimp<BlimpBehaviour>(parent, {"Blimp", kSpritePath, {1.6f, 0.6f}, 0.95f, 1.85f, 18});
    });
}

engine::TemplateRef GreatBlimpBehaviour::LoadTemplate() {
    return LoadOrRegister(kTemplatePath, [](engine::Transform* parent) {
        return BuildBlimp<GreatBlimpBehaviour>(parent, {"GreatBlimp", kSpritePath, {2.6f, 1.0f}, 0.45f, -1.85f, 22});
    });
}

}  // namespace game
