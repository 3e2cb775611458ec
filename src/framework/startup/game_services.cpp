/*
 * Fills the static ServiceManager with the game's services in one fixed sequence and, between the
 * registrations, installs the popup openers and HUD templates. Nothing is returned or passed in:
 * the result is the state left in the registry and behind the installed hooks. The sequence has no
 * branches, so each caller gets the same set in the same order. No call here registers a module or
 * asks for the configuration.
 */
#include "framework/startup/game_services.h"

#include "backend/payment_service.h"
#include "config/price_service.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/registry/service_manager.h"
#include "minigames/olympia_service.h"
#include "progression/boss_point_service.h"
#include "progression/buff_service.h"
#include "progression/event_service.h"
#include "progression/goody_box_service.h"
#include "progression/height_goal_service.h"
#include "progression/mini_quest_service.h"
#include "progression/quest_service.h"
#include "progression/spy_service.h"
#include "progression/ticket_service.h"
#include "progression/timed_offer_service.h"
#include "progression/timed_reward_service.h"
#include "services/ad_service.h"
#include "services/notification_service_new.h"
#include "services/tracking_service.h"
#include "services/ui_rating_popup.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/logging_service.h"
#include "simulation/money_service.h"
#include "simulation/offline_simulation.h"
#include "simulation/pathfinding_service.h"
#include "simulation/slowdown_service.h"
#include "simulation/time_service.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"
#include "tutorial/tutorial_service.h"
#include "ui/hud/hud_effects.h"
#include "ui/popups/offline_cash_opener.h"
#include "ui/popups/service_popups.h"
#include "ui/shop/premium_shop_opener.h"
#include "ui/touch_service.h"

namespace game {

// The list keeps no record of an earlier run, so a second call goes through every registration and
// install again. A service added or moved here needs the same place in
// GameManager::RegisterServices, or runs without the boot scene start in a different order from
// the game.
void RegisterGameServicesInStartupOrder() {
    // The order of GameManager::RegisterServices.
    ServiceManager::Register<BuffService>();
    ServiceManager::Register<QuestService>();
    ServiceManager::Register<AdService>();
    ServiceManager::Register<TimeService>();
    ServiceManager::Register<FloatingTextService>();
    ServiceManager::Register<WorkTimeService>();
    RegisterHudEffectTemplates();
    // The popups the simulation asks for.
    InstallOfflineCashPopupOpener();
    InstallPremiumShopOpener();
    InstallRatingPopupOpener();
    ServiceManager::Register<ScreenAnimationService>();
    // Comes after the three openers above, so they are already in place when the simulation is
    // registered.
    ServiceManager::Register<OfflineSimulation>();
    ServiceManager::Register<PathfindingService>();
    ServiceManager::Register<FactoryService>();
    ServiceManager::Register<MoneyService>();
    ServiceManager::Register<TicketService>();
    ServiceManager::Register<BossPointService>();
    // MoneyService, TicketService and BossPointService come earlier, so their registration cannot
    // count on finding this service; those below can.
    ServiceManager::Register<UserService>();
    ServiceManager::Register<SlowdownService>();
    ServiceManager::Register<OlympiaService>();
    ServiceManager::Register<EventService>();
    ServiceManager::Register<GoodyBoxService>();
    ServiceManager::Register<HappinessService>();
    ServiceManager::Register<TutorialService>();
    ServiceManager::Register<HeightGoalService>();
    ServiceManager::Register<SpyService>();
    ServiceManager::Register<NotificationServiceNew>();
    ServiceManager::Register<PaymentService>();
    ServiceManager::Register<TouchService>();
    ServiceManager::Register<MiniQuestService>();
    ServiceManager::Register<PriceService>();
    ServiceManager::Register<LoggingService>();
    ServiceManager::Register<TimedOfferService>();
    ServiceManager::Register<TimedRewardService>();
    ServiceManager::Register<TrackingService>();
    // Stays behind the last Register call: by now every service of the list is registered.
    InstallServicePopups();
}

}  // namespace game
