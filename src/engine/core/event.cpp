/*
 * Hands out event tokens from an atomic counter starting at 1.
 */
#include "engine/core/event.h"

#include <atomic>

namespace engine {

EventToken NewEventToken() {
    static std::atomic<std::uintptr_t> next{1};
    return EventToken{nullptr, next++};
}

}  // namespace engine
