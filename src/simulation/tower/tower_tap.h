#pragma once
// Taps on the tower's objects as the rooms and desks see them: the handler they implement and what
// the input that calls them tells about the tap being handled. The input itself belongs to the
// interface (ui/tower_tap_input.h), which sets these values before it calls the handlers.
#include <string_view>

namespace game {

/// A component that reacts to a tap released on its object's collider.
struct ITowerTapHandler {
    virtual ~ITowerTapHandler() = default;
    virtual void OnTapped() = 0;
};

/// The tap being handled (set by the tower's tap input for the length of the handlers' calls).
struct TowerTap {
    /// Whether the finger moved farther than the interface's drag threshold between press and
    /// release (handlers that want a still finger ask).
    static inline bool Moved = false;
    /// Seconds of game time the touch lasted: a long hold is a drag, not a tap.
    static inline float HeldSeconds = 0;

    /// Whether the pointer is over the interface (an element not tagged "ignore"), and whether
    /// over an element of the tag. The interface answers: the tap input installs the queries.
    static bool OverUi() { return pointerOverUi && pointerOverUi(); }
    static bool OverTag(std::string_view tag) { return pointerOverTag && pointerOverTag(tag); }
    static inline bool (*pointerOverUi)() = nullptr;
    static inline bool (*pointerOverTag)(std::string_view tag) = nullptr;
};

}  // namespace game
