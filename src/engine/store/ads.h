#pragma once
// The platform's ad network: rewarded videos, loaded in the background and shown on request.
//
//   auto network = engine::ads::StandardAdNetwork();
//   network->Initialize(applicationId);
//   auto ad = network->CreateRewardedAd(adUnitId);
//   ad->Load({.loaded = ..., .failedToLoad = ..., .earnedReward = ..., .closed = ...});
//   if (ad->IsLoaded()) ad->Show();    // the player watches; the application is paused meanwhile
//
// Reports come on the main thread, never from inside the call that asked. "earnedReward" comes
// only for a video watched up to its reward; "closed" ends every shown video.
//
// The desktop has no ad network: its loads never complete (no report at all), so no video is
// ever ready and nothing retries in a loop. Tests and other platforms replace it with
// SetStandardAdNetwork.
#include <functional>
#include <memory>
#include <string>

namespace engine::ads {

struct RewardedAdReports {
    std::function<void(const std::string& info)> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> earnedReward;
    std::function<void()> closed;
};

/// One rewarded video of an ad unit.
class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    /// Starts loading; the outcome comes through the reports, which stay for the ad's showing.
    virtual void Load(RewardedAdReports reports) = 0;
    virtual bool IsLoaded() const = 0;
    /// Shows the loaded video (nothing when none is loaded).
    virtual void Show() = 0;
};

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    /// For log lines.
    virtual std::string name() const = 0;
    /// False when no video can ever load here (the desktop), so nobody need wait for one.
    virtual bool CanLoadVideos() const = 0;
    virtual void Initialize(const std::string& applicationId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
};

/// This device's ad network: the desktop's (none) unless replaced.
std::shared_ptr<AdNetwork> StandardAdNetwork();
/// Replaces this device's ad network (null: the desktop's again).
void SetStandardAdNetwork(std::shared_ptr<AdNetwork> network);

}  // namespace engine::ads
