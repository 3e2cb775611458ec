/*
 * Registers builders for the tutorial's arrows under their template paths and animates the arrows
 * and shaken buttons. A builder hangs a canvas on the target it gets as parent, then sets the
 * bob's amplitude and rest position. From then on Update rewrites the arrow's local position from
 * that rest each frame, so an arrow is moved through SetRest. The shake is separate: it borrows a
 * button's position for a moment and gives it back.
 */
#include "tutorial/tutorial_arrows.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/factory.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tutorial/tutorial_service.h"
#include "ui/script/ui_probe.h"

namespace game {

namespace ui = engine::ui;

void TutorialArrow::SetRest(engine::Vector3 local) {
    rest_ = local;
    transform()->set_localPosition(local);
}

void TutorialArrow::Update() {
    // The sine is shifted to run from 0 to 2 and halved, so the offset stays between 0 and
    // Amplitude and the arrow never dips below its rest.
    const float offset = Amplitude * 0.5f * (1 + std::sin(engine::Time::unscaledTime() * 6.f));
    transform()->set_localPosition({rest_.x, rest_.y + offset, rest_.z});
}

void NotYetShake::Start() { rest_ = transform()->localPosition(); }

void NotYetShake::Update() {
    elapsed_ += engine::Time::unscaledDeltaTime();
    // Tested before the fade is computed, so the fade can't turn negative. Only this component is
    // destroyed; the button stays, at exactly its starting position.
    if (Done()) {
        transform()->set_localPosition(rest_);
        engine::Object::Destroy(this);
        return;
    }
    // The swing shrinks linearly: at 0.15 s the fade is 0.5, so the button moves at most 3 units
    // to either side.
    const float fade = 1 - elapsed_ / kSeconds;
    transform()->set_localPosition({rest_.x + kPixels * fade * std::sin(elapsed_ * 60.f), rest_.y, rest_.z});
}

namespace {

// An arrow over a button: its own canvas above the target's, pointing down at the target's top.
engine::GameObject* BuildButtonArrow(engine::Transform* parent, const char* name, float size) {
    engine::GameObject* root = ui::NewUiObject(name, parent);
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 100;
    auto* rect = static_cast<engine::RectTransform*>(root->transform());
    rect->set_anchorMin({0.5f, 1});
    rect->set_anchorMax({0.5f, 1});
    rect->set_pivot({0.5f, 0});
    rect->set_sizeDelta({size, size});
    // TutorialPopup::PlaceBubble finds the picture by the name "Arrow" to keep the bubble off it;
    // renaming it here would break that.
    ui::Image* image = ui::NewImage("Arrow", root->transform(), engine::Color::white(),
                                    engine::Sprites::Load("Graphics/UI/Tutorial/arrow"));
    image->raycastTarget = false;
    image->preserveAspect = true;
    auto* ir = image->rectTransform();
    ir->set_anchorMin({0, 0});
    ir->set_anchorMax({1, 1});
    ir->set_offsetMin({0, 0});
    ir->set_offsetMax({0, 0});
    auto* arrow = root->AddComponent<TutorialArrow>();
    arrow->Canvas = engine::Ref<ui::Canvas>(canvas);
    // A 90-unit arrow bobs by 15 units, a 50-unit one by about 8.3.
    arrow->Amplitude = size / 6;
    arrow->SetRest({0, 0, 0});
    return root;
}

// An arrow over a tower object: a world-space canvas half a floor above the object's origin.
engine::GameObject* BuildWorldArrow(engine::Transform* parent) {
    ui::Canvas* canvas = ui::NewCanvas("TutorialArrowNonClickable", ui::RenderMode::WorldSpace);
    engine::GameObject* root = canvas->gameObject();
    if (parent) root->transform()->SetParent(parent, false);
    canvas->worldCamera = engine::Ref<engine::Camera>(engine::Camera::main());
    canvas->sortingOrder = 100;
    root->transform()->set_localScale({0.01f, 0.01f, 1});
    static_cast<engine::RectTransform*>(root->transform())->set_sizeDelta({70, 70});
    ui::Image* image = ui::NewImage("Arrow", root->transform(), engine::Color::white(),
                                    engine::Sprites::Load("Graphics/UI/Tutorial/arrow_world"));
    image->raycastTarget = false;
    image->preserveAspect = true;
    image->rectTransform()->set_sizeDelta({70, 70});
    auto* arrow = root->AddComponent<TutorialArrow>();
    arrow->Canvas = engine::Ref<ui::Canvas>(canvas);
    // The bob moves the root, whose own 0.01 scale doesn't shrink its position: 0.12 here equals
    // 12 units of the 70-unit picture.
    arrow->Amplitude = 0.12f;
    arrow->SetRest({0, 0.55f, -0.5f});
    return root;
}

}  // namespace

void RegisterTutorialArrowTemplates() {
    uiprobe::PointerBob = [](const engine::GameObject* arrow) {
        const auto* bob = arrow->GetComponent<TutorialArrow>();
        return bob ? bob->Amplitude : 0.f;
    };
    using Kind = TutorialService::ArrowKind;
    // The enum's value is the index into kArrowPaths, so both must keep the same order.
    const auto path = [](Kind k) { return TutorialService::kArrowPaths[static_cast<int>(k)]; };
    // A template already present under a path is kept, so calling this again replaces none.
    if (!engine::Templates::Load(path(Kind::Clickable)))
        engine::Templates::Register(path(Kind::Clickable),
                                    [](engine::Transform* p) { return BuildButtonArrow(p, "TutorialArrow", 90); });
    if (!engine::Templates::Load(path(Kind::Tiny)))
        engine::Templates::Register(path(Kind::Tiny),
                                    [](engine::Transform* p) { return BuildButtonArrow(p, "TutorialArrowTiny", 50); });
    if (!engine::Templates::Load(path(Kind::PassThrough)))
        engine::Templates::Register(path(Kind::PassThrough), BuildWorldArrow);
}

}  // namespace game
