/*
 * Shows one reward and raises the claim event at most once per opening, whether the popup is left
 * by claiming, by closing or by being hidden. OnOpen drops the handlers of the previous opening,
 * so a listener has to subscribe after it. The flag claimRaised_ stops a second claim, and the
 * counter openings_ reveals that a handler opened the popup again during the claim.
 */
#include "ui/popups/ui_quest_reward.h"

#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "framework/popup/popup_module.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "ui/message_popups.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;

void UIQuestReward::OnOpen(PopupDataPtr data) {
    UIPopup<QuestRewardData>::OnOpen(std::move(data));
    // Handlers left from an earlier reward must not receive this opening's claim.
    EventClaimClick.Clear();
    claimRaised_ = false;
    ++openings_;
    const auto& d = Data();
    // Without data the popup can't be closed by its close button, but the claim button works.
    const bool allowClosing = d && d->AllowClosing;
    const bool preview = d && d->DisableClaimButton;
    if (CloseButton) CloseButton->gameObject()->SetActive(allowClosing);
    // Written in both cases, because the same object may be opened later with the other setting.
    gameObject()->set_tag(allowClosing ? "UI" : PopupModule::kIgnoreEscCloseTag);
    if (ClaimButton) ClaimButton->set_interactable(!preview);
    if (ClaimButtonOutline) {
        // The normal colour is remembered once, before the first overwrite. Read at each opening,
        // it would be the inactive colour after a preview, and the button would stay grey from
        // then on.
        if (!outlineKnown_) {
            claimOutline_ = ClaimButtonOutline->color;
            outlineKnown_ = true;
        }
        ClaimButtonOutline->color = preview ? kInactiveOutline : claimOutline_;
    }
    if (DescriptionText)
        DescriptionText->set_text(TranslationManager::GetTranslation(TranslationKeys::QuestRewardDescription));
    // A missing reward clears picture and text, so nothing of an earlier reward remains.
    const QuestReward_Base* reward = d ? d->Reward.get() : nullptr;
    if (RewardImage) RewardImage->sprite = reward ? reward->GetRewardImage() : nullptr;
    if (RewardText) RewardText->set_text(reward ? reward->GetRewardText() : std::string());
}

// Returns whether the caller may close the popup. The flag is set before the event, so a handler
// that closes or hides the popup does not raise the claim again.
bool UIQuestReward::RaiseClaimOnce() {
    // Taken before the handlers run: if this is opening 4 and a handler opens the popup again,
    // openings_ is 5 afterwards and the two differ.
    const int opening = openings_;
    if (!claimRaised_) {
        claimRaised_ = true;
        EventClaimClick.Invoke();
    }
    // A handler may have opened this popup again for the next reward: that opening keeps its
    // own handlers and stays open.
    if (opening != openings_) return false;
    EventClaimClick.Clear();
    return true;
}

void UIQuestReward::OnClaimClick() {
    const auto& d = Data();
    if (d && d->DisableClaimButton) return;
    if (RaiseClaimOnce()) UIPopup<QuestRewardData>::OnClickClose();
}

// Leaving through the close button counts as claiming, in a preview too.
void UIQuestReward::OnClickClose() {
    if (RaiseClaimOnce()) UIPopup<QuestRewardData>::OnClickClose();
}

// Covers hiding without a press, so the listener still gets its claim. After a normal claim or
// close the flag is already set and nothing happens.
void UIQuestReward::OnDisable() {
    if (claimRaised_ || EventClaimClick.empty()) return;
    claimRaised_ = true;
    EventClaimClick.Invoke();
    EventClaimClick.Clear();
}

namespace {

engine::GameObject* BuildQuestRewardPopup(engine::Transform* parent) {
    MessagePanel p = BuildMessagePanel("UIQuestReward", parent, Color{0.85f, 0.60f, 0.15f, 1});
    auto* popup = p.root->AddComponent<UIQuestReward>();
    popup->DescriptionText = p.title;
    // The picture above the amount text (the panel's body).
    ui::Image* image = ui::NewImage("RewardImage", p.body->transform()->parent(), Color::white());
    RectTransform* imageRect = image->rectTransform();
    imageRect->set_sizeDelta({120, 120});
    imageRect->set_anchoredPosition({0, 40});
    image->preserveAspect = true;
    popup->RewardImage = image;
    // The amount between the claim button and the picture (which lies 20 units under the middle).
    p.body->rectTransform()->set_anchorMin({0, 0});
    p.body->rectTransform()->set_anchorMax({1, 0.5f});
    // The top offset of -24 below the middle keeps the amount 4 units clear of the picture, and 94
    // from the bottom leaves room for the claim button.
    p.body->rectTransform()->set_offsetMin({34, 94});
    p.body->rectTransform()->set_offsetMax({-34, -24});
    popup->RewardText = p.body;
    p.buttonLabel->set_text(TranslationManager::GetTranslation(TranslationKeys::Claim));
    popup->ClaimButton = p.button;
    // This is the button's own image, so the inactive colour in OnOpen tints the whole button.
    popup->ClaimButtonOutline = p.button->GetComponent<ui::Image>();
    popup->CloseButton = p.close;
    p.button->onClick.Add(popup, &UIQuestReward::OnClaimClick);
    p.close->onClick.Add(popup, &UIQuestReward::OnClickClose);
    return p.root;
}

}  // namespace

engine::TemplateRef UIQuestReward::LoadTemplate() {
    if (!engine::Templates::Load(kTemplatePath)) engine::Templates::Register(kTemplatePath, BuildQuestRewardPopup);
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
