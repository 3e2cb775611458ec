#include "ui/popups/ui_mini_quests.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/log.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "progression/buff_service.h"
#include "progression/mini_quest.h"
#include "progression/mini_quest_service.h"
#include "ui/message_popups.h"

namespace game {

namespace ui = engine::ui;

std::string UIMiniQuests::GoalDescription(const MiniQuest& quest) {
    std::string kind(EnumName(quest.Trigger));
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string text = TranslationManager::GetTranslation("mini_quest_description_" + kind);
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, quest.GoalValue.ToString());
    return text;
}

void UIMiniQuests::OnOpen(PopupDataPtr data) {
    UIPopup<>::OnOpen(std::move(data));
    if (HeadText) HeadText->set_text(TranslationManager::GetTranslation(TranslationKeys::MiniQuestHead));
    auto* service = ServiceManager::TryGetService<MiniQuestService>();
    ShowQuest(service ? service->Running() : nullptr);
}

void UIMiniQuests::ShowQuest(const MiniQuest* quest) {
    if (GoalText) GoalText->set_text(quest ? GoalDescription(*quest) : std::string());
    if (ProgressText)
        ProgressText->set_text(quest ? quest->currentValue.ToString() + " / " + quest->GoalValue.ToString() : std::string());
    if (RewardImage) RewardImage->sprite = quest ? quest->RewardSprite : nullptr;
    if (RewardText) RewardText->set_text(quest && quest->Reward ? quest->Reward->GetRewardText() : std::string());
    const ShopBuffs* offer = nullptr;
    if (auto* buffs = quest ? ServiceManager::TryGetService<BuffService>() : nullptr) {
        try {
            offer = &buffs->GetBuffForQuestTrigger(quest->Trigger);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Mini-quest popup: ") + e.what());
        }
    }
    if (OfferText) OfferText->set_text(offer ? offer->BuffName : std::string());
    if (OfferImage) OfferImage->sprite = offer ? offer->BuffShopSprite : nullptr;
}

namespace {

ui::Image* Picture(engine::Transform* panel, const char* name, engine::Vector2 at, engine::Vector2 size) {
    ui::Image* image = ui::NewImage(name, panel, engine::Color::white());
    image->rectTransform()->set_sizeDelta(size);
    image->rectTransform()->set_anchoredPosition(at);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

ui::Text* Line(engine::Transform* panel, const char* name, const ui::Text* like, int size, engine::Vector2 at,
               engine::Vector2 box) {
    ui::Text* text = ui::NewText(name, panel, "", size);
    text->fontStyle = like->fontStyle;
    text->color = like->color;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    text->rectTransform()->set_sizeDelta(box);
    text->rectTransform()->set_anchoredPosition(at);
    return text;
}

engine::GameObject* BuildMiniQuests(engine::Transform* parent) {
    MessagePanel p = BuildMessagePanel("UIMiniQuests", parent, engine::Color{0.55f, 0.40f, 0.80f, 1});
    auto* popup = p.root->AddComponent<UIMiniQuests>();
    engine::Transform* panel = p.body->transform()->parent();
    popup->HeadText = p.title;
    p.body->rectTransform()->set_offsetMin({34, 250});
    p.body->rectTransform()->set_offsetMax({-34, -100});
    popup->GoalText = p.body;
    popup->ProgressText = p.footnote;
    popup->RewardImage = Picture(panel, "RewardImage", {-90, 0}, {90, 90});
    popup->RewardText = Line(panel, "RewardText", p.body, 24, {-90, -62}, {150, 30});
    popup->OfferImage = Picture(panel, "OfferImage", {90, 0}, {90, 90});
    popup->OfferText = Line(panel, "OfferText", p.body, 18, {90, -62}, {170, 30});
    p.buttonLabel->set_text(TranslationManager::GetTranslation(TranslationKeys::OK));
    p.button->onClick.Add(popup, &UIMiniQuests::OnConfirmClick);
    if (p.close) p.close->onClick.Add(popup, &UIMiniQuests::OnConfirmClick);
    return p.root;
}

}  // namespace

engine::TemplateRef UIMiniQuests::LoadTemplate() {
    if (!engine::Templates::Load(MiniQuestService::kPopupPath))
        engine::Templates::Register(MiniQuestService::kPopupPath, BuildMiniQuests);
    return engine::Templates::Load(MiniQuestService::kPopupPath);
}

}  // namespace game
