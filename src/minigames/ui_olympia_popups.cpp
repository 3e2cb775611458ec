// The minigame bar, the result popup and the no-attempts popup.
#include <cmath>
#include <cstdio>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/factory.h"
#include "engine/ui/rect_transform.h"
#include "framework/feedback/ui_effects.h"
#include "framework/popup/popup_module.h"
#include "framework/popup/popup_style.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "minigames/olympia_service.h"
#include "minigames/ui_olympia_game.h"
#include "minigames/ui_olympia_timer.h"
#include "minigames/ui_olympia_victory.h"
#include "ui/kit/widgets.h"
#include "ui/message_popups.h"

namespace game {

namespace ui = engine::ui;
using engine::Color;
using engine::RectTransform;

// Time left until the target as "HH:MM:SS", shared by the no-attempts popup and the skills menu. A
// target that is reached or already past gives "00:00:00", so a late caller doesn't print negative
// parts. With a target of midnight and a clock at 21:30:15 the text is "02:29:45": eight
// characters and the terminator, well inside the buffer.
std::string OlympiaCountdown(engine::DateTime target, engine::DateTime now) {
    const engine::TimeSpan left = target - now;
    if (left <= engine::TimeSpan::Zero()) return "00:00:00";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", left.Hours(), left.Minutes(), left.Seconds());
    return buffer;
}

// ---------------------------------------------------------------- the minigame bar

void UIOlympiaGame::OnOpen(PopupDataPtr data) {
    // The cast yields null for a missing record or one of another type. The bar still opens then,
    // with the icons it already had, and the two disable methods leave the icons alone.
    record_ = std::dynamic_pointer_cast<OlympiaGamePopupData>(data);
    if (StartButton) StartButton->gameObject()->SetActive(true);
    if (record_) {
        if (SkillOneImage) SkillOneImage->sprite = record_->SkillIconOne;
        if (SkillTwoImage) SkillTwoImage->sprite = record_->SkillIconTwo;
    }
    // Undoes DisableButtonSkillOne and DisableButtonSkillTwo from an earlier run, since the same
    // popup object may be opened again.
    if (SkillOneButton) SkillOneButton->set_interactable(true);
    if (SkillTwoButton) SkillTwoButton->set_interactable(true);
    // Has to follow the sprite assignment above: the native size is taken from the sprite the
    // image holds at that moment, and it replaces the square size given by SquareButton.
    if (SkillOneImage) SkillOneImage->SetNativeSize();
    if (SkillTwoImage) SkillTwoImage->SetNativeSize();
    // Comes last because the move gives the pointer away; the cast at the top still needed it.
    UIPopup<IPopupData>::OnOpen(std::move(data));
}

// Swaps in the grey icon without SetNativeSize, so it is drawn in the rectangle of the coloured
// one. Without a record the icon stays as it is, but the button is still switched off. The next
// OnOpen reverses both.
void UIOlympiaGame::DisableButtonSkillOne() {
    if (SkillOneImage && record_) SkillOneImage->sprite = record_->SkillIconGrayOne;
    if (SkillOneButton) SkillOneButton->set_interactable(false);
}

void UIOlympiaGame::DisableButtonSkillTwo() {
    if (SkillTwoImage && record_) SkillTwoImage->sprite = record_->SkillIconGrayTwo;
    if (SkillTwoButton) SkillTwoButton->set_interactable(false);
}

// ---------------------------------------------------------------- the result popup

void UIOlympiaVictory::Awake() {
    // No base creation step: the popup has no animator and closes at once.
    if (HeadText) HeadText->set_text(TranslationManager::GetTranslation(TranslationKeys::Victory));
    // These captions are the same for every result, so they are translated once here and OnOpen
    // writes just the values that come from the record.
    if (BottomHeadText) BottomHeadText->set_text(TranslationManager::GetTranslation(TranslationKeys::YouDidIt));
    if (BackToOfficeText) BackToOfficeText->set_text(TranslationManager::GetTranslation(TranslationKeys::BackToOffice));
}

// Fills the popup from the record and starts the stamp effect on the reward text. A stat that
// isn't set gets empty strings for both its name and its result, which also clears what an earlier
// opening left there.
void UIOlympiaVictory::OnOpen(PopupDataPtr data) {
    auto record = std::dynamic_pointer_cast<UIOlympiaVictoryData>(data);
    // A missing or foreign record is replaced by a default one, so the lines below can read it
    // without further null checks.
    if (!record) record = std::make_shared<UIOlympiaVictoryData>();
    // Ends a stamp routine left from an earlier opening; two of them at once would both write the
    // scale of the same text.
    if (stamp_) StopRoutine(stamp_);
    stamp_ = StartRoutine(StampAnimation());
    if (RewardAmountText) RewardAmountText->set_text(record->RewardAmount);
    const bool one = record->StatOneSet(), two = record->StatTwoSet();
    if (StatTextOne) StatTextOne->set_text(one ? record->StatNameOne : "");
    if (ResultTextOne) ResultTextOne->set_text(one ? record->ResultOne : "");
    if (StatTextTwo) StatTextTwo->set_text(two ? record->StatNameTwo : "");
    if (ResultTextTwo) ResultTextTwo->set_text(two ? record->ResultTwo : "");
    // The heading depends on the value: with no best value both texts are emptied, even if the
    // record carries a heading.
    const bool best = !record->BestValue.empty();
    if (BestName) BestName->set_text(best ? record->BestHead : "");
    if (BestValue) BestValue->set_text(best ? record->BestValue : "");
    // The base receives the pointer as it was passed in, not the default record created above.
    UIPopup<UIOlympiaVictoryData>::OnOpen(std::move(data));
}

// Raises the event and nothing more. Closing the popup and leaving the game are up to whoever
// listens.
void UIOlympiaVictory::OnBackButtonClick() { EventOnBackButtonClick.Invoke(); }

// Shrinks the reward text from kStampStartScale to the scale it had when the routine began. It
// shows the large size at once, holds it for kStampDelay, then moves for kStampSeconds. Without a
// reward text it ends before touching anything.
engine::Routine UIOlympiaVictory::StampAnimation() {
    engine::Transform* stamp = RewardAmountText ? RewardAmountText->transform() : nullptr;
    if (!stamp) co_return;
    const engine::Vector3 target = stamp->localScale();
    const engine::Vector3 start{kStampStartScale, kStampStartScale, 1};
    // While it comes down the stamp passes over the whole popup on purpose.
    RewardAmountText->gameObject()->set_tag(kEffectInMotionTag);
    stamp->set_localScale(start);
    co_await engine::WaitForSeconds(kStampDelay);
    float t = 0;
    for (;;) {
        co_await engine::WaitForEndOfFrame();
        // The popup can be destroyed during a wait. The raw stamp pointer would then dangle, so
        // the reference is tested after the frame wait and before each use of the pointer in the
        // loop.
        if (!RewardAmountText) co_return;
        // Tested before the time is advanced, so the frame that passes the end still draws a
        // blended scale, and the following one sets the exact target and takes the motion tag off.
        if (t >= kStampSeconds) {
            stamp->set_localScale(target);
            RewardAmountText->gameObject()->set_tag("Untagged");
            co_return;
        }
        t += engine::Time::deltaTime();
        // A quarter sine wave: fast at first, slowing towards the end. At half time a is about
        // 0.71, so the scale is 71% target and 29% start. If a long frame carries t to 1.1 times
        // the duration, a is about 0.99, and the exact target follows one frame later.
        const float a = std::sin(t / kStampSeconds * 3.14159265f * 0.5f);
        stamp->set_localScale(target * a + start * (1 - a));
    }
}

// ---------------------------------------------------------------- the no-attempts popup

void UIOlympiaTimer::OnOpen(PopupDataPtr data) {
    // The countdown's goal is fixed at opening and must be set before the Update call below. A
    // popup left open past that moment stays at "00:00:00" instead of starting on another day.
    tomorrow = OlympiaService::Today().AddDays(1);
    UIPopup<UIBasicPopupData>::OnOpen(std::move(data));
    if (const auto& record = Data()) {
        if (HeadText) HeadText->set_text(record->HeadText);
        if (BodyText) BodyText->set_text(record->BodyText);
        if (ButtonText) ButtonText->set_text(record->ButtonText);
    }
    // Called by hand so that the time is already right when the popup appears, without waiting for
    // the next frame.
    Update();
}

// Works the text out from the clock on each call instead of counting down a stored value, so
// skipped or slow frames add no error.
void UIOlympiaTimer::Update() {
    if (TimerText) TimerText->set_text(OlympiaCountdown(tomorrow, OlympiaService::Now()));
}

// ---------------------------------------------------------------- templates

namespace {

constexpr Color kInk{0.18f, 0.17f, 0.22f, 1};
constexpr Color kPanel{0.98f, 0.95f, 0.88f, 1};
constexpr Color kGreen{0.27f, 0.66f, 0.33f, 1};
constexpr Color kOrange{0.93f, 0.52f, 0.20f, 1};

// Sets the whole layout of a rectangle and returns it. When both anchors are the same point, size
// is the real size. When they differ, it is added to the span between them: the game bar's anchors
// {0,0} and {1,0} with size {0,180} give the parent's full width and a height of 180.
RectTransform* Rect(RectTransform* rect, engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 pivot,
                    engine::Vector2 position, engine::Vector2 size) {
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
    rect->set_pivot(pivot);
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(position);
    return rect;
}

// A bold text placed from the parent's centre. It starts empty; the popup's own methods write the
// content later.
ui::Text* Label(engine::Transform* parent, const char* name, int size, Color color, engine::Vector2 position,
                engine::Vector2 box) {
    ui::Text* text = StyleLabel(ui::NewText(name, parent, ""), size, engine::FontStyle::Bold, color);
    Rect(text->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, box);
    return text;
}

/// A kit button's face ("button_green", ...) instead of the engine's flat square.
void KitFace(ui::Button* button, const char* sprite) {
    if (auto* face = button->GetComponent<ui::Image>()) {
        face->sprite = kit::KitSprite(sprite);
        face->type = ui::Image::Type::Sliced;
        // The button image's colour multiplies the sprite, so white is needed to show the kit
        // picture in its own colours.
        face->color = Color::white();
    }
}

// A square button standing on the parent's bottom edge: anchor and pivot are both at the bottom
// centre, so position.y is the gap below the button. The icon comes back through the last
// parameter, without a sprite.
ui::Button* SquareButton(engine::Transform* parent, const char* name, const char* face, engine::Vector2 position,
                         float size, ui::Image** icon) {
    ui::Button* button = ui::NewButton(name, parent, "");
    KitFace(button, face);
    Rect(static_cast<RectTransform*>(button->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, position, {size, size});
    // The stock label is hidden because the icon takes its place; passing true lets the search
    // find it even while inactive.
    if (auto* label = button->GetComponentInChildren<ui::Text>(true)) label->gameObject()->SetActive(false);
    ui::Image* image = ui::NewImage("Icon", button->transform(), Color::white());
    // Lets presses go through the icon to the button beneath it.
    image->raycastTarget = false;
    Rect(image->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size - 20, size - 20});
    *icon = image;
    return button;
}

engine::GameObject* BuildGameBar(engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("UIOlympiaGame", parent);
    root->set_tag(PopupModule::kIgnoreEscCloseTag);
    // Only the bar along the bottom takes the pointer: the game stays in view above it.
    Rect(static_cast<RectTransform*>(root->transform()), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 180});
    auto* popup = root->AddComponent<UIOlympiaGame>();
    ui::Image* icon = nullptr;
    // Skill buttons 120 wide at -170 and 170 and a start button 140 wide in the middle leave gaps
    // of 40. The tallest reaches 30 + 140 = 170, inside the bar's height of 180.
    popup->SkillOneButton = SquareButton(root->transform(), "SkillOneButton", "button_blue", {-170, 30}, 120, &icon);
    popup->SkillOneImage = icon;
    popup->SkillTwoButton = SquareButton(root->transform(), "SkillTwoButton", "button_blue", {170, 30}, 120, &icon);
    popup->SkillTwoImage = icon;
    popup->StartButton = SquareButton(root->transform(), "StartButton", "button_green", {0, 30}, 140, &icon);
    // The variable is reused, so here it holds the start button's icon. That one is fixed, while
    // the skill icons get their sprites from the record in OnOpen.
    icon->sprite = engine::Sprites::Load("Graphics/Olympia/icon_start");
    popup->StartButton->onClick.Add(popup, &UIOlympiaGame::OnStartClick);
    popup->SkillOneButton->onClick.Add(popup, &UIOlympiaGame::OnSkillOneClick);
    popup->SkillTwoButton->onClick.Add(popup, &UIOlympiaGame::OnSkillTwoClick);
    return root;
}

engine::GameObject* BuildVictory(engine::Transform* parent) {
    engine::GameObject* root = ui::NewUiObject("UIOlympiaVictory", parent);
    root->set_tag(PopupModule::kIgnoreEscCloseTag);
    static_cast<RectTransform*>(root->transform())->StretchToParent();
    ui::Image* panel = ui::NewImage("Panel", root->transform(), kPanel);
    panel->rectTransform()->set_sizeDelta({460, 560});
    engine::Transform* p = panel->transform();
    ui::Text* head = Label(p, "HeadText", 40, kOrange, {0, 230}, {400, 60});
    ui::Text* reward = Label(p, "RewardAmountText", 56, kGreen, {0, 140}, {300, 80});
    ui::Text* bottomHead = Label(p, "BottomHeadText", 26, kInk, {0, 70}, {400, 40});
    // Two columns, names at x -100 and values at 100. With boxes 190 wide they span -195 to -5 and
    // 5 to 195, so they don't touch.
    ui::Text* statOne = Label(p, "StatTextOne", 24, kInk, {-100, 20}, {190, 40});
    ui::Text* resultOne = Label(p, "ResultTextOne", 24, kInk, {100, 20}, {190, 40});
    ui::Text* statTwo = Label(p, "StatTextTwo", 24, kInk, {-100, -25}, {190, 40});
    ui::Text* resultTwo = Label(p, "ResultTextTwo", 24, kInk, {100, -25}, {190, 40});
    ui::Text* bestName = Label(p, "BestName", 22, kInk, {-100, -80}, {190, 36});
    ui::Text* bestValue = Label(p, "BestValue", 22, kInk, {100, -80}, {190, 36});
    ui::Button* back = ui::NewButton("BackButton", p, "");
    KitFace(back, "button_green");
    Rect(static_cast<RectTransform*>(back->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {320, 86});
    // Here the button's stock label is kept, restyled and renamed, and Awake writes the translated
    // caption into it.
    ui::Text* backText =
        StyleLabel(back->GetComponentInChildren<ui::Text>(true), 26, engine::FontStyle::Bold, Color::white());
    backText->gameObject()->set_name("BackToOfficeText");
    auto* popup = root->AddComponent<UIOlympiaVictory>();
    popup->HeadText = head;
    popup->RewardAmountText = reward;
    popup->BottomHeadText = bottomHead;
    popup->StatTextOne = statOne;
    popup->ResultTextOne = resultOne;
    popup->StatTextTwo = statTwo;
    popup->ResultTextTwo = resultTwo;
    popup->BestName = bestName;
    popup->BestValue = bestValue;
    popup->BackToOfficeText = backText;
    popup->BackButton = back;
    back->onClick.Add(popup, &UIOlympiaVictory::OnBackButtonClick);
    return root;
}

// Reuses the common message panel: its footnote becomes the running countdown, and the main button
// and the close button both lead to OnClickConfirm.
engine::GameObject* BuildTimer(engine::Transform* parent) {
    MessagePanel panel = BuildMessagePanel("UIOlympiaTimer", parent, kOrange);
    auto* popup = panel.root->AddComponent<UIOlympiaTimer>();
    popup->HeadText = panel.title;
    popup->BodyText = panel.body;
    popup->ButtonText = panel.buttonLabel;
    popup->TimerText = panel.footnote;
    panel.footnote->gameObject()->set_name("TimerText");
    panel.button->onClick.Add(popup, &UIOlympiaTimer::OnClickConfirm);
    panel.close->onClick.Add(popup, &UIOlympiaTimer::OnClickConfirm);
    return panel.root;
}

// Registers the builder if nothing is found under the path, then returns what is there. Repeated
// calls are therefore harmless, and a template already registered under that path is kept.
template <class F>
engine::TemplateRef RegisterOnce(const char* path, F builder) {
    if (!engine::Templates::Load(path)) engine::Templates::Register(path, builder);
    return engine::Templates::Load(path);
}

}  // namespace

engine::TemplateRef UIOlympiaGame::LoadTemplate() { return RegisterOnce(kTemplatePath, BuildGameBar); }
engine::TemplateRef UIOlympiaVictory::LoadTemplate() { return RegisterOnce(kTemplatePath, BuildVictory); }
engine::TemplateRef UIOlympiaTimer::LoadTemplate() {
    // The path comes from OlympiaService rather than from this class, so the service and the
    // template share one key.
    return RegisterOnce(OlympiaService::kNotEnoughAttemptsPath, BuildTimer);
}

}  // namespace game
