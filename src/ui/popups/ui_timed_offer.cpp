/*
 * Shows the running offer of TimedOfferService and sells it. BuildTimedOffer lays out the widgets
 * and wires the buttons, Awake fills the fixed texts and caches the two services, and OnOpen fills
 * what stays the same while the popup is open: the price scale and the rewards. Update then keeps
 * refreshing the price, the time left and the button's look. A purchase and the expiry event both
 * end in OnClickClose. LoadTemplate has to run before the popup's path can be instantiated.
 */
#include "ui/popups/ui_timed_offer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/load_parts_of_config.h"
#include "framework/helpers/date_text.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/buff_service.h"
#include "progression/ticket_service.h"
#include "progression/timed_offer_service.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/popups/plain_popup_parts.h"

namespace game {

namespace ui = engine::ui;
using T = TranslationManager;

namespace {
constexpr int kRewardSlots = 4;

// Tries the reward types in turn and looks the picture up by the id or currency the reward
// carries. Gives null when the service is absent, the id is unknown or the type is none of the
// three; the slot is then still shown, with its amount but no picture.
engine::SpritePtr RewardIcon(const TimedOfferReward& reward) {
    if (auto* ticket = dynamic_cast<const TimedOfferTicketReward*>(&reward)) {
        auto* tickets = ServiceManager::TryGetService<TicketService>();
        if (!tickets) return nullptr;
        auto it = tickets->AllTickets.find(ticket->Ticket);
        return it != tickets->AllTickets.end() ? ResourcesHelper::GetTicketIcon(it->second.IconId) : nullptr;
    }
    if (auto* currency = dynamic_cast<const TimedOfferCurrencyReward*>(&reward)) {
        const auto& sprites = ResourcesHelper::OfferSprites();
        auto it = sprites.find(currency->CurrencyType);
        return it != sprites.end() ? it->second : nullptr;
    }
    if (auto* buff = dynamic_cast<const TimedOfferBuffReward*>(&reward)) {
        auto* buffs = ServiceManager::TryGetService<BuffService>();
        if (!buffs) return nullptr;
        auto it = buffs->GetAllShopBuffs().find(buff->BuffItemId);
        return it != buffs->GetAllShopBuffs().end() ? it->second.BuffShopSprite : nullptr;
    }
    return nullptr;
}
}  // namespace

void UITimedOffer::Awake() {
    UIPopup<>::Awake();
    if (HeadText) HeadText->set_text(T::GetTranslation(TranslationKeys::TimedOfferHead));
    if (BoxNameText) BoxNameText->set_text(T::GetTranslation(TranslationKeys::TimedOfferBoxName));
    if (DiscountText) DiscountText->set_text(T::GetTranslation(TranslationKeys::Discount));
    // Either service may be null, so each later use checks its pointer.
    timedOfferService_ = ServiceManager::TryGetService<TimedOfferService>();
    userService_ = ServiceManager::TryGetService<UserService>();
}

void UITimedOffer::OnOpen(PopupDataPtr data) {
    UIPopup<>::OnOpen(std::move(data));
    if (!timedOfferService_) return;
    // Removing first keeps a single subscription when the popup is opened again without OnDisable
    // in between.
    timedOfferService_->EventOfferExpired.RemoveThenAdd(this, &UITimedOffer::OnClickClose);
    const ::TimedOffer* offer = timedOfferService_->RunningOffer();
    // Without a running offer the scale and the rewards stay as they are and Update is not called
    // from here.
    if (!offer) return;
    if (HighestValueText) HighestValueText->set_text(kit::Amount(offer->InitialPrice));
    if (MediumValueText) {
        // The scale's middle mark keeps three digits; from a thousand on it reads as the others.
        const long middle = std::lround(offer->InitialPrice * 0.5);
        char digits[24];
        std::snprintf(digits, sizeof digits, "%03ld", middle);
        MediumValueText->set_text(middle < 1000 ? std::string(digits) : kit::Amount(static_cast<std::int64_t>(middle)));
    }
    if (LowestValueText) LowestValueText->set_text(kit::Amount(offer->LastPrice));
    if (LowestPriceAtValue)
        LowestPriceAtValue->set_text(FormatCountdown(engine::TimeSpan::FromHours(offer->CheapestPriceAtHour)));
    // CheapestPriceAtHour 18 with RunTimeInHours 24 fills 0.75 of the bar. A run time of zero is
    // skipped, as it would divide by zero.
    if (GreenFillBar && offer->RunTimeInHours > 0)
        GreenFillBar->fillAmount = std::clamp(offer->CheapestPriceAtHour / offer->RunTimeInHours, 0.f, 1.f);
    const auto* rewards = timedOfferService_->RunningRewards();
    // Walks the slots, not the rewards, so slots left over from a shorter list are emptied and
    // hidden: with two rewards, slots 2 and 3 go dark. Rewards past the last slot are not shown.
    for (std::size_t i = 0; i < RewardImages.size() && i < RewardAmountTexts.size(); ++i) {
        const bool present = rewards && i < rewards->size();
        if (ui::Image* image = RewardImages[i].get()) {
            image->sprite = present ? RewardIcon(*(*rewards)[i]) : nullptr;
            image->gameObject()->SetActive(present);
        }
        if (ui::Text* text = RewardAmountTexts[i].get()) text->set_text(present ? (*rewards)[i]->RewardAmountText : "");
    }
    // Fills the price, the time and the button at once, so the popup does not appear with the
    // template's blank values.
    Update();
}

void UITimedOffer::OnDisable() {
    // Pairs with the subscription in OnOpen; a disabled popup must not be closed by a later
    // expiry.
    if (timedOfferService_) timedOfferService_->EventOfferExpired.Remove(this, &UITimedOffer::OnClickClose);
}

void UITimedOffer::Update() {
    if (!timedOfferService_) return;
    const int price = timedOfferService_->GetPriceForRunningOffer();
    // A missing user service counts as not affordable, so the button turns red.
    const bool affordable = userService_ && userService_->CanAfford(price, OfferType::HardCurrencyOffer);
    if (ButtonImage) {
        const auto& buttons = affordable ? ResourcesHelper::OfferButtonsGreen() : ResourcesHelper::OfferButtonsRed();
        auto it = buttons.find(OfferType::HardCurrencyOffer);
        // A sprite brings its own colours, so the tint goes back to white; otherwise the tint of
        // an earlier update would stay on it. Without a sprite the tint alone tells green from
        // red.
        if (it != buttons.end() && it->second) {
            ButtonImage->sprite = it->second;
            ButtonImage->color = engine::Color::white();
        } else {
            ButtonImage->color = affordable ? ResourcesHelper::PurchaseGreen() : ResourcesHelper::PurchaseRed();
        }
    }
    if (CurrentPriceValue) CurrentPriceValue->set_text(kit::Amount(price));
    if (TimeRemainingValue) TimeRemainingValue->set_text(timedOfferService_->GetRemainingTime());
    // At least one percent is filled, so the bar stays visible at the start: a progress of 0.004
    // is drawn as 0.01.
    if (TimeProgressBar) TimeProgressBar->fillAmount = std::max(0.01f, timedOfferService_->GetProgress());
}

void UITimedOffer::OnPurchaseButtonClick() {
    // A refused purchase leaves the popup open with the offer still on display.
    if (timedOfferService_ && timedOfferService_->TryBuyRunningOffer()) OnClickClose();
}

namespace {

// Builds a grey track with the coloured bar as its child and returns the bar, as that is the part
// whose fillAmount the popup drives. Both ignore the picture's aspect so that they stretch to 380
// by 18.
ui::Image* Bar(engine::RectTransform* panel, const char* name, engine::Vector2 position, engine::Color color) {
    ui::Image* back = plain_popup::Picture(panel, (std::string(name) + "Back").c_str(), position, {380, 18});
    back->color = engine::Color{0.80f, 0.80f, 0.84f, 1};
    back->preserveAspect = false;
    ui::Image* bar = plain_popup::Picture(back->rectTransform(), name, {0, 0}, {380, 18});
    bar->color = color;
    bar->type = ui::Image::Type::Filled;
    bar->fillMethod = ui::Image::FillMethod::Horizontal;
    bar->preserveAspect = false;
    return bar;
}

engine::GameObject* BuildTimedOffer(engine::Transform* parent) {
    engine::GameObject* root = nullptr;
    engine::RectTransform* panel = plain_popup::Panel(root, "UITimedOffer", parent, {480, 600});
    auto* popup = root->AddComponent<UITimedOffer>();
    popup->HeadText = plain_popup::Label(panel, "HeadText", 30, {24, 540}, {-24, -12});
    popup->BoxNameText = plain_popup::Label(panel, "BoxNameText", 22, {24, 500}, {-24, -62});
    for (int i = 0; i < kRewardSlots; ++i) {
        // The centres lie at x -165, -55, 55 and 165; boxes 100 wide leave gaps of 10 and stay
        // symmetric. Changing kRewardSlots means changing the start and the step too.
        engine::RectTransform* box = engine::ui::NewRect("Reward" + std::to_string(i), panel, {0.5f, 0.5f},
                                                         {0.5f, 0.5f}, {-165.f + 110.f * i, 130}, {100, 120});
        popup->RewardImages.emplace_back(plain_popup::Picture(box, "RewardImage", {0, 18}, {80, 80}));
        popup->RewardAmountTexts.emplace_back(plain_popup::Label(box, "RewardAmountText", 20, {0, 0}, {0, -92}));
    }
    popup->DiscountText = plain_popup::Label(panel, "DiscountText", 20, {24, 330}, {-24, -240});
    popup->HighestValueText = plain_popup::Label(panel, "HighestValueText", 20, {24, 300}, {-320, -270});
    popup->MediumValueText = plain_popup::Label(panel, "MediumValueText", 20, {172, 300}, {-172, -270});
    popup->LowestValueText = plain_popup::Label(panel, "LowestValueText", 20, {320, 300}, {-24, -270});
    popup->GreenFillBar = Bar(panel, "GreenFillBar", {0, -20}, engine::Color{0.30f, 0.65f, 0.30f, 1});
    popup->GreenFillBar->fillOrigin = 1;
    popup->LowestPriceAtValue = plain_popup::Label(panel, "LowestPriceAtValue", 18, {24, 230}, {-24, -334});
    popup->TimeProgressBar = Bar(panel, "TimeProgressBar", {0, -100}, engine::Color{0.30f, 0.45f, 0.70f, 1});
    popup->TimeRemainingValue = plain_popup::Label(panel, "TimeRemainingValue", 24, {24, 130}, {-24, -420});
    ui::Button* buy = plain_popup::BottomButton(panel, "PurchaseButton", engine::Color::white(), 0, 240);
    // Update recolours the button's own image and writes the price into the button's label, so the
    // caption of the buy button is the price.
    popup->ButtonImage = buy->GetComponent<ui::Image>();
    popup->CurrentPriceValue = plain_popup::ButtonLabel(buy);
    buy->onClick.Add(popup, &UITimedOffer::OnPurchaseButtonClick);
    ui::Button* close = plain_popup::CloseButton(panel);
    close->onClick.Add(popup, &UITimedOffer::OnClickClose);
    return root;
}

}  // namespace

engine::TemplateRef UITimedOffer::LoadTemplate() {
    // An existing registration wins, which lets another layout at this path replace the built one
    // and makes repeated calls harmless.
    if (auto existing = engine::Templates::Load(TimedOfferService::kPopupPath)) return existing;
    engine::Templates::Register(TimedOfferService::kPopupPath, BuildTimedOffer);
    return engine::Templates::Load(TimedOfferService::kPopupPath);
}

}  // namespace game
