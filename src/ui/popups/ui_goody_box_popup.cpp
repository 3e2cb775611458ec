/*
 * Shows the reward of an opened box and settles it by one of three routes: the collect button, a
 * finished video, or being disabled without an answer. OnOpen clears the state and prepares both
 * the label and the block for the fly-in, which Pay later hands to the service. The flag answered_
 * ties the routes together: the first one to run sets it before it raises the event, pays or
 * closes, and the others return when they find it set. Through its bool, EventBoxCollected tells
 * listeners whether the reward was doubled.
 */
#include "ui/popups/ui_goody_box_popup.h"

#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "engine/io/culture.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/goody_box_service.h"
#include "progression/ticket_service.h"
#include "simulation/i_rewarded_videos.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/popups/plain_popup_parts.h"

namespace game {

namespace ui = engine::ui;

void UIGoodyBoxPopup::Awake() {
    UIPopup<UIGoodyBoxPopupData>::Awake();
    adService_ = ServiceManager::TryGetService<IRewardedVideos>();
    goodyService_ = ServiceManager::TryGetService<GoodyBoxService>();
    userService_ = ServiceManager::TryGetService<UserService>();
    ticketService_ = ServiceManager::TryGetService<TicketService>();
    if (HeadText) HeadText->set_text(TranslationManager::GetTranslation(TranslationKeys::GoodyBoxHead));
    if (ContainsText) ContainsText->set_text(TranslationManager::GetTranslation(TranslationKeys::GoodyBoxBody));
    if (VideoButtonText) VideoButtonText->set_text("x2");
    if (CollectButtonText) CollectButtonText->set_text(TranslationManager::GetTranslation(TranslationKeys::Collect));
}

void UIGoodyBoxPopup::OnOpen(PopupDataPtr data) {
    UIPopup<UIGoodyBoxPopupData>::OnOpen(std::move(data));
    // Without data the popup counts as answered from the start, so the collect, video and disable
    // handlers return before they dereference the data.
    answered_ = Data() == nullptr;
    collectVideoReward = false;
    calledFocus = false;
    RefreshUi();
    GenerateBlimpDataBlock();
    // No video can double the reward while none is ready (never on the desktop).
    if (engine::GameObject* video = VideoButton.get()) video->SetActive(adService_ && adService_->IsVideoReady());
}

bool UIGoodyBoxPopup::Showing() const { return !answered_ && gameObject()->activeInHierarchy(); }

void UIGoodyBoxPopup::OnDisable() {
    // Closed by the back key, the blocker or another popup: the box is gone already, so its plain
    // reward is collected rather than lost.
    if (answered_) return;
    // Set ahead of the event and the payment, so a listener that leads back into one of the answer
    // handlers finds the box already dealt with.
    answered_ = true;
    std::shared_ptr<UIGoodyBoxPopupData> d = Data();
    if (!d) return;
    EventBoxCollected.Invoke(false, *d);
    Pay(false);
}

void UIGoodyBoxPopup::RefreshUi() {
    const auto& d = Data();
    if (!d) return;
    const GoodyBoxData& box = d->GoodyBoxData;
    if (AmountText) {
        // A percentage is stored as a fraction: 0.25 becomes 25 and reads "+25%". A plain amount
        // has the ticket bonus for its type added, so 10 with a bonus of 2 is formatted from 12;
        // without a ticket service the bonus is 0.
        if (box.Percentage) {
            AmountText->set_text("+" + engine::culture::FormatGeneral(box.PercentageAmount * 100) + "%");
        } else {
            const float bonus = ticketService_ ? ticketService_->GetGoodieBoxOfferBonusValue(box.RewardType) : 0.f;
            AmountText->set_text("x" + kit::Amount(box.Amount + static_cast<double>(bonus)));
        }
    }
    if (ui::Image* icon = CurrencyIcon.get()) {
        icon->sprite = nullptr;
        icon->sprite = GetCurrencyIcon(box.RewardType);
    }
}

// Ordinary types are looked up in the sprite table, and one missing there gives null without a log
// line. OtherOffer has no table entry to use: its icon comes from the drawn ticket, which needs
// TicketPool set, the ticket service and a known TicketId. If one of these fails, the error is
// logged and null returned.
engine::SpritePtr UIGoodyBoxPopup::GetCurrencyIcon(OfferType type) const {
    if (type != OfferType::OtherOffer) {
        const auto& sprites = ResourcesHelper::OfferSprites();
        auto it = sprites.find(type);
        return it != sprites.end() ? it->second : nullptr;
    }
    const auto& d = Data();
    if (d && d->GoodyBoxData.TicketPool && ticketService_) {
        auto it = ticketService_->AllTickets.find(d->GoodyBoxData.TicketId);
        if (it != ticketService_->AllTickets.end()) return ResourcesHelper::GetTicketIcon(it->second.IconId);
    }
    engine::Log::Error("Goody box popup: no icon for this reward");
    return nullptr;
}

void UIGoodyBoxPopup::GenerateBlimpDataBlock() {
    const auto& d = Data();
    if (!d) return;
    const GoodyBoxData& box = d->GoodyBoxData;
    // A fresh block keeps the previous box's values out of this one: when a percentage cannot be
    // resolved for want of the user service, Amount stays at its default.
    blimpDataBlock = BlimpDataBlock{};
    blimpDataBlock.Sprite = GetCurrencyIcon(box.RewardType);
    blimpDataBlock.Type = box.RewardType;
    // The label shows the percentage itself, while the fly-in shows what it is worth, worked out
    // for the user as things stand at opening.
    if (box.Percentage) {
        if (userService_)
            blimpDataBlock.Amount = kit::Amount(userService_->GetPercentValue(box.PercentageAmount, box.RewardType));
    } else {
        const float bonus = ticketService_ ? ticketService_->GetGoodieBoxOfferBonusValue(box.RewardType) : 0.f;
        blimpDataBlock.Amount = kit::Amount(box.Amount + static_cast<double>(bonus));
    }
}

engine::Vector3 UIGoodyBoxPopup::FlyInStart() const {
    // The popup stands in the middle of the screen.
    engine::Camera* camera = engine::Camera::main();
    return camera ? camera->ViewportToWorldPoint({0.5f, 0.5f, 0}) : engine::Vector3{};
}

// Does not look at answered_, so a caller must set that flag first or the box could be paid twice.
// The two kinds double differently: a ticket reward passes the flag on to the service in one call,
// any other adds the same reward row a second time.
void UIGoodyBoxPopup::Pay(bool doubled) {
    const auto& d = Data();
    if (!d || !goodyService_) return;
    const GoodyBoxData& box = d->GoodyBoxData;
    if (box.TicketPool) {
        goodyService_->GetGoodyBoxReward(box, doubled);
        goodyService_->PlayTicketAnimation(doubled, blimpDataBlock);
        return;
    }
    goodyService_->AddGoodyBoxRewardValues(box.RewardId, false);
    if (doubled) goodyService_->AddGoodyBoxRewardValues(box.RewardId, false);
    goodyService_->PlayItemAnimation(doubled, FlyInStart(), blimpDataBlock);
}

void UIGoodyBoxPopup::OnCollectClick() {
    if (answered_) return;
    // OnClickClose can lead to OnDisable, which pays an unanswered box; with the flag already set
    // it returns, and the Pay below stays the single payment.
    answered_ = true;
    std::shared_ptr<UIGoodyBoxPopupData> d = Data();
    EventBoxCollected.Invoke(false, *d);
    OnClickClose();
    Pay(false);
}

void UIGoodyBoxPopup::OnVideoClick() {
    if (answered_ || !adService_) return;
    calledFocus = false;
    // The callback can run after this method has returned, so it holds a Ref and asks it for the
    // popup again; when that gives null, nothing happens.
    engine::Ref<UIGoodyBoxPopup> self(this);
    adService_->ShowAd([self] {
        if (auto* popup = self.get()) popup->CollectWithVideo();
    });
}

void UIGoodyBoxPopup::CollectWithVideo() {
    if (answered_) return;
    collectVideoReward = true;
    engine::Log::Info("Goodie Box UI: CollectVideoReward set to true!");
    // The reward and the focus can come in either order. If the focus is back already, the payout
    // happens here; otherwise collectVideoReward stays set and OnApplicationFocus finishes the
    // job.
    if (calledFocus) CollectWithVideoOnFocus();
}

void UIGoodyBoxPopup::OnApplicationFocus(bool focused) {
    engine::Log::Info("GoodyBox UI: On Application Focus");
    // Losing the focus clears the flag again, so it tells the latest state and not that the focus
    // was there at some time.
    calledFocus = focused;
    if (focused && collectVideoReward) CollectWithVideoOnFocus();
}

void UIGoodyBoxPopup::CollectWithVideoOnFocus() {
    if (answered_) return;
    engine::Log::Info("Goodie Box UI: Collect video with focus!");
    collectVideoReward = false;
    calledFocus = false;
    answered_ = true;
    std::shared_ptr<UIGoodyBoxPopupData> d = Data();
    Pay(true);
    EventBoxCollected.Invoke(true, *d);
    OnClickClose();
}

namespace {

engine::GameObject* BuildGoodyBoxPopup(engine::Transform* parent) {
    engine::GameObject* root = nullptr;
    // Panel also fills in root, which the next line relies on.
    engine::RectTransform* panel = plain_popup::Panel(root, "UIGoodyBoxPopup", parent, {460, 440});
    auto* popup = root->AddComponent<UIGoodyBoxPopup>();
    popup->HeadText = plain_popup::Label(panel, "HeadText", 30, {24, 370}, {-24, -14});
    popup->ContainsText = plain_popup::Label(panel, "ContainsText", 22, {24, 320}, {-24, -70});
    popup->CurrencyIcon = plain_popup::Picture(panel, "CurrencyIcon", {0, 40}, {110, 110});
    popup->AmountText = plain_popup::Label(panel, "AmountText", 30, {24, 110}, {-24, -260});
    ui::Button* collect =
        plain_popup::BottomButton(panel, "CollectButton", engine::Color{0.30f, 0.60f, 0.30f, 1}, -105);
    popup->CollectButtonText = plain_popup::ButtonLabel(collect);
    ui::Button* video = plain_popup::BottomButton(panel, "VideoButton", engine::Color{0.85f, 0.55f, 0.15f, 1}, 105);
    popup->VideoButtonText = plain_popup::ButtonLabel(video);
    // The game object is kept rather than the button, since OnOpen shows or hides the whole thing.
    popup->VideoButton = video->gameObject();
    collect->onClick.Add(popup, &UIGoodyBoxPopup::OnCollectClick);
    video->onClick.Add(popup, &UIGoodyBoxPopup::OnVideoClick);
    return root;
}

}  // namespace

engine::TemplateRef UIGoodyBoxPopup::LoadTemplate() {
    // A template already registered at the service's path wins; the one built here is the
    // fallback.
    if (auto existing = engine::Templates::Load(GoodyBoxService::kPopupTemplatePath)) return existing;
    engine::Templates::Register(GoodyBoxService::kPopupTemplatePath, BuildGoodyBoxPopup);
    return engine::Templates::Load(GoodyBoxService::kPopupTemplatePath);
}

}  // namespace game
