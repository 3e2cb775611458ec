// Cost of a save of a full tower (100 floors of offices, 400 employees): building the record from
// the tower and the services, its JSON text, and the whole save including the local file and the
// signed upload body; the save's gzip against the gzip program; and the
// offline earnings of seven days away for the same tower. Headless, shipped sheets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "backend/backend_core_module.h"
#include "backend/payment_service.h"
#include "config/config_module.h"
#include "config/config_rows.h"
#include "config/formula/formula_evaluator_module.h"
#include "config/load_parts_of_config.h"
#include "config/price_service.h"
#include "engine/core/engine.h"
#include "engine/io/gzip.h"
#include "engine/io/json.h"
#include "engine/io/resources.h"
#include "engine/sdl/backends.h"
#include "framework/feedback/floating_text_service.h"
#include "framework/feedback/screen_animation_service.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/startup/game_services.h"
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
#include "simulation/employees/employee_data.h"
#include "simulation/factory_service.h"
#include "simulation/happiness_service.h"
#include "simulation/logging_service.h"
#include "simulation/money_service.h"
#include "simulation/offline_simulation.h"
#include "simulation/pathfinding_service.h"
#include "simulation/slowdown_service.h"
#include "simulation/time_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_data.h"
#include "simulation/tower/tower_templates.h"
#include "simulation/user_service.h"
#include "simulation/work_time_service.h"
#include "tutorial/tutorial_service.h"
#include "ui/touch_service.h"

namespace {

namespace fe = Marlix::Modules::FormulaEvaluator;
constexpr int kFloors = 100;

struct World {
    game::UserService* users = nullptr;
    game::OfflineSimulation* offline = nullptr;
    game::FactoryBehaviour* tower = nullptr;
    int employees = 0;
};

void RegisterServices() { game::RegisterGameServicesInStartupOrder(); }

/// Services, shipped sheets, the local save module and a tower of kFloors offices with four
/// programmers each; built once.
World& FullTower() {
    static World world;
    if (world.users) return world;
    engine::Log::SetEcho(false);
    auto folder = std::filesystem::temp_directory_path() / "hm-bench-save";
    std::filesystem::remove_all(folder);
    engine::Application::SetPersistentDataPath(folder);
    engine::Resources::SetAssetsRootForTests(engine::Resources::SourceAssetsDir());
    engine::sdl::InstallHeadlessBackend(540, 960);
    engine::World::Reset();
    game::ServiceManager::ResetForTests();
    game::ModuleManager::ResetForTests();
    RegisterServices();

    auto* config = engine::GameObject::Create("ConfigModule")->AddComponent<game::ConfigModule>();
    game::ModuleManager::RegisterModule<game::IConfigModule>(config);
    auto* formulas = game::ModuleManager::RegisterModule<fe::FormulaEvaluatorModule>();
    formulas->InitializeDefaultFunctionsAndConstants();
#define HM_BENCH_LOAD(id, name, Row) config->LoadConfigFromResources<Row>(std::string("Configs/") + name, id);
    HM_LOADED_CONFIG_SHEETS(HM_BENCH_LOAD)
#undef HM_BENCH_LOAD
    game::LoadPartsOfConfig::Initialize();
    game::ServiceManager::OnInitializedAll();

    auto* backend = engine::GameObject::Create("Backend")->AddComponent<game::BackendCoreModule>();
    game::ModuleManager::RegisterModule<game::BackendCoreModule>(backend);
    engine::HeadlessDriver(1.0 / 60).RunFrames(2);  // the save is chosen in the next frame
    world.users = game::ServiceManager::GetService<game::UserService>();
    world.offline = game::ServiceManager::GetService<game::OfflineSimulation>();
    world.users->InitializedLoad();
    world.users->User()->TutorialDone = true;

    auto* factoryService = game::ServiceManager::GetService<game::FactoryService>();
    factoryService->set_MaxLevels(kFloors);
    factoryService->set_MaxEmployees(kFloors * 4);
    game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon = 0;
    game::RegisterTowerTemplates();
    world.tower =
        engine::Templates::Instantiate(game::FactoryBehaviour::kTemplatePath)->GetComponent<game::FactoryBehaviour>();
    for (int floor = 0; floor < kFloors; ++floor) {
        engine::GameObject* go = world.tower->PlaceRoom(std::make_shared<game::OfficeRoomData>(game::RoomType::Office),
                                                        {game::FactoryBehaviour::kMainColumn, floor}, false, true);
        if (!go) break;
        world.tower->SetBuildingLevel(floor + 1);
        auto* office = go->GetComponent<game::OfficeRoomBehaviour>();
        for (auto& desk : office->Desks)
            if (world.tower->HireWorker(
                    game::EmployeeData(game::Employee::Programmer, game::EmployeeSubType::Basis_Programmer), false,
                    desk.get(), true, true))
                ++world.employees;
    }
    engine::HeadlessDriver(1.0 / 60).RunFrames(2);
    return world;
}

void Counters(benchmark::State& state, const World& w) {
    state.counters["floors"] = static_cast<double>(w.tower->BuildingLevel());
    state.counters["staff"] = static_cast<double>(w.employees);
}

void RunSaves(benchmark::State& state, bool writeFile) {
    World& w = FullTower();
    auto* backend = game::ModuleManager::GetModule<game::BackendCoreModule>();
    backend->SavingAllowed = writeFile;
    for (auto _ : state) w.users->SaveUser();
    backend->SavingAllowed = true;
    Counters(state, w);
    state.counters["bytes"] = static_cast<double>(backend->GetSavedText("UserData")->size());
}

/// The record built from the tower and the services and turned into the blob's JSON text.
void BM_SaveRecordAndJson(benchmark::State& state) { RunSaves(state, false); }
BENCHMARK(BM_SaveRecordAndJson)->Unit(benchmark::kMillisecond);

/// The whole save as the quit save does it on the main thread: the record and its JSON text, the
/// local save file (gzip, hash, atomic write of it and of the player file) and the signed, gzipped
/// upload body.
void BM_FullSaveWithFileAndUploadBody(benchmark::State& state) {
    World& w = FullTower();
    auto* backend = game::ModuleManager::GetModule<game::BackendCoreModule>();
    game::BackendCoreModule::PlayerData->Sgid = "sg-bench";
    game::BackendCoreModule::PlayerData->SignKey = "sign-key-of-the-bench";
    std::size_t body = 0;
    for (auto _ : state) {
        // The record stored as the blob (the regular save it starts stays out of the way).
        game::BackendCoreModule::SavingAllowed = false;
        w.users->SaveUser();
        game::BackendCoreModule::SavingAllowed = true;
        if (!backend->SaveLocalSave()) state.SkipWithError("the local save was not written");
        body = game::BackendCoreModule::GenerateSaveJson({"UserData"}).size();
    }
    Counters(state, w);
    state.counters["bytes"] = static_cast<double>(backend->GetSavedText("UserData")->size());
    state.counters["body"] = static_cast<double>(body);
}
BENCHMARK(BM_FullSaveWithFileAndUploadBody)->Unit(benchmark::kMillisecond);

/// The save's gzip against the gzip program at level 6 on the same text: the record repeated to
/// about 4 MB, so that starting the program does not count. "ratio" is our time over gzip's.
void BM_GzipAgainstGzipSix(benchmark::State& state) {
    World& w = FullTower();
    auto* backend = game::ModuleManager::GetModule<game::BackendCoreModule>();
    game::BackendCoreModule::SavingAllowed = false;
    w.users->SaveUser();
    game::BackendCoreModule::SavingAllowed = true;
    const std::string record = backend->GetSavedText("UserData").value_or("");
    std::string text;
    while (text.size() < 4u * 1024 * 1024) text += record;
    const auto file = std::filesystem::temp_directory_path() / "hm-bench-gzip.json";
    std::ofstream(file, std::ios::binary) << text;
    double ours = 0, theirs = 0;
    std::size_t ourBytes = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ourBytes = engine::gzip::Compress(text).size();
        auto t1 = std::chrono::steady_clock::now();
        const int rc = std::system(("gzip -6 -c " + file.string() + " > /dev/null").c_str());
        auto t2 = std::chrono::steady_clock::now();
        if (rc != 0) state.SkipWithError("gzip could not be run");
        ours += std::chrono::duration<double>(t1 - t0).count();
        theirs += std::chrono::duration<double>(t2 - t1).count();
    }
    std::filesystem::remove(file);
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["gzipBytes"] = static_cast<double>(ourBytes);
}
BENCHMARK(BM_GzipAgainstGzipSix)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OfflineEarningsSevenDays(benchmark::State& state) {
    World& w = FullTower();
    game::HexavigesimalNumber money, science;
    const double days = 7 * 86400.0 / static_cast<double>(game::TimeService::MaximumTimeDay);
    for (auto _ : state) {
        w.offline->GetOfflineMoney(days, false, money, science);
        benchmark::DoNotOptimize(money);
    }
    Counters(state, w);
}
BENCHMARK(BM_OfflineEarningsSevenDays)->Unit(benchmark::kMicrosecond);

}  // namespace
