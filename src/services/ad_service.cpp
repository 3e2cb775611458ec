#include "services/ad_service.h"

#include "backend/backend_core_module.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/settings.h"
#include "framework/popup/i_popup_module.h"
#include "framework/popup/no_connection_notice.h"
#include "framework/popup/ui_basic_popup.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"
#include "services/marlix_video_ad_handler.h"

namespace game {

namespace {
constexpr double kFirstLoadDelay = 1.5;
constexpr double kRetryDelay = 5.0;
constexpr double kVideoBreak = 1.5;
constexpr float kReloadAfter = 1.0f;
}  // namespace

void AdService::OnRegister() {
    adUnitId_ = engine::Settings::GetString(kRewardedAdUnitSetting, "");
    network_ = engine::ads::StandardAdNetwork();
    network_->Initialize(engine::Settings::GetString(kApplicationIdSetting, ""));
    StartRoutine(LoadAdRoutine());
    ServiceManager::Provide<IRewardedVideos>(this);
}

void AdService::OnInitializedAll() { popupModule_ = ModuleManager::GetModule<IPopupModule>(); }

void AdService::OnDestroy() {
    // The flag is class-wide; a service that is gone leaves no video running.
    VideoInProgress = false;
    currentAd_.reset();
}

void AdService::Update() { timeSinceLoadCall_ += static_cast<float>(engine::Time::unscaledDeltaTime()); }

bool AdService::IsVideoReady() const { return currentAd_ && currentAd_->IsLoaded(); }

bool AdService::CanVideoBecomeReady() const { return IsVideoReady() || (network_ && network_->CanLoadVideos()); }

// ---------------------------------------------------------------- loading

engine::Routine AdService::LoadAdRoutine() {
    co_await engine::WaitForSeconds(kFirstLoadDelay);
    LoadNewAd();
}

engine::Routine AdService::TryLoadAdRoutine() {
    co_await engine::WaitForSeconds(kRetryDelay);
    LoadNewAd();
}

void AdService::LoadNewAd() {
    timeSinceLoadCall_ = 0;
    engine::Log::Warning("Trying to load new Video Ad!");
    if (!network_) return;
    // The earlier ad is dropped: its reports name the ad they belong to and are ignored.
    currentAd_ = network_->CreateRewardedAd(adUnitId_);
    std::weak_ptr<engine::ads::RewardedAd> ad = currentAd_;
    engine::Ref<AdService> self(this);
    auto current = [self, ad]() -> AdService* {
        AdService* service = self.get();
        return service && !ad.expired() && service->currentAd_ == ad.lock() ? service : nullptr;
    };
    engine::ads::RewardedAdReports reports;
    reports.loaded = [current](const std::string& info) {
        if (AdService* s = current()) s->OnVideoLoaded(info);
    };
    reports.failedToLoad = [current](const std::string& message) {
        if (AdService* s = current()) s->FailToLoadMethod(message);
    };
    // A shown video still reports after a newer load call replaced it.
    reports.earnedReward = [self] {
        if (AdService* s = self.get()) s->HandleUserEarnedReward();
    };
    reports.closed = [self] {
        if (AdService* s = self.get()) s->HandleRewardedAdClosed();
    };
    currentAd_->Load(std::move(reports));
}

void AdService::OnVideoLoaded(const std::string& info) { engine::Log::Warning("Video Ad Loaded: " + info); }

void AdService::FailToLoadMethod(const std::string& message) {
    engine::Log::Warning("Video loading failed: " + message);
    StartRoutine(TryLoadAdRoutine());
}

// ---------------------------------------------------------------- requests

void AdService::ShowAd(std::function<void()> pCallback, std::function<void()> onNoReward) {
    engine::Log::Warning("Show Video Ad from AdService");
    // Only the latest request is kept; the one it replaces gets its answer now.
    AnswerNoReward();
    videoAdSuccessfullEvent_ = std::move(pCallback);
    noRewardEvent_ = std::move(onNoReward);
    if (Marlix::MarlixVideoAdHandler::IsActivated()) {
        ShowRewardedVideo();
        return;
    }
    Marlix::MarlixVideoAdHandler* prompt = Marlix::MarlixVideoAdHandler::Create();
    if (!prompt) {
        engine::Log::Error("The video-ad prompt could not be created; no video is shown");
        AnswerNoReward();
        return;
    }
    // Held once, also when a second request finds the prompt still shown.
    prompt->Activated.RemoveThenAdd(this, &AdService::ShowRewardedVideo);
    prompt->Closed.RemoveThenAdd(this, &AdService::OnPromptClosed);
}

void AdService::OnPromptClosed() { AnswerNoReward(); }

bool AdService::ShowOptInPrompt(std::function<void()> onActivated) {
    Marlix::MarlixVideoAdHandler* prompt = Marlix::MarlixVideoAdHandler::Create();
    if (!prompt) return false;
    if (onActivated) prompt->Activated.Add(engine::NewEventToken(), std::move(onActivated));
    return true;
}

void AdService::AnswerNoReward() {
    // The reward callback stays: a video still on screen may yet report the reward it earned.
    auto fallback = std::move(noRewardEvent_);
    noRewardEvent_ = nullptr;
    if (fallback) fallback();
}

void AdService::ShowRewardedVideo() {
    engine::Log::Warning("Show rewarded video");
    // Without a configured save-game server the game plays on its local files: no lost connection.
    if (BackendCoreModule::Offline && BackendCoreModule::ServerConfigured()) {
        NoConnectionNotice::Show();
        AnswerNoReward();
        return;
    }
    if (IsVideoReady()) {
        engine::Log::Warning("Video is loaded, fire!");
        currentAd_->Show();
        OnVideoShow.Invoke();
        VideoInProgress = true;
        return;
    }
    engine::Log::Warning("Video Ad not yet loaded!");
    if (!popupModule_) popupModule_ = ModuleManager::GetModule<IPopupModule>();
    if (popupModule_) {
        auto data = std::make_shared<UIBasicPopupData>();
        data->HeadText = TranslationManager::GetTranslation(TranslationKeys::NoVideoHead);
        // Where no video can ever come, "try again later" would send the player round in circles.
        const bool noNetwork = network_ && !network_->CanLoadVideos();
        data->BodyText = TranslationManager::GetTranslation(noNetwork ? std::string(kNoVideoBodyDesktop)
                                                                      : TranslationKeys::NoVideoBody);
        data->ButtonText = TranslationManager::GetTranslation(TranslationKeys::Confirm);
        popupModule_->OpenPopup(UIBasicPopup::LoadTemplate(), data, popup_layer::kMessage, kCloseOthers, kShowBlocker);
    }
    AnswerNoReward();
    if (timeSinceLoadCall_ >= kReloadAfter) LoadNewAd();
}

// ---------------------------------------------------------------- the network's reports

void AdService::HandleUserEarnedReward() {
    engine::Log::Warning("Video Ad: User earned Reward!");
    videoAdSuccessfullConsume_ = true;
}

void AdService::HandleRewardedAdClosed() {
    engine::Log::Warning("Video Ad Closed!");
    closeVideoAdConsume_ = true;
}

void AdService::OnApplicationPause(bool) {
    if (videoAdSuccessfullConsume_) {
        videoAdSuccessfullConsume_ = false;
        // Run once: a later video never pays this request's reward again.
        auto reward = std::move(videoAdSuccessfullEvent_);
        videoAdSuccessfullEvent_ = nullptr;
        noRewardEvent_ = nullptr;
        if (reward) reward();
        StartRoutine(VideoBreakRoutine());
        engine::Log::Warning("Consume Video Successfull Event!");
    }
    if (closeVideoAdConsume_) {
        closeVideoAdConsume_ = false;
        // Closed before its reward: the request ends without one.
        if (VideoInProgress) AnswerNoReward();
        LoadNewAd();
        StartRoutine(VideoBreakRoutine());
        engine::Log::Warning("Consume Video Close Event!");
    }
}

engine::Routine AdService::VideoBreakRoutine() {
    co_await engine::WaitForSeconds(kVideoBreak);
    VideoInProgress = false;
}

}  // namespace game
