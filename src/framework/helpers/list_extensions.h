#pragma once
// Random picks and shuffles, and fill/visit helpers for lists, arrays and dictionaries.
//
// Two generators: ListExtensions::RandomGen() is the helpers' own, seeded from the clock when the
// program starts; ShuffleByEngineRandom draws from the engine's shared, seedable generator so
// that daily content repeats after a reseed. The draw order below is part of the contract.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/random.h"

namespace game {

class ListExtensions {
  public:
    /// The helpers' own generator (independent of engine::Random).
    static engine::SystemRandom& RandomGen();
    /// Tests: restart the helpers' generator from a fixed seed.
    static void SeedRandomGenForTests(std::int32_t seed);

    /// list[RandomGen().Next(0, count)]. An empty list throws std::out_of_range.
    template <class T>
    static T& GetRandom(std::vector<T>& list) {
        if (list.empty()) throw std::out_of_range("GetRandom: the list is empty");
        return list[static_cast<std::size_t>(RandomGen().Next(0, static_cast<std::int32_t>(list.size())))];
    }
    template <class T>
    static const T& GetRandom(const std::vector<T>& list) {
        return GetRandom(const_cast<std::vector<T>&>(list));
    }

    /// In place: n = count; while n > 1 { k = RandomGen().Next(n); n = n - 1; swap(list[k], list[n]) }.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        ShuffleWith(list, [](std::int32_t n) { return RandomGen().Next(n); });
    }
    /// The same draw order with k = engine::Random::Range(0, n).
    template <class T>
    static void ShuffleByEngineRandom(std::vector<T>& list) {
        ShuffleWith(list, [](std::int32_t n) { return engine::Random::Range(0, n); });
    }
    /// A shuffled copy (engine generator); list stays as it is.
    template <class T>
    static std::vector<T> ShuffledByEngineRandom(const std::vector<T>& list) {
        std::vector<T> copy = list;
        ShuffleByEngineRandom(copy);
        return copy;
    }

    /// Calls action(item, index) for every element; returns the list.
    template <class T, class F>
    static std::vector<T>& ForEach(std::vector<T>& list, F&& action) {
        for (std::size_t i = 0; i < list.size(); ++i) action(list[i], static_cast<int>(i));
        return list;
    }

    /// Replaces every element with a default-constructed one; returns the list.
    template <class T>
    static std::vector<T>& Initialize(std::vector<T>& list) {
        for (auto& e : list) e = T();
        return list;
    }
    /// Replaces every element with assignment(); returns the list.
    template <class T, class F>
    static std::vector<T>& Initialize(std::vector<T>& list, F&& assignment) {
        for (auto& e : list) e = assignment();
        return list;
    }

  private:
    template <class T, class Draw>
    static void ShuffleWith(std::vector<T>& list, Draw draw) {
        auto n = static_cast<std::int32_t>(list.size());
        while (n > 1) {
            std::int32_t k = draw(n);
            --n;
            using std::swap;
            swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }
};

class ArrayExtensions {
  public:
    /// Calls action(item) or action(item, index) for every element; returns the array.
    template <class A, class F>
    static A& ForEach(A& array, F&& action) {
        std::size_t i = 0;
        for (auto& e : array) {
            if constexpr (std::is_invocable_v<F&, decltype(e), int>)
                action(e, static_cast<int>(i));
            else
                action(e);
            ++i;
        }
        return array;
    }

    // One-dimensional arrays (std::array, C arrays, std::vector).
    template <class A>
    static A& InitializeDefault(A& array) {
        for (auto& e : array) e = std::remove_reference_t<decltype(e)>();
        return array;
    }
    template <class A, class F>
    static A& InitializeValue(A& array, F&& assignment) {
        for (auto& e : array) e = assignment();
        return array;
    }

    // Two-dimensional arrays, filled row by row.
    template <class T, std::size_t R, std::size_t C>
    static auto InitializeDefault(T (&array)[R][C]) -> T (&)[R][C] {
        for (std::size_t r = 0; r < R; ++r)
            for (std::size_t c = 0; c < C; ++c) array[r][c] = T();
        return array;
    }
    template <class T, std::size_t R, std::size_t C, class F>
    static auto InitializeValue(T (&array)[R][C], F&& assignment) -> T (&)[R][C] {
        for (std::size_t r = 0; r < R; ++r)
            for (std::size_t c = 0; c < C; ++c) array[r][c] = assignment();
        return array;
    }
};

class DictionaryExtensions {
  public:
    /// Calls action(value) for every value of a map.
    template <class M, class F>
    static void ForEachValue(M& dictionary, F&& action) {
        for (auto& entry : dictionary) action(entry.second);
    }
};

}  // namespace game
