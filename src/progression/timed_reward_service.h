#pragma once
// The free gift box. Once its cooldown (GeneralFactory.RewardBoxCooldownInHours on the device's
// local clock) has passed since it was last collected, a tap opens a popup with three rewards;
// collecting pays them and starts the cooldown again. The first boxes are scripted (sheet
// "PreconstructedTimedRewards", each with its description); each later box draws one reward from
// each of the wheels 0, 1 and 2 (sheet "RandomTimedRewards"), never the same currency twice. A
// scripted box counts once it is collected, so one closed without collecting comes again.
// While the cooldown runs a tap opens the cooldown popup instead. A scene component of the boot
// scene; it publishes its progress and timer every frame once the profile is loaded.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/io/datetime.h"
#include "engine/ui/rect_transform.h"
#include "framework/registry/i_service.h"
#include "progression/timed_rewards.h"

namespace game {

class BuffService;
class ScreenAnimationService;
class TicketService;
class UserService;

class TimedRewardService : public engine::Component, public IService {
  public:
    static constexpr const char* kPopupPath = "Prefabs/Popups/UITimedGift";
    static constexpr const char* kPopupDescriptionPath = "Prefabs/Popups/UITimedGiftDescription";
    static constexpr const char* kCooldownPopupPath = "Prefabs/Popups/UIGiftBoxCooldown";
    /// The wheels a drawn box takes one reward from each.
    static constexpr int kWheels = 3;

    /// The open box's gift popup (of currentRewards and popupDescriptionText), or the cooldown
    /// popup, is wanted: ui/popups/service_popups.h opens it.
    static inline engine::Event<TimedRewardService&> EventGiftPopupWanted;
    static inline engine::Event<> EventCooldownPopupWanted;

    /// True once when the cooldown has passed; false after a collection.
    engine::Event<bool> EventRewardReady;
    /// Every frame: 1 - time left / cooldown (1 when ready).
    engine::Event<float> EventProgressChanged;
    /// The rewards were collected (the gift popup closes on it).
    engine::Event<> EventRewardsCollected;
    /// Every frame: the time left as "HH:mm:ss" ("00:00:00" when ready).
    engine::Event<std::string> EventTimerChanged;

    /// The rewards of the open box.
    std::vector<std::shared_ptr<TimedRewards>> currentRewards;
    std::string popupDescriptionText;
    /// The profile is loaded.
    bool initialized = false;
    /// EventRewardReady(true) was raised for this ready period.
    bool sendEvents = false;

    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnInitializedAll() override;
    void Update() override;

    /// The gift box's button.
    void OnBoxClick();
    bool RewardReady();
    /// The last collection plus the cooldown. A last collection later than now (the clock set
    /// back) is taken as now, so the box never waits longer than one cooldown.
    engine::DateTime GetEndTime();
    float GetProgress();
    /// The time left as "HH:mm:ss", at most one cooldown ("00:00:00" when ready).
    std::string GetTimeProgress();
    void OpenCooldownPopup();
    /// "Currency", "Ticket" or "Buff"; none (a configuration error logged) for another type or
    /// for texts that name nothing.
    std::shared_ptr<TimedRewards> GenerateReward(const std::string& rewardType, const std::string& rewardSpecific,
                                                 const std::string& amount);
    /// Fills currentRewards with one reward from each wheel, drawn by weight among the rows that
    /// build a reward and whose currency is not in the box yet; a wheel without such a row adds
    /// nothing.
    void RouletteWheel();
    void RandomBox() { RouletteWheel(); }
    void OpenPopup();
    /// The gift popup's collect button: pays every reward (its fly-in starting at its box),
    /// restarts the cooldown, counts a scripted box. Nothing when no box is open.
    void CollectRewards(const std::vector<engine::RectTransform*>& rewardRecs);

  private:
    engine::TimeSpan Cooldown() const;
    /// A last collection later than now (the clock set back) is taken as now.
    void HoldClock(engine::DateTime now);
    engine::DateTime EndTimeAt(engine::DateTime now);
    float ProgressAt(engine::DateTime now, engine::DateTime end) const;
    std::string TimerAt(engine::DateTime now, engine::DateTime end) const;
    UserService* userService_ = nullptr;
    TicketService* ticketService_ = nullptr;
    BuffService* buffService_ = nullptr;
    ScreenAnimationService* screenAnimationService_ = nullptr;
    /// The open box is this scripted box.
    std::optional<int> openPreconstructed_;
    bool boxOpen_ = false;
};

}  // namespace game
