/*
 * Builds the worlds that tests run in: the registries are emptied, services registered, the
 * shipped sheets loaded, and any failure is collected as text for the fixture to assert on.
 * ConfigTest and GameTest differ in what they register before LoadShippedConfig, and both end in
 * ConfigTest::TearDown. The service and module registries are shared static state, so they are
 * reset before a test fills them and again after its objects are gone. The tower helpers work on
 * top of a registered FactoryService.
 */
#include "support/game_fixture.h"

#include "framework/startup/game_services.h"

#include "backend/backend_core_module.h"
#include "config/config_ids.h"
#include "config/config_rows.h"
#include "config/enviroment_setting.h"
#include "config/load_parts_of_config.h"
#include "config/price_service.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/gfx/camera.h"
#include "engine/io/resources.h"
#include "framework/popup/popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "simulation/factory_service.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/game_mode_manager.h"
#include "simulation/tower/tower_templates.h"
#include "tutorial/tutorial_service.h"
#include "ui/tower_tap_input.h"

namespace testing_support {

namespace fe = Marlix::Modules::FormulaEvaluator;

// The evaluator gets its default functions and constants before any sheet is read. A failure is
// recorded instead of thrown, so the caller has to look at failures before using the result.
ShippedConfig LoadShippedConfig() {
    ShippedConfig out;
    out.module = engine::GameObject::Create("ConfigModule")->AddComponent<game::ConfigModule>();
    game::ModuleManager::RegisterModule<game::IConfigModule>(out.module);
    out.formulas = game::ModuleManager::RegisterModule<fe::FormulaEvaluatorModule>();
    out.formulas->InitializeDefaultFunctionsAndConstants();
// Expands to one guarded load per listed sheet. A null result or an exception adds a line such as
// "<name>: nothing loaded" and the next sheet is still tried, so one run reports every bad sheet.
#define HM_LOAD_SHEET(id, name, Row)                                                               \
    try {                                                                                          \
        auto sheet = out.module->LoadConfigFromResources<Row>(std::string("Configs/") + name, id); \
        if (!sheet) out.failures.push_back(std::string(name) + ": nothing loaded");                \
    } catch (const std::exception& e) {                                                            \
        out.failures.push_back(std::string(name) + ": " + e.what());                               \
    }
    HM_LOADED_CONFIG_SHEETS(HM_LOAD_SHEET)
#undef HM_LOAD_SHEET
    if (!out.failures.empty()) return out;
    // Reached only when every sheet loaded, so failures holds either sheet lines or the single
    // line of this step, never both.
    try {
        game::LoadPartsOfConfig::Initialize();
    } catch (const std::exception& e) {
        out.failures.push_back(std::string("LoadPartsOfConfig::Initialize: ") + e.what());
    }
    return out;
}

void RegisterGameServices() { game::RegisterGameServicesInStartupOrder(); }

// Without a FactoryService nothing changes. With one, the service's setting is replaced even when
// tower is null. The tower keeps its own two chances, which are therefore read again from the new
// setting.
void UseAnOrdinaryTown(game::FactoryBehaviour* tower) {
    auto* factoryService = game::ServiceManager::TryGetService<game::FactoryService>();
    if (!factoryService) return;
    factoryService->Setting = game::EnviromentSetting(game::SettingAttribute::HappinessModifier,
                                                      game::SettingAttribute::HappinessModifier, 0);
    if (!tower) return;
    tower->ChanceDirt = factoryService->Setting.GetSettingValue(game::SettingAttribute::DirtChance);
    tower->ChanceBrokenComputer = factoryService->Setting.GetSettingValue(game::SettingAttribute::BreakChance);
}

// The templates have to be registered before the path can be instantiated. The town is set after
// the tower exists, so it overwrites the chances the tower came with. Returns null when the
// template gives no object or no FactoryBehaviour.
game::FactoryBehaviour* NewTowerInAnOrdinaryTown() {
    game::RegisterTowerTemplates();
    engine::GameObject* go = engine::Templates::Instantiate(game::FactoryBehaviour::kTemplatePath);
    auto* tower = go ? go->GetComponent<game::FactoryBehaviour>() : nullptr;
    // The interface gives every tower it shows its tap input.
    game::AttachTowerTapInput(tower);
    UseAnOrdinaryTown(tower);
    return tower;
}

namespace {
void ResetRegistries() {
    game::ServiceManager::ResetForTests();
    game::ModuleManager::ResetForTests();
    // The presenter is static and would outlive the module that the line above drops from the
    // registry.
    fe::FormulaEvaluatorModule::SetErrorPresenter({});
}
}  // namespace

void ConfigTest::SetUp() {
    EngineTest::SetUp();
    engine::Resources::SetAssetsRootForTests(engine::Resources::SourceAssetsDir());
    ResetRegistries();
    game::ServiceManager::Register<game::PriceService>();
    config = LoadShippedConfig();
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown.
    ASSERT_TRUE(config.failures.empty()) << ::testing::PrintToString(config.failures);
}

void ConfigTest::TearDown() {
    // Objects go first: their destruction may still use the services they were made with.
    engine::World::Reset();
    ResetRegistries();
    engine::Resources::SetAssetsRootForTests({});
    EngineTest::TearDown();
}

// Calls EngineTest::SetUp directly and not ConfigTest::SetUp, which would load the configuration
// with the price service alone. Here all services must be registered first, and after the reset,
// which would otherwise drop them.
void GameTest::SetUp() {
    EngineTest::SetUp();
    // The tutorial's gates as the game answers them (every case starts from them; a case about
    // a tutorial not finished yet sets them itself).
    game::TutorialService::SetAllGates();
    engine::Resources::SetAssetsRootForTests(engine::Resources::SourceAssetsDir());
    ResetRegistries();
    RegisterGameServices();
    config = LoadShippedConfig();
    ASSERT_TRUE(config.failures.empty()) << ::testing::PrintToString(config.failures);
    // Skipped when a sheet or table failed, since the assertion above returns from SetUp.
    game::ServiceManager::OnInitializedAll();
}

GameTest::TowerScene GameTest::AddTowerScene() {
    game::GameModeManager::Reset();
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->transform()->set_position({0, 1, -10});
    camGo->AddComponent<engine::Camera>()->orthographicSize = 5;
    TowerScene scene;
    scene.popups = game::PopupModule::CreateInScene();
    game::ModuleManager::RegisterModule<game::IPopupModule>(scene.popups);
    scene.backend = engine::GameObject::Create("Backend")->AddComponent<game::BackendCoreModule>();
    game::ModuleManager::RegisterModule<game::BackendCoreModule>(scene.backend);
    // The save is chosen in the next frame.
    auto* backend = scene.backend;
    // Frames have to run here because the backend is not initialised when its component is added;
    // the wait ends as soon as it reports so.
    RunUntil([backend] { return backend->Initialized(); }, 5);
    game::RegisterTowerTemplates();
    return scene;
}

}  // namespace testing_support
