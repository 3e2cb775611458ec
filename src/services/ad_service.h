#pragma once
// Rewarded videos. Registered as a component on "SERVICES", so it hears the engine's frames and
// pause callbacks. One video is kept loading in the background through the platform's ad network
// (engine/store/ads.h); a feature asks for a video with ShowAd and gets its reward callback run
// only after the network reported the reward earned, in the pause callback that follows the
// video (on the main thread, never inside the network's report). Until the player has agreed once
// in the opt-in prompt ("Marlix.VideoAdsActivated"), a request shows that prompt first.
//
// The desktop has no ad network: no video is ever ready, and a request ends with a message that
// says this build shows no videos.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/store/ads.h"
#include "framework/registry/i_service.h"
#include "simulation/i_rewarded_videos.h"

namespace game {

class IPopupModule;

class AdService : public engine::Component, public IService, public IRewardedVideos {
  public:
    /// Settings of the build: the ad account's application id and the rewarded ad unit.
    static constexpr const char* kApplicationIdSetting = "ads.applicationId";
    static constexpr const char* kRewardedAdUnitSetting = "ads.rewardedAdUnitId";
    /// The message of a request without a video on a platform that has no ad network.
    static constexpr const char* kNoVideoBodyDesktop = "no_video_body_desktop";

    void OnRegister() override;
    void OnInitializedAll() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    /// Whether the current video is loaded.
    bool IsVideoReady() const override;
    /// Whether a video may still become ready; false without an ad network, so nobody waits for one.
    bool CanVideoBecomeReady() const;

    /// Requests a rewarded video whose earned reward runs pCallback (once, in the pause callback
    /// after the video). Only the latest request's callback is kept. onNoReward runs once when the
    /// request cannot lead to a reward now: the prompt closed, offline, no video, a video closed
    /// early, or a later request taking its place; a feature waiting for the reward can then fall
    /// back (and should ignore a reward that still comes late).
    void ShowAd(std::function<void()> pCallback, std::function<void()> onNoReward = {}) override;
    /// Shows the loaded video now, or says why it cannot. Called by ShowAd and by the prompt.
    void ShowRewardedVideo();

    /// Shows the opt-in prompt (the info popup's activation); onActivated runs once the player
    /// activates videos there (the prompt writes the preference). False when it cannot be shown.
    bool ShowOptInPrompt(std::function<void()> onActivated) override;

    /// Raised when a video starts.
    engine::Event<> OnVideoShow;

    /// From showing a video until 1.5 s of game time after its reward or close was handled.
    static inline bool VideoInProgress = false;

    /// Seconds of unscaled time since the last load call.
    float timeSinceLoadCall() const { return timeSinceLoadCall_; }

  private:
    void LoadNewAd();
    void OnVideoLoaded(const std::string& info);
    void FailToLoadMethod(const std::string& message);
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();
    void OnPromptClosed();
    /// Ends the pending request without its reward (runs its fallback once).
    void AnswerNoReward();
    engine::Routine LoadAdRoutine();
    engine::Routine TryLoadAdRoutine();
    engine::Routine VideoBreakRoutine();

    std::string adUnitId_;
    std::shared_ptr<engine::ads::AdNetwork> network_;
    std::shared_ptr<engine::ads::RewardedAd> currentAd_;
    IPopupModule* popupModule_ = nullptr;
    float timeSinceLoadCall_ = 0;
    bool videoAdSuccessfullConsume_ = false;
    bool closeVideoAdConsume_ = false;
    std::function<void()> videoAdSuccessfullEvent_;
    std::function<void()> noRewardEvent_;
};

}  // namespace game
