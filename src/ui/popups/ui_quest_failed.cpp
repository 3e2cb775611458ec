/*
 * Lets the player finish the expired project for premium currency or give it up. OnOpen writes the
 * texts and the price of the running quest; each button then hands the decision to the quest
 * service, fetched anew at the press, and closes the popup. The popup holds no state of its own
 * between these calls. The builder turns the common one-button message panel into one with two
 * buttons and hides its close button.
 */
#include "ui/popups/ui_quest_failed.h"

#include <string>

#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/popup/popup_style.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/quest_service.h"
#include "ui/kit/format.h"
#include "ui/message_popups.h"

namespace game {

using engine::Color;

namespace {
std::string T(const std::string& key) { return TranslationManager::GetTranslation(key); }
/// What the popup's two buttons offer, under its head.
const std::string kTimeUpDescription = "project_time_up_description";
}  // namespace

void UIQuestFailed::OnOpen(PopupDataPtr data) {
    UIPopup<>::OnOpen(std::move(data));
    auto* quests = ServiceManager::TryGetService<QuestService>();
    std::string price;
    // Without a service or a running quest the price stays empty, and the button shows its label
    // with nothing after it.
    if (quests && quests->RunningQuest) price = kit::Amount(quests->GetPremiumSkipPrice(quests->RunningQuest->QuestId));
    if (HeadText) HeadText->set_text(T(TranslationKeys::ProjectTimeUp));
    if (BodyText) BodyText->set_text(T(kTimeUpDescription));
    if (PriceText) PriceText->set_text(T(TranslationKeys::FinishProject) + " " + price);
    if (CancelText) CancelText->set_text(T(TranslationKeys::SkipProject));
}

// Closes only when the service reports success. After a refusal the popup stays open, so the
// player can try again or give the project up.
void UIQuestFailed::OnPremiumClick() {
    auto* quests = ServiceManager::TryGetService<QuestService>();
    if (quests && quests->CompleteQuestWithPremium()) OnClickClose();
}

// The quest is failed before the popup closes. The popup closes even without a service, so this
// button can't leave the player stuck.
void UIQuestFailed::OnCancelClick() {
    if (auto* quests = ServiceManager::TryGetService<QuestService>()) quests->QuestFailedFull();
    OnClickClose();
}

namespace {

engine::GameObject* BuildQuestFailedPopup(engine::Transform* parent) {
    MessagePanel p = BuildMessagePanel("UIQuestFailed", parent, Color{0.75f, 0.30f, 0.25f, 1});
    auto* popup = p.root->AddComponent<UIQuestFailed>();
    popup->HeadText = p.title;
    popup->BodyText = p.body;
    // Two buttons side by side: complete for premium, give up.
    auto* premiumRect = static_cast<engine::RectTransform*>(p.button->transform());
    // The panel's own button becomes the premium one: it is narrowed and moved left to make room
    // for the second.
    premiumRect->set_sizeDelta({200, 82});
    premiumRect->set_anchoredPosition({-110, 32});
    popup->PriceText = p.buttonLabel;
    engine::ui::Button* cancel =
        engine::ui::NewButton("CancelButton", premiumRect->parent(), "", Color{0.55f, 0.55f, 0.58f, 1});
    auto* cancelRect = static_cast<engine::RectTransform*>(cancel->transform());
    // Anchored to the bottom middle, with the size and height above the edge of the premium
    // button, so the two form a row. Centred at 110 and 200 wide, it covers 10 to 210 right of the
    // middle.
    cancelRect->set_anchorMin({0.5f, 0});
    cancelRect->set_anchorMax({0.5f, 0});
    cancelRect->set_pivot({0.5f, 0});
    cancelRect->set_sizeDelta({200, 82});
    cancelRect->set_anchoredPosition({110, 32});
    // The button was made with an empty label; only its style is set here, and OnOpen writes the
    // text.
    popup->CancelText =
        StyleLabel(cancel->GetComponentInChildren<engine::ui::Text>(true), 24, engine::FontStyle::Bold, Color::white());
    p.close->gameObject()->SetActive(false);
    p.button->onClick.Add(popup, &UIQuestFailed::OnPremiumClick);
    cancel->onClick.Add(popup, &UIQuestFailed::OnCancelClick);
    return p.root;
}

}  // namespace

engine::TemplateRef UIQuestFailed::LoadTemplate() {
    // Registers the built popup only when the path has no template yet, so one registered earlier
    // is kept.
    if (!engine::Templates::Load(kTemplatePath)) engine::Templates::Register(kTemplatePath, BuildQuestFailedPopup);
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
