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
    /// Shows a rewarded video and calls pCallback as its reward once watched. With no ad network
    /// no video is shown, so the reward never comes.
    void ShowAd(std::function<void()> pCallback) { (void)pCallback; }
    /// From showing a video until 1.5 s after its reward or close was handled.
    static inline bool VideoInProgress = false;
    bool videoReady = false;
    bool adNetworkPresent = false;
};

}  // namespace game
