/*
 * Fills the popup from the running mini quest and sells the shop buff that matches its kind of
 * goal. No quest is stored: each step asks the service again through RunningQuest and copes with
 * there being none. OnOpen sets the pictures and texts, subscribes to the progress event and then
 * draws the first progress and the buff offer itself. From there UpdateQuestProgress runs on the
 * event and UpdateBuffPart after a purchase, until disabling or the end of the close animation
 * drops the subscription. The second half builds the default template and wires its buttons.
 */
#include "ui/popups/ui_mini_quests.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/log.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/buff_service.h"
#include "progression/goody_box_behaviour.h"
#include "progression/mini_quest.h"
#include "progression/mini_quest_service.h"
#include "progression/quest_reward.h"
#include "simulation/tutorial_gates.h"
#include "simulation/user_service.h"
#include "ui/kit/format.h"
#include "ui/kit/widgets.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;
using engine::Vector2;

namespace {

// Replaces the first occurrence alone and leaves a text without the placeholder as it is, so a
// translation may omit one.
void Fill(std::string& text, const std::string& placeholder, const std::string& value) {
    if (auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
}

// Null both when the service is not registered and when it has no running quest; callers treat the
// two alike.
MiniQuest* RunningQuest() {
    auto* service = ServiceManager::TryGetService<MiniQuestService>();
    return service ? service->Running() : nullptr;
}

// Uses find, so a missing key gives a null sprite and the shared resource tables are not changed.
template <class Table, class Key>
engine::SpritePtr Lookup(const Table& table, const Key& key) {
    auto it = table.find(key);
    return it == table.end() ? nullptr : it->second;
}

}  // namespace

// The translation key is built from the trigger's name in lower case, so renaming an enum value
// also changes the key it needs: "Hire" leads to "mini_quest_description_hire".
std::string UIMiniQuests::GoalDescription(const MiniQuest& quest) {
    std::string kind(EnumName(quest.Trigger));
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values, which a plain char can hold.
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string text = TranslationManager::GetTranslation("mini_quest_description_" + kind);
    Fill(text, "{0}", kit::Amount(quest.GoalValue));
    if (quest.Trigger == MiniQuestTrigger::Hire && quest.EmployeeExtraTrigger != Employee::Default)
        Fill(text, "{1}",
             TranslationManager::GetTranslation(TranslationKeys::GetEmployeeTranslation(quest.EmployeeExtraTrigger)));
    // A role placeholder without a role (a hire of anyone) goes with the blank before it.
    Fill(text, " {1}", "");
    // Catches a placeholder with no blank before it, such as one at the start of the text. With a
    // goal of 3 and no role, "Hire {0} {1}" has become "Hire 3" one step earlier, and this call
    // finds nothing.
    Fill(text, "{1}", "");
    return text;
}

// An empty text, or no reward, stays empty rather than turning into a lone "x". For the rest the
// "x" is put in front first and a double one cut back afterwards: "5" becomes "x5", while "x5"
// becomes "xx5" and then "x5" again.
std::string UIMiniQuests::RewardLine(const QuestReward_Base* reward) {
    std::string text = reward ? reward->GetRewardText() : std::string();
    if (text.empty()) return text;
    if (dynamic_cast<const QuestReward_Other*>(reward)) return text;
    text = "x" + text;
    if (text.rfind("xx", 0) == 0) text.erase(0, 1);
    return text;
}

void UIMiniQuests::Awake() {
    if (HeadText) HeadText->set_text(TranslationManager::GetTranslation(TranslationKeys::MiniQuestHead));
    if (RewardHead) RewardHead->set_text(TranslationManager::GetTranslation(TranslationKeys::Reward));
}

void UIMiniQuests::OnOpen(PopupDataPtr data) {
    UIPopup<>::OnOpen(std::move(data));
    MiniQuest* quest = RunningQuest();
    // With no quest the texts and the bar are emptied, and the method leaves before subscribing,
    // as there is no progress to follow.
    if (!quest) {
        if (QuestDescription) QuestDescription->set_text("");
        if (RewardAmount) RewardAmount->set_text("");
        if (ProgressText) ProgressText->set_text("");
        if (FillBar) FillBar->fillAmount = 0;
        return;
    }
    // A hire for a particular role shows that role's icon; a hire of anyone falls through to the
    // general picture for its kind.
    if (quest->Trigger == MiniQuestTrigger::Hire && quest->EmployeeExtraTrigger != Employee::Default) {
        const auto& icons = ResourcesHelper::EmployeeIcons();
        auto it = icons.find(quest->EmployeeExtraTrigger);
        if (QuestImage) QuestImage->sprite = it != icons.end() ? engine::Sprites::Load(it->second) : nullptr;
    } else {
        // SetQuestImage throws for a kind it does not know. Caught here, that costs the picture
        // alone, and the reward, goal and progress below are still filled in.
        try {
            SetQuestImage(quest->Trigger);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Mini-quest popup: ") + e.what());
        }
    }
    if (RewardAmount) RewardAmount->set_text(RewardLine(quest->Reward.get()));
    if (RewardImage) RewardImage->sprite = quest->RewardSprite;
    if (QuestDescription) QuestDescription->set_text(GoalDescription(*quest));
    if (auto* service = ServiceManager::TryGetService<MiniQuestService>())
        service->EventQuestProgressChanged.RemoveThenAdd(this, &UIMiniQuests::UpdateQuestProgress);
    // The event reports changes from now on, so the progress reached before opening has to be
    // drawn by hand.
    UpdateQuestProgress(quest->GetProgress());
    UpdateBuffPart();
}

// Picks the picture by kind of goal. A picture missing from its table clears the image, whereas an
// unknown kind throws before the assignment and leaves the old one in place.
void UIMiniQuests::SetQuestImage(MiniQuestTrigger trigger) {
    engine::SpritePtr sprite;
    switch (trigger) {
        case MiniQuestTrigger::Level:
            sprite = Lookup(ResourcesHelper::BossShopPaths(), std::string("LevelBoost"));
            break;
        case MiniQuestTrigger::Hire:
            sprite = Lookup(ResourcesHelper::OfferTypeIcons(), OfferType::ScienceOffer);
            break;
        case MiniQuestTrigger::Box:
            // Set by the template builder, not looked up here, so a template from elsewhere has to
            // supply it for box quests.
            sprite = BoxRewardSprite;
            break;
        case MiniQuestTrigger::BP:
            sprite = Lookup(ResourcesHelper::OfferTypeIcons(), OfferType::BossPointOffer);
            break;
        case MiniQuestTrigger::SC:
            sprite = Lookup(ResourcesHelper::OfferTypeIcons(), OfferType::SoftCurrencyOffer);
            break;
        case MiniQuestTrigger::Science:
            sprite = Lookup(ResourcesHelper::BossShopPaths(), std::string("ScienceBoost"));
            break;
        case MiniQuestTrigger::Machine:
            // Our art has the machine itself where no icon of its own is drawn.
            sprite = engine::Sprites::Load("Graphics/SpecialAdditions/icn_automat");
            if (!sprite) sprite = engine::Sprites::Load("Graphics/SpecialAdditions/automat");
            break;
        case MiniQuestTrigger::Spy:
            sprite = ResourcesHelper::GetHeightGoalSprite(HeightUnlockId::unlock_spy);
            break;
        default:
            throw std::out_of_range("trigger");
    }
    if (QuestImage) QuestImage->sprite = sprite;
}

// The value passed in drives the bar alone; the text is read from the quest, so 3 reached of 10 is
// built from currentValue and GoalValue as "3 / 10". If no quest is running any more, the text is
// emptied.
void UIMiniQuests::UpdateQuestProgress(float value) {
    if (FillBar) FillBar->fillAmount = kit::Fill(value);
    const MiniQuest* quest = RunningQuest();
    if (ProgressText)
        ProgressText->set_text(quest ? kit::Amount(quest->currentValue) + " / " + kit::Amount(quest->GoalValue)
                                     : std::string());
}

void UIMiniQuests::UpdateBuffPart() {
    // This method runs again after a purchase, so it first undoes a disabling from an earlier
    // pass; the branches below then switch the button off where needed.
    if (BuffPurchaseButton) BuffPurchaseButton->set_interactable(true);
    const MiniQuest* quest = RunningQuest();
    auto* buffs = ServiceManager::TryGetService<BuffService>();
    const ShopBuffs* offer = nullptr;
    if (quest && buffs) {
        try {
            // A kind without a buff is expected to surface as an exception; it leaves offer null
            // and takes the same way out as having no quest.
            offer = &buffs->GetBuffForQuestTrigger(quest->Trigger);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Mini-quest popup: ") + e.what());
        }
    }
    if (!offer) {
        if (BuffPurchasePrice) BuffPurchasePrice->set_text("");
        if (BuffPurchaseButton) BuffPurchaseButton->set_interactable(false);
        return;
    }
    if (BuffPurchasePrice) BuffPurchasePrice->set_text(kit::Amount(offer->Price));
    if (BuffShopIcon) BuffShopIcon->sprite = offer->BuffShopSprite;
    if (BuffEffectIcon) BuffEffectIcon->sprite = offer->EffectSprite;
    auto* users = ServiceManager::TryGetService<UserService>();
    // Being able to pay changes the colours, not whether the button reacts: a red button can still
    // be clicked and the click goes on to BuyBuff. Without a user service the offer counts as not
    // affordable.
    const bool affordable = users && users->CanAfford(offer->Price, OfferType::HardCurrencyOffer);
    if (BuffPurchaseButtonImage)
        BuffPurchaseButtonImage->sprite =
            Lookup(affordable ? ResourcesHelper::OfferButtonsGreen() : ResourcesHelper::OfferButtonsRed(),
                   OfferType::HardCurrencyOffer);
    if (BuffPurchaseOutline)
        BuffPurchaseOutline->effectColor =
            affordable ? ResourcesHelper::PurchaseGreen() : ResourcesHelper::PurchaseRed();
    // Has to stay last, because it overrides the price, button picture and interactable state set
    // above. OnBuffPurchaseClick tests the same flag, so changing the gate means changing both
    // places.
    if (!TutorialGates::Done) {
        if (BuffPurchasePrice) BuffPurchasePrice->set_text("");
        if (BuffPurchaseButtonImage) BuffPurchaseButtonImage->sprite = ResourcesHelper::GrayButton();
        if (BuffPurchaseButton) BuffPurchaseButton->set_interactable(false);
    }
}

// Looks the offer up again instead of keeping the one shown, so what is bought belongs to the
// quest running at the click. The catch covers the lookup and the purchase alike.
void UIMiniQuests::OnBuffPurchaseClick() {
    const MiniQuest* quest = RunningQuest();
    auto* buffs = ServiceManager::TryGetService<BuffService>();
    if (!quest || !buffs || !TutorialGates::Done) return;
    try {
        buffs->BuyBuff(buffs->GetBuffForQuestTrigger(quest->Trigger).BuffShopId);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Mini-quest popup: ") + e.what());
    }
    // Redrawn after a failure too, since the hard currency left decides the colours.
    UpdateBuffPart();
}

// Can run twice for one closing, from OnDisable and from OnCloseAnimFinished, and also after an
// opening without a quest that added no handler.
void UIMiniQuests::Unsubscribe() {
    if (auto* service = ServiceManager::TryGetService<MiniQuestService>())
        service->EventQuestProgressChanged.Remove(this, &UIMiniQuests::UpdateQuestProgress);
}

void UIMiniQuests::OnDisable() { Unsubscribe(); }

void UIMiniQuests::OnCloseAnimFinished() {
    // Done before the base finishes the closing, so no progress event reaches the popup during or
    // after that step.
    Unsubscribe();
    UIPopup<>::OnCloseAnimFinished();
}

namespace {

// Positions are measured from the top centre of the parent to the centre of the picture, so a
// negative y goes down: at y -70 with height 100 it covers 20 to 120 below the top edge. Raycasts
// are off so that a picture does not take clicks meant for a control.
ui::Image* Pic(engine::Transform* parent, const std::string& name, Vector2 pos, Vector2 size,
               Color colour = Color::white()) {
    ui::Image* image = ui::NewImage(name, parent, colour);
    kit::Place(image->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, pos, size);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

ui::Text* Text(engine::Transform* parent, const std::string& name, int size, Vector2 pos, Vector2 box,
               kit::Wrap wrap = kit::Wrap::OneLine) {
    ui::Text* t = kit::Label(parent, name, size, kit::kInk, wrap);
    kit::Place(t->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, pos, box);
    return t;
}

engine::GameObject* BuildMiniQuests(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIMiniQuests", parent, {480, 700}, kit::HeaderColour::Blue);
    auto* popup = panel.root->AddComponent<UIMiniQuests>();
    engine::Transform* b = panel.body;
    popup->HeadText = panel.title;
    popup->QuestImage = Pic(b, "QuestImage", {-150, -70}, {100, 100});
    popup->QuestDescription = Text(b, "QuestDescription", 22, {60, -70}, {300, 110}, kit::Wrap::Lines);
    ui::Image* back = Pic(b, "FillBarBack", {0, -160}, {400, 34}, Color{0.72f, 0.72f, 0.76f, 1});
    // Pic keeps the proportions of its sprite, but the bar's back has to take up its full 400 by
    // 34.
    back->preserveAspect = false;
    ui::Image* fill = ui::NewImage("FillBar", back->transform(), Color{0.33f, 0.68f, 0.35f, 1});
    // The fill covers its back completely and is cut by fillAmount: at 0.5, 200 of the 400 units
    // show.
    fill->rectTransform()->StretchToParent();
    fill->type = ui::Image::Type::Filled;
    fill->fillMethod = ui::Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    popup->FillBar = fill;
    popup->ProgressText = kit::Label(back->transform(), "ProgressText", 20, kit::kInk);
    popup->RewardHead = Text(b, "RewardHead", 24, {0, -220}, {300, 32});
    popup->RewardImage = Pic(b, "RewardImage", {-50, -290}, {90, 90});
    popup->RewardAmount = Text(b, "RewardAmount", 26, {70, -290}, {160, 40});
    popup->BuffShopIcon = Pic(b, "BuffShopIcon", {-150, -420}, {90, 90});
    // Overlaps the lower right corner of the shop icon on purpose of layout: that icon ends at x
    // -105 and y -465, and this one begins at x -130 and y -430.
    popup->BuffEffectIcon = Pic(b, "BuffEffectIcon", {-110, -450}, {40, 40});
    kit::PriceButton* price = kit::NewPriceButton(b, "BuffPurchaseButton", {220, 80});
    kit::Place(static_cast<RectTransform*>(price->transform()), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {60, -420},
               {220, 80});
    popup->BuffPurchaseButton = price->button;
    popup->BuffPurchaseButtonImage = price->image;
    popup->BuffPurchasePrice = price->priceText;
    popup->BuffPurchaseOutline = price->outline;
    // Loaded once at building for SetQuestImage, which shows it for quests about boxes.
    popup->BoxRewardSprite = engine::Sprites::Load(GoodyBoxBehaviour::kSpritePath);
    price->button->onClick.Add(popup, &UIMiniQuests::OnBuffPurchaseClick);
    panel.close->onClick.Add(popup, &UIMiniQuests::OnClickClose);
    return panel.root;
}

}  // namespace

// Registers under the path the quest service holds, and leaves a template already there untouched,
// so calling it repeatedly is harmless.
engine::TemplateRef UIMiniQuests::LoadTemplate() {
    if (!engine::Templates::Load(MiniQuestService::kPopupPath))
        engine::Templates::Register(MiniQuestService::kPopupPath, BuildMiniQuests);
    return engine::Templates::Load(MiniQuestService::kPopupPath);
}

}  // namespace game
