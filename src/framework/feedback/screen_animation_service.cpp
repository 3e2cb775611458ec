/*
 * Plays the effects that run over the interface: reward sparkles flying to their counters,
 * purchase glows, project bubbles, big effects, the reset screen and queued flying pictures. Most
 * of them go through Place, which builds a template under the layer chosen by EffectParent, and
 * are then positioned in coordinates whose origin is the middle of the popup canvas. OnRegister
 * has to run first, since it finds that canvas and stores the size used by the position maths. The
 * bars that effects aim at are looked up after each scene load and once more on first use, and may
 * still be null.
 */
#include "framework/feedback/screen_animation_service.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/random.h"
#include "engine/gfx/backend.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "engine/ui/selectable.h"
#include "framework/feedback/feedback_templates.h"
#include "framework/feedback/quest_bubble_behaviour.h"
#include "framework/feedback/sound_system.h"
#include "framework/feedback/ui_effects.h"
#include "framework/popup/popup_module.h"
#include "framework/resources/resources_helper.h"

namespace game {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

ScreenAnimationService::ScreenAnimationService() {
    // Registration comes before the loads, which ask for these templates by name.
    RegisterFeedbackTemplates();
    BlimpSparkleTemplate = engine::Templates::Load(FeedbackTemplates::kBlimpSparkle);
    PurchaseSparkleTemplate = engine::Templates::Load(FeedbackTemplates::kPurchaseSparkle);
    QuestBubbleTemplate = engine::Templates::Load(FeedbackTemplates::kQuestBubble);
    UIFlowAnimationTemplate = engine::Templates::Load(FeedbackTemplates::kUIFlowAnimation);
    NyanMarketing = engine::Templates::Load(FeedbackTemplates::kNyanMarketing);
    RewardSound = engine::AudioClips::Load("Sounds/UI/reward");
}

void ScreenAnimationService::OnRegister() {
    if (!popupCanvas) {
        // The canvas that holds the popups.
        GameObject* popups = GameObject::Find("POPUPS");
        engine::ui::Canvas* canvas = popups ? popups->GetComponent<engine::ui::Canvas>() : nullptr;
        if (!canvas) canvas = engine::Object::FindObjectOfType<engine::ui::Canvas>();
        if (canvas) popupCanvas = canvas->transform();
    }
    // CanvasPosition and CanvasPositionOf scale to this stored size, so it must be set before an
    // effect is placed.
    if (auto* rt = dynamic_cast<RectTransform*>(popupCanvas.get())) popupRect = rt->rect();
    // The flag keeps a second registration from subscribing again and tells OnDestroy whether
    // there is a handler to remove.
    if (!listening_) {
        engine::SceneManager::sceneLoaded().RemoveThenAdd(this, &ScreenAnimationService::OnSceneLoaded);
        listening_ = true;
    }
}

void ScreenAnimationService::OnDestroy() {
    if (listening_) engine::SceneManager::sceneLoaded().Remove(this, &ScreenAnimationService::OnSceneLoaded);
}

void ScreenAnimationService::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) {
    StartRoutine(FindUIsRoutine());
    mainCamera = engine::Camera::main();
    // The flyer routine never ends by itself, so it is started only when none is running;
    // otherwise each scene load would add another stream of flyers.
    if (!IsRoutineRunning(nyanRoutine_)) nyanRoutine_ = StartRoutine(NyanMarketingRoutine());
}

// Searches again every frame until both bars exist, so bars created some frames after the scene
// load are still found.
engine::Routine ScreenAnimationService::FindUIsRoutine() {
    while (true) {
        topUi = engine::Object::FindObjectOfType<TopBarAnchors>();
        botUi = engine::Object::FindObjectOfType<BottomBarAnchors>();
        co_await engine::WaitForEndOfFrame();
        if (topUi && botUi) co_return;
    }
}

engine::Routine ScreenAnimationService::NyanMarketingRoutine() {
    while (true) {
        co_await engine::WaitForSeconds(NyanMarketingTimer);
        // The wait comes first and each failed check goes back to it, so a missing bonus, template
        // or camera skips one turn and does not end the loop. An unset VideoBonusActive counts as
        // no bonus.
        if (!VideoBonusActive || !VideoBonusActive() || !NyanMarketing) continue;
        engine::Camera* cam = mainCamera ? mainCamera.get() : engine::Camera::main();
        if (!cam) continue;
        GameObject* flyer = NyanMarketing->Instantiate(cam->transform());
        if (!flyer) continue;
        if (flyer->transform()->parent() != cam->transform()) flyer->transform()->SetParent(cam->transform(), false);
        // Starts at local x -30 and at depth 20, the same depth NyanMarketingMovement aims for, so
        // the flyer crosses the view sideways without coming nearer.
        flyer->transform()->set_localPosition({-30, engine::Random::Range(-10.f, 10.f), 20});
    }
}

// Searches only once: the flag is set whatever was found, so callers still have to check both bars
// for null.
void ScreenAnimationService::FindUIs() {
    if (foundUIs) return;
    topUi = engine::Object::FindObjectOfType<TopBarAnchors>();
    botUi = engine::Object::FindObjectOfType<BottomBarAnchors>();
    foundUIs = true;
}

// Gives a target's place in popup canvas coordinates; a null target gives the middle of the
// canvas.
Vector3 ScreenAnimationService::CanvasPositionOf(engine::Transform* target) const {
    if (!target) return {};
    // An element of the interface: its world position is the canvas's, not the camera's, so it
    // goes through its canvas to the screen (through the camera it lands far off the screen).
    if (dynamic_cast<RectTransform*>(target))
        if (const auto* canvas = target->gameObject()->GetComponentInParent<engine::ui::Canvas>()) {
            const Vector2 screen = canvas->WorldToScreen(target->position());
            const float sw = static_cast<float>(engine::Screen::width()),
                        sh = static_cast<float>(engine::Screen::height());
            if (sw > 0 && sh > 0) {
                const float w = popupRect.width, h = popupRect.height;
                // Scales screen pixels to the canvas and moves the origin to its middle: on a
                // screen 1000 wide with a canvas 2000 wide, x 750 becomes 750 / 1000 * 2000 - 1000
                // = 500.
                return {screen.x / sw * w - w / 2, screen.y / sh * h - h / 2, 0};
            }
        }
    return CanvasPosition(target->position());
}

Vector3 ScreenAnimationService::CanvasPosition(Vector3 world) const {
    engine::Camera* cam = mainCamera ? mainCamera.get() : engine::Camera::main();
    // Viewport coordinates run from 0 to 1 across the view, so 0.5 is the middle: with a canvas
    // 800 wide, 0.75 becomes 600 - 400 = 200. Without a camera the result is the middle of the
    // canvas.
    Vector3 v = cam ? cam->WorldToViewportPoint(world) : Vector3{0.5f, 0.5f, 0};
    float w = popupRect.width, h = popupRect.height;
    return {v.x * w - w / 2, v.y * h - h / 2, 0};
}

// Returns the parent for new effects: an "Effects" layer under the popup root, moved on each call
// to just behind the first system layer. A canvas without a PopupModule or popup root is itself
// the parent.
engine::Transform* ScreenAnimationService::EffectParent() {
    engine::Transform* canvas = popupCanvas.get();
    PopupModule* popups = canvas ? canvas->gameObject()->GetComponent<PopupModule>() : nullptr;
    engine::Transform* root = popups ? popups->PopupRoot.get() : nullptr;
    if (!root) return canvas;
    GameObject* effects = effects_.get();
    // The layer is kept between calls and built anew only when it is gone or hangs under another
    // root.
    if (!effects || effects->transform()->parent() != root) {
        effects = engine::ui::NewUiObject("Effects", root);
        if (auto* rt = dynamic_cast<RectTransform*>(effects->transform())) rt->StretchToParent();
        effects_ = engine::Ref<GameObject>(effects);
    }
    // A system layer made later goes in front by itself: the module puts a new layer after every
    // lower one.
    effects->transform()->SetAsLastSibling();
    int lowest = -1;
    for (int layer = kFirstLayerInFrontOfEffects; layer < 100; ++layer)  // layer names have two digits
        if (GameObject* go = popups->LayerObject(layer)) {
            const int index = go->transform()->GetSiblingIndex();
            if (lowest < 0 || index < lowest) lowest = index;
        }
    // The effects were made last before the indices were read, so their own slot does not shift
    // the count. With system layers at 3 and 5 and the effects at 6, the effects move to 3 and the
    // layers to 4 and 6.
    if (lowest >= 0) effects->transform()->SetSiblingIndex(lowest);
    // Layers with canvases of their own sort by their order: the effects sort just below the first
    // system layer's.
    if (popups->UseCanvasSorting) {
        auto* own = effects->GetComponent<engine::ui::Canvas>();
        if (!own) own = effects->AddComponent<engine::ui::Canvas>();
        // PlayBigAnimation reads this flag and the order back to sort its effect together with
        // this layer.
        own->overrideSorting = true;
        const int main = popups->MainCanvas() ? popups->MainCanvas()->sortingOrder : 0;
        own->sortingOrder = main + kFirstLayerInFrontOfEffects - 2;
    }
    return effects->transform();
}

// Builds an effect under the current effects layer. A template that is not set throws, while a
// failed instantiation returns null, which callers must check.
GameObject* ScreenAnimationService::Place(const engine::TemplateRef& tpl) {
    if (!tpl) throw std::invalid_argument("ScreenAnimationService: an effect template is not set");
    engine::Transform* parent = EffectParent();
    GameObject* go = tpl->Instantiate(parent);
    if (go && go->transform()->parent() != parent) go->transform()->SetParent(parent, false);
    return go;
}

namespace {
// Interface objects are placed by their anchors, others by local position, both with the same
// canvas coordinates.
void SetAnchored(GameObject* go, Vector3 p) {
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform()))
        rt->set_anchoredPosition3D(p);
    else
        go->transform()->set_localPosition(p);
}
}  // namespace

// Flies a reward sparkle from a world position to the counter of the reward's kind. The callback
// goes to the sparkle's EventTargetReached, so the reward is granted on arrival and not when this
// returns.
BlimpSparkle* ScreenAnimationService::PlayGoodieAnimation(Vector3 position, const BlimpDataBlock& data,
                                                          std::function<void()> done) {
    FindUIs();
    GameObject* go = Place(BlimpSparkleTemplate);
    auto* sparkle = go ? go->GetComponentInChildren<BlimpSparkle>(true) : nullptr;
    if (!sparkle)
        throw std::invalid_argument("ScreenAnimationService: the reward sparkle template has no BlimpSparkle");
    // A start off the canvas (a point of the interface given as a world point lands far off
    // through the camera) starts from the nearest edge: the fly-in shows and arrives on time.
    Vector3 start = CanvasPosition(position);
    // With a canvas 800 wide, a start at x 3000 is pulled in to 400.
    start.x = std::clamp(start.x, -popupRect.width / 2, popupRect.width / 2);
    start.y = std::clamp(start.y, -popupRect.height / 2, popupRect.height / 2);
    SetAnchored(go, start);
    sparkle->SetData(data);

    // Held as a Component because the counters are images, a text and a plain transform, and only
    // their transform is needed.
    engine::Component* target = nullptr;
    TopBarAnchors* top = topUi.get();
    BottomBarAnchors* bottom = botUi.get();
    switch (data.Type) {
        case OfferType::BossPointOffer:
            target = top ? top->BossImage.get() : nullptr;
            break;
        case OfferType::HardCurrencyOffer:
            target = top ? top->PremiumImage.get() : nullptr;
            break;
        case OfferType::SoftCurrencyOffer:
            target = top ? top->MoneyImage.get() : nullptr;
            break;
        case OfferType::OlympiaOffer:
            target = bottom ? bottom->OlympiaAnchor.get() : nullptr;
            break;
        case OfferType::ScienceOffer:
            target = top ? top->ScienceText.get() : nullptr;
            break;
        default:
            // No counter shows this kind: the sparkle flies to the middle of the canvas, and the
            // callback still runs on arrival so that the reward is granted.
            break;
    }
    // No target, be it for want of a bar, an anchor or a matching kind, means zero, the middle of
    // the canvas.
    sparkle->MoveToTarget = target ? CanvasPositionOf(target->transform()) : Vector3{};
    if (done) sparkle->EventTargetReached.Add(std::move(done));
    SoundSystem::PlaySound(RewardSound, sparkle->transform()->position(), 25, MixerGroups::UISounds, 1);
    return sparkle;
}

void ScreenAnimationService::PlayPurchaseAnimation(const engine::SpritePtr& itemSprite, RectTransform* target) {
    GameObject* go = Place(PurchaseSparkleTemplate);
    if (!go) return;
    // Puts the newest purchase in front of the other effects in the layer.
    go->transform()->SetAsLastSibling();
    if (auto* sparkle = go->GetComponentInChildren<PurchaseSparkle>(true)) {
        // Without a picture the item would fly as a flat square: only the glow shows then.
        if (sparkle->ItemImage) {
            sparkle->ItemImage->sprite = itemSprite;
            sparkle->ItemImage->set_enabled(itemSprite != nullptr);
        }
        // Without a target the sparkle is its own target and the flight is not started here.
        sparkle->Target = target ? target : dynamic_cast<RectTransform*>(sparkle->transform());
        // With a target the item flies onto it (the video boost onto the top bar's productivity).
        if (target) sparkle->StartRoutine(sparkle->AnimationRoutine());
    }
    SoundSystem::PlaySound(RewardSound, go->transform()->position(), 25, MixerGroups::UISounds, 1);
}

// The position and the rectangle passed in are not used: a bubble shows at a random place in its
// holder.
void ScreenAnimationService::PlayBubbleAnimation(Vector3, RectTransform*, const engine::SpritePtr& bubbleSprite) {
    FindUIs();
    QuestBubbleBehaviour* bubble = nullptr;
    // Takes bubbles from the front of the pool and drops entries whose object no longer exists,
    // until a live one turns up or the pool is empty.
    while (!BubblePool.empty() && !bubble) {
        bubble = BubblePool.front().get();
        BubblePool.erase(BubblePool.begin());
    }
    if (bubble) {
        // A pooled bubble was only deactivated, so it still has its parent and needs no new
        // placing in the hierarchy.
        bubble->gameObject()->SetActive(true);
    } else {
        // New bubbles go into the bottom bar's holder, or straight onto the popup canvas while
        // there is none.
        engine::Transform* holder = botUi && botUi->BubbleHolder ? botUi->BubbleHolder.get() : popupCanvas.get();
        if (!QuestBubbleTemplate) return;
        GameObject* go = QuestBubbleTemplate->Instantiate(holder);
        if (!go) return;
        if (go->transform()->parent() != holder) go->transform()->SetParent(holder, false);
        bubble = go->GetComponentInChildren<QuestBubbleBehaviour>(true);
        if (!bubble) return;
    }
    // Reused bubbles get a new random offset too, up to 40 sideways and 30 up or down.
    if (RectTransform* pos = bubble->BubblePosition.get())
        pos->set_localPosition({engine::Random::Range(-40.f, 40.f), engine::Random::Range(-30.f, 30.f), 0});
    bubble->SetBubbleType(bubbleSprite);
}

// Builds one of the named big effects in front of the others in the layer. An unknown key throws,
// while a template that yields no object returns null.
GameObject* ScreenAnimationService::PlayBigAnimation(const std::string& key) {
    const auto& effects = ResourcesHelper::BigEffects();
    auto it = effects.find(key);
    if (it == effects.end()) throw std::out_of_range("The given key '" + key + "' was not present in the dictionary.");
    GameObject* go = Place(it->second);
    if (!go) return nullptr;
    go->transform()->SetAsLastSibling();
    auto* canvas = go->GetComponent<engine::ui::Canvas>();
    // The effect needs a canvas of its own to carry a sorting order, so one is added when the
    // template has none.
    if (!canvas) canvas = go->AddComponent<engine::ui::Canvas>();
    canvas->overrideSorting = true;
    // Sorted as the effects' own layer is, in front of the popups below the system layers (an
    // order of its own of 0 would put it behind an open shop).
    const engine::Transform* parent = go->transform()->parent();
    const auto* layer = parent ? parent->GetComponent<engine::ui::Canvas>() : nullptr;
    canvas->sortingOrder = layer && layer->overrideSorting ? layer->sortingOrder : kBigEffectOrder;
    return go;
}

// Locks or frees the two top bar buttons that must not be pressed during a reset; a button the bar
// does not have is skipped.
void ScreenAnimationService::SetResetButtons(bool interactable) {
    if (!topUi) return;
    for (const char* name : {"BossBar", "VideoButton"})
        if (engine::ui::Button* b = topUi->Button(name)) b->set_interactable(interactable);
}

void ScreenAnimationService::PlayResetAnimation() {
    FindUIs();
    // Needs the top bar from FindUIs above. The buttons stay locked until the reset screen raises
    // EventAnimationDone.
    SetResetButtons(false);
    GameObject* go = PlayBigAnimation("Reset");
    if (!go) return;
    if (topUi && topUi->transform()->parent()) {
        // Leaves the effects layer for the top bar's own parent, keeping its place in the world.
        go->transform()->SetParent(topUi->transform()->parent(), true);
        go->transform()->SetAsLastSibling();
        // Beside the top bar, which stays in front of it.
        if (auto* canvas = go->GetComponent<engine::ui::Canvas>()) canvas->sortingOrder = 0;
    }
    // The full-screen reset screen covers the bars (drawn with the popups' canvas), under the
    // popup layers above the first (the tutorial's talk, the system messages).
    if (auto* canvas = go->GetComponent<engine::ui::Canvas>()) {
        const engine::ui::Canvas* popupsCanvas =
            topUi ? topUi->gameObject()->GetComponentInParent<engine::ui::Canvas>() : nullptr;
        // One above the root canvas of the top bar: an order of 10 there gives 11, which is also
        // the result when no such canvas is found.
        canvas->sortingOrder = (popupsCanvas ? popupsCanvas->rootCanvas()->sortingOrder : 10) + 1;
    }
    if (auto* reset = go->GetComponentInChildren<ResetScreenEffect>(true))
        reset->EventAnimationDone.RemoveThenAdd(this, &ScreenAnimationService::UnlockUIAfterReset);
}

void ScreenAnimationService::UnlockUIAfterReset() { SetResetButtons(true); }

// Queues a flying picture for FireStoredFlowAnimations. The start's position and size are copied
// now, so the start element may be gone by the time the picture flies; the target is looked at
// only then.
void ScreenAnimationService::RegisterUIFlowAnimation(const engine::SpritePtr& sprite, const std::string& text,
                                                     RectTransform* target, RectTransform* start) {
    FlowEntry e;
    e.sprite = sprite;
    e.text = text;
    e.target = target;
    if (start) {
        e.startPosition = start->position();
        e.startSize = start->rect().size();
        // A mirrored rectangle has a negative width; both signs are turned, so (-100, -50) becomes
        // (100, 50).
        if (e.startSize.x < 0) e.startSize = {-e.startSize.x, -e.startSize.y};
    }
    flowAnimations.push_back(std::move(e));
}

void ScreenAnimationService::FireStoredFlowAnimations(float timeBetween) { StartRoutine(FlowRoutine(timeBetween)); }

// Plays the queue in the order of registration, with the wait before each entry, the first
// included. Entries added while it runs are played as well.
engine::Routine ScreenAnimationService::FlowRoutine(float timeBetween) {
    while (!flowAnimations.empty()) {
        co_await engine::WaitForSeconds(timeBetween);
        // Another running FlowRoutine may have emptied the queue during the wait, and front() on
        // an empty queue is undefined.
        if (flowAnimations.empty()) break;
        FlowEntry e = std::move(flowAnimations.front());
        flowAnimations.pop_front();
        UIFlowAnimation(e.sprite, e.text, e.target.get(), e.startPosition, e.startSize);
    }
}

void ScreenAnimationService::UIFlowAnimation(const engine::SpritePtr& sprite, const std::string& text,
                                             RectTransform* target, Vector3 startPosition, Vector2 startSize) {
    // A queued target may have been destroyed before its turn; its picture is then dropped.
    if (!target) return;
    FindUIs();
    GameObject* go = Place(UIFlowAnimationTemplate);
    auto* flow = go ? go->GetComponentInChildren<game::UIFlowAnimation>(true) : nullptr;
    if (!flow) return;
    SetAnchored(go, CanvasPosition(startPosition));
    // The picture starts at the size of the element it leaves, and GoalSize below gives it the
    // target's size to end with.
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) rt->set_sizeDelta(startSize);
    flow->Target = CanvasPositionOf(target);
    Vector2 goal = target->rect().size();
    if (goal.x < 0) goal = {-goal.x, -goal.y};
    flow->GoalSize = goal;
    if (flow->Image) flow->Image->sprite = sprite;
    if (flow->Text) flow->Text->set_text(text);
}

// Reuses the reward sparkle as a plain flying picture: no callback is attached, so nothing is
// granted on arrival.
void ScreenAnimationService::PlayUiAnimation(Vector3 startPosition, engine::Transform* target,
                                             const engine::SpritePtr& sprite) {
    GameObject* go = Place(BlimpSparkleTemplate);
    auto* sparkle = go ? go->GetComponentInChildren<BlimpSparkle>(true) : nullptr;
    if (!sparkle) return;
    SetAnchored(go, CanvasPosition(startPosition) + Vector3{5, 0, 0});
    // Only the picture is filled in; the other fields keep their defaults.
    BlimpDataBlock data;
    data.Sprite = sprite;
    sparkle->SetData(data);
    Vector3 goal = target ? CanvasPositionOf(target) : Vector3{};
    // The goal is shifted from the target's place: a target at (200, 300) gives (260, 310), and no
    // target gives (60, 10).
    sparkle->MoveToTarget = goal + Vector3{60, 10, 0};
    SoundSystem::PlaySound(RewardSound, sparkle->transform()->position(), 25, MixerGroups::UISounds, 1);
}

}  // namespace game
