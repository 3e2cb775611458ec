// Cost of a text lookup (trim, lower-case, one probe) and of reading the shipped texts document.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/io/resources.h"
#include "engine/io/settings.h"
#include "framework/registry/module_manager.h"
#include "framework/translation/translation_keys.h"
#include "framework/translation/translation_manager.h"

namespace {

// Boots the module against an address where nothing listens, so it settles on the shipped copy.
game::TranslationModule* BootOffline() {
    engine::Log::SetEcho(false);
    engine::World::Reset();
    game::ModuleManager::ResetForTests();
    engine::Settings::SetDocumentForTests(R"({"translation":{"baseUrl":"http://127.0.0.1:9"}})");
    engine::GameObject::Create("Boot")->AddComponent<game::TranslationManager>();
    game::TranslationModule* m = game::TranslationManager::Module();
    engine::HeadlessDriver(1.0 / 60).RunUntil([&] { return m->dataLoaded() && !m->loadingData(); }, 600);
    return m;
}

void BM_GetTranslation(benchmark::State& state) {
    BootOffline();
    const auto& keys = game::TranslationKeys::All();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::TranslationManager::GetTranslation(*keys[i].second));
        i = (i + 1) % keys.size();
    }
    game::ModuleManager::ResetForTests();
    engine::World::Reset();
}
BENCHMARK(BM_GetTranslation);

void BM_ParseShippedTexts(benchmark::State& state) {
    std::string text = engine::Resources::LoadText("LanguageData/translationData").value_or("");
    for (auto _ : state) {
        game::AllLanguageData data;
        benchmark::DoNotOptimize(game::ParseAllLanguageData(text, data));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseShippedTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
