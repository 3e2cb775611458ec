#pragma once
// Durations of the searching roles' jobs (designer buff, technician repair, janitor cleaning, lead
// wake-up) and of need-room visits, and the video work boost: a stretch of real time, bought with a
// rewarded video, during which every employee works twice as fast. A scene component of the boot
// scene, registered as a service.
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/gfx/texture.h"
#include "engine/io/datetime.h"
#include "framework/registry/i_service.h"
#include "framework/types/room_type.h"

namespace game {

class BossShopBonuses;
class TowerBonuses;
class TimeService;
class FactoryService;
class IRewardedVideos;
class ScreenAnimationService;
class UserService;

class WorkTimeService : public engine::Component, public IService {
  public:
    /// True while the video boost runs; refreshed once a second of real time.
    static inline bool videoBonusActive = false;

    BossShopBonuses* bossService = nullptr;
    TowerBonuses* ticketService = nullptr;
    TimeService* timeService = nullptr;
    FactoryService* factoryService = nullptr;
    IRewardedVideos* adService = nullptr;
    ScreenAnimationService* animationService = nullptr;
    UserService* userService = nullptr;

    /// End of the video boost on the device's local clock; saved with the run.
    engine::DateTime VideoBoostEnding = engine::DateTime::MinValue();
    /// The boost turned on (true) or off (false).
    engine::Event<bool> EventVideoBonusChanged;
    /// After every press of a video-boost button.
    engine::Event<> EventVideoButtonClick;
    engine::SpritePtr VideoBoostProductivitySprite;

    /// Game seconds; a critical roll doubles it and sets crit.
    float GetDesignerBuffTime(int roomLevel, bool& crit) const;
    float GetDesignerBuffTime(int roomLevel) const {
        bool ignored = false;
        return GetDesignerBuffTime(roomLevel, ignored);
    }
    /// Game seconds; 0 on a critical roll.
    float GetTechnicianWorkTime(int roomLevel) const;
    float GetJanitorWorkTime(int roomLevel) const;
    float GetLeadWorkTime(int roomLevel) const;
    /// Game minutes of a need-room visit, scaled by the town (30 for other room kinds).
    float GetNeedRoomTime(RoomType roomType, bool homeTime) const;

    /// The video-boost buttons: granted at once early in the tutorial, else after a video.
    void VideoButtonClick();
    /// Grants one video boost, appended to a running one.
    void AddTimeToOffline();
    /// Compares the clock with VideoBoostEnding, updating the flag and raising on a change.
    void CheckVideoBoost();

    void OnRegister() override;
    void OnUnRegister() override {}
    void OnInitializedAll() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine VideoBoostRoutine();
};

}  // namespace game
