/*
 * Runs two popups, one that sells and starts a reset and one that presents the current town, and
 * builds fallback templates for both in code. Opening the reset popup stores one payout quote and
 * one premium price in fields; labels and both paying buttons work from these, so the shown
 * figures are the ones used. A premium purchase raises the user's counter, then renews price,
 * quote and labels together. Opening freezes the time scale, and closing or disabling releases it.
 * The new-town popup stores no such figures and reads the factory's setting on opening.
 */
#include "ui/popups/ui_reset.h"

#include <algorithm>
#include <string>

#include "config/load_parts_of_config.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/culture.h"
#include "engine/io/datetime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/factory.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/feedback/ui_effects.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/boss_point_service.h"
#include "progression/purchase.h"
#include "progression/ticket_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"
#include "ui/hud/town_modifier_text.h"
#include "ui/kit/format.h"
#include "ui/kit/widgets.h"

namespace game {

namespace ui = engine::ui;
using T = TranslationManager;

namespace {

// A reference that yields no label is skipped, so a template may leave texts out.
void SetText(const engine::Ref<ui::Text>& text, const std::string& value) {
    if (ui::Text* t = text.get()) t->set_text(value);
}
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// The table holds paths, so the sprite is loaded here. An attribute without an entry gives null,
// which leaves the picture without a sprite.
engine::SpritePtr SettingIcon(SettingAttribute a) {
    const auto& icons = ResourcesHelper::SettingIcons();
    auto it = icons.find(a);
    return it == icons.end() ? nullptr : engine::Sprites::Load(it->second);
}

}  // namespace

using town_modifiers::FormatTranslation;
using town_modifiers::PercentText;
using town_modifiers::RisesWhenBetter;

// ---------------------------------------------------------------- reset popup

void UIReset::Awake() {
    // The buttons are collected from the children rather than wired by the builder, so a template
    // from elsewhere gets its buttons locked too. Clearing first keeps a repeated call from
    // listing a button twice.
    AllButtons.clear();
    for (ui::Button* b : GetComponentsInChildren<ui::Button>()) {
        AllButtons.emplace_back(b);
        // Buttons with the same name share one entry, and the last one visited wins.
        ButtonByName[b->gameObject()->name()] = b;
    }
    UIPopup<>::Awake();
    // Any of these services may be absent; the pointer is then null, and the methods below check
    // it before use.
    factory_ = ServiceManager::TryGetService<FactoryService>();
    tickets_ = ServiceManager::TryGetService<TicketService>();
    bossPoints_ = ServiceManager::TryGetService<BossPointService>();
    users_ = ServiceManager::TryGetService<UserService>();
    SetText(TutorialBoxText, T::GetTranslation(TranslationKeys::ResetDescription));
    SetText(LevelBoxHeader, T::GetTranslation(TranslationKeys::CurrentLevel));
    SetText(ResetHeader, T::GetTranslation(TranslationKeys::ResetPointsHead));
    SetText(LevelText, T::GetTranslation(TranslationKeys::CurrentEmployees));
    SetText(MoneyText, T::GetTranslation(TranslationKeys::ResetPointsMoney));
    SetText(TrainerBonusText, T::GetTranslation(TranslationKeys::ResetPointsTraining));
    SetText(TotalText, T::GetTranslation(TranslationKeys::ResetPointsTotal));
    // Kept in a field because the button's label switches between this text and the countdown;
    // Update puts it back once the cooldown is over.
    readyText_ = T::GetTranslation(TranslationKeys::ResetButton);
}

// Takes the figures first, then freezes the clock, fills the town part and runs the base opening
// before it writes the payout rows. The Update call at the end fills the reset button's label at
// once instead of a frame later. Without the services the popup still opens, with a default
// payout, a price of 0 and a default setting.
void UIReset::OnOpen(PopupDataPtr data) {
    const UserData* user = users_ ? users_->User() : nullptr;
    const int counter = user ? user->CurrentPremiumResetCounter : 0;
    // The payout is taken once: the figures shown are the ones the reset button pays.
    quote_ = bossPoints_ ? bossPoints_->QuoteReset(counter) : ResetPayout();
    totalGeneratedBossPoints = quote_.PremiumTotal;
    SetText(TotalValue, kit::Amount(quote_.Total));
    costsThisRun = bossPoints_ ? bossPoints_->GetResetPremiumPrice() : 0;
    // The game stands still while the popup is open; the freeze nests with others, so closing
    // never restores a scale that another freeze has meanwhile ended (or leaves it frozen).
    if (!frozen_) {
        // The popup itself is the key, and Thaw releases with the same one. The flag holds an
        // instance to a single freeze, so a second opening without a close in between still needs
        // just one release.
        engine::Time::FreezeTimeScale(this);
        frozen_ = true;
    }
    // Cleared for each opening, because the same instance may have answered a reset before; if it
    // stayed set, both paying buttons would ignore their taps.
    answered_ = false;
    // Makes the next Update write the label even when the reset is ready, since it may still show
    // an old countdown or the template's own text.
    resetTextSet = false;

    const EnviromentSetting setting = factory_ ? factory_->Setting : EnviromentSetting();
    SetText(LevelBoxText, setting.GetName());
    const bool effects = setting.HasEffect();
    SetActive(EffectPart, effects);
    SetActive(NoEffectPart, !effects);
    if (effects) {
        if (PositiveEffectImage) PositiveEffectImage->sprite = SettingIcon(setting.PositiveEffect);
        if (NegativeEffectImage) NegativeEffectImage->sprite = SettingIcon(setting.NegativeEffect);
    }
    if (engine::Animator* animator = Animator()) {
        animator->SetTrigger("Open");
        animator->ResetTrigger("Open");
    }
    UIPopup<>::OnOpen(std::move(data));

    SetText(LevelValue, kit::Amount(quote_.ForEmployees));
    SetText(MoneyValue, kit::Amount(quote_.ForMoney));
    // TicketBoost is a fraction: 0.25 goes to the formatter as 25 and is shown as a percentage.
    SetText(TrainerBonusValue, "+ " + kit::Amount(quote_.TicketBoost * 100.0) + "%");
    ShowPremiumState(counter);
    // Undoes the lock of an earlier opening, since a paid reset closes with its buttons still
    // locked.
    UnlockAllButtons();
    Update();
}

// Redraws what depends on the premium count, on opening and after a purchase. costsThisRun and
// totalGeneratedBossPoints must be up to date before the call, because they are read here and not
// worked out.
void UIReset::ShowPremiumState(int counter) {
    SetText(PremiumResetCostText, kit::Amount(costsThisRun));
    // Without a premium reset the large total stays blank; the payout is then read from the plain
    // total row.
    const std::string total = counter > 0 ? kit::Amount(totalGeneratedBossPoints) : std::string();
    SetText(TotalPremiumResetValue, total);
    // The two labels lie on top of each other and must carry the same string, or the outline would
    // no longer fit the text.
    SetText(TotalPremiumResetOutline, total);
    ShowBossSymbolTop(counter > 0);
    // The sparkle rate grows by 0.5 with each premium reset: a counter of 0 gives none, 3 gives
    // 1.5.
    if (Particles) Particles->emissionRate = static_cast<float>(counter) * 0.5f;
    // The figure is one step ahead of the count: a counter of 0 shows +100%, a counter of 2 shows
    // +300%.
    SetText(PremiumResetButtonText, "+" + std::to_string(counter * 100 + 100) + "%");
}

// Does two separate jobs: it scrolls the rainbow band and keeps the reset button's label current.
// The remaining cooldown is negated before it is formatted, so a span of -90 seconds is shown as
// 90 seconds left.
void UIReset::Update() {
    const UserData* user = users_ ? users_->User() : nullptr;
    // The band moves on unscaled time, because this popup freezes the scaled clock and the rainbow
    // would stand still with it. It starts to move with the first premium reset.
    if (user && user->CurrentPremiumResetCounter > 0 && RainbowText)
        RainbowText->uvRect = {engine::Time::unscaledTime(), 0, 1, 1};
    if (!users_) return;
    if (users_->ResetReady()) {
        // The ready text is written once, not in each frame. The countdown branch clears the flag,
        // so the text comes back after a further cooldown.
        if (!resetTextSet) {
            SetText(ResetButtonText, readyText_);
            resetTextSet = true;
        }
        return;
    }
    // The whole time left, hours included (a cooldown can last longer than a day).
    SetText(ResetButtonText, kit::Countdown(-users_->GetRemainingResetCooldown().TotalSeconds()));
    resetTextSet = false;
}

// The early exits leave the popup open and unchanged, so a tap during the cooldown just has no
// effect.
void UIReset::OnResetClick() {
    if (answered_ || IsClosing() || !users_ || !users_->User() || !users_->ResetReady()) return;
    if (!bossPoints_) return;
    // Locked before anything is paid: a second tap while the popup closes pays nothing.
    answered_ = true;
    LockAllButtons();
    // The payout, the count and the pending reset are taken together; a save before the screen
    // has torn the tower down resets it first, and the stamp keeps the cooldown from here on.
    if (!bossPoints_->PayOutReset(quote_)) {
        // A refused payout has to give the buttons back, or the player would be left with dead
        // buttons while the game stands still.
        answered_ = false;
        UnlockAllButtons();
        return;
    }
    // Stamped after the payout has succeeded, so a refused one starts no cooldown.
    users_->User()->LastReset = engine::DateTime::Now();
    // The animation is optional: without its service the reset is still paid and the popup still
    // closes.
    if (auto* animations = ServiceManager::TryGetService<ScreenAnimationService>()) animations->PlayResetAnimation();
    OnClickClose();
}

// A purchase does not set answered_, so several premium resets can be bought in one opening, each
// at the price last shown.
void UIReset::OnPremiumClick() {
    if (answered_ || IsClosing() || !users_ || !users_->User()) return;
    UserData& user = *users_->User();
    // The price shown is the one paid.
    const PurchaseAnswer answer =
        ItemPurchase::Buy(users_, Quoted(HexavigesimalNumber(costsThisRun), OfferType::HardCurrencyOffer), [&user] {
            // This step is handed to the purchase instead of following it, so the count is tied to
            // the payment; a refused purchase is dealt with further down and adds nothing here
            // itself.
            ++user.CurrentPremiumResetCounter;
            return true;
        });
    if (answer.refusal == PurchaseRefusal::NotEnoughCurrency) {
        // Closing comes first, which also releases the frozen clock before the offer popup is
        // opened.
        OnClickClose();
        users_->OpenNotEnoughPremiumPopup();
        return;
    }
    // Any other refusal keeps the popup open with its figures as they were.
    if (!answer.Allowed()) return;
    const int counter = user.CurrentPremiumResetCounter;
    // Asked again after the purchase, so the next tap is charged the newly shown price. Price and
    // quote must both be renewed before ShowPremiumState, which reads the fields.
    costsThisRun = bossPoints_ ? bossPoints_->GetResetPremiumPrice() : 0;
    // Derived from the quote already held rather than asked for anew, so the payout keeps resting
    // on the figures taken at opening.
    quote_ = quote_.WithPremium(counter);
    totalGeneratedBossPoints = quote_.PremiumTotal;
    ShowPremiumState(counter);
    EventPremiumSuccessful.Invoke();
}

// Both the close and the disable come through here, and one opening may pass through both. The
// flag is cleared before the release, so a second call returns at the top and releases nothing
// twice.
void UIReset::Thaw() {
    if (!frozen_) return;
    frozen_ = false;
    engine::Time::ReleaseTimeScale(this);
}

void UIReset::OnClickClose() {
    Thaw();
    UIPopup<>::OnClickClose();
}

// Covers a popup that is hidden without being closed; the game would otherwise stay frozen with no
// popup on screen to end it.
void UIReset::OnDisable() { Thaw(); }

// Acts on the whole list gathered in Awake, not just on the two buttons that pay, so nothing else
// can be pressed once a reset is being answered.
void UIReset::LockAllButtons() {
    for (const auto& b : AllButtons)
        if (b) b->set_interactable(false);
}

// Enables the reset button during the cooldown as well; OnResetClick checks the cooldown itself.
void UIReset::UnlockAllButtons() {
    for (const auto& b : AllButtons)
        if (b) b->set_interactable(true);
}

// Index 0 is the plain symbol and index 1 the premium one. Each is checked separately, so a
// template with fewer images still works.
void UIReset::ShowBossSymbolTop(bool premium) {
    if (BossPointImages.size() > 0 && BossPointImages[0]) BossPointImages[0]->gameObject()->SetActive(!premium);
    if (BossPointImages.size() > 1 && BossPointImages[1]) BossPointImages[1]->gameObject()->SetActive(premium);
}

// ---------------------------------------------------------------- new-town popup

void UINewTownPopup::Awake() {
    // No base creation step: without a cached animator the popup closes at once.
    SetText(ButtonText, T::GetTranslation(TranslationKeys::Start));
    // Shown by OnOpen in place of the effect rows when the town has no modifiers.
    SetText(NoChangesText, T::GetTranslation(TranslationKeys::NoChangesSetting));
}

// Fills the content before the base opening runs. Either the effect rows or the no-changes part is
// switched on and the other off, so an instance that is opened again for another town shows no
// leftovers.
void UINewTownPopup::OnOpen(PopupDataPtr data) {
    auto* factory = ServiceManager::TryGetService<FactoryService>();
    const EnviromentSetting setting = factory ? factory->Setting : EnviromentSetting();
    SetText(HeadText, setting.GetName());
    if (setting.HasEffect()) {
        SetActive(EffectSpace, true);
        SetActive(EquivalentSpace, false);
        if (PositiveImage) PositiveImage->sprite = SettingIcon(setting.PositiveEffect);
        if (NegativeImage) NegativeImage->sprite = SettingIcon(setting.NegativeEffect);
        // The arrow tells which way the value moves, not whether that is good: a good effect on an
        // attribute that is better when lower points down.
        if (PositiveArrow) PositiveArrow->sprite = RisesWhenBetter(setting.PositiveEffect) ? UpArrow : DownArrow;
        // The same test with the arrows swapped, since a bad effect moves its attribute the other
        // way.
        if (NegativeArrow) NegativeArrow->sprite = RisesWhenBetter(setting.NegativeEffect) ? DownArrow : UpArrow;
        // One EffectValue serves both lines; the flag and the attribute choose the wording.
        SetText(PositiveText, FormatTranslation(TranslationKeys::GetEnviromentEffectKey(true, setting.PositiveEffect),
                                                PercentText(setting.PositiveEffect, setting.EffectValue)));
        SetText(NegativeText, FormatTranslation(TranslationKeys::GetEnviromentEffectKey(false, setting.NegativeEffect),
                                                PercentText(setting.NegativeEffect, setting.EffectValue)));
        // One size for both lines: that of the longer text in the positive text's box.
        ui::Text* positive = PositiveText.get();
        ui::Text* negative = NegativeText.get();
        if (positive && negative) {
            // The measuring borrows the positive label: it is given the longer text, laid out once
            // and then handed its own text back.
            const std::string own = positive->text();
            // Length is counted in bytes, not in drawn width. On a tie the negative text is
            // measured.
            const std::string longer = own.size() > negative->text().size() ? own : negative->text();
            // The layout is brought up to date first, because a label that was just activated may
            // not have its final box yet and the fit depends on that box.
            engine::ui::Canvas::ForceUpdateCanvases();
            int used = 0;
            // Without a canvas nothing is measured; used stays 0 and the error branch below is
            // taken.
            if (positive->canvas()) {
                positive->set_text(longer);
                positive->Layout(positive->PixelsPerUnit(), &used);
                positive->set_text(own);
            }
            // Both labels then keep the maximum size they had.
            if (used <= 0) {
                engine::Log::Error("Failed to generate fit size");
            } else {
                // The fitted size becomes the upper limit of both labels, so the shorter line is
                // not drawn larger than the longer one.
                positive->resizeTextMaxSize = used;
                negative->resizeTextMaxSize = used;
            }
        }
    } else {
        SetActive(EffectSpace, false);
        SetActive(EquivalentSpace, true);
    }
    UIPopup<>::OnOpen(std::move(data));
}

// The event follows the base close, so a handler that opens another popup does so after this one
// has been told to close.
void UINewTownPopup::OnClickClose() {
    UIPopup<>::OnClickClose();
    EventPopupClosed.Invoke();
}

// ---------------------------------------------------------------- templates

namespace {

using engine::Color;
using engine::RectTransform;
using engine::Vector2;

const Color kGold{0.96f, 0.79f, 0.27f, 1};

// Both anchors are the same point and the pivot is the middle, so the position is the distance of
// the box's centre from that point.
RectTransform* At(RectTransform* rt, Vector2 anchor, Vector2 position, Vector2 size) {
    return kit::Place(rt, anchor, anchor, {0.5f, 0.5f}, position, size);
}

// Hangs from the parent's top centre, so y is negative going down: a y of -40 with a height of 80
// covers the first 80 units below the edge.
ui::Text* Line(engine::Transform* parent, const std::string& name, int size, Color colour, Vector2 position,
               Vector2 box, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
               kit::Wrap wrap = kit::Wrap::OneLine) {
    ui::Text* text = kit::Label(parent, name, size, colour, wrap, alignment);
    At(text->rectTransform(), {0.5f, 1}, position, box);
    return text;
}

// Takes no raycasts, so a picture does not swallow taps meant for what lies under it. The sprite
// may be null for pictures that are filled on opening.
ui::Image* Icon(engine::Transform* parent, const std::string& name, engine::SpritePtr sprite, Vector2 position,
                Vector2 size) {
    ui::Image* image = ui::NewImage(name, parent, Color::white(), std::move(sprite));
    image->raycastTarget = false;
    image->preserveAspect = true;
    At(image->rectTransform(), {0.5f, 1}, position, size);
    return image;
}

// Unlike the table in SettingIcon, this one holds sprites and not paths, so nothing is loaded. An
// unknown type gives null.
engine::SpritePtr Offer(OfferType type) {
    const auto& icons = ResourcesHelper::OfferTypeIcons();
    auto it = icons.find(type);
    return it == icons.end() ? nullptr : it->second;
}

/// A row of the payout: its name on the left, its value on the right.
void PayoutRow(engine::Transform* body, const std::string& name, float y, engine::Ref<ui::Text>& label,
               engine::Ref<ui::Text>& value) {
    // Both labels go straight into the popup's fields through the references.
    label = Line(body, name, 22, kit::kInk, {-90, y}, {250, 30}, engine::TextAnchor::MiddleLeft);
    // The last four letters are replaced, so LevelText becomes LevelValue; a row's name must
    // therefore end in Text.
    value = Line(body, name.substr(0, name.size() - 4) + "Value", 22, kit::kInk, {120, y}, {180, 30},
                 engine::TextAnchor::MiddleRight);
    value.get()->fontStyle = engine::FontStyle::Bold;
}

// Builds the popup and assigns its widgets to the fields that the methods above fill. The rows are
// placed by hand: they start at -256 in steps of 34, and the total follows at -364 after a step of
// 40. A new row means moving what lies beneath it.
engine::GameObject* BuildReset(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIReset", parent, {500, 860}, kit::HeaderColour::Blue);
    engine::RectTransform* body = panel.body;
    auto* popup = panel.root->AddComponent<UIReset>();
    panel.title->set_text(T::GetTranslation(TranslationKeys::ResetButton));
    popup->TutorialBoxText = Line(body, "TutorialBoxText", 20, kit::kInk, {0, -40}, {440, 80},
                                  engine::TextAnchor::MiddleCenter, kit::Wrap::Lines);
    // The town.
    ui::Image* town = ui::NewImage("LevelBox", body, Color::white(), kit::KitSprite("card"));
    town->type = ui::Image::Type::Sliced;
    town->raycastTarget = false;
    At(town->rectTransform(), {0.5f, 1}, {0, -140}, {440, 100});
    popup->LevelBoxHeader = Line(town->transform(), "LevelBoxHeader", 16, kit::kInk, {0, -16}, {400, 22});
    popup->LevelBoxText = Line(town->transform(), "LevelBoxText", 26, kit::kInk, {-60, -56}, {280, 40});
    popup->LevelBoxText->fontStyle = engine::FontStyle::Bold;
    engine::GameObject* effects = ui::NewUiObject("EffectPart", town->transform());
    At(static_cast<RectTransform*>(effects->transform()), {1, 0.5f}, {-80, -8}, {140, 64});
    // No sprite yet; OnOpen picks it from the town's setting.
    popup->PositiveEffectImage = Icon(effects->transform(), "PositiveEffectImage", nullptr, {-34, -32}, {56, 56});
    popup->NegativeEffectImage = Icon(effects->transform(), "NegativeEffectImage", nullptr, {34, -32}, {56, 56});
    popup->EffectPart = effects;
    engine::GameObject* plain = ui::NewUiObject("NoEffectPart", town->transform());
    // The same place and size as EffectPart, since OnOpen shows one of the two.
    At(static_cast<RectTransform*>(plain->transform()), {1, 0.5f}, {-80, -8}, {140, 64});
    Icon(plain->transform(), "NoEffectImage", engine::Sprites::Load("Graphics/Effects/ResetScreen/no_changes"),
         {0, -32}, {60, 60});
    popup->NoEffectPart = plain;

    // The payout.
    popup->ResetHeader = Line(body, "ResetHeader", 26, kit::kInk, {0, -218}, {440, 34});
    popup->ResetHeader->fontStyle = engine::FontStyle::Bold;
    PayoutRow(body, "LevelText", -256, popup->LevelText, popup->LevelValue);
    PayoutRow(body, "MoneyText", -290, popup->MoneyText, popup->MoneyValue);
    PayoutRow(body, "TrainerBonusText", -324, popup->TrainerBonusText, popup->TrainerBonusValue);
    PayoutRow(body, "TotalText", -364, popup->TotalText, popup->TotalValue);
    popup->TotalText->fontSize = 24;

    // The premium reset: the rainbow band, the boss-point symbol, the multiplied total, the button.
    auto* rainbow = ui::NewUiObject("RainbowText", body)->AddComponent<ui::RawImage>();
    rainbow->raycastTarget = false;
    At(rainbow->rectTransform(), {0.5f, 1}, {0, -430}, {440, 60});
    if (auto sprite = engine::Sprites::Load("Graphics/Effects/ResetScreen/rainbow"))
        rainbow->texture = sprite->texture();
    popup->RainbowText = rainbow;
    // The order of these two entries matters, as ShowBossSymbolTop addresses them by index. They
    // share one position, and one is shown at a time.
    popup->BossPointImages.emplace_back(
        Icon(body, "BossPointImage0", Offer(OfferType::BossPointOffer), {-170, -430}, {54, 54}));
    popup->BossPointImages.emplace_back(Icon(
        body, "BossPointImage1", engine::Sprites::Load("Graphics/UI/TopBar/boss_premium"), {-170, -430}, {60, 60}));
    // Added before the gold text in the same place, so that it lies beneath it.
    popup->TotalPremiumResetOutline = Line(body, "TotalPremiumResetOutline", 34, kit::kInk, {30, -430}, {300, 50});
    popup->TotalPremiumResetOutline->gameObject()->AddComponent<ui::Outline>()->effectColor = kit::kInk;
    popup->TotalPremiumResetValue = Line(body, "TotalPremiumResetValue", 34, kGold, {30, -430}, {300, 50});
    popup->TotalPremiumResetValue->fontStyle = engine::FontStyle::Bold;
    engine::GameObject* particles = ui::NewUiObject("Particles", body);
    At(static_cast<RectTransform*>(particles->transform()), {0.5f, 1}, {0, -430}, {10, 10});
    auto* system = particles->AddComponent<engine::ParticleSystem>();
    // The game clock is frozen while the popup is open, so sparkles on scaled time would not move.
    system->useUnscaledTime = true;
    system->startLifetime = 1.2f;
    system->startSpeed = 60;
    system->startSize = 18;
    system->startColor = kGold;
    // Nothing is emitted until ShowPremiumState sets a rate from the premium count.
    system->emissionRate = 0;
    system->shapeAngle = 360;
    system->shapeRadius = 140;
    auto* sparkles = particles->AddComponent<SparklingUIParticles>();
    sparkles->raycastTarget = false;
    sparkles->particleSys = system;
    if (auto sprite = engine::Sprites::Load("Graphics/Effects/ResetScreen/particle"))
        sparkles->particleTexture = sprite->texture();
    popup->Particles = system;

    ui::Button* premium = kit::NewButton(body, "PremiumButton", kit::ButtonColour::Orange, {300, 76});
    At(static_cast<RectTransform*>(premium->transform()), {0.5f, 1}, {0, -510}, {300, 76});
    popup->PremiumResetButtonText = kit::ButtonLabel(premium);
    popup->PremiumResetButtonText->gameObject()->set_name("PremiumResetButtonText");
    // The 130 keeps the label clear of the price and its icon: 12 of margin, 74 for the price box
    // and 44 for the icon, which starts where the price box ends, at 86.
    kit::Inset(popup->PremiumResetButtonText->rectTransform(), 16, 8, 130, 8);
    ui::Image* premiumIcon =
        ui::NewImage("PremiumIcon", premium->transform(), Color::white(), Offer(OfferType::HardCurrencyOffer));
    premiumIcon->raycastTarget = false;
    premiumIcon->preserveAspect = true;
    kit::Place(premiumIcon->rectTransform(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-86, 0}, {44, 44});
    popup->PremiumResetCostText = kit::Label(premium->transform(), "PremiumResetCostText", 26, kit::kWhite);
    kit::Place(popup->PremiumResetCostText->rectTransform(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-12, 0}, {74, 50});
    popup->PremiumResetCostText->fontStyle = engine::FontStyle::Bold;
    premium->onClick.Add(popup, &UIReset::OnPremiumClick);

    ui::Button* reset = kit::NewButton(body, "ResetButton", kit::ButtonColour::Green, {340, 90});
    // Hangs from the bottom edge, unlike the rows above, so a change of the panel's height alters
    // the gap between them.
    kit::Place(static_cast<RectTransform*>(reset->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 6}, {340, 90});
    popup->ResetButtonText = kit::ButtonLabel(reset);
    popup->ResetButtonText->gameObject()->set_name("ResetButtonText");
    reset->onClick.Add(popup, &UIReset::OnResetClick);
    panel.close->onClick.Add(popup, &UIReset::OnClickClose);

    panel.root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(kit::PopupAnimation());
    return panel.root;
}

// Does the same for the new-town popup. The start button is the one control wired here to close
// it.
engine::GameObject* BuildNewTown(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UINewTownPopup", parent, {480, 560}, kit::HeaderColour::Blue, false);
    engine::RectTransform* body = panel.body;
    auto* popup = panel.root->AddComponent<UINewTownPopup>();
    popup->HeadText = panel.title;
    popup->UpArrow = engine::Sprites::Load("Graphics/Effects/ResetScreen/arrow_up");
    popup->DownArrow = engine::Sprites::Load("Graphics/Effects/ResetScreen/arrow_down");
    engine::GameObject* effects = ui::NewUiObject("EffectSpace", body);
    // This part and EquivalentSpace both fill the body and overlap, which works because OnOpen
    // shows one at a time.
    static_cast<RectTransform*>(effects->transform())->StretchToParent();
    // Builds one effect row and hands its three widgets back through the references. The prefix
    // gives the objects the names of their fields, such as PositiveArrow.
    auto row = [&](const char* prefix, float y, engine::Ref<ui::Image>& image, engine::Ref<ui::Image>& arrow,
                   engine::Ref<ui::Text>& text) {
        image = Icon(effects->transform(), std::string(prefix) + "Image", nullptr, {-170, y}, {72, 72});
        arrow = Icon(effects->transform(), std::string(prefix) + "Arrow", nullptr, {-110, y}, {40, 40});
        text = Line(effects->transform(), std::string(prefix) + "Text", 22, kit::kInk, {60, y}, {300, 90},
                    engine::TextAnchor::MiddleLeft, kit::Wrap::Lines);
    };
    row("Positive", -70, popup->PositiveImage, popup->PositiveArrow, popup->PositiveText);
    row("Negative", -190, popup->NegativeImage, popup->NegativeArrow, popup->NegativeText);
    popup->EffectSpace = effects;
    engine::GameObject* plain = ui::NewUiObject("EquivalentSpace", body);
    static_cast<RectTransform*>(plain->transform())->StretchToParent();
    Icon(plain->transform(), "NoChangesImage", engine::Sprites::Load("Graphics/Effects/ResetScreen/no_changes"),
         {0, -80}, {100, 100});
    popup->NoChangesText = Line(plain->transform(), "NoChangesText", 22, kit::kInk, {0, -190}, {400, 80},
                                engine::TextAnchor::MiddleCenter, kit::Wrap::Lines);
    popup->EquivalentSpace = plain;
    ui::Button* start = kit::NewButton(body, "StartButton", kit::ButtonColour::Green, {260, 84});
    kit::Place(static_cast<RectTransform*>(start->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 4}, {260, 84});
    popup->ButtonText = kit::ButtonLabel(start);
    popup->ButtonText->gameObject()->set_name("ButtonText");
    start->onClick.Add(popup, &UINewTownPopup::OnClickClose);
    return panel.root;
}

}  // namespace

// A template already known under the path wins, and the one built in code is a fallback. The
// second Load fetches what was just registered; later calls find it at the first.
engine::TemplateRef UIReset::LoadTemplate() {
    if (auto existing = engine::Templates::Load(kTemplatePath)) return existing;
    engine::Templates::Register(kTemplatePath, BuildReset);
    return engine::Templates::Load(kTemplatePath);
}

engine::TemplateRef UINewTownPopup::LoadTemplate() {
    if (auto existing = engine::Templates::Load(kTemplatePath)) return existing;
    engine::Templates::Register(kTemplatePath, BuildNewTown);
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
