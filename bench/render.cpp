// Cost of drawing one frame headless: 2,000 sprites and 500 user-interface elements.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/frame_renderer.h"
#include "engine/gfx/renderer.h"
#include "engine/sdl/backends.h"
#include "engine/ui/factory.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

// Replaces the world with a repeatable scene: the fixed seed puts the sprites in the same places
// each time, so benchmarks that ask for the same counts draw the same picture.
void BuildScene(int sprites, int uiElements) {
    World::Reset();
    Random::InitState(7);
    sdl::InstallHeadlessBackend(540, 960);
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    camGo->transform()->set_position({0, 0, -10});
    // With 4.8 as half the view's height, 960 pixels cover 9.6 units, or 100 pixels a unit, and
    // 540 pixels cover 5.4 units. The random ranges below, 2.7 and 4.8 either way, therefore keep
    // every sprite's centre in view.
    camGo->AddComponent<Camera>()->orthographicSize = 4.8f;
    std::vector<SpritePtr> pics;
    for (int i = 0; i < 16; ++i) pics.push_back(Sprites::Load("Graphics/Bench/Tile" + std::to_string(i)));
    for (int i = 0; i < sprites; ++i) {
        GameObject* go = GameObject::Create("Sprite");
        go->transform()->set_position({Random::Range(-2.7f, 2.7f), Random::Range(-4.8f, 4.8f), 0});
        go->transform()->set_localScale({0.4f, 0.4f, 1});  // 38 px squares
        auto* sr = go->AddComponent<SpriteRenderer>();
        // Sixteen pictures and five sorting orders share no factor, so 80 sprites in a row go
        // through every pairing of the two.
        sr->sprite = pics[i % pics.size()];
        sr->sortingOrder = i % 5;
    }
    ui::Canvas* canvas = ui::NewCanvas("Canvas", ui::RenderMode::ScreenSpaceOverlay, {1080, 1920}, 0.5f);
    int panels = 10;
    // For 500 elements each panel gets 50: 49 in the loop and the background. With 0 the loop adds
    // nothing, but the ten panels and their backgrounds are still made.
    int perPanel = uiElements / panels;
    for (int p = 0; p < panels; ++p) {
        auto* panel = ui::NewRect("Panel", canvas->transform(), {0, 1}, {1, 1}, {0, -20.f - p * 190}, {-40, 180});
        auto* grid = panel->gameObject()->AddComponent<ui::GridLayoutGroup>();
        grid->cellSize = {96, 80};
        grid->spacing = {8, 8};
        for (int i = 0; i < perPanel - 1; ++i) {
            // Indices 4, 9, 14 and so on become labels, so 49 children are 9 texts and 40 images.
            if (i % 5 == 4)
                ui::NewText("Label", panel, "Floor " + std::to_string(i), 22);
            else
                ui::NewImage("Icon", panel, Color::FromBytes(200, 180, 90), pics[i % pics.size()]);
        }
        // The background is a child of the same panel as the icons; ignoreLayout keeps the grid
        // from giving it a cell.
        ui::NewImage("Background", panel, Color{0, 0, 0, 0.2f})
            ->gameObject()
            ->AddComponent<ui::LayoutElement>()
            ->ignoreLayout = true;
    }
    // Runs two frames before the caller's timed loop, so that first-frame work is not measured.
    HeadlessDriver(1.0 / 60).RunFrames(2);
}

void BM_DrawFrame(benchmark::State& state) {
    BuildScene(2000, 500);
    for (auto _ : state) {
        // Without this, later rounds would find nothing changed and measure the short path of
        // BM_DrawFrameUnchanged.
        gfx::FrameRenderer::Invalidate();
        benchmark::DoNotOptimize(gfx::FrameRenderer::RenderNow().pixels().data());
    }
    // kIsRate divides the count by the measured time: 200 rounds in 0.5 seconds show as 400.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond);

// The same frame drawn again although nothing changed: only the signature pass runs. The frame
// above is drawn from scratch each time (Invalidate), as when everything moves.
void BM_DrawFrameUnchanged(benchmark::State& state) {
    BuildScene(2000, 500);
    for (auto _ : state) benchmark::DoNotOptimize(gfx::FrameRenderer::RenderNow().pixels().data());
}
BENCHMARK(BM_DrawFrameUnchanged)->Unit(benchmark::kMillisecond);

// The two halves apart, to see where the time goes.
void BM_DrawSpritesOnly(benchmark::State& state) {
    BuildScene(2000, 0);
    for (auto _ : state) {
        gfx::FrameRenderer::Invalidate();
        benchmark::DoNotOptimize(gfx::FrameRenderer::RenderNow().pixels().data());
    }
}
BENCHMARK(BM_DrawSpritesOnly)->Unit(benchmark::kMillisecond);

void BM_DrawUiOnly(benchmark::State& state) {
    BuildScene(0, 500);
    for (auto _ : state) {
        gfx::FrameRenderer::Invalidate();
        benchmark::DoNotOptimize(gfx::FrameRenderer::RenderNow().pixels().data());
    }
}
BENCHMARK(BM_DrawUiOnly)->Unit(benchmark::kMillisecond);

void BM_WholeFrame(benchmark::State& state) {
    BuildScene(2000, 500);
    HeadlessDriver driver(1.0 / 60);
    // Steps the driver through a full frame, where BM_DrawFrame calls only the renderer.
    for (auto _ : state) driver.RunFrames(1);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond);

void BM_LayoutOnly(benchmark::State& state) {
    BuildScene(0, 500);
    // Updates the canvases without asking for a picture; nothing in the loop alters the scene
    // between calls.
    for (auto _ : state) ui::Canvas::ForceUpdateCanvases();
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
