/*
 * Shows running buffs as entries that count down and unfold a description, and sells buffs on
 * cards in a pane. Builders registered under template paths make the objects, so registration has
 * to come before loading. The pane creates a card per shop buff and listens to its click event; a
 * click carries the card's data to BuyButtonClick, which asks the buff service and then refreshes
 * all cards. Entries share the list allBuffItems, through which opening one folds the others. A
 * separate Triple-A card follows the factory's money event.
 */
#include "ui/hud/buff_items.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/factory.h"
#include "framework/feedback/sound_system.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "progression/buff_service.h"
#include "simulation/factory_service.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/kit/widgets.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;

// ---------------------------------------------------------------- buff bar entry

std::string BuffItem::RemainingText(float remainingSeconds) {
    // The added second makes 59.5 s read 01:00: the entry never shows 00:00 while it runs.
    return kit::ShortCountdown(static_cast<double>(remainingSeconds) + 1);
}

// An entry joins the shared list on its first call, even with a null buff, and listed_ keeps later
// calls from adding it twice.
void BuffItem::SetBuff(InternalBuffs* value) {
    if (!listed_) {
        allBuffItems.push_back(this);
        listed_ = true;
    }
    // Assigned before the null check, so that null detaches the entry: icon and texts keep their
    // last content and UpdateBuff returns early.
    ownBuff = value;
    if (!value) return;
    if (BuffIcon) BuffIcon->sprite = value->BuffSprite;
    if (TimerText)
        TimerText->set_text(value->Type == EffectType::TillReset ? "\u221e" : RemainingText(value->RemainingDuration));
    if (DescriptionText) DescriptionText->set_text(value->Description);
}

// Refreshes the countdown only. Buffs that last until a reset are left out, or their infinity sign
// would be overwritten with a time.
void BuffItem::UpdateBuff() {
    if (!ownBuff || ownBuff->Type == EffectType::TillReset || !TimerText) return;
    TimerText->set_text(RemainingText(ownBuff->RemainingDuration));
}

void BuffItem::OnBuffClick() {
    // Folding the others first leaves at most one description open. The loop runs over a copy, so
    // a change to the shared list meanwhile cannot invalidate it.
    for (BuffItem* other : std::vector<BuffItem*>(allBuffItems))
        if (other != this) other->Contract();
    if (extended) {
        if (Animator) {
            // An Extend trigger not yet consumed would otherwise unfold the entry again after this
            // contraction.
            Animator->ResetTrigger("Extend");
            Animator->SetTrigger("Contract");
        }
        extended = false;
    } else {
        if (Animator) Animator->SetTrigger("Extend");
        extended = true;
    }
}

// The early return matters: a Contract trigger on a folded entry would play the shrink from full
// size. The flag, not the animator, decides what is open, so it changes without an animator too.
void BuffItem::Contract() {
    if (!extended) return;
    if (Animator) {
        Animator->SetTrigger("Contract");
        Animator->ResetTrigger("Extend");
    }
    extended = false;
}

void BuffItem::OnDestroy() {
    // Other entries call Contract on whatever the list holds, so a destroyed entry must leave it.
    // For one that was never listed this does nothing.
    allBuffItems.erase(std::remove(allBuffItems.begin(), allBuffItems.end(), this), allBuffItems.end());
    listed_ = false;
}

// ---------------------------------------------------------------- cards of the buff pane

void BuffItemAnchor::SetBuffData(const ShopBuffs& data) {
    OwnData = data;
    userService_ = ServiceManager::TryGetService<UserService>();
    if (ItemName) ItemName->set_text(data.BuffName);
    if (ItemDescription) ItemDescription->set_text(data.BuffDescription);
    if (ItemPrice) ItemPrice->set_text(kit::Amount(data.Price));
    if (ItemImage) ItemImage->sprite = data.BuffShopSprite;
    // Comes last because it needs both the price in OwnData and the user service looked up above.
    UpdateButton();
}

// Changes only the button's look: green if the price can be paid in the buff's own currency, red
// if not or without a user service. The button still accepts clicks when red; BuyBuff decides
// about the purchase. If the table has no sprite, the current one stays.
void BuffItemAnchor::UpdateButton() {
    if (!ButtonImage) return;
    const bool affordable = userService_ && userService_->CanAfford(OwnData.Price, OwnData.Type);
    const auto& table = affordable ? ResourcesHelper::OfferButtonsGreen() : ResourcesHelper::OfferButtonsRed();
    auto it = table.find(OfferType::HardCurrencyOffer);
    if (it != table.end()) ButtonImage->sprite = it->second;
}

void BuffItemAnchor::OnButtonClick() {
    if (!EventOnButtonClick.empty()) EventOnButtonClick.Invoke(OwnData);
}

void BuffItemAnchorBP::Awake() {
    userService_ = ServiceManager::TryGetService<UserService>();
    buffService_ = ServiceManager::TryGetService<BuffService>();
}

void BuffItemAnchorBP::OnEnable() { UpdateTexts(); }

void BuffItemAnchorBP::Start() { StartRoutine(RefreshRoutine()); }

void BuffItemAnchorBP::OnButtonClick() {
    // The base raises the click event first, so the texts below are read after the listeners have
    // handled the purchase.
    BuffItemAnchor::OnButtonClick();
    UpdateTexts();
}

// A missing service shows a default-constructed number instead of leaving the old text.
void BuffItemAnchorBP::UpdateTexts() {
    if (SCText)
        SCText->set_text(kit::Amount(userService_ ? userService_->GetCurrency(OfferType::SoftCurrencyOffer)
                                                  : HexavigesimalNumber()));
    if (BPText)
        BPText->set_text(kit::Amount(buffService_ ? buffService_->GetBosspointsForTripleA() : HexavigesimalNumber()));
}

engine::Routine BuffItemAnchorBP::RefreshRoutine() {
    // Started once in the card's life: hiding the card ends it; later showings refresh on their own.
    while (true) {
        UpdateTexts();
        co_await engine::WaitForSeconds(0.5);
        // Checked after the wait, so the loop ends when it wakes up on a hidden card, not at the
        // moment of hiding.
        if (!gameObject()->activeInHierarchy()) co_return;
    }
}

void BuffPlaneControllerNew::Awake() {
    // Must precede the loads below, which look the cards up by path. Prefabs already assigned are
    // kept.
    RegisterTemplates();
    buffService_ = ServiceManager::TryGetService<BuffService>();
    if (!BuffObjectPrefab) BuffObjectPrefab = engine::Templates::Load(kCardPath);
    if (!BuffObjectBPPrefab) BuffObjectBPPrefab = engine::Templates::Load(kCardBPPath);
    if (!buffService_) return;
    std::vector<ShopBuffs> buffs;
    // Copied out of the service's table so that they can be sorted by price.
    for (const auto& [id, buff] : buffService_->GetAllShopBuffs()) buffs.push_back(buff);
    // Equal prices keep the table's order, which is that of the shop ids.
    std::stable_sort(buffs.begin(), buffs.end(),
                     [](const ShopBuffs& a, const ShopBuffs& b) { return a.Price < b.Price; });
    engine::Transform* parent = ContentPanel ? ContentPanel.get() : transform();
    for (const ShopBuffs& buff : buffs) {
        // Both templates carry a BuffItemAnchor, the BP one as a derived class, so the code below
        // treats them alike.
        const engine::TemplateRef& tpl = buff.InternalBuffId == 5 ? BuffObjectBPPrefab : BuffObjectPrefab;
        engine::GameObject* go = tpl ? tpl->Instantiate(parent) : nullptr;
        auto* card = go ? go->GetComponent<BuffItemAnchor>() : nullptr;
        if (!card) continue;
        card->SetBuffData(buff);
        card->EventOnButtonClick.Add(this, &BuffPlaneControllerNew::BuyButtonClick);
        allSlots.emplace_back(card);
    }
}

void BuffPlaneControllerNew::UpdateAllButtons() {
    for (const auto& ref : allSlots) {
        BuffItemAnchor* card = ref.get();
        if (!card) continue;
        // Only a buff that lasts until a reset hides its card while active. A timed buff that is
        // running stays on sale, and a hidden card returns at the first refresh after its buff has
        // ended.
        const bool running = card->OwnData.EffectType == EffectType::TillReset && buffService_ &&
                             buffService_->IsBuffActive(card->OwnData.InternalBuffId);
        card->gameObject()->SetActive(!running);
        card->UpdateButton();
    }
}

void BuffPlaneControllerNew::BuyButtonClick(ShopBuffs currentData) {
    // A refused purchase ends here, without sound or refresh.
    if (!buffService_ || !buffService_->BuyBuff(currentData.BuffShopId)) return;
    SoundSystem::PlayBuySound();
    // Paying can make other cards unaffordable, so every card is refreshed and not just the one
    // bought.
    UpdateAllButtons();
}

namespace {

// Builds both card kinds; bossPoints selects the derived component and adds its two amount texts.
engine::GameObject* BuildCard(engine::Transform* parent, bool bossPoints) {
    engine::GameObject* root = ui::NewUiObject(bossPoints ? "BuffItemAnchorBP" : "BuffItemAnchor", parent);
    static_cast<RectTransform*>(root->transform())->set_sizeDelta({220, 300});
    ui::Image* back = ui::NewImage("Card", root->transform(), Color::white(), kit::KitSprite("card"));
    back->type = ui::Image::Type::Sliced;
    back->raycastTarget = false;
    back->rectTransform()->StretchToParent();
    BuffItemAnchor* card = bossPoints ? root->AddComponent<BuffItemAnchorBP>() : root->AddComponent<BuffItemAnchor>();
    card->ItemName = kit::Label(root->transform(), "ItemName", 22, kit::kInk);
    kit::Place(card->ItemName->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {-16, 32});
    card->ItemImage = ui::NewImage("ItemImage", root->transform());
    card->ItemImage->raycastTarget = false;
    card->ItemImage->preserveAspect = true;
    kit::Place(card->ItemImage->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -44}, {96, 96});
    card->ItemDescription = kit::Label(root->transform(), "ItemDescription", 16, kit::kInk, kit::Wrap::Lines);
    // On the 300-high card this spans 76 to 156 from the bottom: 8 above the buy button's top at
    // 68, and 4 below the picture, whose lower edge is at 300 - 44 - 96 = 160.
    kit::Place(card->ItemDescription->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 76}, {-16, 80});
    ui::Button* buy = ui::NewButton("BuyButton", root->transform(), "");
    kit::Place(static_cast<RectTransform*>(buy->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 8}, {160, 60});
    card->ButtonImage = buy->GetComponent<ui::Image>();
    // Removes the label NewButton made. This has to happen before ItemPrice is added, or the price
    // would be destroyed with it.
    for (ui::Text* t : buy->GetComponentsInChildren<ui::Text>(true)) engine::Object::Destroy(t->gameObject());
    card->ItemPrice = kit::Label(buy->transform(), "ItemPrice", 24, kit::kWhite);
    kit::Inset(card->ItemPrice->rectTransform(), 48, 4, 8, 4);
    buy->onClick.Add(card, &BuffItemAnchor::OnButtonClick);
    if (auto* bp = dynamic_cast<BuffItemAnchorBP*>(card)) {
        bp->SCText = kit::Label(root->transform(), "SCText", 16, kit::kInk);
        kit::Place(bp->SCText->rectTransform(), {0, 0}, {0.5f, 0}, {0.5f, 0}, {0, 150}, {-8, 24});
        bp->BPText = kit::Label(root->transform(), "BPText", 16, kit::kInk);
        kit::Place(bp->BPText->rectTransform(), {0.5f, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {-8, 24});
    }
    return root;
}

// Built on the first call and shared by all entries. The trigger names must match those BuffItem
// sets, and "Description" must match the child's name in BuildEntry.
engine::AnimatorControllerPtr EntryController() {
    static const engine::AnimatorControllerPtr c = [] {
        auto c = std::make_shared<engine::AnimatorController>("BuffItem");
        using engine::AnimatedProperty;
        using engine::AnimationCurve;
        // Folded, the description is hidden, not only shrunk.
        c->AddState("Folded", 1, true)
            .Curve(AnimatedProperty::Active, AnimationCurve::Constant(0, 1, 0), "Description");
        // Active is 1 from the start of the state, since the folded panel is inactive and its
        // growth would not be seen.
        c->AddState("Extend", 0.15f)
            .Curve(AnimatedProperty::Active, AnimationCurve::Constant(0, 0.15f, 1), "Description")
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::EaseInOut(0, 0, 0.15f, 1), "Description");
        c->AddState("Unfolded", 1, true)
            .Curve(AnimatedProperty::Active, AnimationCurve::Constant(0, 1, 1), "Description")
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::Constant(0, 1, 1), "Description");
        // Has no Active curve: the panel stays visible while it shrinks, and Folded hides it once
        // the 0.12 s are over.
        c->AddState("Contract", 0.12f)
            .Curve(AnimatedProperty::ScaleUniform, AnimationCurve::EaseInOut(0, 1, 0.12f, 0), "Description");
        c->AddExitTransition("Extend", "Unfolded");
        c->AddExitTransition("Contract", "Folded");
        c->AddTriggerTransition("", "Extend", "Extend");
        c->AddTriggerTransition("", "Contract", "Contract");
        return c;
    }();
    return c;
}

engine::GameObject* BuildEntry(engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("BuffItem", parent);
    static_cast<RectTransform*>(root->transform())->set_sizeDelta({50, 56});
    ui::Button* button = ui::NewButton("BuffButton", root->transform(), "");
    // As on the cards, the button's own label goes before TimerText is created under the same
    // button.
    for (ui::Text* t : button->GetComponentsInChildren<ui::Text>(true)) engine::Object::Destroy(t->gameObject());
    if (auto* image = button->GetComponent<ui::Image>())
        image->sprite = engine::Sprites::Load("Graphics/UI/TopBar/buff_entry");
    static_cast<RectTransform*>(button->transform())->StretchToParent();
    auto* item = root->AddComponent<BuffItem>();
    item->BuffIcon = ui::NewImage("BuffIcon", button->transform());
    item->BuffIcon->raycastTarget = false;
    item->BuffIcon->preserveAspect = true;
    kit::Place(item->BuffIcon->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -3}, {36, 36});
    item->TimerText = kit::Label(button->transform(), "TimerText", 13, kit::kWhite);
    item->TimerText->fontStyle = engine::FontStyle::Bold;
    kit::Place(item->TimerText->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 1}, {-2, 17});
    // The description hangs below the entry and unfolds over the screen.
    ui::Image* panel = ui::NewImage("Description", root->transform(), Color::white(), kit::KitSprite("panel"));
    panel->type = ui::Image::Type::Sliced;
    panel->raycastTarget = false;
    // Hung by its top left corner from the entry's bottom left: it covers 4 to 80 units below and
    // reaches 170 past the 50-wide entry's right edge.
    kit::Place(panel->rectTransform(), {0, 0}, {0, 0}, {0, 1}, {0, -4}, {220, 76});
    // Starts in the pose of the Folded state, so nothing flashes up before the animator first
    // runs.
    panel->transform()->set_localScale({0, 0, 0});
    panel->gameObject()->SetActive(false);
    item->DescriptionText = kit::Label(panel->transform(), "DescriptionText", 16, kit::kInk, kit::Wrap::Lines);
    kit::Inset(item->DescriptionText->rectTransform(), 10, 8, 10, 8);
    auto* animator = root->AddComponent<engine::Animator>();
    animator->set_runtimeAnimatorController(EntryController());
    // Lets the description fold and unfold while the game's time scale is 0.
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    item->Animator = animator;
    button->onClick.Add(item, &BuffItem::OnBuffClick);
    return root;
}

}  // namespace

void BuffItem::RegisterTemplate() {
    // Repeated calls do nothing, and a template already registered under this path is kept.
    if (!engine::Templates::Load(kTemplatePath)) engine::Templates::Register(kTemplatePath, BuildEntry);
}

void BuffPlaneControllerNew::RegisterTemplates() {
    // The builder receives only the parent, so each lambda fixes the card kind for its path.
    if (!engine::Templates::Load(kCardPath))
        engine::Templates::Register(kCardPath, [](engine::Transform* p) { return BuildCard(p, false); });
    if (!engine::Templates::Load(kCardBPPath))
        engine::Templates::Register(kCardBPPath, [](engine::Transform* p) { return BuildCard(p, true); });
}

// ---------------------------------------------------------------- Triple-A card of the premium plane

void TripleABuffItem::Awake() {
    factoryService_ = ServiceManager::TryGetService<FactoryService>();
    buffService_ = ServiceManager::TryGetService<BuffService>();
    // RemoveThenAdd keeps a single subscription even if this handler was already registered. The
    // texts are first written when the event is next raised.
    if (factoryService_) factoryService_->EventMoneyChanged.RemoveThenAdd(this, &TripleABuffItem::UpdateText);
}

void TripleABuffItem::OnDestroy() {
    // Unsubscribes only if the stored service is still the registered one; after a replacement or
    // removal the pointer may no longer be valid and is compared, not followed.
    if (factoryService_ && ServiceManager::TryGetService<FactoryService>() == factoryService_)
        factoryService_->EventMoneyChanged.Remove(this, &TripleABuffItem::UpdateText);
}

// Boss points are read again on each money change, so a change in them alone shows only with the
// next money event.
void TripleABuffItem::UpdateText(HexavigesimalNumber money) {
    if (SCText) SCText->set_text(kit::Amount(money));
    if (BPText)
        BPText->set_text(kit::Amount(buffService_ ? buffService_->GetBosspointsForTripleA() : HexavigesimalNumber()));
}

}  // namespace game
