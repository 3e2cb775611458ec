/*
 * Shows a gift's rewards in one popup and the wait for the next gift box in another, and builds
 * templates for both in code. The gift popup copies its data into slots on opening and passes a
 * collect tap to its event; it neither grants nor closes by itself. The cooldown popup subscribes
 * to the timed reward service on opening, fills itself once from the current values and then
 * follows the events. When the box is ready it unsubscribes, closes and clicks the box through the
 * service. Being disabled also ends the subscriptions.
 */
#include "ui/popups/ui_timed_gift.h"

#include <algorithm>

#include "engine/core/log.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/timed_reward_service.h"
#include "ui/popups/plain_popup_parts.h"

namespace game {

namespace ui = engine::ui;
using T = TranslationManager;

// ---------------------------------------------------------------- gift popup

void UITimedGift::Awake() {
    UIPopup<TimedGiftData>::Awake();
    if (HeadText) HeadText->set_text(T::GetTranslation(TranslationKeys::TimedRewardHead));
    if (RewardHeadText) RewardHeadText->set_text(T::GetTranslation(TranslationKeys::TimeRewardSecondHead));
    if (ButtonText) ButtonText->set_text(T::GetTranslation(TranslationKeys::Claim));
}

// The base opening comes first because Data() is read right after it. Without data the slots keep
// what the template or the last opening put there.
void UITimedGift::OnOpen(PopupDataPtr data) {
    UIPopup<TimedGiftData>::OnOpen(std::move(data));
    const auto& d = Data();
    if (!d) return;
    if (ExplanationText) ExplanationText->set_text(d->DescriptionText);
    // A wrong count is logged but does not stop the popup; the slots are filled as far as both
    // lists reach.
    if (d->Sprites.size() != kRewards) engine::Log::Error("Failure in Loading Sprites for UI!");
    if (d->Amounts.size() != kRewards) engine::Log::Error("Wrong number of amounts to display for UI!");
    // A slot needs both a picture and an amount. With 3 sprites and 2 amounts the first two slots
    // are filled, while the third loses its sprite, is hidden and gets an empty text.
    const std::size_t shown = std::min(d->Sprites.size(), d->Amounts.size());
    // The loop runs over the slots, not the data, so leftovers of an earlier opening are cleared
    // and surplus rewards are ignored.
    for (std::size_t i = 0; i < ItemImages.size() && i < AmountTexts.size(); ++i) {
        const bool present = i < shown;
        if (ui::Image* image = ItemImages[i].get()) {
            image->sprite = present ? d->Sprites[i] : nullptr;
            image->gameObject()->SetActive(present);
        }
        if (ui::Text* text = AmountTexts[i].get()) text->set_text(present ? d->Amounts[i] : "");
    }
}

// Handlers receive the slot boxes in slot order, so they can relate a reward to its place on
// screen.
void UITimedGift::OnCollectClick() {
    std::vector<engine::RectTransform*> boxes;
    for (const auto& box : RewardBoxes) boxes.push_back(box.get());
    EventCollectClick.Invoke(boxes);
}

namespace {

// Without a description the panel is 60 lower, and top drops by the same 60 (410 to 350), so both
// headings keep their distance from the upper edge. ExplanationText then stays unset, which OnOpen
// allows for.
engine::GameObject* BuildTimedGift(const std::string& name, bool withDescription, engine::Transform* parent) {
    engine::GameObject* root = nullptr;
    engine::RectTransform* panel = plain_popup::Panel(root, name, parent, {480, withDescription ? 480.f : 420.f});
    const float top = withDescription ? 410 : 350;
    auto* popup = root->AddComponent<UITimedGift>();
    popup->HeadText = plain_popup::Label(panel, "HeadText", 30, {24, top}, {-24, -14});
    popup->RewardHeadText = plain_popup::Label(panel, "RewardHeadText", 22, {24, top - 50}, {-24, -64});
    if (withDescription)
        popup->ExplanationText = plain_popup::Label(panel, "ExplanationText", 20, {24, 300}, {-24, -116});
    for (int i = 0; i < UITimedGift::kRewards; ++i) {
        // The slots are 140 apart around the panel's centre: i = 0, 1 and 2 give x = -140, 0 and
        // 140. Another number of slots would need a new starting offset to stay centred.
        engine::RectTransform* box = engine::ui::NewRect("RewardBox" + std::to_string(i), panel, {0.5f, 0.5f},
                                                         {0.5f, 0.5f}, {-140.f + 140.f * i, -10}, {120, 150});
        // The three lists grow together, so one index means the same slot in each of them.
        popup->RewardBoxes.emplace_back(box);
        popup->ItemImages.emplace_back(plain_popup::Picture(box, "ItemImage", {0, 20}, {96, 96}));
        popup->AmountTexts.emplace_back(plain_popup::Label(box, "AmountText", 22, {0, 0}, {0, -110}));
    }
    ui::Button* collect =
        plain_popup::BottomButton(panel, "CollectButton", engine::Color{0.30f, 0.60f, 0.30f, 1}, 0, 240);
    popup->ButtonText = plain_popup::ButtonLabel(collect);
    collect->onClick.Add(popup, &UITimedGift::OnCollectClick);
    return root;
}

}  // namespace

// The first registration of a path decides whether it has a description; a later call with the
// other flag gets the template that already exists.
engine::TemplateRef UITimedGift::LoadTemplate(const std::string& path, bool withDescription) {
    if (auto existing = engine::Templates::Load(path)) return existing;
    // Takes the part after the last slash. Without a slash rfind gives npos, adding 1 wraps to 0,
    // and the whole path becomes the name.
    const std::string name = path.substr(path.rfind('/') + 1);
    // Name and flag are captured by value, because the builder may run after this function has
    // returned.
    engine::Templates::Register(path, [name, withDescription](engine::Transform* parent) {
        return BuildTimedGift(name, withDescription, parent);
    });
    return engine::Templates::Load(path);
}

// ---------------------------------------------------------------- cooldown popup

void UIGiftBoxCooldown::Awake() {
    UIPopup<>::Awake();
    if (HeadText) HeadText->set_text(T::GetTranslation(TranslationKeys::TimedGiftHead));
    if (DescriptionText) DescriptionText->set_text(T::GetTranslation(TranslationKeys::TimedGiftBody));
    if (ButtonText) ButtonText->set_text(T::GetTranslation(TranslationKeys::Confirm));
}

// Subscribes first and then shows the current values by hand, so the popup is not blank until the
// next event. Without the service just the fixed texts are shown.
void UIGiftBoxCooldown::OnOpen(PopupDataPtr data) {
    UIPopup<>::OnOpen(std::move(data));
    timedRewardService_ = ServiceManager::TryGetService<TimedRewardService>();
    if (!timedRewardService_) return;
    // Removing before adding keeps one subscription per handler when the popup is opened again
    // without having been disabled.
    timedRewardService_->EventTimerChanged.RemoveThenAdd(this, &UIGiftBoxCooldown::UpdateTimerText);
    timedRewardService_->EventProgressChanged.RemoveThenAdd(this, &UIGiftBoxCooldown::UpdateTimer);
    timedRewardService_->EventRewardReady.RemoveThenAdd(this, &UIGiftBoxCooldown::OnBoxReady);
    UpdateTimerText(timedRewardService_->GetTimeProgress());
    UpdateTimer(timedRewardService_->GetProgress());
}

// May run twice for one opening, from OnBoxReady and again on disable; the second run finds
// nothing left to remove. The service pointer is kept.
void UIGiftBoxCooldown::Unsubscribe() {
    if (!timedRewardService_) return;
    timedRewardService_->EventTimerChanged.Remove(this, &UIGiftBoxCooldown::UpdateTimerText);
    timedRewardService_->EventProgressChanged.Remove(this, &UIGiftBoxCooldown::UpdateTimer);
    timedRewardService_->EventRewardReady.Remove(this, &UIGiftBoxCooldown::OnBoxReady);
}

void UIGiftBoxCooldown::OnDisable() { Unsubscribe(); }

void UIGiftBoxCooldown::UpdateTimerText(std::string text) {
    if (ProgressText) ProgressText->set_text(std::move(text));
}

// The bar shows at least a hundredth of its width, so it stays visible at the start: 0 becomes
// 0.01, while 0.5 is left alone.
void UIGiftBoxCooldown::UpdateTimer(float progress) {
    if (ProgressSlider) ProgressSlider->fillAmount = std::max(0.01f, progress);
}

// Reacts to the change to ready and ignores the report that the box is not ready.
void UIGiftBoxCooldown::OnBoxReady(bool ready) {
    if (!ready) return;
    // Held in a local, so the last call does not read a member after the popup has closed.
    TimedRewardService* service = timedRewardService_;
    // Unsubscribing comes before the close and the click, so events raised by either no longer
    // reach this popup. The click is last, so whatever it opens comes after this popup's close.
    Unsubscribe();
    OnClickClose();
    if (service) service->OnBoxClick();
}

namespace {

// The filled bar is a child of its grey background and has the same size, so the background shows
// through where the bar is not yet filled.
engine::GameObject* BuildCooldown(const std::string& name, engine::Transform* parent) {
    engine::GameObject* root = nullptr;
    engine::RectTransform* panel = plain_popup::Panel(root, name, parent, {460, 380});
    auto* popup = root->AddComponent<UIGiftBoxCooldown>();
    popup->HeadText = plain_popup::Label(panel, "HeadText", 30, {24, 310}, {-24, -14});
    popup->DescriptionText = plain_popup::Label(panel, "DescriptionText", 22, {24, 230}, {-24, -70});
    popup->ProgressText = plain_popup::Label(panel, "ProgressText", 28, {24, 160}, {-24, -160});
    ui::Image* back = plain_popup::Picture(panel, "ProgressBack", {0, -40}, {360, 24});
    back->color = engine::Color{0.80f, 0.80f, 0.84f, 1};
    ui::Image* bar = plain_popup::Picture(back->rectTransform(), "ProgressSlider", {0, 0}, {360, 24});
    bar->color = engine::Color{0.30f, 0.60f, 0.30f, 1};
    // The Filled type is what makes fillAmount, set in UpdateTimer, cut the bar off horizontally.
    bar->type = ui::Image::Type::Filled;
    bar->fillMethod = ui::Image::FillMethod::Horizontal;
    // The bar has to fill its 360 by 24 box whatever the shape of its sprite, or its length would
    // not match the progress.
    bar->preserveAspect = false;
    popup->ProgressSlider = bar;
    ui::Button* ok = plain_popup::BottomButton(panel, "ConfirmButton", engine::Color{0.30f, 0.45f, 0.70f, 1}, 0);
    popup->ButtonText = plain_popup::ButtonLabel(ok);
    ok->onClick.Add(popup, &UIGiftBoxCooldown::OnClickClose);
    return root;
}

}  // namespace

// Works like UITimedGift::LoadTemplate: an existing template is preferred, and the object is named
// after the last part of the path.
engine::TemplateRef UIGiftBoxCooldown::LoadTemplate(const std::string& path) {
    if (auto existing = engine::Templates::Load(path)) return existing;
    const std::string name = path.substr(path.rfind('/') + 1);
    engine::Templates::Register(path, [name](engine::Transform* parent) { return BuildCooldown(name, parent); });
    return engine::Templates::Load(path);
}

}  // namespace game
