/*
 * Stands in for an ad network whose answers come from the test. The engine asks for an ad, which
 * is kept in ads; Load only stores the callbacks, and CompleteLoad, FailLoad and Watch fire them
 * later.
 */
#include "support/scripted_ads.h"

#include "engine/core/application.h"

namespace testing_support {

void ScriptedAdNetwork::Ad::Load(engine::ads::RewardedAdReports r) {
    reports = std::move(r);
    ++loadCalls;
}

// Showing uses the load up: a second Show without a new CompleteLoad does nothing and is not
// counted.
void ScriptedAdNetwork::Ad::Show() {
    if (!loaded) return;
    loaded = false;
    ++shown;
}

std::shared_ptr<ScriptedAdNetwork> ScriptedAdNetwork::Install() {
    auto network = std::make_shared<ScriptedAdNetwork>();
    engine::ads::SetStandardAdNetwork(network);
    return network;
}

std::shared_ptr<engine::ads::RewardedAd> ScriptedAdNetwork::CreateRewardedAd(const std::string& adUnitId) {
    adUnit = adUnitId;
    ads.push_back(std::make_shared<Ad>());
    return ads.back();
}

int ScriptedAdNetwork::loads() const {
    int n = 0;
    for (const auto& ad : ads) n += ad->loadCalls;
    return n;
}

void ScriptedAdNetwork::CompleteLoad() {
    if (Ad* ad = current()) {
        // Set before the report goes out, so a callback that asks IsLoaded or calls Show at once
        // finds the ad ready.
        ad->loaded = true;
        if (ad->reports.loaded) ad->reports.loaded("scripted");
    }
}

void ScriptedAdNetwork::FailLoad(const std::string& message) {
    if (Ad* ad = current(); ad && ad->reports.failedToLoad) ad->reports.failedToLoad(message);
}

ScriptedAdNetwork::Ad* ScriptedAdNetwork::shownAd() const {
    Ad* shown = nullptr;
    for (const auto& ad : ads)
        if (ad->shown) shown = ad.get();
    return shown;
}

void ScriptedAdNetwork::Watch(bool earned) {
    // The ad is picked before the pause, so one created while the application pauses cannot take
    // its place. The reward is reported before the close, and both arrive while paused.
    Ad* shown = shownAd();
    engine::Application::SetPaused(true);
    if (shown) {
        if (earned && shown->reports.earnedReward) shown->reports.earnedReward();
        if (shown->reports.closed) shown->reports.closed();
    }
    engine::Application::SetPaused(false);
}

}  // namespace testing_support
