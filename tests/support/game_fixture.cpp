#include "support/game_fixture.h"

#include "config/config_ids.h"
#include "config/config_rows.h"
#include "config/load_parts_of_config.h"
#include "engine/core/world.h"
#include "engine/io/resources.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/registry/module_manager.h"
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
#include "backend/logging_service.h"
#include "backend/payment_service.h"
#include "services/ad_service.h"
#include "services/notification_service_new.h"
#include "services/tracking_service.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/money_service.h"
#include "simulation/offline_simulation.h"
#include "simulation/pathfinding_service.h"
#include "simulation/price_service.h"
#include "simulation/slowdown_service.h"
#include "simulation/time_service.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"
#include "tutorial/tutorial_service.h"
#include "ui/touch_service.h"

namespace testing_support {

namespace fe = Marlix::Modules::FormulaEvaluator;

ShippedConfig LoadShippedConfig() {
    ShippedConfig out;
    out.module = engine::GameObject::Create("ConfigModule")->AddComponent<game::ConfigModule>();
    game::ModuleManager::RegisterModule<game::IConfigModule>(out.module);
    out.formulas = game::ModuleManager::RegisterModule<fe::FormulaEvaluatorModule>();
    out.formulas->InitializeDefaultFunctionsAndConstants();
#define HM_LOAD_SHEET(id, name, Row)                                                             \
    try {                                                                                        \
        auto sheet = out.module->LoadConfigFromResources<Row>(std::string("Configs/") + name, id); \
        if (!sheet) out.failures.push_back(std::string(name) + ": nothing loaded");              \
    } catch (const std::exception& e) {                                                          \
        out.failures.push_back(std::string(name) + ": " + e.what());                             \
    }
    HM_LOADED_CONFIG_SHEETS(HM_LOAD_SHEET)
#undef HM_LOAD_SHEET
    if (!out.failures.empty()) return out;
    try {
        game::LoadPartsOfConfig::Initialize();
    } catch (const std::exception& e) {
        out.failures.push_back(std::string("LoadPartsOfConfig::Initialize: ") + e.what());
    }
    return out;
}

void RegisterGameServices() {
    using namespace game;
    // The order of GameManager::RegisterServices.
    ServiceManager::Register<BuffService>();
    ServiceManager::Register<QuestService>();
    ServiceManager::Register<AdService>();
    ServiceManager::Register<TimeService>();
    ServiceManager::Register<FloatingTextService>();
    ServiceManager::Register<WorkTimeService>();
    ServiceManager::Register<ScreenAnimationService>();
    ServiceManager::Register<OfflineSimulation>();
    ServiceManager::Register<PathfindingService>();
    ServiceManager::Register<FactoryService>();
    ServiceManager::Register<MoneyService>();
    ServiceManager::Register<TicketService>();
    ServiceManager::Register<BossPointService>();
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
}

namespace {
void ResetRegistries() {
    game::ServiceManager::ResetForTests();
    game::ModuleManager::ResetForTests();
    fe::FormulaEvaluatorModule::SetErrorPresenter({});
}
}  // namespace

void ConfigTest::SetUp() {
    EngineTest::SetUp();
    engine::Resources::SetAssetsRootForTests(HM_SOURCE_ASSETS_DIR);
    ResetRegistries();
    game::ServiceManager::Register<game::PriceService>();
    config = LoadShippedConfig();
    ASSERT_TRUE(config.failures.empty()) << ::testing::PrintToString(config.failures);
}

void ConfigTest::TearDown() {
    // Objects go first: their destruction may still use the services they were made with.
    engine::World::Reset();
    ResetRegistries();
    engine::Resources::SetAssetsRootForTests({});
    EngineTest::TearDown();
}

void GameTest::SetUp() {
    EngineTest::SetUp();
    engine::Resources::SetAssetsRootForTests(HM_SOURCE_ASSETS_DIR);
    ResetRegistries();
    RegisterGameServices();
    config = LoadShippedConfig();
    ASSERT_TRUE(config.failures.empty()) << ::testing::PrintToString(config.failures);
    game::ServiceManager::OnInitializedAll();
}

}  // namespace testing_support
