#pragma once
// The rating prompt the user service asks for (UserService::RatingWanted) after a prestige reset
// (once the tutorial is done and until the player has rated): one to five stars, four preselected
// at every opening. Rating below four stars opens the maker's feedback page in the device's
// language, four or five the game's store page; either way the player counts as having rated
// (UserData::RatedGame). The later button closes it, and the next reset asks again.
//
// The addresses are settings ("rating.feedbackBaseUrl", "rating.storePageUrl"); this build ships
// them empty (the desktop has no store), so rating records the answer, opens nothing and logs why.
#include <array>
#include <string>

#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "framework/popup/ui_popup.h"
#include "framework/translation/language_helper.h"

namespace game {

class UIRatingPopup : public UIPopup<IPopupData> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIRatingPopup";
    static constexpr int kPreselected = 4;

    std::array<engine::Ref<engine::ui::Image>, 5> Stars;
    engine::SpritePtr ActiveStar;
    engine::SpritePtr PassiveStar;
    engine::Ref<engine::ui::Text> HeadText;
    engine::Ref<engine::ui::Text> SpeechBubbleText;
    engine::Ref<engine::ui::Text> RateButtonText;
    engine::Ref<engine::ui::Text> LaterButtonText;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;

    /// Selects target stars (1 to 5).
    void ChangeRating(int target);
    /// The rate button.
    void ClickRate();
    int currentRating() const { return currentRating_; }

    /// The feedback page for a language: "<base>/<code>/app_feedback/<game id>"; empty without a base.
    static std::string FeedbackAddress(SystemLanguage language);

    /// Registers the template (once per process) and returns it.
    static engine::TemplateRef LoadTemplate();

  private:
    int currentRating_ = -1;
};

/// Opens the rating prompt on the message layer, closing the layer's other popups.
void OpenRatingPopup();
/// Subscribes OpenRatingPopup to UserService::RatingWanted (once, however often called).
void InstallRatingPopupOpener();

}  // namespace game
