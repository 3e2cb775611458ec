// Big-number operations beside the same work on plain doubles (the floor). A double floor runs
// before the big-number operations measured against it and keeps its time an iteration; each of
// those then shows its ratio to that floor as "x_double" (when both ran, in the same process).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "framework/hexa/hexavigesimal_number.h"

namespace {

using H = game::HexavigesimalNumber;
// Must stay a power of two: the loops wrap their index with & (kCount - 1), so 1023 + 1 = 1024
// masks back to 0 without a division in the timed code.
constexpr int kCount = 1024;

// Parallel arrays: index i picks the same operand pair in a and b as in da and db, and near[i] is
// the partner made for a[i].
struct Data {
    std::vector<H> a, b, near;
    std::vector<double> da, db;
    std::vector<std::string> texts;
    Data() {
        // A fixed seed gives the same operands on each run, so timings can be compared between
        // runs.
        engine::Random::InitState(99);
        for (int i = 0; i < kCount; ++i) {
            H x(1 + 998 * engine::Random::value(), engine::Random::Range(0, 30));
            H y(1 + 998 * engine::Random::value(), engine::Random::Range(0, 30));
            a.push_back(x);
            b.push_back(y);
            // Not the value of the big number, just an ordinary double to work on: Number 500 with
            // Exponent 2 gives 500 * 3 = 1500. The order of da[i] and db[i] can therefore differ
            // from that of a[i] and b[i].
            da.push_back(x.Number * (1 + x.Exponent));
            db.push_back(y.Number * (1 + y.Exponent));
            texts.push_back(x.ToString());
            // A balance and a yield a few thousands groups apart, as in money += yield.
            near.push_back(H(1 + 998 * engine::Random::value(), x.Exponent + engine::Random::Range(-2, 1)));
        }
    }
};
// Built on the first call. The benchmarks bind the reference before their loop, so the building is
// never timed.
const Data& D() {
    static Data d;
    return d;
}

// Runs op(i) over the data under the benchmark's timer; returns the wall seconds an iteration.
template <class Op>
double Loop(benchmark::State& state, Op op) {
    using Clock = std::chrono::steady_clock;
    int i = 0;
    // The clock is read once on each side of the whole loop, so its own cost is spread over the
    // iterations. The index step is counted in the floors and in the operations alike.
    const auto start = Clock::now();
    for (auto _ : state) {
        op(i);
        i = (i + 1) & (kCount - 1);
    }
    const std::chrono::duration<double> spent = Clock::now() - start;
    // No iterations gives 0, which AgainstFloor takes as no floor.
    return state.iterations() > 0 ? spent.count() / static_cast<double>(state.iterations()) : 0;
}

// The time an iteration of each double floor, set when its benchmark runs.
double gAddFloor = 0, gMultiplyFloor = 0, gCompareFloor = 0;

// A floor of 0 means its benchmark has not run, for example when a filter left it out; the counter
// is then omitted instead of dividing by zero. 6 ns against a floor of 2 ns shows 3.
void AgainstFloor(benchmark::State& state, double seconds, double floor) {
    if (floor > 0) state.counters["x_double"] = seconds / floor;
}

void BM_DoubleAdd(benchmark::State& state) {
    const auto& d = D();
    // The library may call this several times while it settles the iteration count; each call
    // overwrites the floor, so the last one stays.
    gAddFloor = Loop(state, [&](int i) { benchmark::DoNotOptimize(d.da[i] + d.db[i]); });
}
// Benchmarks run in the order of registration by default, so this must stay above those that read
// gAddFloor.
BENCHMARK(BM_DoubleAdd);

void BM_HexaAdd(benchmark::State& state) {
    const auto& d = D();
    AgainstFloor(state, Loop(state, [&](int i) { benchmark::DoNotOptimize(d.a[i] + d.b[i]); }), gAddFloor);
}
BENCHMARK(BM_HexaAdd);

void BM_HexaAddNear(benchmark::State& state) {
    const auto& d = D();
    AgainstFloor(state, Loop(state, [&](int i) { benchmark::DoNotOptimize(d.a[i] + d.near[i]); }), gAddFloor);
}
BENCHMARK(BM_HexaAddNear);

// Measured against the addition floor; there is no separate one for subtraction.
void BM_HexaSubtract(benchmark::State& state) {
    const auto& d = D();
    AgainstFloor(state, Loop(state, [&](int i) { benchmark::DoNotOptimize(d.a[i] - d.b[i]); }), gAddFloor);
}
BENCHMARK(BM_HexaSubtract);

void BM_DoubleMultiply(benchmark::State& state) {
    const auto& d = D();
    gMultiplyFloor = Loop(state, [&](int i) { benchmark::DoNotOptimize(d.da[i] * d.db[i]); });
}
BENCHMARK(BM_DoubleMultiply);

void BM_HexaMultiply(benchmark::State& state) {
    const auto& d = D();
    AgainstFloor(state, Loop(state, [&](int i) { benchmark::DoNotOptimize(d.a[i] * d.b[i]); }), gMultiplyFloor);
}
BENCHMARK(BM_HexaMultiply);

// The right operand is a plain double here, so this times the mixed multiplication.
void BM_HexaMultiplyDouble(benchmark::State& state) {
    const auto& d = D();
    AgainstFloor(state, Loop(state, [&](int i) { benchmark::DoNotOptimize(d.a[i] * d.db[i]); }), gMultiplyFloor);
}
BENCHMARK(BM_HexaMultiplyDouble);

void BM_DoubleGreaterOrEqual(benchmark::State& state) {
    const auto& d = D();
    gCompareFloor = Loop(state, [&](int i) { benchmark::DoNotOptimize(d.da[i] >= d.db[i]); });
}
BENCHMARK(BM_DoubleGreaterOrEqual);

void BM_HexaGreaterOrEqual(benchmark::State& state) {
    const auto& d = D();
    AgainstFloor(state, Loop(state, [&](int i) { benchmark::DoNotOptimize(d.a[i] >= d.b[i]); }), gCompareFloor);
}
BENCHMARK(BM_HexaGreaterOrEqual);

// > (and so < and CompareTo), against the floor of >=.
void BM_HexaGreater(benchmark::State& state) {
    const auto& d = D();
    AgainstFloor(state, Loop(state, [&](int i) { benchmark::DoNotOptimize(d.a[i] > d.b[i]); }), gCompareFloor);
}
BENCHMARK(BM_HexaGreater);

void BM_HexaToString(benchmark::State& state) {
    const auto& d = D();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.a[i].ToString());
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_HexaToString);

void BM_HexaAppendTo(benchmark::State& state) {
    const auto& d = D();
    std::string out;
    // clear() keeps the capacity, so texts of up to 64 characters are appended without allocating
    // in the loop.
    out.reserve(64);
    int i = 0;
    for (auto _ : state) {
        out.clear();
        d.a[i].AppendTo(out);
        benchmark::DoNotOptimize(out.data());
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_HexaAppendTo);

void BM_DoubleToString(benchmark::State& state) {
    const auto& d = D();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::to_string(d.da[i]));
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_DoubleToString);

void BM_HexaParse(benchmark::State& state) {
    const auto& d = D();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(H(d.texts[i]));
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_HexaParse);

void BM_DoubleParse(benchmark::State& state) {
    const auto& d = D();
    int i = 0;
    for (auto _ : state) {
        // stod reads the leading number and stops at the first character that cannot belong to it,
        // so exponent letters after the number are not parsed here.
        benchmark::DoNotOptimize(std::stod(d.texts[i]));
        i = (i + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_DoubleParse);

}  // namespace
