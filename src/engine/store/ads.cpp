/*
 * Chooses the ad network the game talks to: the one installed by SetStandardAdNetwork or, without
 * one, a desktop network whose videos never become ready. Both sit in function-local statics, made
 * at first use. The desktop network hands out ads that ignore loading and showing, so callers can
 * run the same steps on every platform.
 */
#include "engine/store/ads.h"

#include "engine/core/log.h"

namespace engine::ads {

namespace {

class DesktopRewardedAd : public RewardedAd {
  public:
    // Nothing ever answers: a report of failure would only start another load.
    void Load(RewardedAdReports) override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
};

class DesktopAdNetwork : public AdNetwork {
  public:
    std::string name() const override { return "desktop (no ad network)"; }
    bool CanLoadVideos() const override { return false; }
    void Initialize(const std::string&) override {
        // Repeated calls are harmless and log the notice once.
        if (initialised_) return;
        initialised_ = true;
        Log::Info("This build has no ad network: no rewarded video is ever ready");
    }
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string&) override {
        return std::make_shared<DesktopRewardedAd>();
    }

  private:
    bool initialised_ = false;
};

std::shared_ptr<AdNetwork>& Installed() {
    static std::shared_ptr<AdNetwork> network;
    return network;
}

}  // namespace

std::shared_ptr<AdNetwork> StandardAdNetwork() {
    static const std::shared_ptr<AdNetwork> desktop = std::make_shared<DesktopAdNetwork>();
    // Looked up at every call, so a replacement shows at the next one; pointers handed out earlier
    // still hold the former network.
    return Installed() ? Installed() : desktop;
}

void SetStandardAdNetwork(std::shared_ptr<AdNetwork> network) { Installed() = std::move(network); }

}  // namespace engine::ads
