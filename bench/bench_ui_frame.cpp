// Cost of drawing the game's busiest screen at the window's size (540 x 960): a 100-floor tower
// with 400 staff, both bars, and the complete shop open on the boss plane. A frame drawn again in
// full, an unchanged frame, the drawing of a frame where the staff moved (only the tiles that
// changed drawn again), and a whole frame of the game loop with a picture drawn each frame, as a
// window draws, with those tiles alone and drawn in full.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "config/load_parts_of_config.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/sdl/backends.h"
#include "framework/popup/i_popup_module.h"
#include "framework/registry/module_manager.h"
#include "framework/registry/service_manager.h"
#include "framework/startup/game_entry.h"
#include "simulation/employees/employee_data.h"
#include "simulation/factory_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_data.h"
#include "ui/hud/main_top.h"
#include "ui/menu/game_menu.h"
#include "ui/shop/ui_complete_shop_controller.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

/// The launched game with the tall tower, both bars and the shop on the boss plane; none when the
/// game did not come up.
game::FactoryBehaviour* BuildScreen() {
    static game::FactoryBehaviour* tower = nullptr;
    static bool tried = false;
    if (tried) return tower;
    tried = true;
    engine::sdl::InstallHeadlessBackend(kWidth, kHeight);
    game::RegisterGameContent();
    engine::SceneManager::LoadSceneImmediate(game::StartSceneName());
    engine::HeadlessDriver driver(1.0 / 60);
    game::FactoryBehaviour* found = nullptr;
    for (int i = 0; i < 600 && !found; ++i) {
        driver.RunFrames(1);
        if (auto* fs = game::ServiceManager::TryGetService<game::FactoryService>()) found = fs->CurrentFactory.get();
    }
    if (!found) return nullptr;
    // The loading screen stays for 3 s of game time.
    driver.RunFrames(240);
    if (!engine::Object::FindObjectOfType<game::MainTop>() || !engine::Object::FindObjectOfType<game::GameMenu>())
        return nullptr;

    // Past the game's own height cap: the benchmark wants a hundred floors.
    game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon = 0;
    auto* factory = game::ServiceManager::GetService<game::FactoryService>();
    factory->set_MaxLevels(120);
    factory->set_MaxEmployees(1000);
    while (found->BuildingLevel() < 100) {
        if (!found->PlaceRoom(std::make_shared<game::OfficeRoomData>(game::RoomType::Office),
                              {game::FactoryBehaviour::kMainColumn, found->BuildingLevel()}, false, true))
            break;
        found->SetBuildingLevel(found->BuildingLevel() + 1);
    }
    for (int f = 0; f < found->BuildingLevel() && found->AllEmployees.size() < 400; ++f) {
        auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(found->MainRoomOnFloor(f));
        for (int d = 0; office && d < 4 && found->AllEmployees.size() < 400; ++d)
            if (office->Desks[d] && office->Desks[d]->Free)
                found->HireWorker(
                    game::EmployeeData(game::Employee::Programmer, game::EmployeeSubType::Basis_Programmer), false,
                    office->Desks[d].get(), true, false);
    }

    // Whatever the launch opened goes; the complete shop opens on the boss plane as its openers
    // open it (layer 3, the others of the layer closed, with the blocker).
    auto* popups = game::ModuleManager::GetModule<game::IPopupModule>();
    if (!popups) return nullptr;
    popups->CloseAllPopups();
    driver.RunFrames(30);
    game::IPopup* shop =
        popups->OpenPopup(engine::Templates::Load(game::UICompleteShopController::kTemplatePath), nullptr,
                          game::popup_layer::kOverScreen, game::kCloseOthers, game::kShowBlocker);
    auto* controller = shop ? dynamic_cast<game::UICompleteShopController*>(shop->PopupComponent()) : nullptr;
    if (!controller) return nullptr;
    controller->ShowShopTab(1, 0);
    driver.RunFrames(60);
    // HM_BENCH_PICTURE=file.png keeps a picture of the screen measured.
    if (const char* picture = std::getenv("HM_BENCH_PICTURE")) {
        engine::gfx::FrameRenderer::Invalidate();
        engine::gfx::FrameRenderer::RenderNow();
        engine::gfx::FrameRenderer::SaveScreenshot(picture);
    }
    tower = found;
    return tower;
}

void Count(benchmark::State& state, const game::FactoryBehaviour* tower) {
    state.counters["floors"] = tower->BuildingLevel();
    state.counters["staff"] = static_cast<double>(tower->AllEmployees.size());
}

void BM_UiFrameChanging(benchmark::State& state) {
    game::FactoryBehaviour* tower = BuildScreen();
    if (!tower) {
        state.SkipWithError("the game did not come up");
        return;
    }
    for (auto _ : state) {
        engine::gfx::FrameRenderer::Invalidate();
        benchmark::DoNotOptimize(engine::gfx::FrameRenderer::RenderNow().pixels().data());
    }
    Count(state, tower);
}
BENCHMARK(BM_UiFrameChanging)->Unit(benchmark::kMillisecond);

void BM_UiFrameUnchanged(benchmark::State& state) {
    game::FactoryBehaviour* tower = BuildScreen();
    if (!tower) {
        state.SkipWithError("the game did not come up");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine::gfx::FrameRenderer::RenderNow().pixels().data());
    Count(state, tower);
}
BENCHMARK(BM_UiFrameUnchanged)->Unit(benchmark::kMillisecond);

// The drawing of a frame after one step of the game (the staff walked): the game's step is not
// counted, the signature pass and the redraw of what changed are.
void BM_UiFrameMoving(benchmark::State& state) {
    game::FactoryBehaviour* tower = BuildScreen();
    if (!tower) {
        state.SkipWithError("the game did not come up");
        return;
    }
    engine::HeadlessDriver driver(1.0 / 60);
    engine::gfx::FrameRenderer::SetDrawOnlyWhenAsked(true);
    double share = 0;
    for (auto _ : state) {
        state.PauseTiming();
        driver.RunFrames(1);
        state.ResumeTiming();
        benchmark::DoNotOptimize(engine::gfx::FrameRenderer::RenderNow().pixels().data());
        share += engine::gfx::FrameRenderer::lastDrawnShare();
    }
    engine::gfx::FrameRenderer::SetDrawOnlyWhenAsked(false);
    Count(state, tower);
    state.counters["redrawn"] = benchmark::Counter(share, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UiFrameMoving)->Unit(benchmark::kMillisecond);

// A frame of the game loop (simulation, interface, layout) with its picture drawn, as in a window;
// with full, each frame is drawn again in full as if every tile had changed.
void WholeFrame(benchmark::State& state, bool full) {
    game::FactoryBehaviour* tower = BuildScreen();
    if (!tower) {
        state.SkipWithError("the game did not come up");
        return;
    }
    engine::HeadlessDriver driver(1.0 / 60);
    double share = 0;
    for (auto _ : state) {
        if (full) engine::gfx::FrameRenderer::Invalidate();
        engine::gfx::FrameRenderer::RequestFrame();
        driver.RunFrames(1);
        share += engine::gfx::FrameRenderer::lastDrawnShare();
    }
    Count(state, tower);
    state.counters["redrawn"] = benchmark::Counter(share, benchmark::Counter::kAvgIterations);
}
void BM_UiWholeFrame(benchmark::State& state) { WholeFrame(state, false); }
BENCHMARK(BM_UiWholeFrame)->Unit(benchmark::kMillisecond);
void BM_UiWholeFrameFullRedraw(benchmark::State& state) { WholeFrame(state, true); }
BENCHMARK(BM_UiWholeFrameFullRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
