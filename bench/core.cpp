// Cost of one frame with many components, and of raising an event with many handlers.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {
// Times the engine's two fan-outs: one World tick over 10,000 objects with a trivial Update each,
// and one Event raise over 100 bound handlers.
struct Trivial : engine::Component {
    int n = 0;
    void Update() override { ++n; }
};

void BM_FrameWith10000Components(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::World::Reset();
    for (int i = 0; i < 10000; ++i) engine::GameObject::Create("c")->AddComponent<Trivial>();
    // An untimed first tick keeps any first-frame work of the new components out of the
    // measurement.
    engine::World::Get().Tick(1.0 / 60);
    for (auto _ : state) engine::World::Get().Tick(1.0 / 60);
    engine::World::Reset();
}
BENCHMARK(BM_FrameWith10000Components)->Unit(benchmark::kMicrosecond);

struct Sink {
    int total = 0;
    void On(int v) { total += v; }
};

void BM_RaiseEvent100Handlers(benchmark::State& state) {
    engine::Event<int> e;
    // Sized before the handlers are bound, so the sink addresses stay valid.
    std::vector<Sink> sinks(100);
    for (auto& s : sinks) e.Add(&s, &Sink::On);
    for (auto _ : state) e.Invoke(1);
    benchmark::DoNotOptimize(sinks[0].total);
}
BENCHMARK(BM_RaiseEvent100Handlers);
}  // namespace
