/*
 * Asks the player for one to five stars and sends them to the store page or, for a low rating, to
 * a feedback page. BuildRatingPopup assembles the template and wires the buttons; LoadTemplate
 * registers it on first use, and OpenRatingPopup shows it when UserService raises RatingWanted.
 * The star buttons change only currentRating_ and the pictures; ClickRate later reads that number
 * to choose the page. The player is marked as having rated only when a page was opened.
 */
#include "services/ui_rating_popup.h"

#include "engine/anim/animator.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/io/settings.h"
#include "engine/ui/factory.h"
#include "engine/ui/selectable.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "services/tracking_service.h"
#include "simulation/user_data.h"
#include "simulation/user_service.h"
#include "ui/kit/widgets.h"

namespace game {

namespace ui = engine::ui;
using engine::RectTransform;

// The base class goes first, then the fixed texts are set; a label that is not assigned is
// skipped.
void UIRatingPopup::Awake() {
    UIPopup<IPopupData>::Awake();
    if (HeadText) HeadText->set_text(TranslationManager::GetTranslation(TranslationKeys::RatingPopupHead));
    if (SpeechBubbleText)
        SpeechBubbleText->set_text(TranslationManager::GetTranslation(TranslationKeys::RatingPopupDescription));
    if (RateButtonText) RateButtonText->set_text(TranslationManager::GetTranslation(TranslationKeys::Rate));
    if (LaterButtonText) LaterButtonText->set_text(TranslationManager::GetTranslation(TranslationKeys::Later));
    ChangeRating(kPreselected);
}

void UIRatingPopup::OnOpen(PopupDataPtr data) {
    UIPopup<IPopupData>::OnOpen(std::move(data));
    // Whatever was selected before, every opening starts from four stars.
    ChangeRating(kPreselected);
    // A "Close" trigger left over from the last closing is cleared first, since it could otherwise
    // end the opening animation at once.
    if (engine::Animator* animator = Animator()) {
        animator->ResetTrigger("Close");
        animator->SetTrigger("Open");
    }
}

// Stores the rating and repaints all stars from it, so going down works like going up: target 4
// gives the stars at index 0 to 3 the active picture and index 4 the passive one.
void UIRatingPopup::ChangeRating(int target) {
    currentRating_ = target;
    for (std::size_t i = 0; i < Stars.size(); ++i)
        if (ui::Image* star = Stars[i].get())
            star->sprite = static_cast<int>(i) + 1 <= target ? ActiveStar : PassiveStar;
}

// Trailing slashes are cut from the base so that exactly one separates it from the language code.
// Without a base the result is empty, which ClickRate takes as having no page.
std::string UIRatingPopup::FeedbackAddress(SystemLanguage language) {
    std::string base = engine::Settings::GetString("rating.feedbackBaseUrl", "");
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.empty()) return {};
    return base + "/" + LanguageHelper::GetLanguageCode(language) + "/app_feedback/" + TrackingService::GameId();
}

void UIRatingPopup::ClickRate() {
    // A click during the closing animation must not open a page a second time.
    if (IsClosing()) return;
    // One to three stars lead to the feedback page in the device's language, four and five to the
    // store page. An untouched popup therefore counts as four stars and goes to the store.
    const bool feedback = currentRating_ < 4;
    const std::string address =
        feedback ? FeedbackAddress(DeviceSystemLanguage()) : engine::Settings::GetString("rating.storePageUrl", "");
    const std::string what = feedback ? "feedback page" : "store page";
    bool opened = false;
    if (address.empty()) {
        engine::Log::Info("Rated " + std::to_string(currentRating_) + " stars; this build has no " + what +
                          " address, so nothing opens");
    } else if (!engine::Application::OpenURL(address)) {
        engine::Log::Warning("Rated " + std::to_string(currentRating_) + " stars; the " + what + " " + address +
                             " could not be opened");
    } else {
        engine::Log::Info("Rated " + std::to_string(currentRating_) + " stars; opened the " + what);
        opened = true;
    }
    if (!opened) {
        // Nothing reached the page: the player is told, and counts as not having rated.
        if (IPopupModule* popups = ModuleManager::GetModule<IPopupModule>()) {
            // The message is opened with kKeepOthers and does not close the rating popup itself;
            // that is left to the rate button's second handler, OnClickClose.
            auto data = std::make_shared<UIBasicPopupData>();
            data->HeadText = TranslationManager::GetTranslation(TranslationKeys::Rate);
            data->BodyText = "This device has no " + what + " to open, so your rating was not sent.";
            data->ButtonText = TranslationManager::GetTranslation(TranslationKeys::OK);
            popups->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kKeepOthers, kShowBlocker);
        }
        // Leaving here keeps RatedGame as it was.
        return;
    }
    // Opening the feedback page marks the player as well, not just the store page. Without a user
    // service or a loaded user, nothing is marked.
    auto* users = ServiceManager::TryGetService<UserService>();
    if (UserData* user = users ? users->User() : nullptr) user->RatedGame = true;
}

namespace {

// Builds the popup's objects below parent and returns the root. The fields that Awake,
// ChangeRating and ClickRate rely on are filled here, so a new label or star has to be assigned
// here too.
engine::GameObject* BuildRatingPopup(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIRatingPopup", parent, {460, 470}, kit::HeaderColour::Orange, false);
    // The speech bubble with the question.
    ui::Image* bubble = ui::NewImage("SpeechBubble", panel.body, engine::Color{1, 1, 1, 1}, kit::KitSprite("panel"));
    bubble->type = ui::Image::Type::Sliced;
    bubble->raycastTarget = false;
    kit::Place(bubble->rectTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -14}, {-48, 110});
    ui::Text* speech = kit::Label(bubble->transform(), "SpeechBubbleText", 24, kit::kInk, kit::Wrap::Lines);
    kit::Inset(speech->rectTransform(), 18, 12, 18, 12);

    // The row is 5 * 72 + 4 * 8 = 392 wide: five stars of 72 with gaps of 8. It begins 146 below
    // the top, leaving 22 under the bubble, which ends at 14 + 110 = 124.
    RectTransform* row = kit::Place(ui::NewRect("Stars", panel.body, {0.5f, 1}, {0.5f, 1}, {0, 0}, {0, 0}), {0.5f, 1},
                                    {0.5f, 1}, {0.5f, 1}, {0, -146}, {5 * 72 + 4 * 8, 72});
    auto* popup = panel.root->AddComponent<UIRatingPopup>();
    popup->ActiveStar = kit::KitSprite("star_on");
    popup->PassiveStar = kit::KitSprite("star_off");
    for (int i = 0; i < 5; ++i) {
        ui::Image* star = ui::NewImage("Star" + std::to_string(i + 1), row, engine::Color::white(), popup->PassiveStar);
        // Each star is placed one step of 72 + 8 = 80 after the last; the fifth starts at 320 and
        // ends at 392, the row's full width.
        kit::Place(star->rectTransform(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {static_cast<float>(i) * 80.f, 0}, {72, 72});
        star->preserveAspect = true;
        auto* button = star->gameObject()->AddComponent<ui::Button>();
        button->targetGraphic = star;
        // The handler holds a reference that it tests before use, and its own copy of i, so the
        // button at index 2 sets rating 3. Once the popup is closing, the stars no longer react.
        engine::Ref<UIRatingPopup> self(popup);
        button->onClick.Add([self, i] {
            if (UIRatingPopup* p = self.get(); p && !p->IsClosing()) p->ChangeRating(i + 1);
        });
        // The slot's index must match the star's number less one, as ChangeRating derives the
        // number from the index.
        popup->Stars[static_cast<std::size_t>(i)] = star;
    }

    ui::Button* later = kit::NewButton(panel.body, "LaterButton", kit::ButtonColour::Blue, {190, 80});
    // The two buttons mirror each other around the middle: centres at -104 and 104 with a width of
    // 190 leave a gap of 18 between them.
    kit::Place(static_cast<RectTransform*>(later->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-104, 10}, {190, 80});
    ui::Button* rate = kit::NewButton(panel.body, "RateButton", kit::ButtonColour::Green, {190, 80});
    kit::Place(static_cast<RectTransform*>(rate->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {104, 10}, {190, 80});

    popup->HeadText = panel.title;
    popup->SpeechBubbleText = speech;
    popup->RateButtonText = kit::ButtonLabel(rate);
    popup->LaterButtonText = kit::ButtonLabel(later);
    later->onClick.Add(popup, &UIRatingPopup::OnClickClose);
    // The rating is given: the prompt goes.
    rate->onClick.Add(popup, &UIRatingPopup::ClickRate);
    // Added after ClickRate because ClickRate does nothing once the popup is closing; in the
    // opposite order the rating could be lost.
    rate->onClick.Add(popup, &UIRatingPopup::OnClickClose);
    panel.root->AddComponent<engine::Animator>()->set_runtimeAnimatorController(kit::PopupAnimation());
    return panel.root;
}

}  // namespace

engine::TemplateRef UIRatingPopup::LoadTemplate() {
    // The static's initialiser runs on the first call only, so the builder is registered once,
    // before the first load, however often the template is asked for.
    static const bool once = [] {
        engine::Templates::Register(kTemplatePath, BuildRatingPopup);
        return true;
    }();
    (void)once;
    return engine::Templates::Load(kTemplatePath);
}

void OpenRatingPopup() {
    // Without a popup module or a template the request is dropped silently. The popup needs no
    // data of its own, hence the null.
    auto* popupModule = ModuleManager::GetModule<IPopupModule>();
    if (!popupModule) return;
    if (auto tpl = UIRatingPopup::LoadTemplate())
        popupModule->OpenPopup(tpl, nullptr, popup_layer::kMessage, kCloseOthers, kShowBlocker);
}

void InstallRatingPopupOpener() {
    // The static's address serves as a key that stays the same for the whole run, so a repeated
    // install replaces the earlier subscription and one request does not open the popup twice.
    static int token = 0;
    UserService::RatingWanted.RemoveThenAdd(engine::EventToken{&token, 0}, &OpenRatingPopup);
}

}  // namespace game
