#pragma once
// Rewarded videos. Registered as a component on "SERVICES". No ad network is linked on the
// desktop, so no video is ever ready and the service says so at once.
#include <functional>

#include "engine/core/object.h"
#include "framework/registry/i_service.h"

namespace game {

class AdService : public engine::Component, public IService {
  public:
    bool IsVideoReady() const { return videoReady; }
    /// Whether a video may still become ready; false without an ad network, so nobody waits for one.
    bool CanVideoBecomeReady() const { return videoReady || adNetworkPresent; }
    /// Shows a rewarded video and calls pCallback as its reward once watched. onNoReward runs
    /// instead when the video cannot be shown or ends without its reward (failed, closed early),
    /// so that a feature waiting for the reward can fall back. Without a ready video that is at once.
    void ShowAd(std::function<void()> pCallback, std::function<void()> onNoReward = {}) {
        if (!videoReady) {
            if (onNoReward) onNoReward();
            return;
        }
        // Only the latest request's callbacks are kept.
        reward_ = std::move(pCallback);
        noReward_ = std::move(onNoReward);
    }
    /// The ad network's report on the video shown last: earned or not. Each request is answered
    /// once.
    void ReportVideoEnded(bool rewardEarned) {
        auto reward = std::move(reward_);
        auto noReward = std::move(noReward_);
        reward_ = nullptr;
        noReward_ = nullptr;
        if (rewardEarned ? reward : noReward) (rewardEarned ? reward : noReward)();
    }
    /// The preference of the player's video-ads opt-in: "false" (or missing) means not activated.
    static constexpr const char* kVideoAdsActivatedKey = "Marlix.VideoAdsActivated";
    /// Shows the opt-in prompt for video ads; onActivated runs once the player activates them
    /// there (the prompt writes the preference). Without an ad network there is no prompt: false,
    /// nothing shown and the preference left as it is.
    bool ShowOptInPrompt(std::function<void()> onActivated) {
        (void)onActivated;
        return false;
    }
    /// From showing a video until 1.5 s after its reward or close was handled.
    static inline bool VideoInProgress = false;
    bool videoReady = false;
    bool adNetworkPresent = false;

  private:
    std::function<void()> reward_, noReward_;
};

}  // namespace game
