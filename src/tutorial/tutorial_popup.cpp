#include "tutorial/tutorial_popup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/popup/popup_module.h"
#include "tutorial/tutorial_arrows.h"
#include "ui/kit/widgets.h"
#include "ui/script/ui_probe.h"

namespace game {

namespace ui = engine::ui;

void TutorialPopup::SetTexts(std::vector<std::string> texts) {
    textCounter = 0;
    receivedNewText = true;
    if (ClickArea) ClickArea->SetActive(true);
    allTexts = std::move(texts);
    if (TutorialTextBox) TutorialTextBox->set_text(allTexts.empty() ? std::string() : allTexts.front());
    CheckForImage();
    textCounter = 1;
}

void TutorialPopup::OnScreenClick() {
    // A closing bubble takes no more taps: its list is done already.
    if (IsClosing()) return;
    receivedNewText = false;
    if (textCounter < static_cast<int>(allTexts.size())) {
        if (TutorialTextBox) TutorialTextBox->set_text(allTexts[static_cast<std::size_t>(textCounter)]);
        CheckForImage();
        ++textCounter;
    } else {
        const engine::Vector3 pointer = engine::Input::mousePosition();
        EventTextsDone.Invoke();
        if (!receivedNewText) {
            UIPopup<>::OnClickClose();
            EventClosedByTap.Invoke({pointer.x, pointer.y});
        }
    }
    EventOnScreenClick.Invoke();
}

void TutorialPopup::SetImage(engine::SpritePtr sprite, int index) {
    if (SecondBubbleQueue.count(index)) {
        engine::Log::Error("TutorialPopup: a picture is queued for text " + std::to_string(index) + " already");
        return;
    }
    SecondBubbleQueue[index] = std::move(sprite);
}

void TutorialPopup::ClearImages() {
    ShowSecondBubble(false);
    SecondBubbleQueue.clear();
}

void TutorialPopup::CheckForImage() {
    auto it = SecondBubbleQueue.find(textCounter);
    if (it == SecondBubbleQueue.end()) return;
    if (IconBubble) IconBubble->sprite = it->second;
    ShowSecondBubble(it->second != nullptr);
}

namespace {

// The popup's layout, in its own units: the bubble's width and the room its text leaves round it
// (the tail below), the second bubble's size and how far it stands out beside the bubble.
constexpr float kBubbleWidth = 500, kMinBubbleHeight = 112;
constexpr float kSecondSize = 120, kSecondSide = 190, kSecondOverlap = 12;
struct Look {
    int fontSize;
    float left, bottom, right, top, minHeight;
};
constexpr Look kUsualLook{26, 36, 46, 36, 22, kMinBubbleHeight};
constexpr Look kSmallLook{21, 30, 34, 30, 14, 80};
constexpr float kMargin = 4;
// Covering what an arrow points at weighs far more than covering a popup's text.
constexpr float kArrowWeight = 50;
// Covering a popup's pictures (icons, stars) weighs little: it only picks among free places.
constexpr float kPictureWeight = 0.05f;

float Covered(const engine::Rect& a, const engine::Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    // Edges that touch by a few pixels (outlines) cover nothing.
    return w > 3 && h > 3 ? w * h : 0;
}

engine::Rect Grown(engine::Rect r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

}  // namespace

void TutorialPopup::LateUpdate() {
    const std::string shown = TutorialTextBox ? TutorialTextBox->text() : std::string();
    const int frame = engine::Time::frameCount();
    if (shown == placedText_ && frame - placedAtFrame_ < 3) return;
    PlaceBubble();
}

void TutorialPopup::PlaceBubble() {
    placedAtFrame_ = engine::Time::frameCount();
    ui::Text* text = TutorialTextBox.get();
    auto* bubble = text ? dynamic_cast<engine::RectTransform*>(text->transform()->parent()) : nullptr;
    auto* root = dynamic_cast<engine::RectTransform*>(transform());
    if (!bubble || !root) return;
    placedText_ = text->text();

    // Screen pixels per unit of the popup, and where its lower left lies on the screen.
    engine::Rect area{};
    if (!uiprobe::ScreenRect(gameObject(), &area) || root->rect().height <= 0) return;
    const float scale = area.height / root->rect().height;
    const float units = root->rect().height;
    auto onScreen = [&](float cx, float bottom, float w, float h) {
        return engine::Rect{area.x + area.width * 0.5f + (cx - w * 0.5f) * scale, area.y + bottom * scale, w * scale,
                            h * scale};
    };

    // What the bubble must leave in sight: each arrow's picture and target, then the open popups'
    // texts and buttons.
    std::vector<engine::Rect> pointed;
    std::vector<engine::GameObject*> targets;
    for (TutorialArrow* arrow : engine::Object::FindObjectsOfType<TutorialArrow>()) {
        if (!arrow->gameObject()->activeInHierarchy()) continue;
        if (engine::Transform* picture = arrow->transform()->Find("Arrow")) {
            engine::Rect r{};
            if (uiprobe::ScreenRect(picture->gameObject(), &r)) pointed.push_back(Grown(r, arrow->Amplitude * scale));
        }
        if (engine::Transform* target = arrow->transform()->parent()) {
            engine::Rect r{};
            engine::Vector2 p;
            const ui::Canvas* canvas = target->gameObject()->GetComponentInParent<ui::Canvas>();
            if (canvas && canvas->EffectiveMode() != ui::RenderMode::WorldSpace)
                targets.push_back(target->gameObject());
            if (uiprobe::ScreenRect(target->gameObject(), &r))
                pointed.push_back(r);
            else if (uiprobe::ScreenPoint(target->gameObject(), &p))
                pointed.push_back(Grown({p.x, p.y, 0, 0}, 45 * scale));
        }
    }
    std::vector<engine::Rect> pictures;
    const std::vector<engine::Rect> content = uiprobe::PopupContentOnTop(gameObject(), &pictures);

    const bool second = SecondBubble && SecondBubble->activeSelf();
    struct Choice {
        float height = kMinBubbleHeight, bottom = kUsualBottom, secondX = kSecondSide, secondBottom = 0;
        float arrows = 0, popups = 0, icons = 0;
        float score() const { return arrows * kArrowWeight + popups + icons * kPictureWeight; }
    };
    // The bubble as tall as its text needs at a size, and the place that covers least.
    auto search = [&](const Look& look) {
        text->fontSize = look.fontSize;
        text->rectTransform()->set_offsetMin({look.left, look.bottom});
        text->rectTransform()->set_offsetMax({-look.right, -look.top});
        const float ppu = std::max(0.01f, text->PixelsPerUnit());
        const float height =
            std::max(look.minHeight, std::ceil(text->Layout(ppu).height / ppu) + look.bottom + look.top + 8);
        Choice best;
        best.height = height;
        bool any = false;
        const float highest = units - height - (second ? kSecondSize - kSecondOverlap : 0) - kMargin;
        std::vector<float> bottoms{kUsualBottom};
        for (float b = kMargin; b <= highest; b += 6) bottoms.push_back(b);
        for (float b : bottoms) {
            if (b > highest && b != kUsualBottom) continue;
            for (int side = 0; side < (second ? 4 : 1); ++side) {
                Choice c;
                c.height = height;
                c.bottom = b;
                c.secondX = side % 2 ? -kSecondSide : kSecondSide;
                // Above the bubble's upper corner, or below its lower one where the top is taken.
                c.secondBottom = side < 2 ? b + height - kSecondOverlap : b - kSecondSize + kSecondOverlap;
                if (second && c.secondBottom < kMargin) continue;
                std::vector<engine::Rect> drawn{onScreen(0, b, kBubbleWidth, height)};
                if (second) drawn.push_back(onScreen(c.secondX, c.secondBottom, kSecondSize, kSecondSize));
                for (const engine::Rect& d : drawn) {
                    for (const engine::Rect& r : pointed) c.arrows += Covered(d, r);
                    for (const engine::Rect& r : content) c.popups += Covered(d, r);
                    for (const engine::Rect& r : pictures) c.icons += Covered(d, r);
                }
                if (!any || c.score() < best.score() ||
                    (c.score() == best.score() &&
                     std::fabs(b - kUsualBottom) < std::fabs(best.bottom - kUsualBottom))) {
                    best = c;
                    any = true;
                }
            }
        }
        return best;
    };
    Choice best = search(kUsualLook);
    // No free place: a smaller bubble may find one (between a popup's last button and the one
    // before).
    if (best.popups > 0) {
        const Choice small = search(kSmallLook);
        if (small.score() < best.score())
            best = small;
        else
            search(kUsualLook);
    }
    bubble->set_sizeDelta({kBubbleWidth, best.height});
    bubble->set_anchoredPosition({0, best.bottom});
    if (engine::GameObject* s = SecondBubble.get())
        if (auto* rect = dynamic_cast<engine::RectTransform*>(s->transform()))
            rect->set_anchoredPosition({best.secondX, best.secondBottom});
    if (engine::GameObject* shade = Shade.get()) shade->SetActive(best.popups > 0);
    LiftTargets(best.popups > 0 ? targets : std::vector<engine::GameObject*>{});
}

void TutorialPopup::LiftTargets(const std::vector<engine::GameObject*>& targets) {
    const ui::Canvas* own = gameObject()->GetComponentInParent<ui::Canvas>();
    const int order = own ? own->rootCanvas()->EffectiveSortingOrder() : 0;
    // Put back what is no longer pointed at.
    std::erase_if(lifted_, [&](const engine::Ref<ui::Canvas>& c) {
        if (!c) return true;
        if (std::find(targets.begin(), targets.end(), c->gameObject()) != targets.end()) return false;
        engine::Object::DestroyImmediate(c.get());
        return true;
    });
    for (engine::GameObject* target : targets) {
        // A target with a canvas of its own draws by it already.
        if (target->GetComponent<ui::Canvas>()) continue;
        auto* canvas = target->AddComponent<ui::Canvas>();
        canvas->overrideSorting = true;
        canvas->sortingOrder = order + 2;
        lifted_.emplace_back(canvas);
    }
    if (lifted_.empty()) {
        if (ui::Canvas* c = clickCanvas_.get()) engine::Object::DestroyImmediate(c);
        clickCanvas_ = {};
    } else if (!clickCanvas_ && ClickArea) {
        // The tap area above the lifted targets, so that a tap still moves the texts on.
        auto* canvas = ClickArea->AddComponent<ui::Canvas>();
        canvas->overrideSorting = true;
        canvas->sortingOrder = order + 3;
        clickCanvas_ = engine::Ref<ui::Canvas>(canvas);
    }
}

void TutorialPopup::OnDisable() {
    if (engine::GameObject* shade = Shade.get()) shade->SetActive(false);
    LiftTargets({});
    placedAtFrame_ = -1000;
}

void TutorialPopup::ShowSecondBubble(bool value) {
    if (SecondBubble) SecondBubble->SetActive(value);
    placedAtFrame_ = -1000;
}

namespace {

engine::GameObject* BuildTutorialPopup(engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("TutorialPopup", parent);
    root->set_tag(PopupModule::kIgnoreEscCloseTag);
    kit::Inset(static_cast<engine::RectTransform*>(root->transform()), 0, 0, 0, 0);
    auto* popup = root->AddComponent<TutorialPopup>();

    // The whole screen takes the taps that move the texts on.
    ui::Button* area = ui::NewButton("ClickArea", root->transform(), "", engine::Color{0, 0, 0, 0});
    kit::Inset(static_cast<engine::RectTransform*>(area->transform()), 0, 0, 0, 0);
    if (ui::Text* label = kit::ButtonLabel(area)) label->gameObject()->SetActive(false);
    area->onClick.Add(popup, &TutorialPopup::OnScreenClick);
    popup->ClickArea = area->gameObject();

    // The shade, off until the bubble has no free place over an open popup.
    ui::Image* shade = ui::NewImage("Shade", root->transform(), engine::Color{0.05f, 0.05f, 0.1f, 0.5f});
    shade->raycastTarget = false;
    kit::Inset(shade->rectTransform(), 0, 0, 0, 0);
    popup->Shade = shade->gameObject();
    shade->gameObject()->SetActive(false);

    // The bubble above the bottom bar, the second bubble at its upper right.
    ui::Image* bubble = ui::NewImage("Bubble", root->transform(), engine::Color::white(),
                                     engine::Sprites::Load("Graphics/UI/Tutorial/speech_bubble"));
    bubble->type = ui::Image::Type::Sliced;
    bubble->raycastTarget = false;
    kit::Place(bubble->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 150}, {500, 230});
    ui::Text* text =
        kit::Label(bubble->transform(), "TutorialTextBox", kUsualLook.fontSize, kit::kInk, kit::Wrap::Lines);
    kit::Inset(text->rectTransform(), kUsualLook.left, kUsualLook.bottom, kUsualLook.right, kUsualLook.top);
    popup->TutorialTextBox = text;

    ui::Image* second = ui::NewImage("SecondBubble", root->transform(), engine::Color::white(),
                                     engine::Sprites::Load("Graphics/UI/Tutorial/icon_bubble"));
    second->raycastTarget = false;
    kit::Place(second->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {190, 380}, {120, 120});
    ui::Image* icon = ui::NewImage("IconBubble", second->transform());
    icon->raycastTarget = false;
    icon->preserveAspect = true;
    kit::Place(icon->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 6}, {72, 72});
    popup->SecondBubble = second->gameObject();
    popup->IconBubble = icon;
    second->gameObject()->SetActive(false);
    return root;
}

}  // namespace

engine::TemplateRef TutorialPopup::LoadTemplate() {
    if (!engine::Templates::Load(kTemplatePath)) engine::Templates::Register(kTemplatePath, BuildTutorialPopup);
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
