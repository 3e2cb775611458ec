#pragma once
// An ad network that tests drive by hand, behind the engine's ad interface.
//
//   auto ads = testing_support::ScriptedAdNetwork::Install();   // before the ad service registers
//   ... 1.5 s later the service asks for a video:
//   ads->CompleteLoad();                  // the current ad reports itself loaded
//   ... a feature asks for a video, the service shows it:
//   ads->Watch(true);                     // pause, reward earned, closed, resume: through the engine
//
// The network reports only when a test tells it to, on the test's (main) thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/store/ads.h"

namespace testing_support {

class ScriptedAdNetwork : public engine::ads::AdNetwork {
  public:
    class Ad : public engine::ads::RewardedAd {
      public:
        void Load(engine::ads::RewardedAdReports reports) override;
        bool IsLoaded() const override { return loaded; }
        void Show() override;
        engine::ads::RewardedAdReports reports;
        bool loaded = false;
        int loadCalls = 0;
        int shown = 0;
    };

    /// Makes a network the engine's standard one (for this test case) and returns it.
    static std::shared_ptr<ScriptedAdNetwork> Install();

    std::string name() const override { return "ScriptedAdNetwork"; }
    bool CanLoadVideos() const override { return true; }
    void Initialize(const std::string& applicationId) override { initialisedWith = applicationId; }
    std::shared_ptr<engine::ads::RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;

    /// The ad of the last load call (null before any).
    Ad* current() const { return ads.empty() ? nullptr : ads.back().get(); }
    /// The ad whose Show ran last (null before any).
    Ad* shownAd() const;
    /// Load calls so far.
    int loads() const;
    /// The current ad reports itself loaded, or failing to.
    void CompleteLoad();
    void FailLoad(const std::string& message);
    /// The player leaves for the shown video and comes back: the application pauses, the video
    /// reports its reward (when earned) and its close, the application resumes.
    void Watch(bool earned);

    std::string initialisedWith;
    std::string adUnit;
    std::vector<std::shared_ptr<Ad>> ads;
};

}  // namespace testing_support
