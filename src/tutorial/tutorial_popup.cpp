#include "tutorial/tutorial_popup.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/popup/popup_module.h"
#include "ui/popups/ui_quest_reward.h"
#include "ui/popups/ui_reset.h"
#include "ui/kit/widgets.h"

namespace game {

namespace ui = engine::ui;

void TutorialPopup::SetTexts(std::vector<std::string> texts) {
    textCounter = 0;
    receivedNewText = true;
    if (ClickArea) ClickArea->SetActive(true);
    allTexts = std::move(texts);
    if (TutorialTextBox) TutorialTextBox->set_text(allTexts.empty() ? std::string() : allTexts.front());
    CheckForImage();
    textCounter = 1;
}

void TutorialPopup::OnScreenClick() {
    // A closing bubble takes no more taps: its list is done already.
    if (IsClosing()) return;
    receivedNewText = false;
    if (textCounter < static_cast<int>(allTexts.size())) {
        if (TutorialTextBox) TutorialTextBox->set_text(allTexts[static_cast<std::size_t>(textCounter)]);
        CheckForImage();
        ++textCounter;
    } else {
        const engine::Vector3 pointer = engine::Input::mousePosition();
        EventTextsDone.Invoke();
        if (!receivedNewText) {
            UIPopup<>::OnClickClose();
            EventClosedByTap.Invoke({pointer.x, pointer.y});
        }
    }
    EventOnScreenClick.Invoke();
}

void TutorialPopup::SetImage(engine::SpritePtr sprite, int index) {
    if (SecondBubbleQueue.count(index)) {
        engine::Log::Error("TutorialPopup: a picture is queued for text " + std::to_string(index) + " already");
        return;
    }
    SecondBubbleQueue[index] = std::move(sprite);
}

void TutorialPopup::ClearImages() {
    ShowSecondBubble(false);
    SecondBubbleQueue.clear();
}

void TutorialPopup::CheckForImage() {
    auto it = SecondBubbleQueue.find(textCounter);
    if (it == SecondBubbleQueue.end()) return;
    if (IconBubble) IconBubble->sprite = it->second;
    ShowSecondBubble(it->second != nullptr);
}

void TutorialPopup::Update() {
    // Popups whose content the step is about lies in the middle of the screen, where the bubble
    // would stand (the reset's premium boost).
    bool reward = false;
    for (UIQuestReward* popup : engine::Object::FindObjectsOfType<UIQuestReward>())
        reward = reward || popup->gameObject()->activeInHierarchy();
    for (UIReset* popup : engine::Object::FindObjectsOfType<UIReset>())
        reward = reward || popup->gameObject()->activeInHierarchy();
    if (reward != belowPopups_) PlaceBubble(reward);
}

void TutorialPopup::PlaceBubble(bool belowPopups) {
    belowPopups_ = belowPopups;
    // Under a popup the bubble lies over the bottom bar, which the tutorial has locked.
    if (ui::Text* text = TutorialTextBox.get())
        if (auto* bubble = dynamic_cast<engine::RectTransform*>(text->transform()->parent()))
            bubble->set_anchoredPosition({0, belowPopups ? 28.f : 150.f});
    if (engine::GameObject* second = SecondBubble.get())
        if (auto* rect = dynamic_cast<engine::RectTransform*>(second->transform()))
            rect->set_anchoredPosition(belowPopups ? engine::Vector2{205, 200} : engine::Vector2{190, 380});
}

void TutorialPopup::ShowSecondBubble(bool value) {
    if (SecondBubble) SecondBubble->SetActive(value);
}

namespace {

engine::GameObject* BuildTutorialPopup(engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("TutorialPopup", parent);
    root->set_tag(PopupModule::kIgnoreEscCloseTag);
    kit::Inset(static_cast<engine::RectTransform*>(root->transform()), 0, 0, 0, 0);
    auto* popup = root->AddComponent<TutorialPopup>();

    // The whole screen takes the taps that move the texts on.
    ui::Button* area = ui::NewButton("ClickArea", root->transform(), "", engine::Color{0, 0, 0, 0});
    kit::Inset(static_cast<engine::RectTransform*>(area->transform()), 0, 0, 0, 0);
    if (ui::Text* label = kit::ButtonLabel(area)) label->gameObject()->SetActive(false);
    area->onClick.Add(popup, &TutorialPopup::OnScreenClick);
    popup->ClickArea = area->gameObject();

    // The bubble above the bottom bar, the second bubble at its upper right.
    ui::Image* bubble = ui::NewImage("Bubble", root->transform(), engine::Color::white(),
                                     engine::Sprites::Load("Graphics/UI/Tutorial/speech_bubble"));
    bubble->type = ui::Image::Type::Sliced;
    bubble->raycastTarget = false;
    kit::Place(bubble->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 150}, {500, 230});
    ui::Text* text = kit::Label(bubble->transform(), "TutorialTextBox", 26, kit::kInk, kit::Wrap::Lines);
    kit::Inset(text->rectTransform(), 28, 46, 28, 22);
    popup->TutorialTextBox = text;

    ui::Image* second = ui::NewImage("SecondBubble", root->transform(), engine::Color::white(),
                                     engine::Sprites::Load("Graphics/UI/Tutorial/icon_bubble"));
    second->raycastTarget = false;
    kit::Place(second->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {190, 380}, {120, 120});
    ui::Image* icon = ui::NewImage("IconBubble", second->transform());
    icon->raycastTarget = false;
    icon->preserveAspect = true;
    kit::Place(icon->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 6}, {72, 72});
    popup->SecondBubble = second->gameObject();
    popup->IconBubble = icon;
    second->gameObject()->SetActive(false);
    return root;
}

}  // namespace

engine::TemplateRef TutorialPopup::LoadTemplate() {
    if (!engine::Templates::Load(kTemplatePath)) engine::Templates::Register(kTemplatePath, BuildTutorialPopup);
    return engine::Templates::Load(kTemplatePath);
}

}  // namespace game
