#pragma once
// Pointer, touch and keyboard input. The mouse counts as a single touch while a button is held.
// Platform events (and injected ones from tests) are queued and applied at the start of the next
// frame; a press and a release of the same button or finger in one frame are spread over two.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;
    Vector2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 273,
    DownArrow,
    RightArrow,
    LeftArrow,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift = 304,
    RightShift = 303,
    LeftControl = 306,
    RightControl = 305,
    Mouse0 = 323,
    Mouse1,
    Mouse2,
};

class Input {
  public:
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    /// A mouse has shown itself (moved, pressed a button or scrolled) since the input was last reset.
    static bool mousePresent();

    static int touchCount();
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();
    static bool touchSupported() { return true; }
    /// Mouse buttons are reported as touch 0 too (on by default).
    static bool simulateMouseWithTouches;

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    /// Escape, the phone's back key.
    static bool GetBackKeyDown() { return GetKeyDown(KeyCode::Escape); }

    // Events from the platform or from tests (screen pixels, origin bottom left).
    static void InjectMouseMove(Vector2 position);
    static void InjectMouseButton(int button, bool down);
    static void InjectMouseButton(int button, bool down, Vector2 position);
    static void InjectScroll(Vector2 delta);
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void InjectKey(KeyCode key, bool down);
    /// Forgets every held button, key and touch (tests).
    static void ResetInputAxes();
    /// Seconds of unscaled time since the last event arrived (a move, press, wheel turn or key);
    /// very large before the first one. The window's frame pacing asks.
    static double secondsSinceInput();

    /// Applies the queued events: called by the frame loop's input step.
    static void BeginFrame();
};

}  // namespace engine
