/*
 * Holds the behaviour and the code-built templates of three popups: options, info and party mode.
 * A builder creates the panel, adds the popup component, stores the texts and pictures in its
 * fields and connects the buttons; the component then translates the texts in Awake and brings
 * changeable parts up to date on opening or after a click. Options work directly on the current
 * user's data, the info popup on a stored preference and configured links, and party mode passes
 * its click to the work-time service. Missing services, users or widgets are skipped, so a popup
 * without them still opens.
 */
#include "ui/popups/top_bar_popups.h"

#include <cmath>
#include <cstdio>

#include "backend/backend_core_module.h"
#include "config/load_parts_of_config.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/gfx/backend.h"
#include "engine/io/settings.h"
#include "engine/ui/factory.h"
#include "framework/feedback/sound_system.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/resources/resources_helper.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "simulation/i_rewarded_videos.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"
#include "ui/kit/widgets.h"

namespace game {

namespace ui = engine::ui;
using T = TranslationManager;

namespace {
// An unassigned or destroyed text is skipped, so a template may leave out a label without breaking
// Awake.
void SetText(const engine::Ref<ui::Text>& text, const std::string& value) {
    if (ui::Text* t = text.get()) t->set_text(value);
}
// Keeps the pair exclusive: exactly one of the two objects is active when both exist.
void Show(const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::GameObject>& off, bool isOn) {
    if (on) on->SetActive(isOn);
    if (off) off->SetActive(!isOn);
}
}  // namespace

// ---------------------------------------------------------------- options

void UIOptionMenu::Awake() {
    // No base creation step: the popup closes at once.
    users_ = ServiceManager::TryGetService<UserService>();
    SetText(HeadText, T::GetTranslation(TranslationKeys::OptionsHead));
    SetText(NotificationText, T::GetTranslation(TranslationKeys::Notifications));
    SetText(SoundText, T::GetTranslation(TranslationKeys::Sound));
    SetText(MusicText, T::GetTranslation(TranslationKeys::Music));
    // One caption per switch row; SwitchRow collects them in this list while the template is
    // built.
    for (const auto& t : OnOffTexts) SetText(t, T::GetTranslation(TranslationKeys::OnOff));
}

// Derives all three switches from the user data, never from the pictures, so it can run at any
// time. The sound and music flags are stored as mutes and are therefore inverted: MuteSound false
// shows SoundOn. Without a user the pictures stay as they are.
void UIOptionMenu::Refresh() {
    const UserData* user = users_ ? users_->User() : nullptr;
    if (!user) return;
    Show(NotificationsOn, NotificationsOff, user->ReceiveNotifications);
    Show(SoundOn, SoundOff, !user->MuteSound);
    Show(MusicOn, MusicOff, !user->MuteMusic);
}

void UIOptionMenu::OnOpen(PopupDataPtr data) {
    // The switches are set before the base class opens the popup, so it does not appear with the
    // state of an earlier opening.
    Refresh();
    UIPopup<>::OnOpen(std::move(data));
}

void UIOptionMenu::OnMusicClick() {
    UserData* user = users_ ? users_->User() : nullptr;
    if (!user) return;
    // The flag is flipped first because Refresh reads it back; the sound system then gets the same
    // new value, which keeps data, picture and playback in step.
    user->MuteMusic = !user->MuteMusic;
    Refresh();
    SoundSystem::MuteMusic(user->MuteMusic);
}

void UIOptionMenu::OnSoundClick() {
    UserData* user = users_ ? users_->User() : nullptr;
    if (!user) return;
    user->MuteSound = !user->MuteSound;
    Refresh();
    SoundSystem::MuteSound(user->MuteSound);
}

void UIOptionMenu::OnNotificationsClick() {
    UserData* user = users_ ? users_->User() : nullptr;
    if (!user) return;
    // Only the user's flag and the picture change here; unlike sound and music, no other system is
    // told.
    user->ReceiveNotifications = !user->ReceiveNotifications;
    Refresh();
}

// ---------------------------------------------------------------- info

void UIInfoPopup::Awake() {
    SetText(HeadText, T::GetTranslation(TranslationKeys::InfoPopupHead));
    SetText(AGBText, T::GetTranslation(TranslationKeys::AGB));
    SetText(Impressum, T::GetTranslation(TranslationKeys::Impressum));
    SetText(EnginePrivacyText, T::GetTranslation(TranslationKeys::EnginePrivacy));
    SetText(Privacy, T::GetTranslation(TranslationKeys::Privacy));
}

void UIInfoPopup::OnOpen(PopupDataPtr data) {
    UIPopup<>::OnOpen(std::move(data));
    UpdateVideoButton();
    // Read at each opening and not in Awake, so a key that becomes known later still shows up.
    SetText(SupportIdText, "Support ID: " + BackendCoreModule::SupportKey());
}

// A preference that was never written reads as "false", so videos start out as off. The button
// names the action and the image the state: while off, the text is ActivateAds and the deactivated
// image shows. Any stored value but "false" counts as on.
void UIInfoPopup::UpdateVideoButton() {
    const bool off = engine::PlayerPrefs::GetString(IRewardedVideos::kVideoAdsActivatedKey, "false") == "false";
    SetText(VideoOptButtonText, T::GetTranslation(off ? TranslationKeys::ActivateAds : TranslationKeys::DeactivateAds));
    if (VideosDeactivedImage) VideosDeactivedImage->gameObject()->SetActive(off);
    if (VideosActivatedImage) VideosActivatedImage->gameObject()->SetActive(!off);
}

void UIInfoPopup::OnVideoOptButtonClick() {
    // Switching off needs no consent, so it is written at once and the button redrawn. The same
    // default as in UpdateVideoButton keeps the click in line with the label the player saw.
    if (engine::PlayerPrefs::GetString(IRewardedVideos::kVideoAdsActivatedKey, "false") != "false") {
        engine::PlayerPrefs::SetString(IRewardedVideos::kVideoAdsActivatedKey, "false");
        UpdateVideoButton();
        return;
    }
    // Activating always goes through the ads service's prompt, which writes the preference.
    auto* ads = ServiceManager::TryGetService<IRewardedVideos>();
    // The prompt may answer after the popup is gone; the reference then yields null and the redraw
    // is skipped, where a captured this would dangle.
    engine::Ref<UIInfoPopup> self(this);
    // True means the prompt has taken over and will call back, so the method ends here. With no
    // ads service, or with false, it goes on to the message below.
    if (ads && ads->ShowOptInPrompt([self] {
            if (UIInfoPopup* popup = self.get()) popup->UpdateVideoButton();
        }))
        return;
    // This build has no ad network, so no prompt: the player is told, and nothing changes.
    auto* popups = ModuleManager::GetModule<IPopupModule>();
    if (!popups) return;
    auto message = std::make_shared<UIBasicPopupData>();
    message->HeadText = T::GetTranslation(TranslationKeys::InfoPopupHead);
    message->BodyText = T::GetTranslation(kNoVideoAdsKey);
    message->ButtonText = T::GetTranslation(TranslationKeys::OK);
    // Other popups are kept, so the message lies over the info popup instead of replacing it.
    popups->OpenPopup(UIBasicPopup::LoadTemplate(), message, popup_layer::kMessage, kKeepOthers, kShowBlocker);
}

// Joins host and page with exactly one slash when the host has none or one at its end: host "h"
// and page "terms" give "h/terms", as does "h/". An empty host gets no slash, leaving just
// "terms".
std::string UIInfoPopup::LegalPage(const std::string& page) {
    std::string host = engine::Settings::GetString("links.webHost");
    if (!host.empty() && host.back() != '/') host += '/';
    return host + page;
}

std::string UIInfoPopup::EnginePrivacyPage() { return engine::Settings::GetString("links.enginePrivacy"); }

void UIInfoPopup::OpenPage(const std::string& url) {
    // Without a display that is a real window the link is only logged, so headless runs do not
    // start a browser.
    engine::gfx::Display* display = engine::gfx::Backends::display();
    if (!display || !display->isWindow()) {
        engine::Log::Info("Link (no window to open it in): " + url);
        return;
    }
    engine::Application::OpenURL(url);
}

void UIInfoPopup::OnAGBClick() { OpenPage(LegalPage("terms")); }
void UIInfoPopup::OnImpressumClick() { OpenPage(LegalPage("imprint")); }
void UIInfoPopup::OnEnginePrivacyClick() { OpenPage(EnginePrivacyPage()); }
void UIInfoPopup::OnPrivacyClick() { OpenPage(LegalPage("mprivacy?")); }

// ---------------------------------------------------------------- party mode

std::string UIPartyMode::SpanText(double minutes) {
    // NaN and infinity have no tick count; they are shown as "00:00:00".
    if (!std::isfinite(minutes)) minutes = 0;
    const engine::TimeSpan span = engine::TimeSpan::FromMinutes(minutes);
    std::int64_t ticks = span.Ticks();
    std::string out = ticks < 0 ? "-" : "";
    // The sign is already in the text, so the parts below are taken from the magnitude; otherwise
    // each would carry its own minus.
    if (ticks < 0) ticks = -ticks;
    // A tick is 100 nanoseconds, so a second has ten million of them and the fraction needs seven
    // digits with leading zeros: half a second is 5000000 ticks and prints as ".5000000".
    const std::int64_t perSecond = 10'000'000;
    const std::int64_t days = ticks / (perSecond * 86400);
    // Each unit is the whole count of that unit modulo the next larger one: for 5400 seconds, 1
    // hour, 90 % 60 = 30 minutes and 5400 % 60 = 0 seconds.
    const std::int64_t hours = ticks / (perSecond * 3600) % 24, mins = ticks / (perSecond * 60) % 60,
                       secs = ticks / perSecond % 60, fraction = ticks % perSecond;
    char buf[64];
    if (days > 0) out += std::to_string(days) + ".";
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(hours), static_cast<long long>(mins),
                  static_cast<long long>(secs));
    out += buf;
    if (fraction > 0) {
        std::snprintf(buf, sizeof buf, ".%07lld", static_cast<long long>(fraction));
        out += buf;
    }
    return out;
}

void UIPartyMode::Awake() {
    // Cleared and rebuilt so no stale buttons remain. The object name is the key, so of two
    // buttons with the same name only the later one is kept.
    ButtonsByName.clear();
    for (ui::Button* b : GetComponentsInChildren<ui::Button>()) ButtonsByName[b->gameObject()->name()] = b;
    workTime_ = ServiceManager::TryGetService<WorkTimeService>();
    SetText(HeadText, T::GetTranslation(TranslationKeys::PartyModeHead));
    SetText(ButtonText, T::GetTranslation(TranslationKeys::PartyModeStart));
    // The configured boost is in minutes: 120 shows as "+02:00:00".
    SetText(ImprovementText, "+" + SpanText(LoadPartsOfConfig::GeneralFactory.VideoAdBoostTime));
}

// The service decides what the click leads to; the popup neither closes nor changes its text here.
void UIPartyMode::OnVideoBoostButtonClick() {
    if (workTime_) workTime_->VideoButtonClick();
}

// Reaches the buttons found in Awake; one added later is not switched.
void UIPartyMode::InteractableAllButtons(bool value) {
    for (const auto& [name, button] : ButtonsByName)
        if (button) button->set_interactable(value);
}

// ---------------------------------------------------------------- templates

namespace {

using engine::Color;
using engine::RectTransform;
using engine::Vector2;

// Anchors and pivot are at the top centre, so x counts from the middle and a negative y moves
// down: y -20 with height 70 covers 20 to 90 pixels below the parent's top.
RectTransform* Top(RectTransform* rt, Vector2 position, Vector2 size) {
    return kit::Place(rt, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, position, size);
}

ui::Image* Picture(engine::Transform* parent, const std::string& name, const std::string& sprite, Vector2 position,
                   Vector2 size) {
    ui::Image* image = ui::NewImage(name, parent, Color::white(), engine::Sprites::Load(sprite));
    // Pictures lie on top of buttons; as raycast targets they would catch the taps meant for the
    // button below.
    image->raycastTarget = false;
    image->preserveAspect = true;
    kit::Place(image->rectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return image;
}

/// One switch row of the options: its name, and a button with the on and off pictures.
ui::Button* SwitchRow(UIOptionMenu* popup, engine::Transform* body, const std::string& name, const std::string& state,
                      float y, engine::Ref<ui::Text>& label, engine::Ref<engine::GameObject>& on,
                      engine::Ref<engine::GameObject>& off) {
    // The label and picture parameters are references to the popup's own fields, so assigning them
    // here is what lets Awake and Refresh find the widgets.
    label = kit::Label(body, name + "Text", 26, kit::kInk, kit::Wrap::OneLine, engine::TextAnchor::MiddleLeft);
    Top(label.get()->rectTransform(), {-80, y}, {240, 70});
    ui::Button* button = ui::NewButton(name + "Button", body, "");
    // The button's own label is removed before OnOffText is added below; in the other order this
    // loop would destroy that text as well.
    for (ui::Text* t : button->GetComponentsInChildren<ui::Text>(true)) engine::Object::Destroy(t->gameObject());
    // Fully transparent, so only the switch pictures are seen.
    if (auto* image = button->GetComponent<ui::Image>()) image->color = Color{1, 1, 1, 0};
    Top(static_cast<RectTransform*>(button->transform()), {120, y}, {150, 70});
    // Both pictures share one place and size, and Refresh shows one of them. The 6 pixels upwards
    // leave room for the caption at the bottom.
    on = Picture(button->transform(), state + "On", "Graphics/UI/TopBar/switch_on", {0, 6}, {110, 52})->gameObject();
    off = Picture(button->transform(), state + "Off", "Graphics/UI/TopBar/switch_off", {0, 6}, {110, 52})->gameObject();
    ui::Text* onOff = kit::Label(button->transform(), "OnOffText", 14, kit::kInk);
    // Stretched over the button's width and 20 high with its pivot at the bottom, so it reaches
    // from 14 pixels below the button's lower edge to 6 above it.
    kit::Place(onOff->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, -14}, {0, 20});
    popup->OnOffTexts.emplace_back(onOff);
    return button;
}

engine::GameObject* BuildOptions(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIOptionMenu", parent, {460, 480}, kit::HeaderColour::Blue);
    auto* popup = panel.root->AddComponent<UIOptionMenu>();
    popup->HeadText = panel.title;
    // The rows are 100 apart and 70 high, which leaves 30 pixels between them; a further row would
    // go to -320.
    SwitchRow(popup, panel.body, "Music", "Music", -20, popup->MusicText, popup->MusicOn, popup->MusicOff)
        ->onClick.Add(popup, &UIOptionMenu::OnMusicClick);
    SwitchRow(popup, panel.body, "Sound", "Sound", -120, popup->SoundText, popup->SoundOn, popup->SoundOff)
        ->onClick.Add(popup, &UIOptionMenu::OnSoundClick);
    SwitchRow(popup, panel.body, "Notification", "Notifications", -220, popup->NotificationText, popup->NotificationsOn,
              popup->NotificationsOff)
        ->onClick.Add(popup, &UIOptionMenu::OnNotificationsClick);
    panel.close->onClick.Add(popup, &UIOptionMenu::OnClickClose);
    return panel.root;
}

// A full-width button for one legal page. It hands its label back through the reference, so that
// Awake can translate it, and leaves the click to the caller.
ui::Button* LinkButton(engine::Transform* body, const std::string& name, float y, engine::Ref<ui::Text>& label) {
    ui::Button* button = kit::NewButton(body, name, kit::ButtonColour::Blue, {380, 58});
    Top(static_cast<RectTransform*>(button->transform()), {0, y}, {380, 58});
    label = kit::ButtonLabel(button);
    label.get()->gameObject()->set_name(name + "Text");
    label.get()->fontSize = 22;
    // Lowered together with fontSize, so automatic fitting cannot enlarge one link beyond the
    // others.
    label.get()->resizeTextMaxSize = 22;
    return button;
}

engine::GameObject* BuildInfo(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIInfoPopup", parent, {460, 700}, kit::HeaderColour::Blue);
    auto* popup = panel.root->AddComponent<UIInfoPopup>();
    popup->HeadText = panel.title;
    ui::Button* video = kit::NewButton(panel.body, "VideoOptButton", kit::ButtonColour::Green, {380, 70});
    Top(static_cast<RectTransform*>(video->transform()), {0, -4}, {380, 70});
    popup->VideoOptButtonText = kit::ButtonLabel(video);
    popup->VideoOptButtonText.get()->gameObject()->set_name("VideoOptButtonText");
    // The 70 keeps the text off the icon: centred 150 left of the middle of a 380 wide button and
    // 52 wide, the icon covers 14 to 66 pixels from the left edge.
    kit::Inset(popup->VideoOptButtonText.get()->rectTransform(), 70, 8, 16, 8);
    popup->VideosActivatedImage =
        Picture(video->transform(), "VideosActivatedImage", "Graphics/UI/TopBar/video_on", {-150, 0}, {52, 52});
    popup->VideosDeactivedImage =
        Picture(video->transform(), "VideosDeactivedImage", "Graphics/UI/TopBar/video_off", {-150, 0}, {52, 52});
    video->onClick.Add(popup, &UIInfoPopup::OnVideoOptButtonClick);
    // The four links are 58 high and 70 apart, leaving gaps of 12 pixels.
    LinkButton(panel.body, "AGBButton", -96, popup->AGBText)->onClick.Add(popup, &UIInfoPopup::OnAGBClick);
    LinkButton(panel.body, "ImpressumButton", -166, popup->Impressum)
        ->onClick.Add(popup, &UIInfoPopup::OnImpressumClick);
    LinkButton(panel.body, "PrivacyButton", -236, popup->Privacy)->onClick.Add(popup, &UIInfoPopup::OnPrivacyClick);
    LinkButton(panel.body, "EnginePrivacyButton", -306, popup->EnginePrivacyText)
        ->onClick.Add(popup, &UIInfoPopup::OnEnginePrivacyClick);
    popup->SupportIdText = kit::Label(panel.body, "SupportIdText", 20, kit::kInk, kit::Wrap::Lines);
    // Anchored to the body's bottom edge and stretched across it, so the support id keeps its
    // place there whatever the rows above do.
    kit::Place(popup->SupportIdText.get()->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 60});
    panel.close->onClick.Add(popup, &UIInfoPopup::OnClickClose);
    return panel.root;
}

engine::GameObject* BuildParty(engine::Transform* parent) {
    kit::Panel panel = kit::BuildPanel("UIPartyMode", parent, {460, 520}, kit::HeaderColour::Red);
    auto* popup = panel.root->AddComponent<UIPartyMode>();
    popup->HeadText = panel.title;
    ui::Image* border = ui::NewImage("PartyBorder", panel.body, Color::white(),
                                     engine::Sprites::Load("Graphics/UI/TopBar/party_border"));
    // Decoration only, so it takes no taps; the disco ball is its child and moves with it.
    border->raycastTarget = false;
    border->preserveAspect = true;
    Top(border->rectTransform(), {0, -4}, {300, 190});
    Picture(border->transform(), "DiscoBall", "Graphics/UI/TopBar/disco_ball", {0, 10}, {120, 120});
    popup->ImprovementText = kit::Label(panel.body, "ImprovementText", 34, kit::kInk);
    popup->ImprovementText.get()->fontStyle = engine::FontStyle::Bold;
    Top(popup->ImprovementText.get()->rectTransform(), {0, -206}, {380, 50});
    ui::Button* start = kit::NewButton(panel.body, "VideoBoostButton", kit::ButtonColour::Green, {300, 86});
    // Anchored at the bottom centre, unlike the parts above, so it stays 8 pixels above the body's
    // lower edge if the panel's height changes.
    kit::Place(static_cast<RectTransform*>(start->transform()), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 8}, {300, 86});
    popup->ButtonText = kit::ButtonLabel(start);
    popup->ButtonText.get()->gameObject()->set_name("ButtonText");
    start->onClick.Add(popup, &UIPartyMode::OnVideoBoostButtonClick);
    panel.close->onClick.Add(popup, &UIPartyMode::OnClickClose);
    return panel.root;
}

// The first call for a path registers the builder and loads the result; later calls return the
// template already there, and their builder is dropped. A template registered under the path
// beforehand therefore takes precedence over the one built here.
template <class P>
engine::TemplateRef LoadOrRegister(const char* path, engine::Template::Builder builder) {
    if (auto existing = engine::Templates::Load(path)) return existing;
    engine::Templates::Register(path, std::move(builder));
    return engine::Templates::Load(path);
}

}  // namespace

engine::TemplateRef UIOptionMenu::LoadTemplate() { return LoadOrRegister<UIOptionMenu>(kTemplatePath, BuildOptions); }
engine::TemplateRef UIInfoPopup::LoadTemplate() { return LoadOrRegister<UIInfoPopup>(kTemplatePath, BuildInfo); }
engine::TemplateRef UIPartyMode::LoadTemplate() { return LoadOrRegister<UIPartyMode>(kTemplatePath, BuildParty); }

}  // namespace game
