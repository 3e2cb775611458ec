#include "framework/helpers/list_extensions.h"

namespace game {

namespace {
engine::SystemRandom& Generator() {
    static engine::SystemRandom generator;  // clock-seeded
    return generator;
}
// Created when the program starts, not at the first pick.
[[maybe_unused]] const bool kGeneratorCreated = (Generator(), true);
}  // namespace

engine::SystemRandom& ListExtensions::RandomGen() { return Generator(); }

void ListExtensions::SeedRandomGenForTests(std::int32_t seed) { Generator() = engine::SystemRandom(seed); }

}  // namespace game
