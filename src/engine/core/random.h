#pragma once
// Two pseudo-random sources.
//
// Random: the engine's shared, seedable generator. Algorithm: xorshift128 (Marsaglia) over four
// 32-bit words; InitState(seed) sets s0 = seed and s(i+1) = s(i) * 1812433253 + 1. The same seed
// gives the same sequence on every machine.
//   value()            next word's low 23 bits / 8388607, a float in [0, 1] (both ends included)
//   Range(float a, b)  a + (b - a) * value(), both ends included
//   Range(int a, b)    a + next word % (b - a) for a < b (b excluded); a when a == b;
//                      for a > b: a - next word % (a - b) (a included, b excluded)
//
// SystemRandom: an independent generator, seeded from the clock unless a seed is given
// (Knuth's subtractive method, 55 words).
#include <array>
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Random {
  public:
    struct State {
        uint32_t s0, s1, s2, s3;
        bool operator==(const State&) const = default;
    };
    static void InitState(int32_t seed);
    static State GetState();
    static void SetState(State s);
    static float value();
    static float Range(float minInclusive, float maxInclusive);
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    static Vector2 insideUnitCircle();
    /// Raw next 32-bit word.
    static uint32_t NextUInt();
};

class SystemRandom {
  public:
    SystemRandom();  // seeded from the clock
    explicit SystemRandom(int32_t seed);
    /// Non-negative, below INT32_MAX.
    int32_t Next();
    /// 0 <= result < maxExclusive (0 when maxExclusive <= 0).
    int32_t Next(int32_t maxExclusive);
    /// min <= result < max (min when max <= min).
    int32_t Next(int32_t minInclusive, int32_t maxExclusive);
    /// In [0, 1).
    double NextDouble();

  private:
    int32_t Sample();
    std::array<int32_t, 56> seedArray_{};
    int inext_ = 0, inextp_ = 21;
};

}  // namespace engine
