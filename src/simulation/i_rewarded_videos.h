#pragma once
// What the game asks of rewarded videos: the offline earnings and the overtime double with one,
// the screens show a video button and the player's opt-in. The ads service (services/ad_service.h)
// implements it and is provided under it; without it nobody is offered a video.
#include <functional>

namespace game {

class IRewardedVideos {
  public:
    /// The preference of the player's video-ads opt-in: "false" (or missing) means not activated.
    static constexpr const char* kVideoAdsActivatedKey = "Marlix.VideoAdsActivated";

    virtual ~IRewardedVideos() = default;

    /// Whether the current video is loaded.
    virtual bool IsVideoReady() const = 0;
    /// Requests a rewarded video whose earned reward runs pCallback (once, after the video).
    /// onNoReward runs once when the request cannot lead to a reward now, so that a feature
    /// waiting for the reward can fall back (and should ignore a reward that still comes late).
    virtual void ShowAd(std::function<void()> pCallback, std::function<void()> onNoReward = {}) = 0;
    /// Shows the opt-in prompt; onActivated runs once the player activates videos there. False
    /// when it cannot be shown.
    virtual bool ShowOptInPrompt(std::function<void()> onActivated) = 0;
};

}  // namespace game
