// The main of every benchmark: runs the benchmarks, then tears the world down as the game does
// when it quits (objects and routines first, while the physics, audio and drawing they use still
// exist), not in the static teardown of the process's exit.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/sdl/backends.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine::World::Reset();
    engine::sdl::ShutdownBackends();
    return 0;
}
