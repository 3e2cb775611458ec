// Cost of drawing one frame of a 100-floor tower with 400 staff, the camera over its top floors:
// a changing frame (staff animating) and an unchanged one (nothing moved since the last frame).
#include <benchmark/benchmark.h>

#include "config/load_parts_of_config.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/sdl/backends.h"
#include "framework/registry/service_manager.h"
#include "framework/startup/game_entry.h"
#include "simulation/employees/employee_data.h"
#include "simulation/factory_service.h"
#include "simulation/tower/desk_behaviour.h"
#include "simulation/tower/factory_behaviour.h"
#include "simulation/tower/office_room_behaviour.h"
#include "simulation/tower/room_data.h"

namespace {

// Sets up one headless game holding a tower of up to 100 floors and 400 staff, then times three
// things on it: a redraw after Invalidate, a RenderNow with nothing changed, and a whole tick of
// the game loop. The tower sits in a function static, so the setup runs outside the timed loops
// and later benchmarks reuse the same game, with whatever state earlier ones left in it. When no
// tower comes up, the caller gets null and skips with an error.
game::FactoryBehaviour* BuildTower() {
    static game::FactoryBehaviour* tower = nullptr;
    if (tower) return tower;
    engine::sdl::InstallHeadlessBackend(540, 960);
    game::RegisterGameContent();
    engine::SceneManager::LoadSceneImmediate(game::StartSceneName());
    engine::HeadlessDriver driver(1.0 / 60);
    // Waits at most 600 frames, 10 s of game time at 1/60 s a frame, and stops at the first frame
    // where the service has a current factory.
    for (int i = 0; i < 600 && !tower; ++i) {
        driver.RunFrames(1);
        if (auto* fs = game::ServiceManager::TryGetService<game::FactoryService>()) tower = fs->CurrentFactory.get();
    }
    if (!tower) return nullptr;
    // Past the game's own height cap: the benchmark wants a hundred floors.
    game::LoadPartsOfConfig::GeneralFactory.MaxLevelMoon = 0;
    // Both limits lie above the targets, 120 over 100 floors and 1000 over 400 staff, to leave
    // room for the loops below.
    game::ServiceManager::GetService<game::FactoryService>()->set_MaxLevels(120);
    game::ServiceManager::GetService<game::FactoryService>()->set_MaxEmployees(1000);
    // The room goes on the row numbered BuildingLevel(), and raising the level then points the
    // next pass at the row above. A refused room ends the loop early, so the tower can be lower
    // than 100.
    while (tower->BuildingLevel() < 100) {
        if (!tower->PlaceRoom(std::make_shared<game::OfficeRoomData>(game::RoomType::Office),
                              {game::FactoryBehaviour::kMainColumn, tower->BuildingLevel()}, false, true))
            break;
        tower->SetBuildingLevel(tower->BuildingLevel() + 1);
    }
    // Staff at every free desk, up to 400 in all.
    for (int f = 0; f < tower->BuildingLevel() && tower->AllEmployees.size() < 400; ++f) {
        // Null when the main room is not an office; the inner loop then does nothing for that
        // floor.
        auto* office = dynamic_cast<game::OfficeRoomBehaviour*>(tower->MainRoomOnFloor(f));
        // At four desks an office, 400 staff need 100 full floors. The staff count is tested again
        // here so that hiring can stop in the middle of an office.
        for (int d = 0; office && d < 4 && tower->AllEmployees.size() < 400; ++d)
            if (office->Desks[d] && office->Desks[d]->Free)
                tower->HireWorker(
                    game::EmployeeData(game::Employee::Programmer, game::EmployeeSubType::Basis_Programmer), false,
                    office->Desks[d].get(), true, false);
    }
    driver.RunFrames(2);
    return tower;
}

void BM_TowerFrameChanging(benchmark::State& state) {
    game::FactoryBehaviour* tower = BuildTower();
    if (!tower) {
        state.SkipWithError("no tower");
        return;
    }
    engine::HeadlessDriver driver(1.0 / 60);
    for (auto _ : state) {
        // Needed on every pass: the game is not stepped inside this loop, so without it later
        // passes would time an unchanged frame.
        engine::gfx::FrameRenderer::Invalidate();
        benchmark::DoNotOptimize(engine::gfx::FrameRenderer::RenderNow().pixels().data());
    }
    // The reached sizes, which can be below 100 and 400 if a room or hire was refused.
    state.counters["floors"] = tower->BuildingLevel();
    state.counters["staff"] = static_cast<double>(tower->AllEmployees.size());
}
BENCHMARK(BM_TowerFrameChanging)->Unit(benchmark::kMillisecond);

void BM_TowerFrameUnchanged(benchmark::State& state) {
    if (!BuildTower()) {
        state.SkipWithError("no tower");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(engine::gfx::FrameRenderer::RenderNow().pixels().data());
}
BENCHMARK(BM_TowerFrameUnchanged)->Unit(benchmark::kMillisecond);

// The game moves on by 1/60 s each pass, so successive passes time different moments of the
// simulation.
void BM_TowerWholeTick(benchmark::State& state) {
    if (!BuildTower()) {
        state.SkipWithError("no tower");
        return;
    }
    engine::HeadlessDriver driver(1.0 / 60);
    for (auto _ : state) driver.RunFrames(1);
}
BENCHMARK(BM_TowerWholeTick)->Unit(benchmark::kMillisecond);

}  // namespace
