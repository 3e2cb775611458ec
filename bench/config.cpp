// Start-up and price costs of the configuration: loading the 37 shipped sheets from the cache
// folder, building the balancing tables, and level prices far above the configured limit.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "config/config_ids.h"
#include "config/config_module.h"
#include "config/config_rows.h"
#include "config/formula/formula_evaluator_module.h"
#include "config/load_parts_of_config.h"
#include "config/price_service.h"
#include "config/serializer.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/io/resources.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"

namespace {

namespace fs = std::filesystem;
namespace fe = Marlix::Modules::FormulaEvaluator;

// A persistent folder whose sheet cache holds the shipped sheets, named as a download names them.
game::ConfigModule* PrepareCache() {
    static game::ConfigModule* module = nullptr;
    if (module) return module;
    fs::path folder = fs::temp_directory_path() / "hm-bench-config";
    fs::remove_all(folder);
    fs::create_directories(folder);
    engine::Application::SetPersistentDataPath(folder);
    engine::Resources::SetAssetsRootForTests(engine::Resources::SourceAssetsDir());
    module = engine::GameObject::Create("ConfigModule")->AddComponent<game::ConfigModule>();
    module->SetSerializer(std::make_shared<game::JsonLibrarySerializer>());
    module->OnRegister();
    for (const auto& entry : fs::directory_iterator(engine::Resources::SourceAssetsDir() / "Configs")) {
        std::string name = entry.path().stem().string();
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        fs::copy_file(entry.path(), fs::path(module->LocalFilePath()) / name, fs::copy_options::overwrite_existing);
    }
    return module;
}

void LoadAll(game::ConfigModule& module) {
#define HM_BENCH_LOAD(id, name, type) module.LoadConfigFromFile<type>(module.GetLocalFilePath(name), id);
    HM_LOADED_CONFIG_SHEETS(HM_BENCH_LOAD)
#undef HM_BENCH_LOAD
}

void BM_LoadAllSheetsFromCache(benchmark::State& state) {
    game::ConfigModule* module = PrepareCache();
    for (auto _ : state) {
        module->GetSheets().clear();
        LoadAll(*module);
        benchmark::DoNotOptimize(module->GetSheets().size());
    }
    state.counters["sheets"] = static_cast<double>(module->GetSheets().size());
}
BENCHMARK(BM_LoadAllSheetsFromCache)->Unit(benchmark::kMillisecond);

// Formulas first, then every table; a fresh formula evaluator each time (formulas register once).
void BM_InitializeTables(benchmark::State& state) {
    game::ConfigModule* module = PrepareCache();
    game::ModuleManager::ResetForTests();
    game::ServiceManager::ResetForTests();
    // Registration starts the module with no sheets, so the sheets are loaded afterwards.
    game::ModuleManager::RegisterModule<game::IConfigModule>(module);
    game::ServiceManager::Register<game::PriceService>();
    LoadAll(*module);
    for (auto _ : state) {
        state.PauseTiming();
        game::ModuleManager::UnregisterModule<fe::FormulaEvaluatorModule>();
        game::ModuleManager::RegisterModule<fe::FormulaEvaluatorModule>();
        state.ResumeTiming();
        game::LoadPartsOfConfig::Initialize();
    }
}
BENCHMARK(BM_InitializeTables)->Unit(benchmark::kMillisecond);

// A level far above the limit, from an empty memo table: one step per level, no recursion.
void BM_PriceAtLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    fe::FormulaEvaluatorModule formulas;
    formulas.InitializeDefaultFunctionsAndConstants();
    formulas.AddFormulaRow("OfficePrice;round(25*pow(1.12,n)+n*3);n");
    game::PriceService service;
    service.OnRegister();
    service.SetEvaluator([&](std::string_view text) { return formulas.Evaluate(text); });
    for (auto _ : state) {
        game::PriceService::MemoTable memo;
        benchmark::DoNotOptimize(service.FibbonaciPrice(memo, 50, 1.5f, level, "OfficePrice"));
    }
}
BENCHMARK(BM_PriceAtLevel)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same level asked again: a memo lookup.
void BM_PriceAtLevelMemoised(benchmark::State& state) {
    fe::FormulaEvaluatorModule formulas;
    formulas.InitializeDefaultFunctionsAndConstants();
    formulas.AddFormulaRow("OfficePrice;round(25*pow(1.12,n)+n*3);n");
    game::PriceService service;
    service.OnRegister();
    service.SetEvaluator([&](std::string_view text) { return formulas.Evaluate(text); });
    game::PriceService::MemoTable memo;
    service.FibbonaciPrice(memo, 50, 1.5f, 10000, "OfficePrice");
    for (auto _ : state) benchmark::DoNotOptimize(service.FibbonaciPrice(memo, 50, 1.5f, 10000, "OfficePrice"));
}
BENCHMARK(BM_PriceAtLevelMemoised);

}  // namespace
