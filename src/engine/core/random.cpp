/*
 * Provides two separate generators: a shared one whose four-word state all static calls advance,
 * and an instance-based one with its own 55-word table. In the shared one, floats, integers and
 * points all derive from NextUInt, so the order of calls decides what each receives. In the other,
 * every draw goes through Sample, which the constructor must first supply with a mixed table.
 */
#include "engine/core/random.h"

#include <chrono>
#include <climits>
#include <cstdlib>

namespace engine {
namespace {
Random::State& Shared() {
    static Random::State s = [] {
        Random::State st{};
        auto seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        st.s0 = seed;
        st.s1 = st.s0 * 1812433253u + 1;
        st.s2 = st.s1 * 1812433253u + 1;
        st.s3 = st.s2 * 1812433253u + 1;
        return st;
    }();
    return s;
}
}  // namespace

void Random::InitState(int32_t seed) {
    auto& s = Shared();
    s.s0 = static_cast<uint32_t>(seed);
    // Adding 1 keeps the words from all being zero, a state in which xorshift yields only zeros:
    // seed 0 gives s0 = 0, s1 = 1.
    s.s1 = s.s0 * 1812433253u + 1;
    s.s2 = s.s1 * 1812433253u + 1;
    s.s3 = s.s2 * 1812433253u + 1;
}
Random::State Random::GetState() { return Shared(); }
void Random::SetState(State s) { Shared() = s; }

uint32_t Random::NextUInt() {
    auto& s = Shared();
    uint32_t t = s.s0 ^ (s.s0 << 11);
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
    return s.s3;
}

// 23 bits fit a float exactly, and the largest masked value equals the divisor, giving 1.
float Random::value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f; }

float Random::Range(float a, float b) { return a + (b - a) * value(); }

int32_t Random::Range(int32_t a, int32_t b) {
    // Returns without a draw, so the shared sequence does not advance.
    if (a == b) return a;
    if (a < b) {
        // The difference is taken in 64 bits because it can exceed int32_t: -2000000000 to
        // 2000000000 spans 4000000000, which still fits uint32_t.
        uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
        return static_cast<int32_t>(a + static_cast<int64_t>(NextUInt() % span));
    }
    // Counts down from a: Range(5, 2) has span 3 and gives 5, 4 or 3.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(a) - b);
    return static_cast<int32_t>(a - static_cast<int64_t>(NextUInt() % span));
}

Vector2 Random::insideUnitCircle() {
    // Rejection sampling keeps the draw uniform over the disc.
    for (;;) {
        // Each attempt uses two draws, so the number of words consumed varies from call to call.
        float x = Range(-1.f, 1.f), y = Range(-1.f, 1.f);
        if (x * x + y * y <= 1.f) return {x, y};
    }
}

SystemRandom::SystemRandom()
    : SystemRandom(static_cast<int32_t>(std::chrono::system_clock::now().time_since_epoch().count() & 0x7FFFFFFF)) {}

SystemRandom::SystemRandom(int32_t seed) {
    constexpr int32_t MSEED = 161803398;
    // std::abs cannot represent the magnitude of INT32_MIN. Seeds 5 and -5 give the same sequence.
    int32_t subtraction = (seed == INT32_MIN) ? INT32_MAX : std::abs(seed);
    int32_t mj = MSEED - subtraction;
    seedArray_[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; i++) {
        // 21 and 55 share no factor, so the steps 21, 42, 8 and so on fill slots 1 to 54 once
        // each; slot 0 stays unused.
        int ii = (21 * i) % 55;
        seedArray_[ii] = mk;
        mk = mj - mk;
        if (mk < 0) mk += INT32_MAX;
        mj = seedArray_[ii];
    }
    for (int k = 1; k < 5; k++) {
        for (int i = 1; i < 56; i++) {
            // The partner lies 31 slots ahead, wrapping within 1 to 55: slot 1 pairs with 32, slot
            // 25 with 1.
            int64_t v = static_cast<int64_t>(seedArray_[i]) - seedArray_[1 + (i + 30) % 55];
            seedArray_[i] = static_cast<int32_t>(v);
            if (seedArray_[i] < 0) seedArray_[i] += INT32_MAX;
        }
    }
    inext_ = 0;
    inextp_ = 21;
}

int32_t SystemRandom::Sample() {
    if (++inext_ >= 56) inext_ = 1;
    if (++inextp_ >= 56) inextp_ = 1;
    int64_t ret = static_cast<int64_t>(seedArray_[inext_]) - seedArray_[inextp_];
    // Keeps the result below INT32_MAX, so that NextDouble stays under 1.
    if (ret == INT32_MAX) ret--;
    if (ret < 0) ret += INT32_MAX;
    seedArray_[inext_] = static_cast<int32_t>(ret);
    return static_cast<int32_t>(ret);
}

int32_t SystemRandom::Next() { return Sample(); }
double SystemRandom::NextDouble() { return Sample() * (1.0 / INT32_MAX); }
int32_t SystemRandom::Next(int32_t maxExclusive) {
    if (maxExclusive <= 0) return 0;
    return static_cast<int32_t>(NextDouble() * maxExclusive);
}
int32_t SystemRandom::Next(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    int64_t range = static_cast<int64_t>(maxExclusive) - minInclusive;
    // Truncation comes before the minimum is added, which keeps negative ranges even: for Next(-3,
    // 3), a draw of 0.4 gives 2.4, then 2, then -1.
    return static_cast<int32_t>(static_cast<int64_t>(NextDouble() * static_cast<double>(range)) + minInclusive);
}

}  // namespace engine
