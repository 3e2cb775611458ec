/*
 * Computes job and need-room durations from config values, adjusted by ticket bonuses or the
 * town's settings, and runs the video boost as an end time on the clock. Granting a boost only
 * moves VideoBoostEnding; a once-a-second routine compares it with the current time, keeps the
 * class-wide flag and raises the change event. The durations do not look at the boost. Service
 * pointers are filled in OnInitializedAll and may be null, in which case a duration falls back to
 * its value without that service's bonus or factor.
 */
#include "simulation/work_time_service.h"

#include "simulation/logging_service.h"

#include "config/load_parts_of_config.h"
#include "engine/gfx/texture.h"
#include "engine/io/culture.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/registry/service_manager.h"
#include "simulation/factory_service.h"
#include "simulation/i_rewarded_videos.h"
#include "simulation/progress_effects.h"
#include "simulation/time_service.h"
#include "simulation/user_service.h"

namespace game {
namespace {

using Config = LoadPartsOfConfig;

// Early tutorial steps grant the boost without a video.
constexpr int kFirstTutorialStepWithVideo = 22;

// The config gives the effect as text, in minutes for the roles below, so it is parsed on each
// call.
float Effect(OfficeType type, int level) {
    return static_cast<float>(engine::culture::ParseDouble(Config::GetRoomEffectValue(type, level)));
}

}  // namespace

// The room effect is added here, so a better effect lengthens the buff; in the three work times
// below it is subtracted and shortens the job. Without a ticket service there is no critical
// result.
float WorkTimeService::GetDesignerBuffTime(int roomLevel, bool& crit) const {
    crit = false;
    float time = TimeService::GetTimeForMinutes(Config::GeneralEmployee.DesignerBuffDuration +
                                                Effect(OfficeType::Designer, roomLevel));
    if (ticketService && ticketService->GetCrit(Employee::Designer)) {
        time *= 2;
        crit = true;
    }
    return time;
}

// A critical result skips the calculation altogether. Otherwise the bonus is a fraction taken off
// the converted time: 0.25 leaves 75% of it, and no ticket service leaves all of it.
float WorkTimeService::GetTechnicianWorkTime(int roomLevel) const {
    if (ticketService && ticketService->GetCrit(Employee::Technician)) return 0;
    const float bonus = ticketService ? ticketService->GetWorkMulti(Employee::Technician) : 0.f;
    return TimeService::GetTimeForMinutes(Config::GeneralEmployee.TechnicianRepairTime -
                                          Effect(OfficeType::Technician, roomLevel)) *
           (1 - bonus);
}

float WorkTimeService::GetJanitorWorkTime(int roomLevel) const {
    if (ticketService && ticketService->GetCrit(Employee::Janitor)) return 0;
    const float bonus = ticketService ? ticketService->GetWorkMulti(Employee::Janitor) : 0.f;
    return TimeService::GetTimeForMinutes(Config::GeneralEmployee.JanitorCleanTime -
                                          Effect(OfficeType::Janitor, roomLevel)) *
           (1 - bonus);
}

float WorkTimeService::GetLeadWorkTime(int roomLevel) const {
    if (ticketService && ticketService->GetCrit(Employee::Lead)) return 0;
    const float bonus = ticketService ? ticketService->GetWorkMulti(Employee::Lead) : 0.f;
    return TimeService::GetTimeForMinutes(Config::GeneralEmployee.LeadWakeupTime -
                                          Effect(OfficeType::Lead, roomLevel)) *
           (1 - bonus);
}

// Unlike the work times above, the result stays in minutes and is not passed through
// GetTimeForMinutes, so callers must not mix the two units.
float WorkTimeService::GetNeedRoomTime(RoomType roomType, bool homeTime) const {
    const auto& need = Config::NeedTime;
    float value = 0;
    SettingAttribute factor;
    switch (roomType) {
        case RoomType::Diner:
            value = homeTime ? need.Home_Food : need.Work_Food;
            factor = SettingAttribute::KitchenTime;
            break;
        case RoomType::Funzone:
            value = homeTime ? need.Home_Play : need.Work_Play;
            factor = SettingAttribute::FunZoneTime;
            break;
        case RoomType::Toilet:
            value = homeTime ? need.Home_Toilet : need.Work_Toilet;
            factor = SettingAttribute::ToiletTime;
            break;
        default:
            // Has to return here: factor is not set for other rooms, and this value is not scaled
            // by the town.
            return 30;
    }
    return value * (factoryService ? factoryService->Setting.GetSettingValue(factor) : 1.f);
}

// A missing user counts as tutorial step 0 and so gets the boost without a video. On the video
// path the boost comes from the callback given to ShowAd, so EventVideoButtonClick reports the
// press, not a granted boost. It is raised even when there is no ad service.
void WorkTimeService::VideoButtonClick() {
    const UserData* user = userService ? userService->User() : nullptr;
    const int step = user ? user->TutorialStep : 0;
    if (step < kFirstTutorialStepWithVideo) {
        AddTimeToOffline();
    } else if (adService) {
        adService->ShowAd([this] { AddTimeToOffline(); });
    }
    EventVideoButtonClick.Invoke();
}

void WorkTimeService::AddTimeToOffline() {
    const engine::DateTime now = engine::DateTime::Now();
    // Boosts stack end to end; an expired one starts again from now.
    if (!(VideoBoostEnding > now)) VideoBoostEnding = now;
    // If a boost were 10 minutes, a grant with 4 minutes left would leave 14, and one after expiry
    // would leave 10.
    VideoBoostEnding = VideoBoostEnding.AddMinutes(Config::GeneralFactory.VideoAdBoostTime);
    if (auto* logging = ServiceManager::TryGetService<LoggingService>()) logging->ActivatePartyTime();
    if (animationService) {
        // Called before topUi is read, so the anchor is taken from the refreshed lookup.
        animationService->FindUIs();
        TopBarAnchors* top = animationService->topUi.get();
        animationService->PlayPurchaseAnimation(VideoBoostProductivitySprite,
                                                top ? top->ProductivityAnchor.get() : nullptr);
    }
}

// The events are raised before the flag changes, so a handler must use its argument;
// videoBonusActive still holds the old state at that moment. At exactly VideoBoostEnding the boost
// still counts as running.
void WorkTimeService::CheckVideoBoost() {
    if (engine::DateTime::Now() > VideoBoostEnding) {
        if (videoBonusActive) EventVideoBonusChanged.Invoke(false);
        videoBonusActive = false;
    } else {
        if (!videoBonusActive) EventVideoBonusChanged.Invoke(true);
        videoBonusActive = true;
    }
}

void WorkTimeService::OnRegister() {
    // The minimum date counts as expired, so no boost runs until one is granted or a later end
    // time is set.
    VideoBoostEnding = engine::DateTime::MinValue();
    // The scene gives none: the productivity picture flies onto the top bar's productivity.
    if (!VideoBoostProductivitySprite)
        VideoBoostProductivitySprite = engine::Sprites::Load("Graphics/NewTopUI/productivity");
    // The lambda captures nothing and reads the static flag, so it does not depend on this
    // instance staying alive.
    ScreenAnimationService::VideoBonusActive = [] { return WorkTimeService::videoBonusActive; };
}

void WorkTimeService::OnInitializedAll() {
    bossService = ServiceManager::TryGetService<BossShopBonuses>();
    ticketService = ServiceManager::TryGetService<TowerBonuses>();
    timeService = ServiceManager::TryGetService<TimeService>();
    factoryService = ServiceManager::TryGetService<FactoryService>();
    adService = ServiceManager::TryGetService<IRewardedVideos>();
    animationService = ServiceManager::TryGetService<ScreenAnimationService>();
    userService = ServiceManager::TryGetService<UserService>();
}

void WorkTimeService::Start() { StartRoutine(VideoBoostRoutine()); }

void WorkTimeService::OnDestroy() {
    // The flag is class-wide; a service that is gone leaves no boost behind.
    videoBonusActive = false;
}

engine::Routine WorkTimeService::VideoBoostRoutine() {
    // Real time: the boost runs out while the game's time scale is 0 too.
    co_await engine::WaitForSecondsRealtime(1);
    while (true) {
        // Because of this polling, the flag and the event can trail a grant or an expiry by about
        // a second.
        CheckVideoBoost();
        co_await engine::WaitForSecondsRealtime(1);
    }
}

}  // namespace game
