#pragma once
// The limited-time premium offer: a bundle of currencies, ticket cards and shop buffs (sheet
// "TimedOfferRewards") sold for premium currency while it runs. Its price falls linearly from
// InitialPrice towards LastPrice over the run time and is LastPrice during the last
// CheapestPriceAtHour hours. At most one offer runs; a bought offer never starts again. The state
// lives in the profile (local clock), so a running offer survives restarts; a clock set back
// before the start holds the offer at its start, never above InitialPrice.
// A scene component of the boot scene.
#include <memory>
#include <string>
#include <vector>

#include "config/config_rows.h"
#include "config/timed_offer_reward.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/io/datetime.h"
#include "framework/registry/i_service.h"

namespace game {

class BuffService;
class ScreenAnimationService;
class TicketService;
class UserService;

class TimedOfferService : public engine::Component, public IService {
  public:
    static constexpr const char* kPopupPath = "Prefabs/Popups/UITimedOffer";
    /// The tutorial step from which a loaded profile gets the first offer.
    static constexpr int kFirstOfferTutorialStep = 40;

    /// The running offer's popup is wanted (ui/popups/service_popups.h opens it).
    static inline engine::Event<> EventPopupWanted;
    engine::Event<> EventOfferStarted;
    /// The running offer ended or was bought (the popup closes on it).
    engine::Event<> EventOfferExpired;
    /// The profile is loaded.
    bool initialized = false;

    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnInitializedAll() override;
    void Update() override;

    /// Starts (or restarts at full price) the offer with that index of the offers sheet. Nothing,
    /// with a warning, for an unknown id or a run time not above 0; nothing for a bought offer.
    void StartTimedOffer(int id);
    /// While an offer runs, opens its popup.
    void OpenPopup();
    /// Whether an offer runs; one whose time is over ends here (OfferExpired).
    bool OfferRunning();
    /// The start plus the run time; the earliest date when none runs.
    engine::DateTime GetOfferEndTime() const;
    /// The current price, between LastPrice and InitialPrice; -1 when no offer runs.
    int GetPriceForRunningOffer();
    /// The time left as "HH:mm:ss" with the hours past 24; "00:00:00" when none runs.
    std::string GetRemainingTime();
    /// Elapsed / run time, 0 to 1; 1 when none runs.
    float GetProgress();
    /// Buys the running offer: checks its rewards, charges the price, grants the rewards and ends
    /// the offer. False without an offer, with rewards that cannot be granted (a configuration
    /// error, nothing charged) or without the premium currency (the not-enough message).
    bool TryBuyRunningOffer();
    /// Grants the running offer's rewards.
    void AddRewards();
    /// Ends the running offer: resets it and raises EventOfferExpired.
    void OfferExpired();
    void ResetOffer();
    /// The player's load: from the tutorial's step 40 on, the first offer starts once.
    void OnLoadDone();

    /// The running offer's row, or null (also for an id the sheet does not have).
    const ::TimedOffer* RunningOffer() const;
    /// The rewards of the running offer, or null.
    const std::vector<std::shared_ptr<TimedOfferReward>>* RunningRewards() const;

  private:
    /// Time since the start, held to [0, run time].
    engine::TimeSpan Elapsed(const ::TimedOffer& offer) const;
    bool RewardsGrantable(const ::TimedOffer& offer) const;

    UserService* userService_ = nullptr;
    TicketService* ticketService_ = nullptr;
    BuffService* buffService_ = nullptr;
    ScreenAnimationService* screenAnimationService_ = nullptr;
};

}  // namespace game
