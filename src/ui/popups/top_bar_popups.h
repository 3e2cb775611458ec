#pragma once
// The three small popups of the top bar, each closing at once through the popup base:
//   UIOptionMenu  music, sound and notification switches, changed in the profile at once
//   UIInfoPopup   the support id, the video-ads switch and the legal pages
//   UIPartyMode   the video boost's offer: a button that starts the timed work boost
#include <map>
#include <string>
#include <vector>

#include "engine/core/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "framework/popup/ui_popup.h"

namespace game {

class UserService;
class WorkTimeService;

class UIOptionMenu : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIOptionMenu";

    engine::Ref<engine::ui::Text> HeadText, NotificationText, SoundText, MusicText;
    std::vector<engine::Ref<engine::ui::Text>> OnOffTexts;
    engine::Ref<engine::GameObject> NotificationsOn, NotificationsOff, SoundOn, SoundOff, MusicOn, MusicOff;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void OnMusicClick();
    void OnSoundClick();
    void OnNotificationsClick();

    static engine::TemplateRef LoadTemplate();

  private:
    void Refresh();
    UserService* users_ = nullptr;
};

class UIInfoPopup : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIInfoPopup";
    /// The text shown when video ads are asked for in a build without them.
    static constexpr const char* kNoVideoAdsKey = "no_video_ads";

    engine::Ref<engine::ui::Text> HeadText, AGBText, Impressum, EnginePrivacyText, Privacy, VideoOptButtonText,
        SupportIdText;
    engine::Ref<engine::ui::Image> VideosActivatedImage, VideosDeactivedImage;

    void Awake() override;
    void OnOpen(PopupDataPtr data) override;
    void UpdateVideoButton();
    void OnVideoOptButtonClick();
    void OnAGBClick();
    void OnImpressumClick();
    void OnEnginePrivacyClick();
    void OnPrivacyClick();

    /// The page of a legal link: the web host of the settings and the page's path.
    static std::string LegalPage(const std::string& page);
    static std::string EnginePrivacyPage();
    /// Opens a page in the desktop's browser; headless the link is only logged.
    static void OpenPage(const std::string& url);

    static engine::TemplateRef LoadTemplate();
};

class UIPartyMode : public UIPopup<> {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Popups/UIPartyMode";

    engine::Ref<engine::ui::Text> HeadText, ButtonText, ImprovementText;
    std::map<std::string, engine::Ref<engine::ui::Button>> ButtonsByName;

    void Awake() override;
    void OnEnable() override { InteractableAllButtons(true); }
    void OnVideoBoostButtonClick();
    void InteractableAllButtons(bool value);

    /// A span of minutes as a time span's standard text: "[d.]hh:mm:ss[.fffffff]".
    static std::string SpanText(double minutes);

    static engine::TemplateRef LoadTemplate();

  private:
    WorkTimeService* workTime_ = nullptr;
};

}  // namespace game
